// Each draw service on the headless 64 x 48 device: the left half of the target is covered,
// the right half is not. Effect draws are checked with and without blending and with no
// effect; the fixed-function services with their own blending choices.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/d3d9/draw_hook.h"
#include "player/compositor/compositor_fixture.h"
#include "player/compositor/draw_world_color_quad.h"
#include "player/render/render_mesh.h"
#include "player/render/textured_mesh_node.h"
#include "player/render/textured_quad_node.h"

namespace {

using namespace compositortest;
using d3d9test::Near;

// Run clears to this colour first, so an untouched pixel reads back exactly as it.
constexpr D3DCOLOR kBelow = 0xFF0000FF;      // opaque blue, cleared first
constexpr D3DCOLOR kHalfRed = 0x80FF0000;    // the effect's output
// Half red over blue with source-alpha blending gives red 255 × 128 / 255 = 0x80 and blue 255 ×
// 127 / 255 = 0x7F.
constexpr D3DCOLOR kOverBlue = 0xFF80007F;   // half red over blue
// The covered half spans x 0 to 32 of the 64-wide target, over all 48 rows.
constexpr float kW = 32.0f, kH = 48.0f;      // the covered half, in canvas pixels

// The effect's one technique, Main, returns Colour for every pixel; its default is
// half-transparent red, kHalfRed.
const char kEffect[] = R"(
float4 Colour = float4(1, 0, 0, 0.5);
float4 Shade() : COLOR { return Colour; }
technique Main { pass P0 { PixelShader = compile ps_2_0 Shade(); } }
)";

// Fills four strip-order corners (0, H), (0, 0), (W, H), (W, 0) of any vertex layout.
template <class V, class Fill>
void WriteQuad(MeshVertexBuffer& vertices, Fill fill)
{
    // A failing ASSERT here returns from this helper only; the test then carries on with no quad
    // written.
    V* v = vertices.Lock<V>(4);
    ASSERT_NE(v, nullptr);
    // u follows x, and t is 1 on the bottom corners (y = kH), so the texture's top row lands at
    // the top of the screen.
    const float x[4] = {0, 0, kW, kW}, y[4] = {kH, 0, kH, 0}, u[4] = {0, 0, 1, 1}, t[4] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) fill(v[i], x[i], y[i], u[i], t[i]);
    vertices.Unlock();
}

void FillPCT(DS_IndexedMesh<DX_V::PCT>& mesh, int quads, D3DCOLOR colour)
{
    // Each quad of the batch takes four vertices, so 4 × quads vertices are locked.
    mesh.CreateQuads(quads);
    DX_V::PCT* v = mesh.vertices.Lock<DX_V::PCT>(UINT(4 * quads));
    ASSERT_NE(v, nullptr);
    for (int q = 0; q < quads; ++q) {
        // Quad q covers columns [8q, 8q + 8) of the left half.
        const float x0 = 8.0f * q, x1 = x0 + 8.0f;
        const float x[4] = {x0, x0, x1, x1}, y[4] = {kH, 0, kH, 0};
        // Vertices are written as {x, y, z, colour, u, v}: u is 1 on the right corners (i ≥ 2) and
        // v is 1 on the bottom ones (even i). With two quads, column 4 lies in quad 0 and column
        // 12 in quad 1.
        for (int i = 0; i < 4; ++i) v[4 * q + i] = {x[i], y[i], 0.0f, colour, i >= 2 ? 1.0f : 0.0f, float(i % 2 == 0)};
    }
    mesh.vertices.Unlock();
}

