// Draw items on the headless 64 x 48 device, the canvas mapped 1:1: a filled quad lands where
// its frame puts it, items without buffers make no device call, buffers grow and are kept,
// wrap addressing outlives the draw, and large items take 32-bit indices.
#include <gtest/gtest.h>

#include "particles/engine/populations/point_groups.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/draw_item.h"
#include "player/compositor/compositor_fixture.h"

namespace {

using compositortest::CompositorTest;
using d3d9test::Near;

// The clear colour: a probe that reads it back means nothing was drawn at that pixel.
constexpr D3DCOLOR kGrey = 0xFF808080;

// The vertex colour as it is; no states beyond what the item sets.
const char kEffect[] = R"(
float4 Shade(float4 c : COLOR0) : COLOR { return c; }
technique Main { pass P0 { CullMode = None; ZEnable = false; PixelShader = compile ps_2_0 Shade(); } }
)";

// Each test gets the headless device from the base fixture plus an effect whose single pass draws
// vertex colours unchanged, with culling and depth testing off, so only the item's own states and
// geometry decide the pixels.
class DrawItem : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        Prepare(light);
        // The length passed leaves out the terminating zero that sizeof counts for the string
        // literal.
        ASSERT_EQ(D3DXCreateEffect(device.Get(), kEffect, UINT(sizeof(kEffect) - 1), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
    }

    // Quad k of the item covers [x0, x0 + 16) x [8, 24) in colour.
    static void FillQuad(PtclDrawItem& item, int k, float x0, D3DCOLOR colour)
    {
        // Locking 4 x (k + 1) vertices reaches quad k, so for k = 1 eight vertices are locked and
        // v[4] to v[7] are written.
        auto* v = item.vertices.Lock<PtclQuadVertex>(UINT(4 * (k + 1)));
        ASSERT_NE(v, nullptr);
        // Corners go top-left, bottom-left, top-right, bottom-right, the order the index pattern
        // 0, 1, 2, 2, 1, 3 checked below turns into two triangles.
        const float x[4] = {x0, x0, x0 + 16, x0 + 16}, y[4] = {8, 24, 8, 24};
        for (int i = 0; i < 4; ++i) v[4 * k + i] = {x[i], y[i], 0.0f, colour, 0, 0, 0, 0};
        item.vertices.Unlock();
    }

    d3d9gl::Image Frame(PtclDrawItem& item, bool wrap = false)
    {
        // Each frame starts from a grey clear, so any pixel the item does not cover reads kGrey.
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0);
        item.Draw(effect.Get(), "Main", wrap);
        device->EndScene();
        return ReadBack();
    }

    DWORD Address(DWORD stage, D3DSAMPLERSTATETYPE type)
    {
        // Starts at zero so a failed query reads as zero rather than as garbage.
        DWORD value = 0;
        device->GetSamplerState(stage, type, &value);
        return value;
    }

    DS_2D_Light light;
    ComPtr<ID3DXEffect> effect;
};

