// Vertex formats decoded from FVF bits, and drawing from vertex and index buffers.
#include <cstring>
#include <vector>

#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

// Each case pairs FVF bits with the stride and element count DecodeFvf must give; e.g. 0x152 is
// XYZ, NORMAL, DIFFUSE and TEX1, so 12 + 12 + 4 + 8 = 36 bytes in four elements.
TEST(FvfTest, StridesAndElementsOfTheFormatsCallersUse)
{
    struct Case {
        DWORD fvf;
        UINT stride;
        size_t elements;
    };
    // In the last case TEXCOORDSIZE3(0) and TEXCOORDSIZE1(1) make 12 + 12 + 4 = 28 bytes, the same
    // stride as TEX2 with the default two floats per set, from different sizes.
    const Case cases[] = {
        {0x44, 20, 2},  {0x144, 28, 3}, {0x42, 16, 2},  {0x102, 20, 2}, {0x142, 24, 3},
        {0x112, 32, 3}, {0x152, 36, 4}, {0x242, 32, 4}, {D3DFVF_XYZ | D3DFVF_TEX2, 28, 3},
        {D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1, 40, 5},
        {D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(0) | D3DFVF_TEXCOORDSIZE1(1), 28, 3},
    };
    for (const Case& c : cases) {
        UINT stride = 0;
        // The element list comes back by value and the stride through the pointer, so stride is
        // reset to 0 before each call.
        std::vector<D3DVERTEXELEMENT9> e = d3d9gl::DecodeFvf(c.fvf, &stride);
        EXPECT_EQ(stride, c.stride) << std::hex << c.fvf;
        EXPECT_EQ(e.size(), c.elements) << std::hex << c.fvf;
    }
    // The diffuse colour of 0x152 follows position and normal.
    UINT stride = 0;
    std::vector<D3DVERTEXELEMENT9> e = d3d9gl::DecodeFvf(0x152, &stride);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[2].Usage, D3DDECLUSAGE_COLOR);
    // Offset 24 is the 12-byte position plus the 12-byte normal.
    EXPECT_EQ(e[2].Offset, 24);
    EXPECT_EQ(e[2].Type, D3DDECLTYPE_D3DCOLOR);
}

// Runs once per clip path, through the bool parameter of ClipPathTest.
class BufferTest : public ClipPathTest {};

TEST_P(BufferTest, IndexedStripsAndListsFromBuffersWithBaseVertex)
{
    // Two quads in one managed buffer; the second one (vertices 4..7) covers the right half.
    const ScreenVertex vertices[8] = {
        {0, 0, 0.5f, 1, 0xFFFF0000},  {32, 0, 0.5f, 1, 0xFFFF0000},  {0, 48, 0.5f, 1, 0xFFFF0000},
        {32, 48, 0.5f, 1, 0xFFFF0000}, {32, 0, 0.5f, 1, 0xFF00FF00}, {64, 0, 0.5f, 1, 0xFF00FF00},
        {32, 48, 0.5f, 1, 0xFF00FF00}, {64, 48, 0.5f, 1, 0xFF00FF00}};
    ComPtr<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_MANAGED,
                                         vb.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    void* p = nullptr;
    // A size of 0 locks the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    std::memcpy(p, vertices, sizeof vertices);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    // A range lock rewrites the second quad's colour; a managed buffer reads back what it holds.
    ASSERT_EQ(vb->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &p, 0), D3D_OK);
    for (int i = 0; i < 4; ++i) static_cast<ScreenVertex*>(p)[i].colour = 0xFF0000FF;
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(vb->Lock(0, 0, &p, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<ScreenVertex*>(p)[5].colour, 0xFF0000FFu);
    EXPECT_EQ(static_cast<ScreenVertex*>(p)[1].colour, 0xFFFF0000u);
    vb->Unlock();

    for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        // Bytes per index; the buffer holds six indices of either width.
        const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
        ComPtr<IDirect3DIndexBuffer9> ib;
        ASSERT_EQ(device->CreateIndexBuffer(6 * size, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC, format, D3DPOOL_DEFAULT,
                                            ib.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        const std::uint32_t list[6] = {0, 1, 2, 2, 1, 3};
        ASSERT_EQ(ib->Lock(0, 0, &p, D3DLOCK_DISCARD), D3D_OK);
        for (int i = 0; i < 6; ++i) {
            if (size == 2) static_cast<std::uint16_t*>(p)[i] = std::uint16_t(list[i]);
            else static_cast<std::uint32_t*>(p)[i] = list[i];
        }
        ib->Unlock();
        device->SetFVF(kScreenFvf);
        device->SetStreamSource(0, vb.Get(), 0, sizeof(ScreenVertex));
        device->SetIndices(ib.Get());
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // Base vertex 0 and the list 0,1,2 / 2,1,3 fill the left half with the red quad.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        // Base vertex 4 turns indices 0,1,2,2 into vertices 4,5,6,6: triangle (32,0), (64,0),
        // (32,48) in blue, then a degenerate one.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 4, 0, 4, 0, 2), D3D_OK); // 0,1,2,2 as a strip
        d3d9gl::Image image = ReadBack();
        EXPECT_EQ(Hex(image.At(10, 10)), "FFFF0000") << size;
        // At y = 10 the triangle's long edge lies at x = 64 - 10 x 32 / 48, about 57, so x = 50 is
        // inside.
        EXPECT_EQ(Hex(image.At(50, 10)), "FF0000FF") << size;
        EXPECT_EQ(Hex(image.At(60, 44)), "FF000000") << size; // strip 0,1,2,2: the second triangle is empty
    }
    // DrawPrimitive from the buffer, starting at vertex 4.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    // Uses the stream source still bound from the loop; vertices 4..7 cover the whole right half,
    // and the left half stays at the black clear.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    d3d9gl::Image image = ReadBack();
    EXPECT_EQ(Hex(image.At(10, 10)), "FF000000");
    EXPECT_EQ(Hex(image.At(50, 10)), "FF0000FF");
}

// Names each instance with ClipPathName for the false and true clip paths.
INSTANTIATE_TEST_SUITE_P(ClipPaths, BufferTest, ::testing::Values(false, true), ClipPathName);

} // namespace
} // namespace d3d9test
