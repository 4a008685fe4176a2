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

    // Managed buffers holding a copy of size bytes.
    ComPtr<IDirect3DVertexBuffer9> VertexBuffer(const void* bytes, UINT size, DWORD fvf)
    {
        ComPtr<IDirect3DVertexBuffer9> vb;
        EXPECT_EQ(device->CreateVertexBuffer(size, 0, fvf, D3DPOOL_MANAGED, vb.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        if (vb) Fill(vb.Get(), bytes, size);
        return vb;
    }
    ComPtr<IDirect3DIndexBuffer9> IndexBuffer16(const std::uint16_t* indices, UINT count)
    {
        ComPtr<IDirect3DIndexBuffer9> ib;
        const UINT size = count * UINT(sizeof *indices);
        EXPECT_EQ(device->CreateIndexBuffer(size, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, ib.ReleaseAndGetAddressOf(),
                                            nullptr),
                  D3D_OK);
        if (ib) Fill(ib.Get(), indices, size);
        return ib;
    }
    template <class Buffer>
    static void Fill(Buffer* buffer, const void* bytes, UINT size)
    {
        void* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, bytes, size);
        buffer->Unlock();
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

    // The smallest rectangle holding every pixel of image that is not the cleared black.
    static RECT CoveredPixels(const d3d9gl::Image& image)
    {
        RECT r{LONG(image.width), LONG(image.height), 0, 0};
        for (UINT y = 0; y < image.height; ++y)
            for (UINT x = 0; x < image.width; ++x)
                if (image.At(x, y) != kBlack) {
                    r.left = std::min(r.left, LONG(x));
                    r.top = std::min(r.top, LONG(y));
                    r.right = std::max(r.right, LONG(x) + 1);
                    r.bottom = std::max(r.bottom, LONG(y) + 1);
                }
        return r;
    }

    // Ends the record, which must be bounded, hold every pixel of image that the draws
    // wrote, reach at most two pixels beyond them (the pixel of margin and the rounding of
    // positions to pixels) and stay on the target.
    void ExpectExtentHoldsTheDrawing(const d3d9gl::Image& image)
    {
        RECT extent{};
        ASSERT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
        const RECT covered = CoveredPixels(image);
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
        EXPECT_LE(extent.right, LONG(image.width)) << "never beyond the target";
        EXPECT_LE(extent.bottom, LONG(image.height));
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
        ExpectExtentHoldsTheDrawing(ReadBack());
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

// A render target texture drawn into by a quad cut by its edges, its viewport or its scissor
// rectangle: each limit on its own axis.
struct LimitedTargetCase {
    const char* name;
    UINT width, height;     // of the target
    D3DVIEWPORT9 viewport;  // Width 0: the whole target, as set with it
    RECT scissor;           // right 0: scissor test off
    float x0, y0, x1, y1;   // the screen quad
};

TEST_F(DrawnExtentTest, KeepsToTheTargetViewportAndScissorOnTheirOwnAxes)
{
    const D3DVIEWPORT9 whole{};
    const RECT off{};
    const LimitedTargetCase cases[] = {
        {"taller than wide, cut at the bottom", 24, 40, whole, off, 4.3f, 25.6f, 17.8f, 70},
        {"taller than wide, cut on every side", 24, 40, whole, off, -9, -7, 50, 90},
        {"wider than tall, cut at the right", 40, 24, whole, off, 26.4f, 5.2f, 90, 15.9f},
        {"wider than tall, cut on every side", 40, 24, whole, off, -9, -7, 90, 50},
        {"a viewport inside a taller target", 24, 40, {3, 5, 17, 28, 0, 1}, off, -9, -7, 50, 90},
        {"a viewport inside a wider target", 40, 24, {6, 2, 27, 13, 0, 1}, off, -9, -7, 90, 50},
        {"scissor cutting the left", 24, 40, whole, {7, 0, 24, 40}, -9, -7, 50, 90},
        {"scissor cutting the top", 24, 40, whole, {0, 9, 24, 40}, -9, -7, 50, 90},
        {"scissor cutting the right", 40, 24, whole, {0, 0, 15, 24}, -9, -7, 90, 50},
        {"scissor cutting the bottom", 40, 24, whole, {0, 0, 40, 11}, -9, -7, 90, 50},
    };
    for (const LimitedTargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IDirect3DTexture9> target;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, target.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        ComPtr<IDirect3DSurface9> level;
        ASSERT_EQ(target->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()), D3D_OK);
        ASSERT_EQ(device->SetRenderTarget(0, level.Get()), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        if (c.viewport.Width) {
            ASSERT_EQ(device->SetViewport(&c.viewport), D3D_OK);
        }
        device->SetRenderState(D3DRS_SCISSORTESTENABLE, c.scissor.right ? TRUE : FALSE);
        if (c.scissor.right) device->SetScissorRect(&c.scissor);

        d3d9gl::BeginDrawnExtent(device.Get());
        ASSERT_EQ(DrawQuad(device.Get(), MakeScreenQuad(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF)), D3D_OK);
        ExpectExtentHoldsTheDrawing(ReadTarget(target.Get()));
    }
}

// Four vertices of a triangle pair, each the only one at one of the drawing's sides, so that
// leaving out either end of the vertex range the indices name shrinks the drawing's bound.
struct IndexedShape {
    const char* name;
    float x[4], y[4];  // by index, lowest first
};

// Indexed draws, from an index buffer (with a base vertex and a start index) and from the
// caller's arrays, whose lowest- and highest-indexed vertices alone reach a side. The vertices
// on either side of the range lie in far corners: counting one of them widens the bound.
TEST_F(DrawnExtentTest, IndexedDrawsBoundEveryVertexFromTheLowestToTheHighestIndex)
{
    const IndexedShape shapes[] = {
        // Lowest alone at the left, highest alone at the bottom.
        {"lowest leftmost, highest lowest down", {8.3f, 20.6f, 31.2f, 22.7f}, {20.4f, 9.2f, 16.3f, 37.1f}},
        // Lowest alone at the top, highest alone at the right.
        {"lowest topmost, highest rightmost", {24.5f, 12.2f, 20.7f, 46.3f}, {8.3f, 18.4f, 35.9f, 22.2f}},
    };
    // Around the vertices drawn: two before, two after, in the target's corners.
    const float far[4][2] = {{1, 1}, {62, 1}, {1, 46}, {62, 46}};
    // Relative to the lowest index drawn; the lowest is neither first nor last.
    const UINT order[6] = {1, 0, 2, 2, 0, 3};
    constexpr UINT kBaseVertex = 1, kLowest = 2, kStartIndex = 3;
    for (const IndexedShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The caller's array: two far vertices, the shape, two far ones.
        std::vector<ScreenVertex> v;
        for (int i = 0; i < 2; ++i) v.push_back({far[i][0], far[i][1], 0.5f, 1, 0xFFFFFFFF});
        for (int i = 0; i < 4; ++i) v.push_back({shape.x[i], shape.y[i], 0.5f, 1, 0xFFFFFFFF});
        for (int i = 2; i < 4; ++i) v.push_back({far[i][0], far[i][1], 0.5f, 1, 0xFFFFFFFF});
        device->SetFVF(kScreenFvf);

        {
            SCOPED_TRACE("from the caller's arrays, 32-bit indices");
            std::uint32_t indices[6];
            for (int i = 0; i < 6; ++i) indices[i] = order[i] + 2;
            device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
            d3d9gl::BeginDrawnExtent(device.Get());
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, indices, D3DFMT_INDEX32, v.data(),
                                                     sizeof(ScreenVertex)),
                      D3D_OK);
            ExpectExtentHoldsTheDrawing(ReadBack());
        }

        SCOPED_TRACE("from an index buffer, base vertex 1 and start index 3");
        // The buffer starts with one more far vertex, so that base vertex plus lowest index
        // lands on the shape: 1 + 2 = 3.
        std::vector<ScreenVertex> buffered{{far[3][0], far[3][1], 0.5f, 1, 0xFFFFFFFF}};
        buffered.insert(buffered.end(), v.begin(), v.end());
        ComPtr<IDirect3DVertexBuffer9> vb =
            VertexBuffer(buffered.data(), UINT(buffered.size() * sizeof buffered[0]), kScreenFvf);
        // Indices before the start that name far vertices.
        std::uint16_t indices[kStartIndex + 6] = {0, 6, 5};
        for (int i = 0; i < 6; ++i) indices[kStartIndex + i] = std::uint16_t(order[i] + kLowest);
        ComPtr<IDirect3DIndexBuffer9> ib = IndexBuffer16(indices, kStartIndex + 6);
        ASSERT_TRUE(vb && ib);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        d3d9gl::BeginDrawnExtent(device.Get());
        device->SetStreamSource(0, vb.Get(), 0, sizeof(ScreenVertex));
        device->SetIndices(ib.Get());
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, INT(kBaseVertex), kLowest, 4, kStartIndex, 2),
                  D3D_OK);
        ExpectExtentHoldsTheDrawing(ReadBack());
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
    }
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
    ComPtr<IDirect3DVertexBuffer9> vb = VertexBuffer(v.data(), UINT(v.size() * sizeof v[0]), kScreenTexFvf);
    const std::uint16_t indices[6] = {1, 2, 3, 3, 2, 4};
    ComPtr<IDirect3DIndexBuffer9> ib = IndexBuffer16(indices, 6);
    ASSERT_TRUE(vb && ib);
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
