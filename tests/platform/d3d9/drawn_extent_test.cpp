// The drawn extent: every pixel the recorded draws write lies inside it, it is only a pixel or
// two wider than they are, and draws it cannot bound make it unknown.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/draw_hook.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kBlack = 0xFF000000;

struct WorldVertex { // XYZ | DIFFUSE
    float x, y, z;
    D3DCOLOR colour;
};
constexpr DWORD kWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Scene units onto the 64 x 48 target's pixels, y down.
D3DMATRIX PixelProjection()
{
    D3DMATRIX m = Identity();
    m._11 = 2.0f / float(kWidth);
    m._22 = -2.0f / float(kHeight);
    m._41 = -1.0f;
    m._42 = 1.0f;
    return m;
}

// w = z: things twice as far look half as large.
D3DMATRIX Perspective()
{
    D3DMATRIX m{};
    m._11 = 1.0f;
    m._22 = 1.0f;
    m._33 = 0.5f;
    m._34 = 1.0f;
    return m;
}

class DrawnExtentTest : public FlatDeviceTest {
protected:
    void SetUp() override
    {
        FlatDeviceTest::SetUp();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        const D3DMATRIX identity = Identity();
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
    }

    HRESULT DrawWorldStrip(const std::vector<WorldVertex>& v)
    {
        device->SetFVF(kWorldFvf);
        return device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, UINT(v.size() - 2), v.data(), sizeof(WorldVertex));
    }

    // Ends the record, which must be bounded and the given rectangle.
    void ExpectExtent(LONG left, LONG top, LONG right, LONG bottom)
    {
        RECT extent{};
        ASSERT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
        EXPECT_EQ(extent.left, left);
        EXPECT_EQ(extent.top, top);
        EXPECT_EQ(extent.right, right);
        EXPECT_EQ(extent.bottom, bottom);
    }

    // The smallest rectangle holding every pixel that is not the cleared black.
    RECT CoveredPixels()
    {
        const d3d9gl::Image image = ReadBack();
        RECT r{LONG(kWidth), LONG(kHeight), 0, 0};
        for (UINT y = 0; y < kHeight; ++y)
            for (UINT x = 0; x < kWidth; ++x)
                if (image.At(x, y) != kBlack) {
                    r.left = std::min(r.left, LONG(x));
                    r.top = std::min(r.top, LONG(y));
                    r.right = std::max(r.right, LONG(x) + 1);
                    r.bottom = std::max(r.bottom, LONG(y) + 1);
                }
        return r;
    }
};

