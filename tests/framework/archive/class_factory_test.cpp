/*
 * Exercises reading objects by stored class name through per-family reader registries, using small
 * test classes that read and save their own records. Each record starts with a wide-string class
 * name and a version dword, which the registered reader passes to the class's Read, followed by
 * the class's own fields. Each test first runs RegisterTestClasses, since the registries are
 * shared across tests and re-registering is ignored. Together the tests cover name lookup, name
 * aliases, families kept apart, the round trip of held objects through Save, failure on any
 * truncation, and a nesting limit.
 */
#include <memory>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_fixtures.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/registration.h"

namespace {

// Raised by TestCircle::Read and lowered by the destructor, so a record that is read and then
// discarded leaves the count where it started.
int g_liveCircles = 0;

// No user-provided constructor: a reader must create it zero-filled.
struct TestCircle : ZQI_IOF_Item {
    // Filled from the float that follows the header: 00 00 C0 3F gives 1.5.
    float radius;
    // Holds whatever version the caller read from the header: 2 for kCircle, and 7 for the
    // TestDisc record.
    std::uint32_t version;
    // No method writes it, so a nonzero value here would mean the reader did not zero the object.
    std::int32_t untouched;

    ~TestCircle() override { --g_liveCircles; }

    // Gets the header's version from the caller, and reads only the class's own field after that
    // header.
    bool Read(DS_IOF_Archive& ar, std::uint32_t v)
    {
        ++g_liveCircles;
        version = v;
        ar.ReadFloat(radius);
        return true;
    }
    // Always saves version 2, whatever version was read, so a record saved after reading may
    // differ from the bytes that were read.
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"TestCircle", 2);
        ar.WriteFloat(radius);
        return true;
    }
};

struct TestRing : TestCircle {
    std::uint32_t inner;

    // The version argument is unused. After its own dword, a second header carries the base
    // level's name and version, and only that version is passed down: for kRing that gives inner
    // 3, version 5 and radius 2.5.
    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        ar.ReadDword(inner);
        return TestCircle::Read(ar, ar.ReadClassHeader());
    }
    // The base level saves under the name TestCircle with version 2, so kRing's AnyBaseName and
    // version 5 are not kept.
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"TestRing", 1);
        ar.WriteDword(inner);
        return TestCircle::Save(ar);
    }
};

// A DS_IOF_Item-family holder with its parts stored in place, each by class name.
struct TestGroup : DS_IOF_Item {
    std::vector<std::unique_ptr<ZQI_IOF_Item>> parts;

    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        const std::uint32_t count = ar.ReadDword();
        // Tests the stored count against the bytes left before any part is built, so a huge count
        // fails at once instead of looping.
        ar.CheckCount(count, 8);
        // Parts are looked up in the ZQI_IOF_Item family even though the group itself belongs to
        // DS_IOF_Item.
        for (std::uint32_t i = 0; i < count; ++i) parts.push_back(ar.ReadObjectByName<ZQI_IOF_Item>());
        return true;
    }
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"TestGroup", 1);
        ar.WriteDword(static_cast<std::uint32_t>(parts.size()));
        // Each part writes its own header, giving the same in-place, by-name form that Read
        // expects.
        for (auto& p : parts) p->Save(ar);
        return true;
    }
};

// Holds one more object of the family when its flag is set.
struct TestNest : ZQI_IOF_Item {
    std::unique_ptr<ZQI_IOF_Item> inner;

    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        // A nonzero flag dword means another whole record follows, so the reads nest one level
        // deeper for each TestNest.
        if (ar.ReadDword() != 0) inner = ar.ReadObjectByName<ZQI_IOF_Item>();
        return true;
    }
    // Writes nothing, so this class cannot be saved and read back.
    bool Save(DS_IOF_Archive&) override { return true; }
};

