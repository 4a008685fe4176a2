// Indexed sprite-batch meshes: quads in strip order, and counts past 16-bit indices.
#include <gtest/gtest.h>

#include <vector>

#include "mesh_read.h"
#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"
#include "render_device_fixture.h"

namespace {

using rendertest::ReadIndices;

// The fixture installs the headless device as the render device, so CreateQuads can make buffers;
// the plain test at the end runs without one.
class IndexedMeshTest : public rendertest::RenderDeviceTest {};

TEST_F(IndexedMeshTest, TwoQuadsInStripOrder)
{
    DS_IndexedMesh<DX_V::PCT> mesh;
    mesh.CreateQuads(2);
    EXPECT_EQ(mesh.vertices.count, 8u);
    EXPECT_EQ(mesh.primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_EQ(mesh.indices.primitiveCount, 4u);
    EXPECT_EQ(mesh.indices.format, D3DFMT_INDEX16);
    // Quad q uses vertices 4q to 4q+3 as triangles (4q, 4q+1, 4q+2) and (4q+2, 4q+1, 4q+3); the
    // second quad starts at vertex 4.
    EXPECT_EQ(ReadIndices(mesh.indices), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));

    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(mesh.vertices.buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 8u * 24u);
    EXPECT_EQ(desc.FVF, 0x142u);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_WRITEONLY));
}

TEST_F(IndexedMeshTest, NoQuadsMakeNoBuffersAndNothingToDraw)
{
    DS_IndexedMesh<DX_V::PCT> mesh;
    // Buffers are made first so the empty counts below must also drop buffers that already exist.
    mesh.CreateQuads(3);
    for (int quads : {0, -4}) {
        mesh.CreateQuads(quads);  // the old buffers go
        EXPECT_FALSE(mesh.vertices.buffer) << quads;
        EXPECT_FALSE(mesh.indices.buffer) << quads;
        EXPECT_EQ(mesh.indices.primitiveCount, 0u) << quads;
    }
}

TEST_F(IndexedMeshTest, BatchesPastSixteenBitIndicesDoNotWrap)
{
    struct Case {
        int quads;
        D3DFORMAT format;
    };
    // 16384 quads end on vertex 65535, the last a 16-bit index reaches.
    const Case cases[] = {{16384, D3DFMT_INDEX16}, {16385, D3DFMT_INDEX32}, {40000, D3DFMT_INDEX32}};
    for (const Case& c : cases) {
        DS_IndexedMesh<DX_V::PCT> mesh;
        mesh.CreateQuads(c.quads);
        EXPECT_EQ(mesh.indices.format, c.format) << c.quads;
        EXPECT_EQ(mesh.indices.primitiveCount, UINT(2 * c.quads)) << c.quads;
        const std::vector<std::uint32_t> indices = ReadIndices(mesh.indices);
        ASSERT_EQ(indices.size(), size_t(6 * c.quads)) << c.quads;
        // q is the last quad's number; for 16384 quads q is 16383 and its last index is 4 × 16383
        // + 3 = 65535.
        const std::uint32_t q = std::uint32_t(c.quads - 1);
        const std::vector<std::uint32_t> last(indices.end() - 6, indices.end());
        EXPECT_EQ(last, (std::vector<std::uint32_t>{4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 1, 4 * q + 3}))
            << c.quads;
    }
}

TEST_F(IndexedMeshTest, ACountNoBufferCouldHoldMakesNone)
{
    // Past the int range of six indices a quad, and past what one vertex buffer holds.
    for (int quads : {2'000'000'000, 3'000'000}) {
        // 2,000,000,000 quads need 12,000,000,000 indices, more than INT_MAX (2,147,483,647), so
        // the count must be refused before it wraps.
        DS_IndexedMesh<DX_V::PCT> mesh;
        mesh.CreateQuads(quads);
        EXPECT_FALSE(mesh.vertices.buffer) << quads;
        EXPECT_FALSE(mesh.indices.buffer) << quads;
        EXPECT_EQ(mesh.indices.primitiveCount, 0u) << quads;
    }
}

// A plain TEST runs without the fixture, so no render device is installed and CreateQuads leaves
// both buffers empty.
TEST(IndexedMesh, WithoutADeviceNothingIsMade)
{
    DS_IndexedMesh<DX_V::PCT> mesh;
    mesh.CreateQuads(2);
    EXPECT_FALSE(mesh.vertices.buffer);
    EXPECT_FALSE(mesh.indices.buffer);
}

}  // namespace
