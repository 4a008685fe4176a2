// Picture and blank nodes read by class name: every stored version against the defaults of
// what it lacks, a blank keeping the picture defaults, a written tree of pictures reading back
// as the same bytes, and every cut of each record failing the load.
#include <gtest/gtest.h>

#include "particles/engine/stored_bytes.h"
#include "picture_bytes.h"

namespace {

using namespace treetest;

// Reads one node by class name and expects the read status 0. Ownership moves to the returned
// pointer only when the cast to T succeeds; otherwise node frees the object and the result is
// null.
template <class T>
std::unique_ptr<T> ReadNode(const Bytes& bytes)
{
    RegisterPictureReaders();
    std::unique_ptr<ZQI_PtclSys_Node> node;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { node = ar.ReadItemAs<ZQI_PtclSys_Node>(); }), 0u);
    auto* typed = dynamic_cast<T*>(node.get());
    if (typed) node.release();
    return std::unique_ptr<T>(typed);
}

// The fields appear by version. The glow appears at 4, the blend at 5, the colour block at 6, the
// radial glow at 7 and the shadow at 9. Rotation and the atlas loop appear at 11, and the
// children's place at 12. The earlier versions keep the defaults for each of these.
TEST(PictureReaders, EveryVersionReadsWhatItStoresAndKeepsTheDefaultsOfTheRest)
{
    struct Case {
        std::uint32_t version;
        COLORREF colour;
        unsigned alphaByte;
        bool glow, radial, shadow;
        int blend;
        unsigned rotationDegrees;
        int atlasLoop;
        int childrenInFront;
    };
    // Version 5 throws its colour block away (white at full opacity); 10 keeps the default
    // rotation and atlas loop 1.
    const Case cases[] = {
        {1, 0xFFFFFF, 255, false, false, false, 0, 0, 1, 0},
        {4, 0xFFFFFF, 255, true, false, false, 0, 0, 1, 0},
        {5, 0xFFFFFF, 255, true, false, false, 1, 0, 1, 0},
        {6, 0x4080FF, 204, true, false, false, 1, 0, 1, 0},
        {7, 0x4080FF, 204, true, true, false, 1, 0, 1, 0},
        {9, 0x4080FF, 204, true, true, true, 1, 0, 1, 0},
        {10, 0x4080FF, 204, true, true, true, 1, 0, 1, 0},
        {11, 0x4080FF, 204, true, true, true, 1, 30, 0, 0},
        {12, 0x4080FF, 204, true, true, true, 1, 30, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version);
        auto picture = ReadNode<ZQI_PtclSysNode_Picture>(PictureRecord(c.version));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->effectLink.id, 306);
        ASSERT_NE(picture->texture.value.Get(), nullptr);
        EXPECT_EQ(picture->texture.value->gridColumns, 4u);
        EXPECT_EQ(picture->texture.frameSpeed.value, 50u);
        EXPECT_EQ(picture->texture.direction.value, 1);
        EXPECT_EQ(picture->size.value, 24u);
        EXPECT_EQ(picture->flipU.value, 1);
        EXPECT_EQ(picture->flipV.value, 1);
        EXPECT_EQ(picture->colour.colour.value, c.colour);
        EXPECT_EQ(picture->colour.translucency.result, c.alphaByte);
        EXPECT_EQ(picture->blend.value, c.blend);

        EXPECT_EQ(picture->glow.On(), c.glow);
        // An absent glow keeps mode 3, 1 iteration, colour 0x0000FFFF, brightness 2 and blur 50
        // percent. A stored glow reads mode 1, 2 iterations, 1.2 and 30 instead.
        EXPECT_EQ(picture->glow.mode.value, c.glow ? 1 : 3);
        EXPECT_EQ(picture->glow.iterations.value, c.glow ? 2 : 1);
        EXPECT_EQ(picture->glow.colour.value, c.glow ? 0x00FF0000u : 0x0000FFFFu);
        EXPECT_FLOAT_EQ(picture->glow.brightness.result, c.glow ? 1.2f : 2.0f);
        EXPECT_EQ(picture->glow.blurPercent.value, c.glow ? 30u : 50u);

        EXPECT_EQ(picture->radialGlow.On(), c.radial);
        EXPECT_FLOAT_EQ(picture->radialGlow.scale.result, c.radial ? 0.8f : 0.5f);
        EXPECT_EQ(picture->radialGlow.blend.value, c.radial ? 1 : 0);
        EXPECT_EQ(picture->radialGlow.colour.colour.value, c.radial ? 0x00FF00u : 0xFFFFFFu);
        // The radial glow's texture is a soft circle in every version, whether or not the glow was
        // stored.
        EXPECT_NE(dynamic_cast<ZQI_SoftCircleTex*>(picture->radialGlow.texture.value.Get()), nullptr);

        EXPECT_EQ(picture->shadow.On(), c.shadow);
        // The shadow defaults are angle 315, distance 10, opacity 0.5 and 0 iterations. These
        // match what the shadow offset test relies on.
        EXPECT_EQ(picture->shadow.angle.value, c.shadow ? 45u : 315u);
        EXPECT_FLOAT_EQ(picture->shadow.Distance(), c.shadow ? 12.0f : 10.0f);
        EXPECT_FLOAT_EQ(picture->shadow.opacity.result, c.shadow ? 0.7f : 0.5f);
        EXPECT_EQ(picture->shadow.iterations.value, c.shadow ? 1 : 0);

        EXPECT_EQ(picture->rotation.angle->value, c.rotationDegrees);
        EXPECT_EQ(picture->atlasLoop.value, c.atlasLoop);
        EXPECT_EQ(picture->childrenInFront.value, c.childrenInFront);
        // Every version reads with a ConstPntGroup population.
        EXPECT_NE(dynamic_cast<ZQI_PtclSysPhys_ConstPntGroup*>(picture->Population()), nullptr);
        EXPECT_EQ(picture->name, u"n");
    }
}