// Runs at the start of every test. Registering a second time returns false and changes nothing, so
// the repeated calls do no harm.
void RegisterTestClasses()
{
    RegisterReader<TestNest, ZQI_IOF_Item>(u"TestNest");
    RegisterReader<TestCircle, ZQI_IOF_Item>(u"TestCircle", u"TestDisc");
    RegisterReader<TestRing, ZQI_IOF_Item>(u"TestRing");
    RegisterReader<TestGroup>(u"TestGroup");
}

// TestCircle, version 2, radius 1.5.
const Bytes kCircle = Cat({WStr("TestCircle"), Le32(2), {0x00, 0x00, 0xC0, 0x3F}});
// TestRing version 1, inner 3, then the base-level header under any name with version 5, and
// radius 2.5.
const Bytes kRing = Cat({WStr("TestRing"), Le32(1), Le32(3), WStr("AnyBaseName"), Le32(5), {0x00, 0x00, 0x20, 0x40}});

template <class Base>
std::unique_ptr<Base> ReadByName(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    auto object = reader.Archive().ReadObjectByName<Base>();
    // Also checks that the whole record was used up, with no trailing bytes left.
    EXPECT_EQ(reader.Buffer().BytesLeft(), 0u);
    return object;
}

}  // namespace

TEST(ClassFactory, ReadsByNameThroughTheFamilyRegistry)
{
    RegisterTestClasses();
    struct Case {
        const char* name;
        Bytes bytes;
        bool ring;
        float radius;
        std::uint32_t version;
    } cases[] = {
        {"own class", kCircle, false, 1.5f, 2},
        {"second name of one reader", Cat({WStr("TestDisc"), Le32(7), {0x00, 0x00, 0x80, 0x3F}}), false, 1.0f, 7},
        {"base level name is not checked", kRing, true, 2.5f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = ReadByName<ZQI_IOF_Item>(c.bytes);
        auto* circle = dynamic_cast<TestCircle*>(item.get());
        ASSERT_NE(circle, nullptr);
        // Only the ring record should produce the derived type, although all three read as
        // TestCircle.
        EXPECT_EQ(dynamic_cast<TestRing*>(item.get()) != nullptr, c.ring);
        EXPECT_EQ(circle->radius, c.radius);
        EXPECT_EQ(circle->version, c.version);
        EXPECT_EQ(circle->untouched, 0);
    }
}

TEST(ClassFactory, UnknownNameFailsTheLoad)
{
    RegisterTestClasses();
    // Names are matched exactly against the DS_IOF_Item family, so a different letter case, a
    // prefix, or a name from another family all fail.
    const Bytes cases[] = {
        Cat({WStr("NoSuchClass"), Le32(1), Le32(0)}),
        Cat({WStr("testcircle"), Le32(2), Le32(0)}),   // letter case differs
        Cat({WStr("TestCircle"), Le32(2), Le32(0)}),   // known, but in another family
        Cat({WStr("TestCircl"), Le32(2), Le32(0)}),    // a prefix
    };
    for (const auto& bytes : cases) {
        ArchiveReader reader(bytes.data(), bytes.size());
        EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error);
    }
    // A known-but-missing name fails even in the right family, and the record here also lacks the
    // circle's float.
    EXPECT_THROW(ReadByName<ZQI_IOF_Item>(Cat({WStr("NoSuchClass"), Le32(1)})), DS_Error);
}

TEST(ClassFactory, SecondRegistrationIsIgnored)
{
    RegisterTestClasses();
    const auto before = GetReaderRegistry<ZQI_IOF_Item>();
    // The class is already registered in this family, so a new name for it is refused too.
    EXPECT_FALSE((RegisterReader<TestCircle, ZQI_IOF_Item>(u"TestCircleAgain")));
    EXPECT_FALSE((RegisterReader<TestGroup>(u"TestGroup")));
    EXPECT_EQ(GetReaderRegistry<ZQI_IOF_Item>(), before);
    EXPECT_EQ(GetReaderRegistry<ZQI_IOF_Item>().count(u"TestCircleAgain"), 0u);
}