class DrawServices : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        // The light is prepared before each test, so every test body draws with it directly.
        Prepare(light);
        // The length passed excludes the string's terminating zero.
        ASSERT_EQ(D3DXCreateEffect(device.Get(), kEffect, UINT(sizeof kEffect - 1), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        green = SolidTexture(4, 4, 0xFF00FF00);
        // halfGreen has alpha 0x80: blended over blue it gives 0xFF00807F, with green 0x80 and
        // blue 0x7F.
        halfGreen = SolidTexture(4, 4, 0x8000FF00);
    }

    // Clears to blue, sets blending, runs draw inside a scene; answers the covered and the
    // uncovered pixel.
    std::pair<D3DCOLOR, D3DCOLOR> Run(bool blend, const std::function<void()>& draw)
    {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBelow, 1.0f, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
        // Culling is off, so the quads draw whatever the winding of their corners.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // As the composition sets them again after every object.
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        draw();
        device->EndScene();
        const d3d9gl::Image image = ReadBack();
        // (12, 20) lies in the covered half and (48, 20) lies outside it.
        return {image.At(12, 20), image.At(48, 20)};
    }

    CountingLight light;
    ComPtr<ID3DXEffect> effect;
    ComPtr<IDirect3DTexture9> green, halfGreen;
};

// Each service first draws the effect without blending, where the half red must replace the blue,
// and then with blending, where it must mix to kOverBlue. It then draws under a fresh layer, and
// finally with no effect.
TEST_F(DrawServices, EffectDrawsBlendOrReplaceAndDrawNothingWithoutAnEffect)
{
    RenderMesh grid;
    grid.SetGrid(1, 1);
    // The four corners carry position and texture coordinates, spanning the covered half with a 1
    // × 1 grid.
    grid.FillGridVertices({0, 0, 0, 0, 0}, {kW, 0, 0, 1, 0}, {0, kH, 0, 0, 1}, {kW, kH, 0, 1, 1});
    DS_IndexedMesh<DX_V::PCT> batch;
    FillPCT(batch, 4, 0xFFFFFFFF);
    LightBackgroundQuad quad;
    quad.CreateVertexBuffer();
    WriteQuad<PositionUVVertex>(quad.vertices, [](PositionUVVertex& v, float x, float y, float u, float t) {
        v = {x, y, 0, u, t};
    });

    struct Case {
        const char* service;
        std::function<void(ID3DXEffect**)> draw;
        bool honoursLayerFlags;
    };
    // Only the services with honoursLayerFlags set are expected to write the effect's output
    // unblended under kLayerFlagFresh; the others keep blending over the blue.
    const Case cases[] = {
        {"DrawIndexedMeshWithEffect", [&](ID3DXEffect** e) { light.DrawIndexedMeshWithEffect(grid, e); }, false},
        {"DrawQuadWithEffect", [&](ID3DXEffect** e) { light.DrawQuadWithEffect(quad, e); }, true},
        {"DrawColoredMeshWithEffect", [&](ID3DXEffect** e) { light.DrawColoredMeshWithEffect(batch, e); }, false},
        {"DrawIndexedWithTechnique",
         [&](ID3DXEffect** e) { light.DrawIndexedWithTechnique(batch, e, "Main", 8); }, true},
        {"DrawIndexedQuads", [&](ID3DXEffect** e) { light.DrawIndexedQuads(batch, e, 0, 4); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        // The services take the effect by address, so a local raw pointer is passed in place of
        // the ComPtr.
        ID3DXEffect* e = effect.Get();
        auto [covered, uncovered] = Run(false, [&] { c.draw(&e); });
        EXPECT_TRUE(Near(covered, kHalfRed, 1, false)) << d3d9test::Hex(covered);
        EXPECT_EQ(uncovered, kBelow);
        covered = Run(true, [&] { c.draw(&e); }).first;
        EXPECT_TRUE(Near(covered, kOverBlue, 2, false)) << d3d9test::Hex(covered);
        // A fresh layer takes the effect's output as it is, alpha included.
        light.layerFlags = kLayerFlagFresh;
        covered = Run(true, [&] { c.draw(&e); }).first;
        // The flag is reset straight after the draw, so later Runs in the loop are not under a
        // fresh layer.
        light.layerFlags = 0;
        if (c.honoursLayerFlags) {
            EXPECT_TRUE(Near(covered, kHalfRed, 1)) << d3d9test::Hex(covered);
        } else {
            EXPECT_TRUE(Near(covered, kOverBlue, 2, false)) << d3d9test::Hex(covered);
        }
        // DrawIndexedQuads has a plain draw of its own for this (below).
        if (std::string(c.service) == "DrawIndexedQuads") continue;
        // A pointer to a null effect and a null address are both tried in one Run; the covered
        // pixel must remain blue.
        ID3DXEffect* none = nullptr;
        covered = Run(true, [&] {
                      c.draw(&none);
                      c.draw(nullptr);
                  }).first;
        EXPECT_EQ(covered, kBelow) << "no effect, no drawing";
    }
}

// Run leaves blending off, yet the expected colour is a blend: green at alpha 0x80 (the vertex
// alpha times the opaque texel) over blue gives green 0x80 and blue 0x7F.
TEST_F(DrawServices, IndexedQuadsWithoutAnEffectDrawTheCallersTextureBlended)
{
    DS_IndexedMesh<DX_V::PCT> batch;
    FillPCT(batch, 4, 0x80FFFFFF);  // half-transparent white vertices modulate the texture
    const D3DCOLOR covered = Run(false, [&] {
                                 device->SetTexture(0, green.Get());
                                 light.DrawIndexedQuads(batch, nullptr, 0, 4);
                             }).first;
    EXPECT_TRUE(Near(covered, 0xFF00807F, 2, false)) << d3d9test::Hex(covered);
}

// The batch has two quads: quad 0 over columns 0 to 7 and quad 1 over columns 8 to 15. Column 4
// shows whether quad 0 was drawn, and column 12 shows quad 1.
TEST_F(DrawServices, IndexedQuadsAndSpriteBatchesNeverDrawPastTheirIndices)
{
    DS_IndexedMesh<DX_V::PCT> batch;
    FillPCT(batch, 2, 0xFFFFFFFF);  // columns 0-15
    ID3DXEffect* e = effect.Get();
    struct Case {
        int first, count;
        bool drawsColumn4, drawsColumn12;
    };
    // A count past the end draws up to the last quad, so 1 × 1000 draws quad 1 only. A start past
    // the end, negative values, and a start and count whose sum overflows int all draw nothing.
    const Case cases[] = {{0, 2, true, true},      {1, 1, false, true},           {1, 1000, false, true},
                          {2, 1, false, false},    {0x7FFFFFFF, 0x7FFFFFFF, false, false},
                          {-1, 2, false, false},   {0, -5, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " x " << c.count);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBelow, 1.0f, 0);
        // Without blending, any drawn pixel becomes the effect's colour, so a change from blue
        // means a draw happened.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        light.DrawIndexedQuads(batch, &e, c.first, c.count);
        device->EndScene();
        const d3d9gl::Image image = ReadBack();
        EXPECT_EQ(image.At(4, 20) != kBelow, c.drawsColumn4);
        EXPECT_EQ(image.At(12, 20) != kBelow, c.drawsColumn12);
    }
}

TEST_F(DrawServices, ABatchPastSixteenThousandQuadsReachesItsLastQuadThroughWideIndices)
{
    // 16400 quads take 65600 vertices. The last quad starts at vertex 4 × 16399 = 65596, beyond
    // the 65535 a 16-bit index can reach, so 32-bit indices are required.
    constexpr int kQuads = 16400;
    DS_IndexedMesh<DX_V::PCT> batch;
    batch.CreateQuads(kQuads);
    ASSERT_EQ(batch.indices.format, D3DFMT_INDEX32);
    DX_V::PCT* v = batch.vertices.Lock<DX_V::PCT>(4 * kQuads);
    ASSERT_NE(v, nullptr);
    // Every quad but the last has no area.
    for (int i = 0; i < 4 * (kQuads - 1); ++i) v[i] = {0, 0, 0, 0xFFFFFFFF, 0, 0};
    const float x[4] = {0, 0, kW, kW}, y[4] = {kH, 0, kH, 0};
    // Only the last quad covers the left half, so a covered pixel proves the draw reached it.
    for (int i = 0; i < 4; ++i) v[4 * (kQuads - 1) + i] = {x[i], y[i], 0, 0xFFFFFFFF, 0, 0};
    batch.vertices.Unlock();
    ID3DXEffect* e = effect.Get();
    // The draw starts at the last quad and draws just that one.
    const D3DCOLOR covered = Run(false, [&] { light.DrawIndexedQuads(batch, &e, kQuads - 1, 1); }).first;
    EXPECT_TRUE(Near(covered, kHalfRed, 1, false)) << d3d9test::Hex(covered);
}

// A sprite array with one frame texture, an optional second one and a blend mode.
class FakeSprites : public ZQI_SpriteFrameSource {
public:
    // Each override answers with a field the test sets per case.
    IndexedMesh& SpriteBatch() override { return batch; }
    IDirect3DTexture9* FrameTexture() override { return frame; }
    IDirect3DTexture9* SecondTexture() override { return second; }
    int BlendMode() override { return blendMode; }
    std::uint32_t SpriteCount() override { return count; }

    DS_IndexedMesh<DX_V::PCT> batch;
    IDirect3DTexture9* frame = nullptr;
    IDirect3DTexture9* second = nullptr;
    int blendMode = 0;
    // The default of four sprites matches the four quads FillPCT writes below.
    std::uint32_t count = 4;
};

// For halfGreen over blue, blending gives green 0x80 and blue 0x7F, while adding keeps blue at
// 0xFF and adds green 0x80 (255 × 128 / 255). A separate layer takes the texel as it is,
// 0x8000FF00, and a sprite count of 0xFFFFFFFF draws only the batch's four quads.
TEST_F(DrawServices, SpriteFramesBlendOverOrAddAndHonourACopyLayer)
{
    struct Case {
        const char* what;
        int blendMode;
        DWORD flags;
        std::uint32_t count;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {"blended over", 0, 0, 4, 0xFF00807F},
        {"added", 1, 0, 4, 0xFF0080FF},
        {"copied into a layer of its own", 0, kLayerFlagSeparate, 4, 0x8000FF00},
        {"a sprite count past the batch draws the batch", 0, 0, 0xFFFFFFFF, 0xFF00807F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSprites sprites;
        FillPCT(sprites.batch, 4, 0xFFFFFFFF);
        sprites.frame = halfGreen.Get();
        sprites.blendMode = c.blendMode;
        sprites.count = c.count;
        // The flags hold for this draw only and are reset right after it.
        light.layerFlags = c.flags;
        const D3DCOLOR covered = Run(false, [&] { light.DrawSpriteFrame(sprites); }).first;
        light.layerFlags = 0;
        // The last argument to Near is true only for the separate-layer case, whose expected
        // colour carries alpha 0x80.
        EXPECT_TRUE(Near(covered, c.expected, 2, c.flags != 0)) << d3d9test::Hex(covered);
    }
}

// A textured mesh node of one quad with a half-transparent green texture.
void MakeMeshNode(TexturedMeshNode& node, IDirect3DTexture9* texture)
{
    node.CreateQuads(1);
    WriteQuad<LoadedMeshVertex>(node.vertices, [](LoadedMeshVertex& v, float x, float y, float u, float t) {
        v = {x, y, 0, 0, 0, -1, u, t};
    });
    node.texture = ComPtr<IDirect3DTexture9>::Share(texture);
}

// Unblended, the texel's green shows at full strength (0xFF00FF00) when the flag keeps the quad's
// faces, and nothing shows when the flag culls them. A blended node shows 0xFF00807F under either
// flag.
TEST_F(DrawServices, MeshInstancesCullByTheirFlagAndBlendedNodesShowBothSides)
{
    struct Case {
        std::uint8_t blend;
        std::uint8_t cullFlag;
        D3DCOLOR expected;
    };
    // The quad's triangles run clockwise on the screen: counter-clockwise culling keeps them.
    const Case cases[] = {{0, 1, 0xFF00FF00}, {0, 0, kBelow}, {1, 0, 0xFF00807F}, {1, 1, 0xFF00807F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.blend) << int(c.cullFlag));
        TexturedMeshNode node;
        MakeMeshNode(node, halfGreen.Get());
        node.blend = c.blend;
        TransformNode instance;
        instance.cullFlag = c.cullFlag;
        // Each instance's cullFlag is expected to choose the culling of its own draw.
        const D3DCOLOR covered = Run(false, [&] { light.DrawMeshInstances(node, {&instance}); }).first;
        EXPECT_TRUE(Near(covered, c.expected, 2, false)) << d3d9test::Hex(covered);
    }
}

// Records the culling of every draw the device is asked for, and refuses the draw.
class CullRecorder : public d3d9gl::DrawProgramSource {
public:
    explicit CullRecorder(IDirect3DDevice9* device) : device_(device) {}
    // This is called once for each draw. It records the culling in force and, by returning
    // nullptr, has the draw refused.
    const d3d9gl::FixedFunctionProgram* ProgramFor(const d3d9gl::FixedFunctionKey&) override
    {
        DWORD cull = 0;
        device_->GetRenderState(D3DRS_CULLMODE, &cull);
        culls.push_back(cull);
        return nullptr;
    }
    std::vector<DWORD> culls;

private:
    IDirect3DDevice9* device_;
};

TEST_F(DrawServices, ABlendedMeshDrawsEachInstanceTwiceWithOppositeCulling)
{
    struct Case {
        std::uint8_t blend;
        std::vector<DWORD> expected;
    };
    // Instance a keeps counter-clockwise faces (flag 1), instance b clockwise ones (flag 0);
    // a blended part draws all instances again with the culling turned round.
    const Case cases[] = {
        {0, {D3DCULL_CCW, D3DCULL_CW}},
        {1, {D3DCULL_CCW, D3DCULL_CW, D3DCULL_CW, D3DCULL_CCW}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.blend));
        TexturedMeshNode node;
        MakeMeshNode(node, halfGreen.Get());
        node.blend = c.blend;
        TransformNode a, b;
        a.cullFlag = 1;
        b.cullFlag = 0;
        CullRecorder recorder(device.Get());
        // The device is handed the recorder's address, so the recorder is removed again before it
        // goes out of scope at the end of the iteration.
        ASSERT_EQ(d3d9gl::SetDrawProgramSource(device.Get(), &recorder), D3D_OK);
        Run(false, [&] { light.DrawMeshInstances(node, {&a, &b}); });
        d3d9gl::SetDrawProgramSource(device.Get(), nullptr);
        EXPECT_EQ(recorder.culls, c.expected);
        DWORD after = 0;
        device->GetRenderState(D3DRS_CULLMODE, &after);
        // After the draws, the culling must be back at D3DCULL_NONE, as Run set it.
        EXPECT_EQ(after, DWORD(D3DCULL_NONE));
    }
}

