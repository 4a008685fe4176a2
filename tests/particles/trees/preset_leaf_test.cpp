// Preset-tree leaves on the headless 64 x 48 device: their quads' corners, colours and cells,
// the technique table, the glow's sequence of uploads and draws in each mode, and what a leaf
// without targets or without a picture still takes and switches.
#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace {

using namespace presettest;
using rendertest::RecordingEffect;

// Fixture helpers for leaf tests. NewLeaf makes a tree only when none exists, so several calls
// hang their leaves on one shared tree. Tests that need a fresh tree for each case call
// tree.reset() before NewLeaf.
class PresetLeaf : public PresetTest {
protected:
    // A leaf over a geometry that makes nothing, showing a white picture of the given width.
    ZQI_PSTree_Leaf& NewLeaf(unsigned size, std::uint32_t columns = 1, std::uint32_t rows = 1)
    {
        // The geometry is a bare ZQI_PtclSys_Geometry, so the leaf's particles come only from the
        // PlaceIn calls in each test.
        ZQI_PSTree_Leaf* leaf = new ZQI_PSTree_Leaf();
        leaf->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
        DS_SafePtr<ZQI_TextureSRC> source = Source(SolidTexture(4, 4, 0xFFFFFFFF), 16);
        source->gridColumns = columns;
        source->gridRows = rows;
        leaf->texture.Assign(source);
        leaf->quadSize.Assign(size);
        if (!tree) NewTree();
        return Hang(*tree, leaf);
    }

    const DX_V::PCT* Vertices(std::size_t item, UINT count)
    {
        return mesh->items.at(item).vertices.Lock<DX_V::PCT>(count);
    }
};

// One quad layout. A size-4 quad placed at (24, 16) and centred spans x 22..26 and y 14..18. Pivot
// 100 puts the particle on the right edge, giving x 20..24. Stretch 200 doubles the width to
// 20..28. Two columns halve the cell's width, so the quad becomes 4 wide by 8 high (y 12..20). Two
// rows halve the height to 15..17. v is 1 at the bottom vertex 0 and 0 at the top vertex 1. A flip
// swaps that edge's pair.
struct CornerCase {
    const char* what;
    unsigned pivotX, stretch;
    int flipU, flipV;
    std::uint32_t columns, rows;  // of the picture's grid, which is square
    float left, right, top, bottom;  // x of vertices 0/2, y of vertices 1/0
    float u0, u2, v0, v1;
};

TEST_F(PresetLeaf, QuadCornersFollowPivotStretchAndFlips)
{
    const CornerCase cases[] = {
        {"centred", 50, 100, 0, 0, 1, 1, 22.0f, 26.0f, 14.0f, 18.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"pivot right: the particle on the right edge", 100, 100, 0, 0, 1, 1, 20.0f, 24.0f, 14.0f, 18.0f, 0.0f, 1.0f,
         1.0f, 0.0f},
        {"stretched twice along x", 50, 200, 0, 0, 1, 1, 20.0f, 28.0f, 14.0f, 18.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"flipped across", 50, 100, 1, 0, 1, 1, 22.0f, 26.0f, 14.0f, 18.0f, 1.0f, 0.0f, 1.0f, 0.0f},
        {"flipped upside down", 50, 100, 0, 1, 1, 1, 22.0f, 26.0f, 14.0f, 18.0f, 0.0f, 1.0f, 0.0f, 1.0f},
        {"both flips", 50, 100, 1, 1, 1, 1, 22.0f, 26.0f, 14.0f, 18.0f, 1.0f, 0.0f, 0.0f, 1.0f},
        // Two columns halve a cell's width: the quad stands twice as high as wide.
        {"two columns, one row", 50, 100, 0, 0, 2, 1, 22.0f, 26.0f, 12.0f, 20.0f, 0.0f, 1.0f, 1.0f, 0.0f},
        {"one column, two rows", 50, 100, 0, 0, 1, 2, 22.0f, 26.0f, 15.0f, 17.0f, 0.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const CornerCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset, each case would add another leaf to the same tree, and item 0 might
        // belong to an earlier case's leaf.
        tree.reset();
        ZQI_PSTree_Leaf& leaf = NewLeaf(4, c.columns, c.rows);
        leaf.pivotX.Set(c.pivotX, nullptr);
        leaf.stretch.pair.value.Set(c.stretch, nullptr);
        leaf.flipU.Assign(c.flipU);
        leaf.flipV.Assign(c.flipV);
        // The mesh is built before the particle is placed, and Run then produces the vertices read
        // below. Every test in this file keeps that order.
        BuildMesh();
        PlaceIn(leaf, 24.0f, 16.0f);
        Run();
        const DX_V::PCT* v = Vertices(0, 4);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v[0].x, c.left);
        EXPECT_FLOAT_EQ(v[2].x, c.right);
        EXPECT_FLOAT_EQ(v[1].y, c.top);
        EXPECT_FLOAT_EQ(v[0].y, c.bottom);
        EXPECT_FLOAT_EQ(v[0].u, c.u0);
        EXPECT_FLOAT_EQ(v[2].u, c.u2);
        EXPECT_FLOAT_EQ(v[0].v, c.v0);
        EXPECT_FLOAT_EQ(v[1].v, c.v1);
        EXPECT_EQ(v[0].colour, 0xFFFFFFFFu);
        mesh->items.at(0).vertices.Unlock();
    }
}

