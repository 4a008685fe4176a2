// Preset trees read by class name: a written tree of every node kind reads back as the same
// bytes, old versions keep the defaults of what they lack, a node list or a geometry of
// another family and counts beyond the bytes fail the load, and every record cut short fails.
#include <gtest/gtest.h>

#include "particles/engine/stored_bytes.h"
#include "player/resources/file_link_io.h"
#include "preset_bytes.h"

namespace {

using namespace presettest;

// Reads one object chosen by the class name stored in the bytes, and expects ReadFrom to report 0.
// The result is null if the read yields nothing.
std::unique_ptr<DS_IOF_Item> ReadDescription(const Bytes& bytes)
{
    std::unique_ptr<DS_IOF_Item> item;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    return item;
}

// The sample preset must read back with its fields and four children, in the order leaf, trace,
// curve and balloon. It must also save to exactly the bytes it came from. A root holding the same
// sample tree has to round-trip the same way.
TEST(PresetReaders, AWrittenTreeOfEveryKindReadsBackAsTheSameBytes)
{
    const Bytes bytes = SamplePresetBytes();
    std::unique_ptr<DS_IOF_Item> item = ReadDescription(bytes);
    auto* preset = dynamic_cast<ZQI_PtclSysPreset*>(item.get());
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->GetKind(), 3);
    EXPECT_EQ(preset->keptWords, (std::vector<std::uint32_t>{1u, 0x3F800000u}));
    EXPECT_EQ(preset->restartFlag.value, 0);
    EXPECT_FLOAT_EQ(preset->speed.result, 1.5f);
    EXPECT_FLOAT_EQ(preset->translucency.result, 0.8f);
    ZQI_PSTree_Node& stem = *preset->topNodes.value.at(0);
    // Reading links the top node back to the preset that holds it.
    EXPECT_EQ(stem.parentLink, preset);
    ASSERT_EQ(stem.children.value.size(), 4u);
    auto* leaf = dynamic_cast<ZQI_PSTree_Leaf*>(stem.children.value[0].Get());
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->geometry->depth, 1);
    EXPECT_FLOAT_EQ(leaf->pivotX.result, 0.5f);
    EXPECT_NE(dynamic_cast<ZQI_PSTree_Trace*>(stem.children.value[1].Get()), nullptr);
    auto* curve = dynamic_cast<ZQI_PSTree_Curve*>(stem.children.value[2].Get());
    ASSERT_NE(curve, nullptr);
    EXPECT_NE(curve->Curves(), nullptr);
    EXPECT_EQ(curve->innerGlowPercent.value, 40u);
    EXPECT_NE(dynamic_cast<ZQI_PartyBalloon*>(stem.children.value[3].Get()), nullptr);
    // Byte equality also covers every field not checked one by one above.
    EXPECT_EQ(SaveToBytes(*preset), bytes);

    ZQI_PSTree_Root root;
    FillSampleTree(root);
    const Bytes rootBytes = SaveToBytes(root);
    std::unique_ptr<DS_IOF_Item> back = ReadDescription(rootBytes);
    auto* readRoot = dynamic_cast<ZQI_PSTree_Root*>(back.get());
    ASSERT_NE(readRoot, nullptr);
    EXPECT_EQ(readRoot->GetKind(), 8);
    EXPECT_EQ(SaveToBytes(*readRoot), rootBytes);
}

// Each older root version is rebuilt from a version-4 save. Versions below 2 lack the restart word
// and keep the default of 1. Versions below 3 keep size 100. Version 4 alone carries speed, so
// versions 1 to 3 keep 100 and version 4 reads 90.
TEST(PresetReaders, OldRootVersionsKeepTheDefaultsOfWhatTheyLack)
{
    // Registers the picture readers that the reads below rely on.
    treetest::RegisterPictureReaders();
    struct Case {
        std::uint32_t version;
        int restart;
        unsigned size, speed;
    };
    for (const Case& c : {Case{1, 1, 100, 100}, Case{2, 1, 100, 100}, Case{3, 1, 70, 100}, Case{4, 1, 70, 90}}) {
        SCOPED_TRACE(c.version);
        ZQI_PSTree_Root root;
        root.topNodes.value.emplace_back(OnPoints(new ZQI_PSTree_Leaf()));
        Bytes whole = SaveToBytes(root);
        // The written version-4 level with the fields an older version lacks taken out.
        const Bytes head = Header("ZQI_PSTree_Root", 4);
        // The version-4 layout runs: header, link, 16 kept bytes, then 16 bytes of four
        // version-dependent words, then the rest. `fixed` is where those four words begin.
        const std::size_t fixed = head.size() + treetest::Link("vantorix.dll", 185).size() + 16;
        Bytes old = Cat({Header("ZQI_PSTree_Root", c.version),
                         Bytes(whole.begin() + std::ptrdiff_t(head.size()), whole.begin() + std::ptrdiff_t(fixed))});
        Bytes values;
        if (c.version > 1) values = Cat({values, Le32(1)});
        if (c.version > 2) values = Cat({values, Le32(70), Le32(10)});
        if (c.version > 3) values = Cat({values, Le32(90)});
        // The version's words replace the four written ones, so a version-1 level carries none of
        // them.
        old = Cat({old, values, Bytes(whole.begin() + std::ptrdiff_t(fixed + 16), whole.end())});
        std::unique_ptr<DS_IOF_Item> item = ReadDescription(old);
        auto* read = dynamic_cast<ZQI_PSTree_Root*>(item.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->restartFlag.value, c.restart);
        EXPECT_EQ(read->size.value, c.size);
        EXPECT_EQ(read->speed.value, c.speed);
        EXPECT_EQ(read->topNodes.value.size(), 1u);
    }
}

