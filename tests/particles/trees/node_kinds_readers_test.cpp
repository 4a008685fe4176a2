// The picture kinds, line, stripe and trace nodes and the group read by class name: what each
// stores, the defaults of what older versions lack, written records reading back as the same
// bytes, stored counts checked against the bytes left, members of the wrong family failing the
// load, and every cut of every record failing cleanly.
#include <gtest/gtest.h>

#include "particles/engine/stored_bytes.h"
#include "particles/trees/line_node.h"
#include "particles/trees/picture_kinds.h"
#include "particles/trees/stripe_line.h"
#include "particles/trees/trace_node.h"
#include "node_kinds_bytes.h"

namespace {

using namespace treetest;

// Reads one node from the bytes and hands it back as T. A nonzero result from ReadFrom fails the
// test. A node of another class gives null and is freed when the local pointer goes out of scope.
template <class T>
std::unique_ptr<T> ReadNode(const Bytes& bytes)
{
    RegisterPictureReaders();
    std::unique_ptr<ZQI_PtclSys_Node> node;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { node = ar.ReadItemAs<ZQI_PtclSys_Node>(); }), 0u);
    auto* typed = dynamic_cast<T*>(node.get());
    // Ownership moves to the returned pointer only after the cast succeeds, so the node is freed
    // exactly once whichever way the cast goes.
    if (typed) node.release();
    return std::unique_ptr<T>(typed);
}

// Same pattern as ReadNode, but reads by class name as any DS_IOF_Item, since a group is not read
// as a tree node.
std::unique_ptr<ZQI_Group_Constructor> ReadGroup(const Bytes& bytes)
{
    RegisterPictureReaders();
    std::unique_ptr<DS_IOF_Item> item;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    auto* group = dynamic_cast<ZQI_Group_Constructor*>(item.get());
    if (group) item.release();
    return std::unique_ptr<ZQI_Group_Constructor>(group);
}

// What the node writes reads back and writes the same bytes again.
template <class T>
void ExpectWrittenBytesReadBack(T& node)
{
    // Write, read back as the same class, write again: any field that is read but not written, or
    // written in another order, makes the two byte strings differ.
    const Bytes written = SaveToBytes(node);
    auto again = ReadNode<T>(written);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SaveToBytes(*again), written);
}

// Checks the size, colour and children-in-front values that PictureRecord(12) stores. Every kind
// here carries them below its own fields, so they show the reader reached the picture level at the
// right offset.
void ExpectPictureLevel(const ZQI_PtclSysNode_Picture& picture)
{
    EXPECT_EQ(picture.size.value, 24u);
    EXPECT_EQ(picture.colour.colour.value, 0x4080FFu);
    EXPECT_EQ(picture.childrenInFront.value, 1);
    EXPECT_EQ(picture.name, u"n");
}

TEST(NodeKindReaders, PictureKindsReadThePictureLevelAndWriteTheSameBytes)
{
    auto explode = ReadNode<ZQI_PtclSysNodePic_Explode>(ExplodeRecord());
    ASSERT_NE(explode, nullptr);
    ExpectPictureLevel(*explode);
    // The stored population replaces the exploding picture the constructor made.
    EXPECT_NE(dynamic_cast<ZQI_PtclSysPhys_ConstPntGroup*>(explode->Population()), nullptr);
    ExpectWrittenBytesReadBack(*explode);
    // A node built by its constructor holds the exploding population, unlike the one read above.
    EXPECT_NE(dynamic_cast<ZQI_PtclSysPhys_ExplodingPic*>(ZQI_PtclSysNodePic_Explode().Population()), nullptr);

    auto text = ReadNode<ZQI_PtclSysNodePic_2DText>(GlyphTextRecord());
    ASSERT_NE(text, nullptr);
    ExpectPictureLevel(*text);
    ExpectWrittenBytesReadBack(*text);
}