// A 4 x 2 grid gives each quad a cell 0.25 wide and 0.5 high. Every quad must start on a whole
// cell: its column must be 0..3 and its row 0 or 1. A parent alpha of 0.5 reaches the vertices as
// 127, since 0.5 x 255 = 127.5 is truncated.
TEST_F(PresetLeaf, AtlasCellsAndParentAlphaReachTheVertices)
{
    ZQI_PSTree_Leaf& leaf = NewLeaf(4, 4, 2);
    BuildMesh();
    DS_SafePtr<Particle> parent(new Particle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    parent->channels[kChannelAlpha] = 0.5f;
    for (int i = 0; i < 24; ++i) PlaceIn(leaf, 10.0f, 10.0f, parent);
    // UpdateAtlas copies the picture's grid into the geometry's atlas counts, which the next two
    // lines read.
    leaf.UpdateAtlas();
    EXPECT_EQ(leaf.geometry->atlasColumns, 4);
    EXPECT_EQ(leaf.geometry->atlasRows, 2);
    Run();
    const DX_V::PCT* v = Vertices(0, 4 * 24);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 24; ++i, v += 4) {
        EXPECT_FLOAT_EQ(v[2].u - v[0].u, 0.25f);
        EXPECT_FLOAT_EQ(v[0].v - v[1].v, 0.5f);
        // Dividing the first vertex's u by the cell width gives its column index, which must be a
        // whole number.
        const float column = v[0].u / 0.25f, row = v[1].v / 0.5f;
        EXPECT_FLOAT_EQ(column, std::floor(column));
        EXPECT_TRUE(column >= 0.0f && column <= 3.0f);
        EXPECT_TRUE(row == 0.0f || row == 1.0f);
        EXPECT_EQ(v[0].colour >> 24, 127u);
    }
}

// Technique needs only the picture and the blend value; no tree or geometry is set up. Blend 0
// picks BlendNormal, with an _AlphaPM variant for premultiplied pictures. Blend 1 and 7 pick
// BlendSum whether or not the picture is premultiplied. Blend -3 falls back to BlendNormal.
TEST_F(PresetLeaf, TheTechniqueTableTakesBlendAndPremultipliedPictures)
{
    struct Case {
        int blend;
        bool premultiplied;
        const char* technique;
    };
    const Case cases[] = {{0, false, "BlendNormal"}, {0, true, "BlendNormal_AlphaPM"}, {1, false, "BlendSum"},
                          {1, true, "BlendSum"},     {7, true, "BlendSum"},             {-3, false, "BlendNormal"}};
    for (const Case& c : cases) {
        ZQI_PSTree_Leaf leaf;
        // Only the picture's premultiplied flag is used here.
        leaf.texture.Assign(DS_SafePtr<ZQI_TextureSRC>(new ZQI_ResIDTex()));
        leaf.texture.value->premultiplied = c.premultiplied;
        leaf.blend.Assign(c.blend);
        EXPECT_STREQ(leaf.Technique(), c.technique) << c.blend << " " << c.premultiplied;
    }
}

// What the tree's effect heard, techniques and uploads in order, from the glow on.
struct GlowCase {
    const char* what;
    int mode;
    bool hasBackground;
    bool nullInput;
    // The number of switches expected, both in the mesh's LayerCount before drawing and in
    // light.switches after drawing.
    int switches;
    // The full sequence the effect records, from the glow's uploads to the leaf's own quad.
    std::vector<std::string> order;
    bool pictureAtHand = false;  // a picture below is there for the glow to read
};

