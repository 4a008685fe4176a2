// The picture node's behaviour with recording effects on the headless device: frames giving
// the size and the up axis, a random cell within the grid, one particle's vertices, the
// radial glow's colours and quads, the layer switches the options make against the count the
// object announces, the techniques with and without a picture below, the glow without work
// targets, the shadow's offset, and the items both walks take whatever the children's place
// or a missing frame.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "picture_fixture.h"
#include "platform/win32/crt_rand.h"
#include "tree_test_support.h"

namespace {

using namespace picturetest;

// The corners' positions and stage-0 coordinates.
void ExpectCorners(const PtclQuadVertex* v, const float (&x)[4], const float (&y)[4], const float (&u)[4],
                   const float (&vv)[4])
{
    // Only the positions and the stage-0 coordinates are compared here, so callers check stage 1
    // and the colour themselves, as the quad test does in its own loop.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, x[i]);
        EXPECT_FLOAT_EQ(v[i].y, y[i]);
        EXPECT_FLOAT_EQ(v[i].u0, u[i]);
        EXPECT_FLOAT_EQ(v[i].v0, vv[i]);
    }
}

// The cell size is the image width divided by the columns, and the up axis is the cell's aspect.
// For 256 pixels, aspect 0.75, 4 columns and 2 rows, a cell is 256 / 4 = 64 wide and its up axis
// is 0.75 x 4 / 2 = 1.5. A zero column or row count acts as one cell, which leaves 256 and 0.75.
TEST_F(PictureTest, FramesGiveTheSizeAndTheUpAxisAtLeastOneCellEach)
{
    struct Case {
        std::uint32_t columns, rows;
        unsigned size;
        float up;
    };
    // 256 pixels over 4 columns: 64; the cell's aspect 0.75 x 4 / 2. No columns or rows: one.
    for (const Case& c : {Case{4, 2, 64, 1.5f}, Case{0, 0, 256, 0.75f}}) {
        SCOPED_TRACE(c.columns);
        ZQI_PtclSysNode_Picture node;
        node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 256, 0.75f));
        node.texture.value->gridColumns = c.columns;
        node.texture.value->gridRows = c.rows;
        // LoadFrames runs after the grid counts are set, so the size and up axis it computes use
        // them.
        node.LoadFrames();
        EXPECT_EQ(node.size.value, c.size);
        EXPECT_FLOAT_EQ(node.upAxis.y, c.up);
    }
}