// Each leaf level is built by hand. Version 1 uses the older picture source made of a link list.
// Versions 1 and 2 end before the stretch words, so stretch stays 100 and direction 0. Version 4
// adds a graph before the same three words. Quad size 32 and the 50/50 pivot come out the same in
// every version.
TEST(PresetReaders, OldLeafVersionsKeepTheDefaultsOfWhatTheyLack)
{
    treetest::RegisterPictureReaders();
    const Bytes node = PlainNodeLevel();
    const auto common = [](DS_IOF_Archive& ar) {
        ar.WriteInt(1);  // flip V
        ar.WriteInt(0);  // flip U
        ar.WriteUInt(32);
        WriteParticleColorParams(ar, ParticleColorParams());
        ar.WriteInt(0);   // blend
        ar.WriteInt(1);   // glow mode
        ar.WriteUInt(20);
        ar.WriteInt(0xFF);
        ar.WriteUInt(50);
        ar.WriteInt(1);
    };
    const Bytes source = WriteWith([](DS_IOF_Archive& ar) { WriteAlerterTextureSRC(ar, ZQI_AlerterTextureSRC()); });
    const Bytes oldSource = WriteWith([](DS_IOF_Archive& ar) {
        DS_NamedFileLinkData links({DS_ImageFileLink::FromModuleResource(1060, u"vantorix.dll")});
        WriteNamedFileLinkData(ar, links);
        ar.WriteUInt(100);
        ar.WriteInt(0);
    });
    struct Case {
        std::uint32_t version;
        Bytes tail;
        unsigned stretch;
        unsigned direction;
    };
    const Case cases[] = {
        {1, {}, 100, 0},
        {2, {}, 100, 0},
        {3, Cat({Le32(150), Le32(0), Le32(30)}), 150, 30},
        {4, Cat({ConstGraphBytes(), Le32(150), Le32(0), Le32(30)}), 150, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const Bytes bytes = Cat({Header("ZQI_PSTree_Leaf", c.version), treetest::Link("vantorix.dll", 202),
                                 c.version < 2 ? oldSource : source, WriteWith(common), c.tail, node});
        std::unique_ptr<ZQI_IOF_Item> item;
        EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<ZQI_IOF_Item>(); }), 0u);
        auto* leaf = dynamic_cast<ZQI_PSTree_Leaf*>(item.get());
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->quadSize.value, 32u);
        EXPECT_EQ(leaf->stretch.pair.value.value, c.stretch);
        EXPECT_EQ(leaf->stretchDirection.value, c.direction);
        EXPECT_EQ(leaf->pivotX.value, 50u);
        EXPECT_EQ(leaf->pivotY.value, 50u);
        ASSERT_NE(leaf->texture.value.Get(), nullptr);
        if (c.version < 2) {
            // The older link-list source keeps the resource number it was written with.
            EXPECT_EQ(leaf->texture.value->links.at(0).id, 1060);
        }
    }
}

// Each case must throw DS_Error. The cases are: a geometry where a child node belongs, a node
// where the geometry belongs, a child count far beyond the bytes, and 0xFFFFFFFF, which reads as
// negative.
TEST(PresetReaders, ListsOfAnotherFamilyAndCountsBeyondTheBytesFail)
{
    treetest::RegisterPictureReaders();
    const Bytes geometry = WriteWith([](DS_IOF_Archive& ar) { ZQI_PSGeometry_Point().Save(ar); });
    const Bytes stemHeader = Header("ZQI_PSTree_Stem", 1);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"a child of another family",
         Cat({stemHeader, Header("ZQI_PSTree_Node", 1), WStr("s"), geometry, Le32(1), geometry})},
        {"a node without a geometry", Cat({stemHeader, Header("ZQI_PSTree_Node", 1), WStr("s"),
                                           SampleNodeBytes(0)})},
        {"a child count beyond the bytes",
         Cat({stemHeader, Header("ZQI_PSTree_Node", 1), WStr("s"), geometry, Le32(0x7FFFFFFF)})},
        {"a negative child count", Cat({stemHeader, Header("ZQI_PSTree_Node", 1), WStr("s"), geometry, Le32(0xFFFFFFFF)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(ReadFrom(c.bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); }), DS_Error);
    }
    // A version-3 preset header followed by a 0 and a large word must also fail to load.
    const Bytes preset = Cat({Header("ZQI_PtclSysPreset", 3), Le32(0), Le32(0x40000000u)});
    EXPECT_THROW(ReadFrom(preset, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); }), DS_Error);
}

// ExpectEveryCutFails checks that cutting the sample preset short fails the read. The same is
// checked for each of the four sample node byte sets, indexed 0 to 3.
TEST(PresetReaders, EveryCutOfEveryClassFails)
{
    treetest::RegisterPictureReaders();
    ExpectEveryCutFails(SamplePresetBytes(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
    for (std::size_t child = 0; child < 4; ++child) {
        SCOPED_TRACE(child);
        ExpectEveryCutFails(SampleNodeBytes(child), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); });
    }
}

}  // namespace