TEST_F(DrawItem, QuadsLandWhereTheirFramePutsThem)
{
    PtclDrawItem item;
    item.Allocate(2);
    FillQuad(item, 0, 0.0f, 0xFFFF0000);
    FillQuad(item, 1, 16.0f, 0xFF00FF00);
    // Two quads of two triangles each.
    item.triangleCount = 4;
    // The frame shifts everything 8 pixels right: quad 0 covers x 8 to 23 and quad 1 covers x 24
    // to 39, both over y 8 to 23.
    D3DXMatrixTranslation(&item.frame.world, 8.0f, 0.0f, 0.0f);
    const d3d9gl::Image image = Frame(item);
    struct Probe { UINT x, y; D3DCOLOR expected; };
    // Probes sit on the first and last covered pixel of each quad and just outside it; (20, 24) is
    // the first row below, since y 24 is excluded.
    for (const Probe& p : {Probe{8, 8, 0xFFFF0000}, Probe{23, 23, 0xFFFF0000}, Probe{24, 16, 0xFF00FF00},
                           Probe{39, 23, 0xFF00FF00}, Probe{7, 16, kGrey}, Probe{40, 16, kGrey}, Probe{20, 24, kGrey}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_TRUE(Near(image.At(p.x, p.y), p.expected, 2, false)) << d3d9test::Hex(image.At(p.x, p.y));
    }
    // Only the triangles counted are drawn.
    item.triangleCount = 2;
    // With two triangles only quad 0 is drawn, so x 30, inside the shifted quad 1, stays grey.
    EXPECT_TRUE(Near(Frame(item).At(30, 16), kGrey, 2, false));
}

TEST_F(DrawItem, AnItemWithNothingToDrawMakesNoDeviceCall)
{
    // Clamp is set beforehand so any change Draw makes to the sampler state would show.
    for (DWORD stage : {0u, 1u}) device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    // Three ways to have nothing to draw: never allocated, allocated for zero quads, and filled
    // but with the triangle count left at its default of zero.
    PtclDrawItem fresh, none, uncounted;
    none.Allocate(0);
    uncounted.Allocate(1);
    FillQuad(uncounted, 0, 0.0f, 0xFFFF0000);
    for (PtclDrawItem* item : {&fresh, &none, &uncounted}) {
        // Drawing with wrap on still leaves the pixel grey and the sampler untouched, so no pass
        // was begun.
        EXPECT_EQ(Frame(*item, true).At(8, 16), kGrey);
        // The wrap option would have been set inside a pass.
        EXPECT_EQ(Address(0, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
    }
    // Allocating zero quads creates neither buffer.
    EXPECT_FALSE(none.vertices.buffer);
    EXPECT_FALSE(none.indices.buffer);
    EXPECT_EQ(fresh.triangleCount, 0);
}

TEST_F(DrawItem, WrapAddressingStaysAfterTheDraw)
{
    PtclDrawItem item;
    item.Allocate(1);
    FillQuad(item, 0, 0.0f, 0xFFFF0000);
    item.triangleCount = 2;
    // After a draw with wrap on, both stages keep wrap on U and V.
    Frame(item, true);
    for (DWORD stage : {0u, 1u}) {
        EXPECT_EQ(Address(stage, D3DSAMP_ADDRESSU), DWORD(D3DTADDRESS_WRAP));
        EXPECT_EQ(Address(stage, D3DSAMP_ADDRESSV), DWORD(D3DTADDRESS_WRAP));
    }
}

TEST_F(DrawItem, BuffersGrowAndAreKept)
{
    PtclDrawItem item;
    // Resize takes a vertex count and a triangle count.
    item.Resize(8, 4);
    IDirect3DVertexBuffer9* vertices = item.vertices.buffer.Get();
    IDirect3DIndexBuffer9* indices = item.indices.buffer.Get();
    ASSERT_NE(vertices, nullptr);
    ASSERT_NE(indices, nullptr);
    // Shrinking keeps both buffers and only updates the counts.
    item.Resize(4, 2);
    EXPECT_EQ(item.vertices.buffer.Get(), vertices);
    EXPECT_EQ(item.indices.buffer.Get(), indices);
    EXPECT_EQ(item.vertices.count, 4u);
    EXPECT_EQ(item.triangleCount, 2);
    EXPECT_EQ(item.primitiveType, D3DPT_TRIANGLELIST);
    item.Resize(16, 8);
    EXPECT_NE(item.vertices.buffer.Get(), nullptr);
    // Eight triangles need at least 8 x 3 = 24 indices.
    EXPECT_GE(item.indices.count, 24u);
    EXPECT_EQ(item.vertices.Lock<PtclQuadVertex>(16) != nullptr, true);
    item.vertices.Unlock();
    // The other layout needs a buffer of its own; then it too is kept.
    item.SetCounts(8, 4);
    IDirect3DVertexBuffer9* pct = item.vertices.buffer.Get();
    ASSERT_NE(item.vertices.Lock<DX_V::PCT>(8), nullptr);
    item.vertices.Unlock();
    item.SetCounts(6, 4);
    EXPECT_EQ(item.vertices.buffer.Get(), pct);
}

TEST_F(DrawItem, LargeItemsTakeWideIndicesAndOversizedOnesStayEmpty)
{
    // 16384 quads are 65536 vertices, whose last index 65535 still fits 16 bits; one more quad
    // needs 32-bit indices; 65537 quads are beyond the item's cap and get no index buffer, so the
    // format in that case is never checked.
    struct Case { int quads; bool made; D3DFORMAT format; };
    for (const Case& c : {Case{16384, true, D3DFMT_INDEX16}, Case{16385, true, D3DFMT_INDEX32},
                          Case{65536, true, D3DFMT_INDEX32}, Case{65537, false, D3DFMT_INDEX16}}) {
        SCOPED_TRACE(c.quads);
        PtclDrawItem item;
        item.Allocate(c.quads);
        EXPECT_EQ(bool(item.indices.buffer), c.made);
        if (!c.made) continue;
        EXPECT_EQ(item.indices.format, c.format);
        PtclIndexCursor cursor = item.LockIndices();
        ASSERT_NE(cursor.data, nullptr);
        // Only the last quad is checked, where the width matters: for 16384 quads k is 16383 and
        // its indices run from 65532 to 65535.
        const std::uint32_t k = std::uint32_t(c.quads - 1);
        for (int i = 0; i < 6; ++i) {
            const std::size_t at = 6 * std::size_t(k) + std::size_t(i);
            // The cursor says which element width to read the locked data with.
            const std::uint32_t index = cursor.wide ? static_cast<std::uint32_t*>(cursor.data)[at]
                                                    : static_cast<std::uint16_t*>(cursor.data)[at];
            static constexpr std::uint32_t kCorner[6] = {0, 1, 2, 2, 1, 3};
            EXPECT_EQ(index, 4 * k + kCorner[i]);
        }
        item.UnlockIndices();
    }
    // Vertices past 16-bit reach widen the indices even without more triangles.
    PtclDrawItem strip;
    // Ten triangles are few, but 70000 vertices pass the 16-bit range and force 32-bit indices;
    // one vertex past the cap leaves no vertex buffer and zero triangles.
    strip.Resize(100, 10);
    EXPECT_EQ(strip.indices.format, D3DFMT_INDEX16);
    strip.Resize(70000, 10);
    EXPECT_EQ(strip.indices.format, D3DFMT_INDEX32);
    strip.Resize(int(PtclDrawItem::kMaxVertices) + 1, 10);
    EXPECT_FALSE(strip.vertices.buffer);
    EXPECT_EQ(strip.triangleCount, 0);
}

// A drawing node: one item of an 8 x 8 quad per particle, centred on the particle.
class QuadTestNode : public ZQI_PtclSysNode_Emitter {
public:
    // The node owns a constant group of count particles as its physics.
    QuadTestNode(ID3DXEffect* effect, unsigned count) : effect_(effect)
    {
        auto* group = new ZQI_PtclSysPhys_ConstPntGroup();
        group->count.value = count;
        physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(group);
    }
    // Placed on the root particle.
    void InitNewborn(Particle& particle) override
    {
        // The relative flag is set before the base emitter handles the newborn.
        particle.flags |= kParticleRelative;
        ZQI_PtclSysNode_Emitter::InitNewborn(particle);
    }
    // The one added to the base result matches the single item that BuildDrawItems and Draw each
    // take at drawIndex.
    int Advance(float dt, const ParticleList* roots) override { return ZQI_PtclSysNode_Emitter::Advance(dt, roots) + 1; }
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override
    {
        // Takes this node's slot and moves the index on; Draw moves it the same way so both reach
        // the same item.
        PtclDrawItem& item = object.items[std::size_t(drawIndex++)];
        const ParticleList& own = physics->particles;
        item.Allocate(int(own.size()));
        item.triangleCount = 2 * int(own.size());
        auto* v = item.vertices.Lock<PtclQuadVertex>(UINT(4 * own.size()));
        // If the lock fails the item keeps its counts but no written vertices.
        if (!v) return;
        for (const auto& p : own) {
            const D3DXVECTOR3 c = p->GetWorldPosition();
            // An 8 x 8 quad: four pixels either side of the particle's world position.
            const float x[4] = {c.x - 4, c.x - 4, c.x + 4, c.x + 4}, y[4] = {c.y - 4, c.y + 4, c.y - 4, c.y + 4};
            for (int i = 0; i < 4; ++i) *v++ = {x[i], y[i], 0.0f, 0xFF0000FF, 0, 0, 0, 0};
        }
        item.vertices.Unlock();
    }
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender&, int&) override
    {
        object.items[std::size_t(drawIndex++)].Draw(effect_, "Main", false);
    }

private:
    ID3DXEffect* effect_;
};

TEST_F(DrawItem, ATreeDrawsItsNodesItemsWhereItsParticlesAre)
{
    ZQI_PtclSys_Builder description;
    // The root particle sits at the canvas centre (32, 24); the offset of -16 in x should move the
    // quad to (16, 24), leaving the centre grey.
    description.root->physics->position.value = D3DXVECTOR3(32.0f, 24.0f, 0.0f);
    auto* node = new QuadTestNode(effect.Get(), 1);
    description.root->children.value.emplace_back(node);
    node->parent = description.root.Get();
    auto made = description.CreateRenderObject();
    made->SetOffset(-16.0f, 0.0f, 0.0f);
    made->Update(0.1f);
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kGrey, 1.0f, 0);
    int layers = 0;
    made->DrawLayered(light, layers);
    device->EndScene();
    const d3d9gl::Image image = ReadBack();
    EXPECT_TRUE(Near(image.At(16, 24), 0xFF0000FF, 2, false)) << d3d9test::Hex(image.At(16, 24));
    EXPECT_TRUE(Near(image.At(32, 24), kGrey, 2, false)) << d3d9test::Hex(image.At(32, 24));
}

TEST(DrawItemCap, ParticlesBeyondAnItemAreLeftOut)
{
    // The result is the requested count capped at kMaxVertices divided by the vertices each
    // particle takes: 70000 particles of 4 vertices give 65536, and a count of 2 to the 40th does
    // not overflow the cap.
    EXPECT_EQ(PtclDrawItem::ParticlesThatFit(10, 4), 10u);
    EXPECT_EQ(PtclDrawItem::ParticlesThatFit(70000, 4), 65536u);
    EXPECT_EQ(PtclDrawItem::ParticlesThatFit(std::uint64_t(1) << 40, 14), PtclDrawItem::kMaxVertices / 14);
}

}  // namespace