TEST_F(PictureTest, ARandomCellTakesItsColumnAndItsRowEachWithinItsOwnCount)
{
    struct Case {
        std::uint32_t columns, rows;
    };
    for (const Case& c : {Case{2, 4}, Case{4, 2}}) {
        SCOPED_TRACE(testing::Message() << c.columns << " x " << c.rows);
        // Seeding before each case makes the 200 draws repeat from run to run, so the every-cell
        // expectation is stable.
        crt::srand(3);
        ZQI_PtclSysNode_Picture& node = NewPicture();
        node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
        node.texture.value->gridColumns = c.columns;
        node.texture.value->gridRows = c.rows;
        node.texture.value->intParam.Assign(1);  // a random cell, kept for life
        node.LoadFrames();
        std::set<std::pair<float, float>> cells;
        for (int i = 0; i < 200; ++i) {
            Particle p(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
            node.InitNewborn(p);
            // The column is in atlasFrame[0] and the row in atlasFrame[2]. The two cases swap the
            // counts, so a column drawn against the row count would fall outside the range in one
            // of them.
            const float column = p.atlasFrame[0], row = p.atlasFrame[2];
            ASSERT_TRUE(column >= 0.0f && column < float(c.columns) && column == std::floor(column)) << column;
            ASSERT_TRUE(row >= 0.0f && row < float(c.rows) && row == std::floor(row)) << row;
            cells.insert({column, row});
        }
        // With 8 cells and 200 draws, every column-row pair is expected to appear at least once.
        EXPECT_EQ(cells.size(), std::size_t(c.columns * c.rows)) << "every cell comes up";
    }
}

TEST(PictureQuads, OneParticlesVerticesForEveryFlipAndAtlasCell)
{
    PictureQuadSetup setup;
    setup.size = 16.0f;
    setup.imageWidth = 16.0f;
    setup.columns = 2;
    setup.red = 255.0f;
    setup.green = 128.0f;
    setup.blue = 0.0f;
    setup.targetWidth = 64.0f;
    setup.targetHeight = 48.0f;
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    parent->channels[kChannelAlpha] = 0.5f;
    Particle p(D3DXVECTOR3(10.0f, 20.0f, 0.0f));
    p.parent = parent;
    p.vectors[kVectorColour] = D3DXVECTOR3(1.5f, 1.0f, 1.0f);
    p.flags |= kParticleSampleBackground;
    // The birth translation to (32, 24) sets the centre of the stage-1 sample. The quad itself
    // stays at the particle's current place (10, 20).
    D3DXMatrixTranslation(&p.birth, 32.0f, 24.0f, 0.0f);
    struct Case {
        bool flipU, flipV;
        float column;
        float ua, ub, va, vb;
    };
    const Case cases[] = {
        {false, false, 0, 0.0f, 0.5f, 0.0f, 1.0f}, {true, false, 0, 0.5f, 0.0f, 0.0f, 1.0f},
        {false, true, 0, 0.0f, 0.5f, 1.0f, 0.0f},  {true, true, 0, 0.5f, 0.0f, 1.0f, 0.0f},
        {false, false, 1, 0.5f, 1.0f, 0.0f, 1.0f}, {true, false, 1, 1.0f, 0.5f, 0.0f, 1.0f},
        {false, true, 1, 0.5f, 1.0f, 1.0f, 0.0f},  {true, true, 1, 1.0f, 0.5f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipU << c.flipV << " cell " << c.column);
        setup.flipU = c.flipU;
        setup.flipV = c.flipV;
        p.atlasFrame[0] = c.column;
        PtclQuadVertex v[4]{};
        EXPECT_TRUE(FillPictureQuad(v, p, setup));
        // The quad is centred on (10, 20) and is 16 wide, so x runs from 2 to 18 and y from 12 to
        // 28. The corners go in the order (left, high y), (left, low y), (right, high y), (right,
        // low y).
        const float x[4] = {2, 2, 18, 18}, y[4] = {28, 12, 28, 12};
        const float u[4] = {c.ua, c.ua, c.ub, c.ub}, vv[4] = {c.vb, c.va, c.vb, c.va};
        // Stage 1: the picture below at the birth place, 16 units wide, against 64 x 48.
        const float u1[4] = {24.0f / 64, 24.0f / 64, 40.0f / 64, 40.0f / 64};
        const float v1[4] = {32.0f / 48, 16.0f / 48, 32.0f / 48, 16.0f / 48};
        ExpectCorners(v, x, y, u, vv);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(v[i].u1, u1[i]);
            EXPECT_FLOAT_EQ(v[i].v1, v1[i]);
            // Alpha 0.5 x 255 truncated; red 255 x 1.5 = 382 keeps its low byte 126.
            EXPECT_EQ(v[i].colour, 0x7F7E8000u);
        }
    }
    // Once the sample flag is cleared, FillPictureQuad reports false and stage 1 repeats the
    // frame's coordinates.
    p.flags &= ~std::uint32_t(kParticleSampleBackground);
    PtclQuadVertex v[4]{};
    EXPECT_FALSE(FillPictureQuad(v, p, setup));
    EXPECT_FLOAT_EQ(v[0].u1, v[0].u0) << "without a sample both stages show the frame";
}

// Each channel is scaled by 255 and rounded, so 0.5 gives 0x80 and 0.2 gives 0x33. Values above 1
// clamp to 0xFF, while values below 0 and NaN give 0x00.
TEST(PictureQuads, RadialGlowColoursRoundAndClamp)
{
    EXPECT_EQ(RadialGlowColour(1.5f, -0.5f, 0.5f, 0.5f), 0x80FF0080u);
    EXPECT_EQ(RadialGlowColour(NAN, 1.0f, 0.0f, 1.0f), 0xFF00FF00u);
    EXPECT_EQ(RadialGlowColour(0.2f, 0.0f, 0.0f, 0.0f), 0x00330000u);
}

// The glow quad is half of size 64, so it is 32 units square around (20, 10): x runs from 4 to 36
// and y from -6 to 26. Its alpha of 0.5 rounds to 0x80, whereas the picture quad truncates the
// same alpha to 0x7F.
TEST_F(PictureTest, TheRadialGlowDrawsHalfThePictureSizeCentredOnEachParticle)
{
    ZQI_PtclSysNode_Picture& node = NewPicture();
    node.size.Assign(64u);
    node.radialGlow.enabled.Assign(1);
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    parent->channels[kChannelAlpha] = 0.5f;
    Particle& p = Place(node, 20.0f, 10.0f);
    p.parent = parent;
    p.vectors[kVectorScale] = D3DXVECTOR3(3.0f, 3.0f, 1.0f);  // ignored by the glow
    PtclDrawItem item;
    node.radialGlow.BuildDrawItems(item, node.physics->particles, float(node.size.value));
    EXPECT_EQ(item.triangleCount, 2);
    const auto* v = item.vertices.Lock<PtclQuadVertex>(4);
    ASSERT_NE(v, nullptr);
    const float x[4] = {4, 4, 36, 36}, y[4] = {26, -6, 26, -6}, u[4] = {0, 0, 1, 1}, vv[4] = {1, 0, 1, 0};
    ExpectCorners(v, x, y, u, vv);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i].colour, 0x80FFFFFFu) << i;
    item.vertices.Unlock();
}