TEST(NodeKindReaders, LineVersionsReadTheirSegmentsAndKeepTheDefaultsOfTheRest)
{
    for (std::uint32_t version : {1u, 2u}) {
        SCOPED_TRACE(version);
        auto line = ReadNode<ZQI_PtclSysNode_Line>(LineRecord(version));
        ASSERT_NE(line, nullptr);
        // The stored origin 50 comes back as a result of -0.5.
        EXPECT_FLOAT_EQ(line->origin.result, -0.5f);
        ASSERT_EQ(line->segments.items.size(), 2u);
        EXPECT_EQ(line->segments.selected, 0);
        const ZQI_StraightWidehtLine& first = *line->segments.items[0];
        EXPECT_EQ(first.length.value, 40u);
        // The first segment's transparency block stores 10, so opacity reads as 0.9.
        EXPECT_FLOAT_EQ(first.opacity.pair.value.result, 0.9f);
        EXPECT_FLOAT_EQ(first.width.pair.value.result, 8.0f);
        EXPECT_FLOAT_EQ(first.width.pair.jitter.result, 0.8f);
        // The two stored ints are skipped: the segment keeps its own.
        EXPECT_EQ(first.storedInts[0], 1);
        EXPECT_EQ(line->segments.items[1]->length.value, 60u);
        // Version 1 stops before grow mode and repeat, so the constructor's 0 and 2.0 remain.
        // Version 2 stores 1 and 300, and the repeat reads as 4.0.
        EXPECT_EQ(line->growthMode.value, version > 1 ? 1 : 0);
        EXPECT_FLOAT_EQ(line->textureRepeat.result, version > 1 ? 4.0f : 2.0f);
        ExpectPictureLevel(*line);
    }
    // A stored count of 0 writes no segment blocks, and the list comes back empty. The stored
    // segments therefore replace the constructor's defaults rather than being added to them.
    auto line = ReadNode<ZQI_PtclSysNode_Line>(LineRecord(2, 0));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->segments.items.empty());
}

TEST(NodeKindReaders, AWrittenLineReadsBackAsTheSameBytes)
{
    auto line = ReadNode<ZQI_PtclSysNode_Line>(LineRecord(2));
    ASSERT_NE(line, nullptr);
    ExpectWrittenBytesReadBack(*line);
}

// Each count is patched into an otherwise valid version-2 record. -1 is negative. 3 is paired with
// a cut leaving 20 bytes after the count, fewer than the two segments written. 0x7FFFFFFF asks for
// far more than remains. Each must throw DS_Error.
TEST(NodeKindReaders, ASegmentCountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    RegisterPictureReaders();
    for (std::int32_t count : {-1, 3, 0x7FFFFFFF}) {
        SCOPED_TRACE(count);
        Bytes b = LineRecord(2);
        // The count sits after the header and the origin.
        const std::size_t at = Header("ZQI_PtclSysNode_Line", 2).size() + 4;
        const Bytes n = Le32(std::uint32_t(count));
        std::copy(n.begin(), n.end(), b.begin() + std::ptrdiff_t(at));
        if (count == 3) b.resize(at + 4 + 20);
        EXPECT_THROW(ReadFrom(b, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); }), DS_Error);
    }
}

