// Grid meshes: the shared index layout, bilinear vertices and copies that share buffers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "mesh_read.h"
#include "player/render/render_mesh.h"
#include "render_device_fixture.h"

namespace {

using rendertest::ReadIndices;
using rendertest::ReadVertices;

class RenderMeshTest : public rendertest::RenderDeviceTest {};

TEST_F(RenderMeshTest, GridIndicesRunCellByCellRowByRow)
{
    struct Case {
        int vx, vy;
        UINT triangles;
        std::vector<std::uint32_t> indices;
    };
    const Case cases[] = {
        // 2 x 1 cells.
        {3, 2, 4, {0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}},
        // 1 x 2 cells: the second row of cells starts at vertex 2.
        {2, 3, 4, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        // 1 x 1 cell.
        {2, 2, 2, {0, 1, 2, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        MeshIndices grid = CreateGridIndexBuffer(c.vx, c.vy);
        EXPECT_EQ(grid.primitiveCount, c.triangles) << c.vx << "x" << c.vy;
        EXPECT_EQ(grid.format, D3DFMT_INDEX16);
        EXPECT_EQ(ReadIndices(grid), c.indices) << c.vx << "x" << c.vy;
        D3DINDEXBUFFER_DESC desc;
        ASSERT_EQ(grid.buffer->GetDesc(&desc), D3D_OK);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(desc.Usage, DWORD(D3DUSAGE_WRITEONLY));
    }
    // Fewer than two vertices along either side make no cells and no buffer.
    for (auto [vx, vy] : {std::pair{1, 5}, {5, 1}, {0, 0}, {-3, -2}}) {
        MeshIndices none = CreateGridIndexBuffer(vx, vy);
        EXPECT_FALSE(none.buffer) << vx << "x" << vy;
        EXPECT_EQ(none.primitiveCount, 0u) << vx << "x" << vy;
    }
}

TEST_F(RenderMeshTest, GridsPastSixteenBitIndicesUseWideOnes)
{
    // 256 x 256 vertices are the most 16-bit indices reach; one more column needs 32 bits.
    struct Case {
        int vx, vy;
        D3DFORMAT format;
    };
    for (const Case& c : {Case{256, 256, D3DFMT_INDEX16}, Case{257, 256, D3DFMT_INDEX32}}) {
        MeshIndices grid = CreateGridIndexBuffer(c.vx, c.vy);
        EXPECT_EQ(grid.format, c.format) << c.vx;
        const std::vector<std::uint32_t> indices = ReadIndices(grid);
        ASSERT_EQ(indices.size(), size_t(6 * (c.vx - 1) * (c.vy - 1)));
        // The last cell's last triangle ends on the last vertex.
        EXPECT_EQ(indices.back(), std::uint32_t(c.vx * c.vy - 1)) << c.vx;
    }
}

TEST_F(RenderMeshTest, SetGridMakesTheVerticesAndTheSharedIndexLayout)
{
    RenderMesh mesh;
    EXPECT_EQ(mesh.primitiveType, D3DPT_TRIANGLESTRIP);
    mesh.SetGrid(2, 1);
    EXPECT_EQ(mesh.cols, 2);
    EXPECT_EQ(mesh.rows, 1);
    EXPECT_EQ(mesh.vertices.count, 6u);
    EXPECT_EQ(mesh.primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(mesh.primitiveCount, 0u);
    EXPECT_EQ(mesh.indices.primitiveCount, 4u);
    EXPECT_EQ(ReadIndices(mesh.indices), (std::vector<std::uint32_t>{0, 1, 3, 3, 1, 4, 1, 2, 4, 4, 2, 5}));
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(mesh.vertices.buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 6u * 20u);
    EXPECT_EQ(desc.FVF, 0x102u);
}

TEST_F(RenderMeshTest, FillGridVerticesBlendsTheFourCorners)
{
    RenderMesh mesh;
    mesh.SetGrid(2, 1);
    // A skewed quad: the bottom row is shifted by 10 and deeper.
    mesh.FillGridVertices({0, 0, 0, 0, 0}, {100, 0, 0, 1, 0}, {10, 50, 4, 0, 1}, {110, 50, 8, 1, 1});
    const std::vector<PositionUVVertex> v = ReadVertices<PositionUVVertex>(mesh.vertices);
    ASSERT_EQ(v.size(), 6u);
    const PositionUVVertex expected[6] = {{0, 0, 0, 0, 0},    {50, 0, 0, 0.5f, 0},  {100, 0, 0, 1, 0},
                                          {10, 50, 4, 0, 1}, {60, 50, 6, 0.5f, 1}, {110, 50, 8, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(v[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(v[i].z, expected[i].z) << i;
        EXPECT_FLOAT_EQ(v[i].u, expected[i].u) << i;
        EXPECT_FLOAT_EQ(v[i].v, expected[i].v) << i;
    }
}

TEST_F(RenderMeshTest, DegenerateGridsWriteNoNaNAndNothingOutOfRange)
{
    // A single column or row sits on its first corner instead of dividing by zero.
    RenderMesh line;
    line.SetGrid(0, 1);
    EXPECT_FALSE(line.indices.buffer);
    line.FillGridVertices({1, 2, 3, 4, 5}, {9, 9, 9, 9, 9}, {6, 7, 8, 9, 10}, {9, 9, 9, 9, 9});
    const std::vector<PositionUVVertex> v = ReadVertices<PositionUVVertex>(line.vertices);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].x, 1.0f);
    EXPECT_EQ(v[1].x, 6.0f);
    EXPECT_EQ(v[1].v, 10.0f);

    // Negative sizes: an empty grid that writes nothing.
    RenderMesh negative;
    negative.SetGrid(-3, -3);
    EXPECT_FALSE(negative.vertices.buffer);
    EXPECT_FALSE(negative.indices.buffer);
    negative.FillGridVertices({}, {}, {}, {});

    // Sizes whose vertex counts no int holds make nothing, and do not wrap on the way.
    for (auto [cols, rows] : {std::pair{INT_MAX, 1}, {1, INT_MAX}, {INT_MAX, INT_MAX}}) {
        RenderMesh huge;
        huge.SetGrid(cols, rows);
        EXPECT_FALSE(huge.vertices.buffer) << cols << "x" << rows;
        EXPECT_FALSE(huge.indices.buffer) << cols << "x" << rows;
        EXPECT_EQ(huge.indices.primitiveCount, 0u) << cols << "x" << rows;
    }

    // Grid sizes changed behind the buffer's back never write past it.
    RenderMesh shrunk;
    shrunk.SetGrid(1, 1);
    shrunk.cols = 8;
    shrunk.rows = 8;
    shrunk.FillGridVertices({1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1});
    EXPECT_EQ(ReadVertices<PositionUVVertex>(shrunk.vertices)[0].x, 0.0f);
}

TEST_F(RenderMeshTest, CopyFromSharesBuffersAndLeavesTheControllerWithItsOwner)
{
    struct Counted : DS_AnimationBase {
        explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
        ~Counted() override { --*alive_; }
        void Apply(TransformNode& node) override { node.world = node.local; }
        int* alive_;
    };
    int alive = 0;
    TransformNode child;
    {
        RenderMesh original;
        original.SetGrid(2, 2);
        D3DXMatrixTranslation(&original.local, 1, 2, 3);
        original.cullFlag = 0;
        original.boundRadius = 4;
        original.children = {&child};
        original.controller = std::make_unique<Counted>(&alive);

        const ULONG vertexRefs = rendertest::RefCount(original.vertices.buffer.Get());
        const ULONG indexRefs = rendertest::RefCount(original.indices.buffer.Get());
        {
            RenderMesh copy;
            copy.CopyFrom(original);
            EXPECT_EQ(copy.vertices.buffer.Get(), original.vertices.buffer.Get());
            EXPECT_EQ(copy.indices.buffer.Get(), original.indices.buffer.Get());
            EXPECT_EQ(rendertest::RefCount(original.vertices.buffer.Get()), vertexRefs + 1);
            EXPECT_EQ(rendertest::RefCount(original.indices.buffer.Get()), indexRefs + 1);
            EXPECT_EQ(copy.vertices.count, 9u);
            EXPECT_EQ(copy.indices.primitiveCount, 8u);
            EXPECT_EQ(copy.primitiveType, D3DPT_TRIANGLELIST);
            EXPECT_EQ(copy.cols, 2);
            EXPECT_EQ(copy.rows, 2);
            EXPECT_EQ(copy.local, original.local);
            EXPECT_EQ(copy.cullFlag, 0);
            EXPECT_EQ(copy.boundRadius, 4.0f);
            EXPECT_EQ(copy.children, original.children);
            // One owner per controller: the copy has none, so it is deleted once.
            EXPECT_FALSE(copy.controller);
        }
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(rendertest::RefCount(original.vertices.buffer.Get()), vertexRefs);
        original.CopyFrom(original);  // a copy onto itself changes nothing
        EXPECT_TRUE(original.controller);
        EXPECT_TRUE(original.vertices.buffer);
    }
    EXPECT_EQ(alive, 0);
}

}  // namespace