// A frame's budget is eight eighths. Five copies take 5, and each child draws twice (2 eighths),
// so only 1 of 3 children fits and 1 eighth is left. A blended copy needs 2 and draws nothing; the
// null entry is skipped and all[0] takes the last eighth.
TEST_F(DrawServices, MeshCopiesOfAFrameShareOneTriangleBudget)
{
    // A mesh of an eighth of the budget (degenerate triangles: the draws are only counted).
    constexpr UINT kEighth = UINT(MeshTriangleBudget::kPerFrame / 8);
    TexturedMeshNode node;
    // 3 × kEighth indices, all zero, make kEighth triangles of no area.
    node.CreateBuffers(4, int(3 * kEighth));
    node.indices.Fill([](UINT) { return 0u; });
    ASSERT_EQ(node.indices.primitiveCount, kEighth);
    std::vector<TransformNode> copies(10);
    std::vector<TransformNode*> all;
    for (TransformNode& c : copies) all.push_back(&c);
    const std::vector<TransformNode*> three(all.begin(), all.begin() + 3);

    CullRecorder recorder(device.Get());
    ASSERT_EQ(d3d9gl::SetDrawProgramSource(device.Get(), &recorder), D3D_OK);
    // This counts the draws the device was asked for, one recorded culling each.
    auto draws = [&](const std::function<void()>& draw) {
        recorder.culls.clear();
        draw();
        return recorder.culls.size();
    };
    int layers = 0;
    Run(false, [&] {
        // Composite with no objects starts the frame, so the draws below begin with the whole
        // budget.
        light.Composite({}, layers);
        // Five eighths: all five copies.
        EXPECT_EQ(draws([&] { light.DrawMeshInstances(node, std::vector<TransformNode*>(all.begin(), all.begin() + 5)); }), 5u);
        // Children draw twice each: one of three fits in the three eighths left.
        for (TransformNode* c : three) node.children.push_back(c);
        EXPECT_EQ(draws([&] { light.DrawMeshChildren(node); }), 2u);
        node.children.clear();
        // One eighth is left, a blended copy needs two.
        node.blend = 1;
        EXPECT_EQ(draws([&] { light.DrawMeshInstances(node, three); }), 0u);
        node.blend = 0;
        // The null entry draws nothing; all[0] takes the last eighth, and all[1] finds none left.
        EXPECT_EQ(draws([&] { light.DrawMeshInstances(node, {nullptr, all[0], all[1]}); }), 1u);
        // The next frame has the whole budget again.
        light.Composite({}, layers);
        // With the budget back at eight eighths, eight of the ten copies fit.
        EXPECT_EQ(draws([&] { light.DrawMeshInstances(node, all); }), 8u);
    });
    d3d9gl::SetDrawProgramSource(device.Get(), nullptr);
}