TEST_F(PresetLeaf, TheGlowUploadsAndDrawsInEachMode)
{
    // The prefix every glowing mode shares. The picture is uploaded and drawn with
    // BlendNormal_AlphaPM, then uploaded again with the glow colour and brightness.
    const std::vector<std::string> blurred = {"Texture0", "technique BlendNormal_AlphaPM", "Texture0", "GlowColor",
                                              "GlowBrightness"};
    // Builds a case's full order: the shared prefix, then the mode's own draw, then the quad's
    // upload and BlendNormal draw, which always comes last.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = blurred;
        all.insert(all.end(), tail.begin(), tail.end());
        all.insert(all.end(), {"Texture0", "technique BlendNormal"});
        return all;
    };
    // Mode 1 never switches, even with a picture below at hand. Mode 2 always counts one switch.
    // It uploads Background and draws DrawGlowScreen only when there is a background and the input
    // is not null; otherwise it falls back to DrawGlowNormal.
    const GlowCase cases[] = {
        {"no glow", 0, true, false, 0, {"Texture0", "technique BlendNormal"}},
        {"plain glow", 1, true, false, 0, with({"technique DrawGlowNormal"})},
        {"plain glow with a picture below at hand", 1, true, false, 0, with({"technique DrawGlowNormal"}), true},
        {"screen glow over the picture below", 2, true, false, 1, with({"Background", "technique DrawGlowScreen"})},
        {"screen glow without a picture below", 2, false, false, 1, with({"technique DrawGlowNormal"})},
        {"screen glow with a null picture below", 2, true, true, 1, with({"technique DrawGlowNormal"})},
    };
    for (const GlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        tree.reset();
        const ComPtr<RecordingEffect> effect = Record(185);
        const ComPtr<RecordingEffect> blur = Record(202);
        ZQI_PSTree_Leaf& leaf = NewLeaf(8);
        leaf.glowMode.Assign(c.mode);
        leaf.glowColour.Assign(0x000080FFu);
        leaf.glowBrightness.Set(50u, nullptr);
        BuildMesh();
        PlaceIn(leaf, 24.0f, 16.0f);
        Run();
        // The light's state is set after Run and before drawing. The effect's record is cleared so
        // that only the frame's own uploads are compared.
        light.hasBackground = c.hasBackground;
        light.nullInput = c.nullInput;
        const ComPtr<IDirect3DTexture9> below = SolidTexture(4, 4, 0xFF00FF00);
        if (c.pictureAtHand) light.below = below.Get();
        light.switches = 0;
        effect->order.clear();
        EXPECT_EQ(mesh->LayerCount(), c.switches);
        DrawFrame(0xFF000000);
        // `below` is destroyed at the end of the iteration, so the raw pointer given to the light
        // is dropped before that happens.
        light.below = nullptr;
        EXPECT_EQ(light.switches, c.switches);
        EXPECT_EQ(effect->order, c.order);
        if (c.mode > 0) {
            EXPECT_EQ(effect->floats["GlowColor"], (std::vector<float>{1.0f, 128.0f / 255.0f, 0.0f}));
            EXPECT_FLOAT_EQ(effect->floats["GlowBrightness"].at(0), 1.0f);
        }
        // Restores the defaults so the next case starts from a background with non-null input.
        light.hasBackground = true;
        light.nullInput = false;
    }
}

TEST_F(PresetLeaf, WithoutWorkTargetsTheGlowIsSkippedButTheSwitchIsMade)
{
    // A picture width of 0 leaves no work targets. Screen glow then draws nothing of its own, but
    // still makes its one switch.
    context.pictureWidth = 0.0f;
    const ComPtr<RecordingEffect> effect = Record(185);
    Record(202);
    ZQI_PSTree_Leaf& leaf = NewLeaf(8);
    leaf.glowMode.Assign(2);
    BuildMesh();
    PlaceIn(leaf, 24.0f, 16.0f);
    Run();
    effect->order.clear();
    DrawFrame(0xFF000000);
    EXPECT_EQ(light.switches, 1);
    EXPECT_EQ(effect->order, (std::vector<std::string>{"Texture0", "technique BlendNormal"}));
}