// StripeNodeRecord stores stretch only from stripe version 2 and shape only from version 3.
// Version 3 therefore gives (1, 2), version 2 gives (1, 0) with the default shape, and version 1
// keeps both defaults (0, 0).
TEST(NodeKindReaders, StripeKindsReadIntoTheirOwnCurvesByVersion)
{
    struct Case {
        const char* kind;
        Bytes curves;
        std::uint32_t stripeVersion;
        int stretch, shape;
    };
    const Case cases[] = {
        {"ZQI_PtclSysNode_FractalLine", CurvesBytes<ZQI_PtclSysPhys_FractalCurv>(), 3, 1, 2},
        {"ZQI_PtclSysNode_RandomLine", CurvesBytes<ZQI_PtclSysPhys_RandomCurv>(), 2, 1, 0},
        {"ZQI_PtclSysNode_PerlinLine", CurvesBytes<ZQI_PtclSysPhys_PerlinCurv>(), 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Bytes bytes = StripeNodeRecord(c.kind, c.curves, c.stripeVersion);
        // Each kind is read through the shared stripe base, so one set of checks covers all three
        // classes.
        auto stripe = ReadNode<ZQI_PtclSysNode_StripeLine>(bytes);
        ASSERT_NE(stripe, nullptr);
        EXPECT_EQ(stripe->stretchMode.value, c.stretch);
        EXPECT_EQ(stripe->shapeMode.value, c.shape);
        ExpectPictureLevel(*stripe);
        ExpectWrittenBytesReadBack(*stripe);
    }
    auto fractal = ReadNode<ZQI_PtclSysNode_FractalLine>(
        StripeNodeRecord("ZQI_PtclSysNode_FractalLine", CurvesBytes<ZQI_PtclSysPhys_FractalCurv>()));
    ASSERT_NE(fractal, nullptr);
    // The curve population the node reports is the object held in its own curves member.
    EXPECT_EQ(&fractal->GetCurvePopulation(), fractal->curves.Get());
}

TEST(NodeKindReaders, ATraceReadsItsSwitchColourAndTrailsAndDefaultsToTheSoftBand)
{
    auto trace = ReadNode<ZQI_PtclSysNode_Trace>(TraceRecord());
    ASSERT_NE(trace, nullptr);
    // The stored enabled word 1 switches the trace on.
    EXPECT_TRUE(trace->On());
    EXPECT_EQ(trace->trailColour.value, 0x00FF0000u);
    EXPECT_EQ(trace->option.name, u"Trails");
    EXPECT_NE(trace->trails.Get(), nullptr);
    ExpectPictureLevel(*trace);
    ExpectWrittenBytesReadBack(*trace);

    // Trails of another class: no trails, and the record still reads to its end.
    auto other = ReadNode<ZQI_PtclSysNode_Trace>(TraceRecord(CurvesBytes<ZQI_PtclSysPhys_FractalCurv>()));
    // The record is still read to its end: a nonzero result from ReadFrom inside ReadNode would
    // fail here.
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->trails.Get(), nullptr);

    // Constructor defaults, compared with the stored record: switched off, colour 0x00FFFFFF, and
    // a picture source with a single link.
    const ZQI_PtclSysNode_Trace made;
    EXPECT_FALSE(made.On());
    EXPECT_EQ(made.trailColour.value, 0x00FFFFFFu);
    ASSERT_NE(made.texture.value.Get(), nullptr);
    ASSERT_EQ(made.texture.value->links.size(), 1u);
    EXPECT_EQ(made.texture.value->links.front().id, 228);
    EXPECT_EQ(made.texture.value->links.front().path, u"vantorix.dll");
}

TEST(NodeKindReaders, AGroupReadsItsNodeAndMembers)
{
    // The group node's curve is made by class name while its record is written.
    RegisterPictureReaders();
    auto group = ReadGroup(GroupOfTrees());
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->membersListed.value);
    ASSERT_EQ(group->memberDescriptions.size(), 2u);
    EXPECT_NE(dynamic_cast<ZQI_PtclSys_Builder*>(group->memberDescriptions[0].Get()), nullptr);
    ASSERT_NE(group->groupNode.Get(), nullptr);
    // The three stored words are the floats 1, 2 and 3.
    EXPECT_EQ(group->groupNode->pivot, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(group->groupNode->mode.value, 1);
    // The stored progress 40 reads as 0.4.
    EXPECT_FLOAT_EQ(group->groupNode->progress.result, 0.4f);
    EXPECT_NE(group->groupNode->curve.value.Get(), nullptr);
    // Writing the group reproduces the exact bytes it was read from, members included.
    EXPECT_EQ(SaveToBytes(*group), GroupOfTrees());

    // A version-1 group keeps the node its constructor made.
    auto old = ReadGroup(GroupRecord({}, 0, {}, 1));
    // Version 1 stores no node, so the group node is the constructor's: mode 0 and a pivot equal
    // to its population's position.
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->groupNode->mode.value, 0);
    EXPECT_EQ(old->groupNode->pivot, old->groupNode->physics->position.value);
}