// A blank reads with no texture, size 0, white colour, the glow off in mode 3 and atlas loop 1.
// Saving it must reproduce the record byte for byte.
TEST(PictureReaders, ABlankKeepsThePictureDefaults)
{
    auto blank = ReadNode<ZQI_PtclSysNode_Blank>(BlankRecord());
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->effectLink.id, 306);
    EXPECT_EQ(blank->texture.value.Get(), nullptr);
    EXPECT_EQ(blank->size.value, 0u);
    EXPECT_EQ(blank->colour.colour.value, 0xFFFFFFu);
    EXPECT_FALSE(blank->glow.On());
    EXPECT_EQ(blank->glow.mode.value, 3);
    EXPECT_EQ(blank->atlasLoop.value, 1);
    EXPECT_NE(dynamic_cast<ZQI_PtclSysPhys_ConstPntGroup*>(blank->Population()), nullptr);
    EXPECT_EQ(SaveToBytes(*blank), BlankRecord());
}

// The tree nests a picture with all three options on, a blank under it, and a picture under the
// blank. Writing the read builder back must give exactly the bytes read.
TEST(PictureReaders, AWrittenTreeOfPicturesReadsBackAsTheSameBytes)
{
    const Bytes bytes = PictureTreeBytes();
    std::unique_ptr<DS_IOF_Item> item;
    EXPECT_EQ(ReadFrom(bytes, [&](DS_IOF_Archive& ar) { item = ar.ReadObjectByName<DS_IOF_Item>(); }), 0u);
    auto* description = dynamic_cast<ZQI_PtclSys_Builder*>(item.get());
    ASSERT_NE(description, nullptr);
    auto* picture = dynamic_cast<ZQI_PtclSysNode_Picture*>(description->root->children.value.at(0).Get());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->glow.On() && picture->radialGlow.On() && picture->shadow.On());
    auto* blank = dynamic_cast<ZQI_PtclSysNode_Blank*>(picture->children.value.at(0).Get());
    ASSERT_NE(blank, nullptr);
    EXPECT_NE(dynamic_cast<ZQI_PtclSysNode_Picture*>(blank->children.value.at(0).Get()), nullptr);
    EXPECT_EQ(SaveToBytes(*description), bytes);
}

TEST(PictureReaders, EveryCutOfEveryVersionFails)
{
    // The readers are registered first, because the records are read by class name.
    RegisterPictureReaders();
    for (std::uint32_t v : {1u, 4u, 5u, 6u, 7u, 9u, 10u, 11u, 12u}) {
        SCOPED_TRACE(v);
        ExpectEveryCutFails(PictureRecord(v), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); });
    }
    // The blank record is cut the same way as each picture version; any cut must fail the load.
    ExpectEveryCutFails(BlankRecord(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); });
}

}  // namespace