// A negative blend gives the same technique as 0, and 7 gives the same as 1, so no value indexes
// past the ends of the technique choice.
TEST(PictureOptions, RadialGlowBlendsOutsideTheTableAreClamped)
{
    ZQI_PtclSysOption_RadialGlow glow;
    struct Case {
        int blend;
        const char* technique;
    };
    for (const Case& c : {Case{-3, "BlendNormal_AlphaPM"}, Case{0, "BlendNormal_AlphaPM"}, Case{1, "BlendSum"},
                          Case{7, "BlendSum"}}) {
        glow.blend.Assign(c.blend);
        EXPECT_STREQ(glow.Technique(), c.technique) << c.blend;
    }
}

TEST_F(PictureTest, AStoredHugeIterationCountBlursWithABoundedNumberOfPasses)
{
    // The recorder at 306 is the one later tests check for the picture's techniques, and the one
    // at 202 records the blur passes.
    Record(306);
    auto blur = Record(202);
    ZQI_PtclSysNode_Picture& node = NewPicture();
    node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
    node.glow.enabled.Assign(1);
    node.glow.mode.Assign(0);
    node.glow.iterations.Assign(2000000000);
    Place(node, 20.0f, 20.0f);
    Build();
    (void)Frame(0xFF0000FF);
    // The stored count of two billion produces exactly 16 vertical blur passes in one frame.
    EXPECT_EQ(std::count(blur->order.begin(), blur->order.end(), "technique GaussianBlurV"), 16);
}

// A default shadow lies 10 units along 315 degrees. Its y is the negated sine, so both x and y
// come out at about +7.07.
TEST_F(PictureTest, TheShadowLiesItsDistanceAlongItsAngle)
{
    ZQI_PtclSysOption_Shadow shadow;
    const D3DXVECTOR3 offset = shadow.Offset();
    const float rad = 315.0f * 3.14159265f / 180.0f;
    EXPECT_NEAR(offset.x, 10.0f * std::cos(rad), 1e-4f);
    EXPECT_NEAR(offset.y, -10.0f * std::sin(rad), 1e-4f);
    EXPECT_FLOAT_EQ(offset.z, 0.0f);
}

// A child that announces one switch and makes it while it draws.
class SwitchingChild : public treetest::RecordingNode {
public:
    // The child announces one background pass, then makes one real switch in Draw before the
    // normal recorded draw. This lets the parent's announced count be compared with the switches
    // actually made.
    SwitchingChild() : RecordingNode("child", nullptr, 0) {}
    int BackgroundPassCount() override { return 1; }
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override
    {
        compositor.SwitchLayer(layersLeft, false);
        RecordingNode::Draw(object, drawIndex, compositor, layersLeft);
    }
};

TEST_F(PictureTest, TheLayerSwitchesMadeAreTheOnesAnnounced)
{
    Record(306);
    Record(202);
    // The modes are glow modes 0 to 3, and the places are 0 (children behind), 1 (in front) and 2
    // (left out).
    for (int mode = 0; mode <= 3; ++mode)
        for (int place : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", children at " << place);
            ZQI_PtclSysNode_Picture& node = NewPicture();
            node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
            node.glow.enabled.Assign(1);
            node.glow.mode.Assign(mode);
            node.childrenInFront.Assign(place);
            treetest::AddChild(node, new SwitchingChild());
            Place(node, 20.0f, 20.0f);
            Build();
            const int announced = object->LayerCount();
            // Any glow mode above 0 adds one switch, and the child adds its one only when it is
            // drawn (place below 2). For example, mode 2 with the children in front gives 2, and
            // mode 0 with the children left out gives 0.
            EXPECT_EQ(announced, (mode > 0 ? 1 : 0) + (place < 2 ? 1 : 0));
            // The count is reset after Build, so only the switches made during the composited
            // frame are counted.
            light.switches = 0;
            Composite();
            EXPECT_EQ(light.switches, announced);
        }
}