TEST(ClassFactory, ReadingAsAnotherClassConsumesTheRecordAndDeletesTheObject)
{
    RegisterTestClasses();
    const Bytes bytes = Cat({kCircle, Le32(0xABCD)});
    ArchiveReader reader(bytes.data(), bytes.size());
    const int live = g_liveCircles;
    // The circle is built and read, then found not to be a TestRing and deleted: the live count
    // comes back to where it was, and the following dword shows the record was fully consumed.
    EXPECT_EQ(reader.Archive().ReadItemAs<TestRing>(), nullptr);
    EXPECT_EQ(g_liveCircles, live);
    EXPECT_EQ(reader.Archive().ReadDword(), 0xABCDu);

    ArchiveReader ringReader(kRing.data(), kRing.size());
    // A ring record satisfies a request for its base class.
    auto ring = ringReader.Archive().ReadItemAs<TestCircle>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->radius, 2.5f);
}

TEST(ClassFactory, HeldObjectsAreStoredInPlaceAndSaveWritesTheRecordForm)
{
    RegisterTestClasses();
    const Bytes bytes = Cat({WStr("TestGroup"), Le32(1), Le32(2), kRing, kCircle});
    auto item = ReadByName<DS_IOF_Item>(bytes);
    auto* group = dynamic_cast<TestGroup*>(item.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->parts.size(), 2u);
    EXPECT_NE(dynamic_cast<TestRing*>(group->parts[0].get()), nullptr);
    // The ring's base level is saved under its own name, not the name the fixture gave it.
    const Bytes savedRing = Cat({WStr("TestRing"), Le32(1), Le32(3), WStr("TestCircle"), Le32(2), {0x00, 0x00, 0x20, 0x40}});
    const Bytes saved = Cat({WStr("TestGroup"), Le32(1), Le32(2), savedRing, kCircle});
    // Saving writes the ring's base level as TestCircle version 2, not the AnyBaseName version 5
    // that was read, so the bytes are compared against savedRing.
    EXPECT_EQ(SaveToBytes(*item), saved);
    // Every prefix of the group, down to zero bytes, must throw rather than return a partly read
    // object.
    for (std::size_t count = 0; count < bytes.size(); ++count) {
        auto block = std::make_unique<std::uint8_t[]>(count);
        std::copy_n(bytes.begin(), count, block.get());
        ArchiveReader reader(block.get(), count);
        EXPECT_THROW(reader.Archive().ReadObjectByName<DS_IOF_Item>(), DS_Error) << count;
    }
}

TEST(ClassFactory, CreateDefaultByNameNeedsARegisteredName)
{
    RegisterTestClasses();
    auto circle = CreateDefaultByName<ZQI_IOF_Item>(u"TestCircle");
    ASSERT_NE(dynamic_cast<TestCircle*>(circle.get()), nullptr);
    EXPECT_EQ(static_cast<TestCircle*>(circle.get())->untouched, 0);
    EXPECT_EQ(CreateDefaultByName<ZQI_IOF_Item>(u"NoSuchClass"), nullptr);
    // Registering the test classes must not add anything to the node attachment registry.
    EXPECT_TRUE(GetNodeAttachmentRegistry().empty());
}

TEST(ClassFactory, DeeplyNestedRecordsFailInsteadOfExhaustingTheStack)
{
    RegisterTestClasses();
    auto nested = [](int depth) {
        Bytes bytes;
        for (int i = 0; i < depth; ++i) {
            // Each level is TestNest, version 1, flag 1, and the innermost level holds kCircle.
            const Bytes level = Cat({WStr("TestNest"), Le32(1), Le32(1)});
            bytes.insert(bytes.end(), level.begin(), level.end());
        }
        return Cat({bytes, kCircle});
    };
    EXPECT_NE(ReadByName<ZQI_IOF_Item>(nested(100)), nullptr);
    // A depth of 100 reads fine, but 100000 must raise DS_Error instead of overflowing the stack.
    EXPECT_THROW(ReadByName<ZQI_IOF_Item>(nested(100000)), DS_Error);
}
