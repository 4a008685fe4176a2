// Loaded meshes: the buffers a loader hands over, and nodes that own their children.
#include <gtest/gtest.h>

#include "mesh_read.h"
#include "player/render/textured_mesh_node.h"
#include "render_device_fixture.h"

namespace {

// Builds MeshBuffers the way a loader hands them over: a managed vertex buffer in
// LoadedMeshVertex's FVF, a 32-bit index buffer, and fixed bounds so the test can see them copied.
// The create results are not checked here.
class TexturedMeshNodeTest : public rendertest::RenderDeviceTest {
protected:
    MeshBuffers Loaded(UINT vertices, UINT faces)
    {
        MeshBuffers mesh;
        device->CreateVertexBuffer(vertices * sizeof(LoadedMeshVertex), 0, LoadedMeshVertex::kFvf, D3DPOOL_MANAGED,
                                   mesh.vertexBuffer.ReleaseAndGetAddressOf(), nullptr);
        // Three 4-byte indices per face, so 12 faces take 12 * 3 * 4 = 144 bytes.
        device->CreateIndexBuffer(faces * 3 * 4, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED,
                                  mesh.indexBuffer.ReleaseAndGetAddressOf(), nullptr);
        mesh.vertexCount = vertices;
        mesh.faceCount = faces;
        mesh.boundRadius = 2.5f;
        mesh.boundCentreX = 1;
        mesh.boundCentreY = 2;
        mesh.boundCentreZ = 3;
        return mesh;
    }
};

// A fresh node defaults to a triangle strip with blend 0. SetMesh switches it to a triangle list,
// shares both buffers (the vertex buffer gains exactly one reference), and copies the counts, the
// index format and the bounds.
TEST_F(TexturedMeshNodeTest, SetMeshSharesTheBuffersAsATriangleListWithItsBounds)
{
    TexturedMeshNode node;
    EXPECT_EQ(node.primitiveType, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(node.blend, 0);
    MeshBuffers mesh = Loaded(8, 12);
    const ULONG vertexRefs = rendertest::RefCount(mesh.vertexBuffer.Get());
    EXPECT_TRUE(node.SetMesh(mesh));
    EXPECT_EQ(node.vertices.buffer.Get(), mesh.vertexBuffer.Get());
    EXPECT_EQ(node.indices.buffer.Get(), mesh.indexBuffer.Get());
    EXPECT_EQ(rendertest::RefCount(mesh.vertexBuffer.Get()), vertexRefs + 1);
    EXPECT_EQ(node.vertices.count, 8u);
    EXPECT_EQ(node.primitiveCount, 12u);
    EXPECT_EQ(node.indices.primitiveCount, 12u);
    EXPECT_EQ(node.indices.format, D3DFMT_INDEX32);  // as the loader made it
    EXPECT_EQ(node.primitiveType, D3DPT_TRIANGLELIST);
    EXPECT_EQ(node.boundRadius, 2.5f);
    EXPECT_EQ(node.boundCentre, D3DXVECTOR3(1, 2, 3));
}

// DestroyWithChildren deletes each heap-allocated child (the live count drops back to 0), empties
// the list, and releases the texture and both buffers.
TEST_F(TexturedMeshNodeTest, DestroyWithChildrenDeletesTheChildrenItOwns)
{
    // Each Child adds one to the shared counter when built and takes one off when destroyed, so
    // alive equals the number of children still alive.
    struct Child : TransformNode {
        explicit Child(int* alive) : alive_(alive) { ++*alive_; }
        ~Child() override { --*alive_; }
        int* alive_;
    };
    int alive = 0;
    TexturedMeshNode node;
    node.SetMesh(Loaded(4, 2));
    node.texture = SolidTexture(2, 2, 0xFFFFFFFF);
    node.children = {new Child(&alive), new Child(&alive)};
    ASSERT_EQ(alive, 2);
    node.DestroyWithChildren();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(node.children.empty());
    EXPECT_FALSE(node.texture);
    EXPECT_FALSE(node.vertices.buffer);
    EXPECT_FALSE(node.indices.buffer);
}

}  // namespace