TEST_F(PictureTest, TechniquesFollowWhetherThePictureBelowIsAvailable)
{
    auto pictureEffect = Record(306);
    auto blur = Record(202);
    struct Case {
        const char* what;
        bool hasBackground, nullInput;
        const char* picture;
        const char* glow;
    };
    const Case cases[] = {
        {"with a picture below", true, false, "BlendNormal", "DrawGlowScreen"},
        {"no background texture", false, false, "BlendNormal_PMTexture", "DrawGlowNormal"},
        {"a null background input", true, true, "BlendNormal_PMTexture", "DrawGlowNormal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_PtclSysNode_Picture& node = NewPicture();
        node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
        node.glow.enabled.Assign(1);
        node.glow.mode.Assign(1);
        Place(node, 20.0f, 20.0f).flags |= kParticleSampleBackground;
        Build();
        light.hasBackground = c.hasBackground;
        light.nullInput = c.nullInput;
        // The green texture stands for the picture below. Whether it is reached is decided by
        // hasBackground and nullInput in the light's overrides.
        light.below = SolidTexture(4, 4, 0xFF00FF00).Get();
        // The recorders are cleared so the expectations see only this case's frame and not earlier
        // cases' techniques.
        pictureEffect->Clear();
        blur->Clear();
        Composite();
        // Clearing it after the frame means the next case and the tear-down start without a
        // picture below.
        light.below = nullptr;
        EXPECT_EQ(pictureEffect->technique, c.picture);
        const auto& order = blur->order;
        EXPECT_NE(std::find(order.begin(), order.end(), std::string("technique ") + c.glow), order.end());
        // The blur's first vertical pass is recorded in all three cases, so only the final glow
        // technique depends on the picture below.
        EXPECT_NE(std::find(order.begin(), order.end(), "technique GaussianBlurVFirst"), order.end());
    }
}

TEST_F(PictureTest, WithoutWorkTargetsTheGlowStillSwitchesAndThePictureStillDraws)
{
    auto pictureEffect = Record(306);
    auto blur = Record(202);
    // A picture width of 0 leaves the glow without work targets. The layer count and the switch it
    // makes must still agree.
    context.pictureWidth = 0.0f;
    ZQI_PtclSysNode_Picture& node = NewPicture();
    node.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
    node.glow.enabled.Assign(1);
    node.glow.mode.Assign(2);
    node.shadow.enabled.Assign(1);
    Place(node, 20.0f, 20.0f);
    Build();
    EXPECT_EQ(object->LayerCount(), 1);
    light.switches = 0;
    Composite();
    EXPECT_EQ(light.switches, 1);
    // Nothing reaches the blur recorder, yet the one announced switch is still made, so the
    // compositor's layer bookkeeping stays balanced.
    EXPECT_TRUE(blur->order.empty()) << "no offscreen pass and no blurred quad";
    EXPECT_EQ(pictureEffect->technique, "BlendNormal_PMTexture");
    // With no work targets, no BlendNormal_AlphaPM pass is recorded on the picture effect either.
    EXPECT_EQ(std::count(pictureEffect->order.begin(), pictureEffect->order.end(), "technique BlendNormal_AlphaPM"), 0);
}

// Counts the items the draw takes by walking it by hand.
int DrawnItems(ZQI_PtclSys_Obj& object, DS_ABRender& renderer)
{
    // Draw advances drawIndex for each item it takes, so its final value is the number of items
    // the hand walk took.
    int drawIndex = 0, layers = 0;
    object.Tree().root->Draw(object, drawIndex, renderer, layers);
    return drawIndex;
}

TEST_F(PictureTest, BothWalksTakeTheSameItemsWhereverTheChildrenAreAndWhateverIsMissing)
{
    Record(306);
    Record(185);
    struct Case {
        const char* what;
        int place;
        bool blank;
        bool frames;
        int built;
    };
    // The picture's own two items (quads and radial glow) and its child picture's one.
    const Case cases[] = {
        {"children behind", 0, false, true, 3},
        {"children in front", 1, false, true, 3},
        {"children left out", 2, false, true, 2},
        {"a blank over its child", 0, true, true, 1},
        {"a picture without frames", 0, false, false, 3},
    };
    // Each case builds a fresh description: a top node (a picture or a blank) with radial glow on,
    // and one child picture. Each of the two gets one placed particle.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        description = std::make_unique<ZQI_PtclSys_Builder>();
        ZQI_PtclSysNode_Picture* top = c.blank ? new ZQI_PtclSysNode_Blank() : new ZQI_PtclSysNode_Picture();
        top->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        treetest::AddChild(*description->root, top);
        if (c.frames) top->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
        top->radialGlow.enabled.Assign(1);
        top->childrenInFront.Assign(c.place);
        auto* child = new ZQI_PtclSysNode_Picture();
        child->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        child->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF)));
        treetest::AddChild(*top, child);
        Place(*top, 10.0f, 10.0f);
        Place(*child, 30.0f, 30.0f);
        Build();
        // One step is made before builtItems is read and the hand walk is run.
        object->Update(0.04f);
        // The item list always holds 3 entries, even in the cases where fewer are built.
        EXPECT_EQ(object->items.size(), 3u) << "the count asks for every item";
        EXPECT_EQ(object->builtItems, c.built);
        // The built count and the hand walk's count agree in every case. Leaving the children out
        // drops the child's item, and the blank case takes only one.
        EXPECT_EQ(DrawnItems(*object, light), c.built);
    }
}

}  // namespace