TEST_F(DrawServices, MeshChildrenDrawBlendedAndANodeWithoutChildrenDrawsNothing)
{
    TexturedMeshNode node;
    MakeMeshNode(node, halfGreen.Get());
    // With no children, nothing is drawn and the covered pixel stays blue.
    EXPECT_EQ(Run(false, [&] { light.DrawMeshChildren(node); }).first, kBelow);
    TransformNode child;
    node.children.push_back(&child);
    const auto [covered, uncovered] = Run(false, [&] { light.DrawMeshChildren(node); });
    node.children.clear();
    // One child draws the node blended: halfGreen over blue.
    EXPECT_TRUE(Near(covered, 0xFF00807F, 2, false)) << d3d9test::Hex(covered);
    EXPECT_EQ(uncovered, kBelow);
}

// A mesh that moves itself arg pixels to the right when asked to draw.
class FakePlacedMesh : public ZQI_PlacedMesh {
public:
    void Place(int arg) override
    {
        // arg shifts the world transform along x, and the shifted transform is handed to the
        // thread's render context before the draw.
        D3DXMatrixTranslation(&mesh.world, float(arg), 0.0f, 0.0f);
        GetThreadRenderContext()->SetWorldTransform(mesh.world);
    }
    IndexedMesh& Mesh() override { return mesh; }
    IDirect3DTexture9* Texture() override { return texture; }
    DS_IndexedMesh<PositionUVVertex> mesh;
    IDirect3DTexture9* texture = nullptr;
};