// The blank leaf has no picture but uses glow mode 2. It still takes item 0 and announces a
// switch, yet draws no pass. Only the shown leaf's quad is drawn: it is size 8 at x 24, so its
// left edge is 20.
TEST_F(PresetLeaf, ALeafWithoutAPictureTakesItsItemAndWritesNothing)
{
    const ComPtr<RecordingEffect> effect = Record(185);
    ZQI_PSTree_Leaf& shown = NewLeaf(8);
    ZQI_PSTree_Leaf& blank = NewLeaf(8);
    blank.texture.Assign(DS_SafePtr<ZQI_TextureSRC>());
    blank.glowMode.Assign(2);
    BuildMesh();
    PlaceIn(shown, 24.0f, 16.0f);
    PlaceIn(blank, 40.0f, 16.0f);
    Run();
    ASSERT_EQ(mesh->items.size(), 2u);
    EXPECT_EQ(mesh->items[0].vertices.buffer.Get(), nullptr) << "the last node builds first";
    const DX_V::PCT* v = Vertices(1, 4);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].x, 20.0f);
    mesh->items[1].vertices.Unlock();
    effect->order.clear();
    DrawFrame(0xFF000000);
    EXPECT_EQ(light.switches, 1) << "the blank leaf's announced switch";
    EXPECT_EQ(effect->passesDrawn, 1);
}

TEST_F(PresetLeaf, AQuadAndItsGlowDrawOverTheTarget)
{
    // These tests use real shader modules rather than recording effects, so the rendered pixels
    // can be checked.
    Module(185, "radial_glow.fx");
    Module(202, "gaussian_blur.fx");
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        tree.reset();
        ZQI_PSTree_Leaf& leaf = NewLeaf(8);
        leaf.glowMode.Assign(mode);
        leaf.glowColour.Assign(0x0000FFFFu);
        leaf.glowBrightness.Set(100u, nullptr);
        leaf.blurPasses.Assign(1);
        BuildMesh();
        PlaceIn(leaf, 24.0f, 16.0f);
        Run();
        // The target is cleared to opaque blue (ARGB 0xFF0000FF). The size-8 quad covers x 20..28
        // around (24, 16), so (30, 16) lies just outside it. Without glow that pixel stays blue.
        // With the yellow glow colour 0x0000FFFF, it gains red.
        const d3d9gl::Image image = DrawFrame(0xFF0000FF);
        EXPECT_TRUE(d3d9test::Near(image.At(24, 16), 0xFFFFFFFF, 3, false)) << d3d9test::Hex(image.At(24, 16));
        EXPECT_EQ(image.At(50, 40), 0xFF0000FFu);
        const D3DCOLOR beside = image.At(30, 16);
        if (mode == 0) {
            EXPECT_EQ(beside, 0xFF0000FFu);
        } else {
            EXPECT_GT((beside >> 16) & 0xFF, 40u) << d3d9test::Hex(beside);
        }
    }
}

// A 0 x 0 grid is treated as one cell: the atlas is 1 x 1, the cell covers the whole picture at
// offset 0, and the aspect is 1.
TEST_F(PresetLeaf, AGridWithoutColumnsOrRowsIsOneCell)
{
    ZQI_PSTree_Leaf& leaf = NewLeaf(4, 0, 0);
    BuildMesh();
    PlaceIn(leaf, 10.0f, 10.0f);
    leaf.UpdateAtlas();
    EXPECT_EQ(leaf.geometry->atlasColumns, 1);
    EXPECT_EQ(leaf.geometry->atlasRows, 1);
    const Particle& p = *leaf.Particles().front();
    EXPECT_EQ(p.atlasCellSize[0], 1.0f);
    EXPECT_EQ(p.atlasCellSize[1], 1.0f);
    EXPECT_EQ(p.atlasCellOffset[0], 0.0f);
    EXPECT_EQ(p.atlasCellOffset[1], 0.0f);
    EXPECT_EQ(leaf.CellAspect(), 1.0f);
}

TEST_F(PresetLeaf, LargeItemsWidenTheirIndicesAndStopAtTheCap)
{
    struct Case {
        std::size_t particles;
        D3DFORMAT format;
        int triangles;
    };
    for (const Case& c : {Case{16384, D3DFMT_INDEX16, 2 * 16384}, Case{16385, D3DFMT_INDEX32, 2 * 16385},
                          Case{70000, D3DFMT_INDEX32, 2 * 65536}}) {
        SCOPED_TRACE(c.particles);
        tree.reset();
        ZQI_PSTree_Leaf& leaf = NewLeaf(4);
        BuildMesh();
        // Spreads the particles over the 64 x 48 device, wrapping every 64 in x and every 48 rows
        // in y.
        for (std::size_t i = 0; i < c.particles; ++i) PlaceIn(leaf, float(i % 64), float(i / 64 % 48));
        Run();
        const PtclDrawItem& item = mesh->items.at(0);
        EXPECT_EQ(item.triangleCount, c.triangles);
        EXPECT_EQ(item.indices.format, c.format);
    }
}

}  // namespace