TEST(NodeKindReaders, AGroupNodeOfAnotherClassKeepsTheDefaultAndAShapeThatIsNoCurveLeavesNone)
{
    // The node slot holds a plain root record: a node of another class, not a failure. The group
    // keeps its default group node, mode 0.
    auto group = ReadGroup(GroupRecord(RootRecord(NodeLevel(2, 0, {})), 0, {}));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->groupNode.Get(), nullptr);
    EXPECT_EQ(group->groupNode->mode.value, 0);

    // A rectangle shape is written where a version-2 group node stores its curve.
    const Bytes rect = WriteWith([](DS_IOF_Archive& ar) { CreateVGeom2DByName("ZQI_VGeom2D_Rect")->Save(ar); });
    ZQI_GroupNode node;
    const Bytes root = WriteWith([&](DS_IOF_Archive& ar) { node.ZQI_PtclSysNode_Root::Save(ar); });
    const Bytes record = Cat({Header("ZQI_GroupNode", 2), Le32(0), Le32(0), Le32(0), rect, Le32(1),
                              Le32(1), Le32(100), DefaultEnvelopeBytes(), root});
    auto read = ReadNode<ZQI_GroupNode>(record);
    ASSERT_NE(read, nullptr);
    // A shape that is no curve leaves the curve empty. Reading still goes on, as the stored mode 1
    // after it shows.
    EXPECT_EQ(read->curve.value.Get(), nullptr);
    EXPECT_EQ(read->mode.value, 1);
}

TEST(NodeKindReaders, MembersOfTheWrongFamilyOrBeyondTheBytesLeftFailTheLoad)
{
    RegisterPictureReaders();
    auto read = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Each case breaks a different check: an unregistered class name, a graph where a member
    // description belongs, a negative count, a count of 0x10000000 with no bytes behind it, and a
    // graph where the group node belongs.
    const Case cases[] = {
        {"an unknown class", GroupRecord(GroupNodeRecord(), 1, Cat({Header("NoSuchClass", 1), Le32(0)}))},
        {"a class of another family", GroupRecord(GroupNodeRecord(), 1, ConstGraphBytes())},
        {"a negative count", GroupRecord(GroupNodeRecord(), -1, {})},
        {"a count beyond the bytes", GroupRecord(GroupNodeRecord(), 0x10000000, {})},
        {"a node of another family", GroupRecord(ConstGraphBytes(), 0, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case must fail with DS_Error rather than return a partial group.
        EXPECT_THROW(ReadFrom(c.bytes, read), DS_Error);
    }
}

TEST(NodeKindReaders, EveryCutOfEveryRecordFails)
{
    RegisterPictureReaders();
    auto item = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); };
    const Bytes records[] = {
        ExplodeRecord(),
        GlyphTextRecord(),
        LineRecord(1),
        LineRecord(2),
        StripeNodeRecord("ZQI_PtclSysNode_FractalLine", CurvesBytes<ZQI_PtclSysPhys_FractalCurv>()),
        StripeNodeRecord("ZQI_PtclSysNode_RandomLine", CurvesBytes<ZQI_PtclSysPhys_RandomCurv>(), 1),
        StripeNodeRecord("ZQI_PtclSysNode_PerlinLine", CurvesBytes<ZQI_PtclSysPhys_PerlinCurv>()),
        TraceRecord(),
        GroupNodeRecord(),
    };
    // Each record is handed to ExpectEveryCutFails with a reader that reads by class name.
    for (const Bytes& record : records) ExpectEveryCutFails(record, item);
    // The group of trees uses a DS_IOF_Item reader, the same one ReadGroup uses.
    ExpectEveryCutFails(GroupOfTrees(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

}  // namespace