TEST_F(DrawServices, APlacedMeshPlacesItselfAndDrawsBlended)
{
    FakePlacedMesh placed;
    placed.mesh.CreateQuads(1);
    WriteQuad<PositionUVVertex>(placed.mesh.vertices, [](PositionUVVertex& v, float x, float y, float u, float t) {
        v = {x, y, 0, u, t};
    });
    placed.texture = halfGreen.Get();
    // An offset of 32 moves the quad from x 0..32 to x 32..64, so (12, 20) stays blue and (48, 20)
    // takes the blended green.
    const auto [left, right] = Run(false, [&] { light.DrawPlacedMesh(placed, 32, 0); });
    EXPECT_EQ(left, kBelow);
    EXPECT_TRUE(Near(right, 0xFF00807F, 2, false)) << d3d9test::Hex(right);
}

// The covered half of the target as screen corners.
QuadGeometry CoveredHalf()
{
    // The corners are in strip order: 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right.
    QuadGeometry half;
    half.corners[0].y = half.corners[2].y = kH;
    half.corners[2].x = half.corners[3].x = kW;
    return half;
}

TEST_F(DrawServices, ScreenAndWorldColourQuadsBlendTheirVertexColours)
{
    const QuadGeometry half = CoveredHalf();
    QuadNode screen;
    screen.BuildScreenQuad(half, 0x80FF0000);
    TexturedQuadNode textured;
    textured.Build(halfGreen.Get(), half);
    QuadNode world;
    world.BuildColoredQuad(RectF{0, 0, kW, kH}, 0x80FF0000);
    struct Case {
        const char* service;
        std::function<void()> draw;
        D3DCOLOR expected;
    };
    // The 0x80FF0000 colour quads should give kOverBlue and the textured halfGreen quad
    // 0xFF00807F, while a null screen quad draws nothing.
    const Case cases[] = {
        {"DrawScreenColorQuad", [&] { light.DrawScreenColorQuad(&screen); }, kOverBlue},
        {"DrawScreenColorQuad without a quad", [&] { light.DrawScreenColorQuad(nullptr); }, kBelow},
        {"DrawScreenTexturedQuad", [&] { light.DrawScreenTexturedQuad(textured); }, 0xFF00807F},
        {"DrawWorldColorQuad",
         [&] {
             // DrawWorldColorQuad is called without the light, so the context's view and
             // projection are set on the device here.
             device->SetTransform(D3DTS_VIEW, &context.view);
             device->SetTransform(D3DTS_PROJECTION, &context.projection);
             context.SetWorldTransform(world.world);
             DrawWorldColorQuad(world);
         },
         kOverBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        const auto [covered, uncovered] = Run(false, c.draw);
        EXPECT_TRUE(Near(covered, c.expected, 2, false)) << d3d9test::Hex(covered);
        EXPECT_EQ(uncovered, kBelow);
    }
}

// A fade at rest is a colour quad of alpha 0. Under source-alpha blending it changes nothing
// and may be left out; under any other blend it still writes, and must be drawn.
TEST_F(DrawServices, ATransparentColourQuadStillDrawsWhereTheBlendWritesIt)
{
    QuadNode screen;
    screen.BuildScreenQuad(CoveredHalf(), 0x00FF0000);
    struct Case {
        const char* blend;
        DWORD src, dest, op;
        D3DCOLOR expected;
    };
    // Replace writes the quad as it is, alpha 0 included. Add gives red 0xFF plus blue 0xFF, with
    // alpha 0 + 0xFF. With D3DBLENDOP_MAX the factors are ignored and each channel takes the
    // larger value, which also gives 0xFFFF00FF.
    const Case cases[] = {
        {"source alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD, kBelow},
        {"replace", D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD, 0x00FF0000},
        {"add", D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_ADD, 0xFFFF00FF},
        {"source alpha, max", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_MAX, 0xFFFF00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        const auto [covered, uncovered] = Run(false, [&] {
            device->SetRenderState(D3DRS_SRCBLEND, c.src);
            device->SetRenderState(D3DRS_DESTBLEND, c.dest);
            device->SetRenderState(D3DRS_BLENDOP, c.op);
            light.DrawScreenColorQuad(&screen);
            // The op is reset to ADD so later cases and draws blend as Run expects.
            device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        });
        EXPECT_EQ(d3d9test::Hex(covered), d3d9test::Hex(c.expected));
        EXPECT_EQ(uncovered, kBelow);
    }
    // An alpha op that does not take the vertices' alpha makes the quad visible too.
    const auto [covered, uncovered] = Run(false, [&] {
        // With alpha taken from the texture factor 0xFF000000, source-alpha blending sees alpha
        // 0xFF, and the quad's red replaces the blue fully.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF000000);
        light.DrawScreenColorQuad(&screen);
        // The stage states are put back after the draw, so later tests do not take alpha from the
        // texture factor.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
    });
    EXPECT_EQ(d3d9test::Hex(covered), d3d9test::Hex(0xFFFF0000));
    EXPECT_EQ(uncovered, kBelow);
}

}  // namespace