TEST_F(DrawnExtentTest, HoldsEveryPixelDrawnAndLittleMore)
{
    struct Case {
        const char* name;
        std::function<void(IDirect3DDevice9*)> draw;
    };
    auto quad = [](float x0, float y0, float x1, float y1) {
        return [=](IDirect3DDevice9* d) { ASSERT_EQ(DrawQuad(d, MakeScreenQuad(x0, y0, x1, y1, 0xFFFFFFFF)), D3D_OK); };
    };
    auto world = [this](D3DMATRIX worldMatrix, D3DMATRIX projection, std::vector<WorldVertex> v) {
        return [=, this](IDirect3DDevice9* d) {
            d->SetTransform(D3DTS_WORLD, &worldMatrix);
            d->SetTransform(D3DTS_PROJECTION, &projection);
            ASSERT_EQ(DrawWorldStrip(v), D3D_OK);
        };
    };
    D3DMATRIX shifted = Identity();
    shifted._41 = 20.0f;
    shifted._42 = 10.0f;
    const std::vector<WorldVertex> square = {
        {0, 0, 0, 0xFFFFFFFF}, {12.5f, 0, 0, 0xFFFFFFFF}, {0, 9.5f, 0, 0xFFFFFFFF}, {12.5f, 9.5f, 0, 0xFFFFFFFF}};
    // A quad leaning away: its far edge (z 4) half as wide as its near one (z 2).
    const std::vector<WorldVertex> leaning = {{-0.4f, -0.3f, 2, 0xFFFFFFFF},
                                              {0.4f, -0.3f, 2, 0xFFFFFFFF},
                                              {-0.4f, 0.6f, 4, 0xFFFFFFFF},
                                              {0.4f, 0.6f, 4, 0xFFFFFFFF}};
    const Case cases[] = {
        {"screen quad off the pixel grid", quad(10.3f, 5.7f, 30.2f, 20.1f)},
        {"screen quad on pixel centres", quad(8, 8, 24, 16)},
        {"screen quad partly off the target", quad(50, 40, 90, 70)},
        {"two screen quads", [&](IDirect3DDevice9* d) {
             quad(2, 3, 6, 7)(d);
             quad(40, 30, 45, 33)(d);
         }},
        {"moved by the world matrix", world(shifted, PixelProjection(), square)},
        {"through a perspective projection", world(Identity(), Perspective(), leaning)},
        {"a clear of a rectangle", [](IDirect3DDevice9* d) {
             const D3DRECT r{5, 9, 17, 30};
             d->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        d3d9gl::BeginDrawnExtent(device.Get());
        c.draw(device.Get());
        RECT extent{};
        ASSERT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
        const RECT covered = CoveredPixels();
        ASSERT_LT(covered.left, covered.right) << "the case draws something";
        EXPECT_LE(extent.left, covered.left);
        EXPECT_LE(extent.top, covered.top);
        EXPECT_GE(extent.right, covered.right);
        EXPECT_GE(extent.bottom, covered.bottom);
        EXPECT_GE(extent.left, covered.left - 2);
        EXPECT_GE(extent.top, covered.top - 2);
        EXPECT_LE(extent.right, covered.right + 2);
        EXPECT_LE(extent.bottom, covered.bottom + 2);
        EXPECT_GE(extent.left, 0);
        EXPECT_GE(extent.top, 0);
        EXPECT_LE(extent.right, LONG(kWidth)) << "never beyond the target";
        EXPECT_LE(extent.bottom, LONG(kHeight));
    }
}

TEST_F(DrawnExtentTest, StaysWithinTheScissorRectangle)
{
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    const RECT scissor{10, 12, 30, 20};
    device->SetScissorRect(&scissor);
    d3d9gl::BeginDrawnExtent(device.Get());
    ASSERT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
    ExpectExtent(10, 12, 30, 20);
}

TEST_F(DrawnExtentTest, IndexedBufferDrawsBoundTheVerticesTheirIndicesName)
{
    // Eight vertices; the indices (from base vertex 2) name only the square at 30..40.
    std::vector<ScreenTexVertex> v(8, ScreenTexVertex{1, 1, 0.5f, 1, 0xFFFFFFFF, 0, 0});
    const float corners[4][2] = {{30, 20}, {40, 20}, {30, 28}, {40, 28}};
    for (int i = 0; i < 4; ++i) {
        v[size_t(3 + i)].x = corners[i][0];
        v[size_t(3 + i)].y = corners[i][1];
    }
    ComPtr<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(device->CreateVertexBuffer(UINT(v.size() * sizeof v[0]), 0, kScreenTexFvf, D3DPOOL_MANAGED,
                                         vb.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, v.data(), v.size() * sizeof v[0]);
    vb->Unlock();
    const std::uint16_t indices[6] = {1, 2, 3, 3, 2, 4};
    ComPtr<IDirect3DIndexBuffer9> ib;
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        ib.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ASSERT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();

    d3d9gl::BeginDrawnExtent(device.Get());
    device->SetFVF(kScreenTexFvf);
    device->SetStreamSource(0, vb.Get(), 0, sizeof(ScreenTexVertex));
    device->SetIndices(ib.Get());
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 1, 4, 0, 2), D3D_OK);
    ExpectExtent(29, 19, 42, 30);
}

TEST_F(DrawnExtentTest, NothingDrawnIsAnEmptyExtent)
{
    d3d9gl::BeginDrawnExtent(device.Get());
    // Wholly off the target.
    ASSERT_EQ(DrawQuad(device.Get(), MakeScreenQuad(100, 100, 120, 120, 0xFFFFFFFF)), D3D_OK);
    RECT extent{1, 2, 3, 4};
    ASSERT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
    EXPECT_GE(extent.left, extent.right);
}

TEST_F(DrawnExtentTest, UnboundedDrawsAndMissingRecordsAnswerFalse)
{
    RECT extent{};
    EXPECT_FALSE(d3d9gl::EndDrawnExtent(device.Get(), &extent)) << "nothing recorded";

    const D3DMATRIX projection = Perspective();
    const D3DMATRIX identity = Identity();
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_WORLD, &identity);
    d3d9gl::BeginDrawnExtent(device.Get());
    // One corner behind the eye (z below 0): its triangles may reach anywhere.
    ASSERT_EQ(DrawWorldStrip({{-0.5f, -0.5f, 2, 0xFFFFFFFF},
                              {0.5f, -0.5f, 2, 0xFFFFFFFF},
                              {-0.5f, 0.5f, -1, 0xFFFFFFFF},
                              {0.5f, 0.5f, 2, 0xFFFFFFFF}}),
              D3D_OK);
    EXPECT_FALSE(d3d9gl::EndDrawnExtent(device.Get(), &extent)) << "a vertex behind the eye";

    d3d9gl::BeginDrawnExtent(device.Get());
    const ScreenVertex point{20, 20, 0.5f, 1, 0xFFFFFFFF};
    device->SetFVF(kScreenFvf);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), D3D_OK);
    EXPECT_FALSE(d3d9gl::EndDrawnExtent(device.Get(), &extent)) << "points have a size";

    d3d9gl::BeginDrawnExtent(device.Get());
    ComPtr<IDirect3DSurface9> back;
    device->GetRenderTarget(0, back.ReleaseAndGetAddressOf());
    const RECT r{0, 0, 4, 4};
    ASSERT_EQ(device->ColorFill(back.Get(), &r, 0xFFFFFFFF), D3D_OK);
    EXPECT_FALSE(d3d9gl::EndDrawnExtent(device.Get(), &extent)) << "a fill is no draw";

    // A new record forgets what made the last one unbounded.
    d3d9gl::BeginDrawnExtent(device.Get());
    EXPECT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
}

} // namespace
} // namespace d3d9test
