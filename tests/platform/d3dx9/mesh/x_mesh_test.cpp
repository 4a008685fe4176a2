// .x meshes through the D3DX calls the 3D objects make: load, clone, normals, optimise,
// bounding sphere, and the buffers they end in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3dx9/mesh/d3dx9_mesh.h"
#include "platform/d3dx9/mesh/mesh_topology.h"
#include "platform/d3dx9/mesh/x_binary_writer.h"
#include "platform/win32/text_encoding.h"
#include "platform/win32/windows_paths.h"

namespace {

// Eight floats, 32 bytes, laid out as kFvf lays out a vertex, so a locked buffer can be copied
// straight into these; the defaulted == compares every float exactly, so the expected values must
// match to the bit.
struct Vertex {  // XYZ | NORMAL | TEX1
    float x, y, z, nx, ny, nz, u, v;
    bool operator==(const Vertex&) const = default;
};
// Position, normal and one two-float texture set; VerticesOf<Vertex> only reads right for meshes
// of this FVF, which the loads below check with GetFVF first.
constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// The cube of fixtures/meshes/cube.x: per side its outward normal and its four corners,
// clockwise seen from outside; the file's frame lifts it by 2 along y. Sides 0-2 use
// material 0, sides 3-5 material 1.
struct Side {
    // The side's face normal, shared by its four corners.
    float normal[3];
    // Corner c of side s becomes vertex 4 * s + c in CubeVertices and BinaryCube, so this order
    // fixes every vertex number the tests expect.
    float corners[4][3];
};
// CubeVertices, CubeIndices and BinaryCube all derive from this one table, so the text fixture,
// the binary writer's cube and the expected buffers stay in step only while its order and values
// match the fixture.
constexpr Side kSides[6] = {
    {{0, 0, -1}, {{-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}}},
    {{0, 0, 1}, {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}}},
    {{-1, 0, 0}, {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}},
    {{1, 0, 0}, {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}}},
    {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}},
    {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}},
};
// Texture coordinates by corner number, the same for every side: corner 0 gets (0, 0), corner 2
// gets (1, 1).
constexpr float kCornerUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// Gives 24 vertices, each cube corner copied once per side so each copy carries its side's normal.
// The +2 on y expects the loader to apply the frame's matrix to positions: side 0's corner 0 (-1,
// 1, -1) becomes (-1, 3, -1, 0, 0, -1, 0, 0).
std::vector<Vertex> CubeVertices()
{
    std::vector<Vertex> out;
    for (const Side& s : kSides) {
        for (int c = 0; c < 4; ++c) {
            out.push_back({s.corners[c][0], s.corners[c][1] + 2, s.corners[c][2], s.normal[0], s.normal[1], s.normal[2],
                           kCornerUv[c][0], kCornerUv[c][1]});
        }
    }
    return out;
}

// Each quad a fan around its first corner, as D3DX splits polygons.
std::vector<WORD> CubeIndices()
{
    // Side s's quad 4s..4s+3 becomes triangles (4s, 4s+1, 4s+2) and (4s, 4s+2, 4s+3); for side 1
    // that is 4, 5, 6, 4, 6, 7. Six sides give 36 indices, 12 faces.
    std::vector<WORD> out;
    for (WORD s = 0; s < 6; ++s) {
        for (WORD i : {0, 1, 2, 0, 2, 3}) out.push_back(WORD(s * 4 + i));
    }
    return out;
}

// A file that cannot be opened yields an empty vector rather than an error, so a missing fixture
// shows up as a failed load.
std::vector<BYTE> ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/meshes/" + name, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same cube written in the binary encoding.
std::vector<BYTE> BinaryCube()
{
    // Positions are written without the +2 lift: it comes only from the FrameTransformMatrix, as
    // in the text file. Each face list starts with its face count (6), then per face its corner
    // count (4) and corners; normals are stored once per side and every corner of face s points at
    // normal s.
    std::vector<float> positions, normals, uvs;
    std::vector<std::uint32_t> faces = {6}, normalFaces = {6};
    for (int s = 0; s < 6; ++s) {
        for (int c = 0; c < 4; ++c) {
            positions.insert(positions.end(), kSides[s].corners[c], kSides[s].corners[c] + 3);
            uvs.insert(uvs.end(), kCornerUv[c], kCornerUv[c] + 2);
        }
        normals.insert(normals.end(), kSides[s].normal, kSides[s].normal + 3);
        faces.insert(faces.end(), {4, std::uint32_t(4 * s), std::uint32_t(4 * s + 1), std::uint32_t(4 * s + 2),
                                   std::uint32_t(4 * s + 3)});
        normalFaces.insert(normalFaces.end(), {4, std::uint32_t(s), std::uint32_t(s), std::uint32_t(s), std::uint32_t(s)});
    }
    xtest::BinaryXWriter x;
    // The template name comes first, then the object's own name, before the brace that opens its
    // body.
    x.Name("Frame").Name("Cube").Open();
    // Row-major matrix whose fourth row (0, 2, 0, 1) is the translation that lifts the cube by 2
    // along y.
    x.Name("FrameTransformMatrix").Open().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}).Close();
    // The Mesh body stays open: normals, texture coordinates and the material list below are its
    // children.
    x.Name("Mesh").Name("CubeMesh").Open().Integers({24}).Floats(positions).Integers(faces);
    x.Name("MeshNormals").Open().Integers({6}).Floats(normals).Integers(normalFaces).Close();
    x.Name("MeshTextureCoords").Open().Integers({24}).Floats(uvs).Close();
    // Two materials, six faces, then one material per face: sides 0-2 use material 0, sides 3-5
    // material 1.
    x.Name("MeshMaterialList").Open().Integers({2, 6, 0, 0, 0, 1, 1, 1});
    // Diffuse RGBA, specular power, specular RGB, emissive RGB: red here, blue in the next one,
    // which is what the diffuse checks read back.
    x.Name("Material").Open().Floats({1, 0, 0, 1, 8, 1, 1, 1, 0, 0, 0}).Close();
    x.Name("Material").Open().Floats({0, 0, 1, 1, 8, 1, 1, 1, 0, 0, 0}).Close();
    // Closes the material list, the mesh and the frame, in that order.
    x.Close().Close().Close();
    return x.Bytes();
}

// Copies GetNumVertices() * sizeof(T) bytes, so T must be exactly the mesh's vertex layout and
// stride.
template <class T>
std::vector<T> VerticesOf(ID3DXBaseMesh* mesh)
{
    std::vector<T> out(mesh->GetNumVertices());
    void* data = nullptr;
    EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    std::memcpy(out.data(), data, out.size() * sizeof(T));
    mesh->UnlockVertexBuffer();
    return out;
}

// Reads three 16-bit indices per face; the 32-bit mesh at the end is read through its own lock
// instead.
std::vector<WORD> IndicesOf(ID3DXBaseMesh* mesh)
{
    std::vector<WORD> out(size_t(mesh->GetNumFaces()) * 3);
    void* data = nullptr;
    EXPECT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    std::memcpy(out.data(), data, out.size() * sizeof(WORD));
    mesh->UnlockIndexBuffer();
    return out;
}

// One attribute (subset id) per face, in face order.
std::vector<DWORD> AttributesOf(ID3DXMesh* mesh)
{
    DWORD* data = nullptr;
    EXPECT_EQ(mesh->LockAttributeBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    std::vector<DWORD> out(data, data + mesh->GetNumFaces());
    mesh->UnlockAttributeBuffer();
    return out;
}

// Load writes every output into these members; ReleaseAndGetAddressOf drops what an earlier Load
// left, so each call fully replaces them and a failed load can be checked by mesh being null.
class XMesh : public d3d9test::DeviceTest {
protected:
    // System memory by default, which the index buffer pool check in the first test relies on.
    HRESULT Load(const std::vector<BYTE>& bytes, DWORD options = D3DXMESH_SYSTEMMEM)
    {
        return D3DXLoadMeshFromXInMemory(bytes.data(), DWORD(bytes.size()), options, device.Get(),
                                         adjacency.ReleaseAndGetAddressOf(), materials.ReleaseAndGetAddressOf(),
                                         instances.ReleaseAndGetAddressOf(), &numMaterials,
                                         mesh.ReleaseAndGetAddressOf());
    }

    ComPtr<ID3DXMesh> mesh;
    ComPtr<ID3DXBuffer> adjacency, materials, instances;
    DWORD numMaterials = 0;
};

TEST_F(XMesh, TextAndBinaryCubesGiveTheVerticesAndFacesTheFileHolds)
{
    // Both encodings run the same checks: the binary writer's cube must load to exactly what the
    // text fixture does.
    for (const auto& [name, bytes] : {std::pair{"text", ReadFixture("cube.x")}, std::pair{"binary", BinaryCube()}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Load(bytes), D3D_OK);
        EXPECT_EQ(mesh->GetFVF(), kFvf);
        // 3 position + 3 normal + 2 texture floats, 4 bytes each.
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), 32u);
        EXPECT_EQ(VerticesOf<Vertex>(mesh.Get()), CubeVertices());
        EXPECT_EQ(IndicesOf(mesh.Get()), CubeIndices());
        // Faces 0-5 are sides 0-2 (material 0), faces 6-11 are sides 3-5 (material 1).
        EXPECT_EQ(AttributesOf(mesh.Get()), (std::vector<DWORD>{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}));

        ComPtr<IDirect3DIndexBuffer9> indices;
        ASSERT_EQ(mesh->GetIndexBuffer(indices.ReleaseAndGetAddressOf()), D3D_OK);
        D3DINDEXBUFFER_DESC desc;
        indices->GetDesc(&desc);
        EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
        EXPECT_EQ(desc.Pool, D3DPOOL_SYSTEMMEM);

        ASSERT_EQ(numMaterials, 2u);
        const auto* material = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
        EXPECT_EQ(material[0].MatD3D.Diffuse.r, 1.0f);
        EXPECT_EQ(material[1].MatD3D.Diffuse.b, 1.0f);
        // One effect instance per material.
        EXPECT_EQ(instances->GetBufferSize(), 2 * sizeof(D3DXEFFECTINSTANCE));

        // The cube is closed: every edge has a neighbour; a side's two triangles share its diagonal.
        ASSERT_EQ(adjacency->GetBufferSize(), 36 * sizeof(DWORD));
        // Three entries per face; entry e is the face across the edge from corner e to corner e +
        // 1.
        const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
        // No entry is D3DX_UNUSED_ADJACENCY, yet neighbouring sides share no vertex numbers (each
        // side has its own copies), so the loader must match edges by position, not by index.
        for (int i = 0; i < 36; ++i) EXPECT_LT(neighbours[i], 12u) << i;
        EXPECT_EQ(neighbours[0 * 3 + 2], 1u);  // edge 2-0 of face 0
        EXPECT_EQ(neighbours[1 * 3 + 0], 0u);  // edge 0-2 of face 1
    }
}

// What a 3D object does with a loaded mesh: clone to position-normal-texture, recompute the
// normals, sort by attribute, then read 16-bit indices, 32-byte vertices and the sphere.
TEST_F(XMesh, ThePlayersPipelineEndsInSortedBuffersWithFaceNormalsAndTheMeanSphere)
{
    // The clone, normal, optimise and sphere calls below run in the order a 3D object makes them.
    ASSERT_EQ(Load(ReadFixture("cube.x")), D3D_OK);
    // Without normals first, so the recomputed ones cannot be the file's own.
    ComPtr<ID3DXMesh> flat, clone;
    // Dropping D3DFVF_NORMAL here discards the file's normals.
    ASSERT_EQ(mesh->CloneMeshFVF(D3DXMESH_SYSTEMMEM, D3DFVF_XYZ | D3DFVF_TEX1, device.Get(),
                                 flat.ReleaseAndGetAddressOf()),
              D3D_OK);
    // Adding the normal field back gives every vertex a zero normal, which the loop below checks.
    ASSERT_EQ(flat->CloneMeshFVF(D3DXMESH_SYSTEMMEM, kFvf, device.Get(), clone.ReleaseAndGetAddressOf()), D3D_OK);
    for (const Vertex& v : VerticesOf<Vertex>(clone.Get())) EXPECT_EQ(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz, 0.0f);

    // With no adjacency each vertex takes only its own faces' normals; since every side has its
    // own vertex copies, each copy gets its side's face normal, equal to CubeVertices' normals.
    ASSERT_EQ(D3DXComputeNormals(clone.Get(), nullptr), D3D_OK);
    // The loaded mesh's adjacency still fits the clones, which keep its face order. The cube is
    // already sorted by attribute and uses every vertex, so the buffers are expected to come back
    // unchanged.
    ASSERT_EQ(clone->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                     static_cast<const DWORD*>(adjacency->GetBufferPointer()), nullptr, nullptr, nullptr),
              D3D_OK);
    EXPECT_EQ(clone->GetNumVertices(), 24u);
    EXPECT_EQ(clone->GetNumFaces(), 12u);
    EXPECT_EQ(VerticesOf<Vertex>(clone.Get()), CubeVertices());
    EXPECT_EQ(IndicesOf(clone.Get()), CubeIndices());

    // A null table asks only for the number of ranges.
    DWORD ranges = 0;
    ASSERT_EQ(clone->GetAttributeTable(nullptr, &ranges), D3D_OK);
    ASSERT_EQ(ranges, 2u);
    D3DXATTRIBUTERANGE table[2];
    clone->GetAttributeTable(table, &ranges);
    // Attribute 0 spans faces 0-5 and vertices 0-11; attribute 1 faces 6-11 and vertices 12-23.
    EXPECT_EQ((std::vector<DWORD>{table[0].AttribId, table[0].FaceStart, table[0].FaceCount, table[0].VertexStart,
                                  table[0].VertexCount}),
              (std::vector<DWORD>{0, 0, 6, 0, 12}));
    EXPECT_EQ((std::vector<DWORD>{table[1].AttribId, table[1].FaceStart, table[1].FaceCount, table[1].VertexStart,
                                  table[1].VertexCount}),
              (std::vector<DWORD>{1, 6, 6, 12, 12}));

    void* vertices = nullptr;
    ASSERT_EQ(clone->LockVertexBuffer(D3DLOCK_READONLY, &vertices), D3D_OK);
    D3DXVECTOR3 center;
    float radius = 0;
    // Position is the first field of each 32-byte vertex, so the locked pointer can be read as
    // positions at that stride.
    ASSERT_EQ(D3DXComputeBoundingSphere(static_cast<const D3DXVECTOR3*>(vertices), clone->GetNumVertices(),
                                        D3DXGetFVFVertexSize(kFvf), &center, &radius),
              D3D_OK);
    clone->UnlockVertexBuffer();
    // The centre is the mean of the 24 positions: x and z cancel in pairs and every y is 1 or 3,
    // giving (0, 2, 0); the radius is the distance to a corner, sqrt(1 + 1 + 1).
    EXPECT_EQ(center.x, 0.0f);
    EXPECT_EQ(center.y, 2.0f);
    EXPECT_EQ(center.z, 0.0f);
    EXPECT_FLOAT_EQ(radius, std::sqrt(3.0f));
}

// The radius is the largest distance from that mean: for the first case the mean of three origins
// and (4, 0, 0) is (1, 0, 0), and the far point lies 3 away.
TEST(BoundingSphere, CentreIsTheMeanOfThePositions)
{
    struct Case {
        std::vector<D3DXVECTOR3> points;
        D3DXVECTOR3 center;
        float radius;
    } cases[] = {
        // The smallest enclosing sphere would be centred at x = 2 with radius 2.
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4, 0, 0}}, {1, 0, 0}, 3},
        {{{1, 2, 3}}, {1, 2, 3}, 0},
        {{{-1, -1, 0}, {1, 1, 0}}, {0, 0, 0}, std::sqrt(2.0f)},
        {{}, {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        // Positions in 32-byte vertices, as the meshes keep them.
        std::vector<float> interleaved(c.points.size() * 8 + 1, 99.0f);
        for (size_t i = 0; i < c.points.size(); ++i) std::memcpy(&interleaved[i * 8], &c.points[i], 12);
        // Preset so that outputs the call left unwritten would fail the checks.
        D3DXVECTOR3 center(7, 7, 7);
        float radius = -1;
        ASSERT_EQ(D3DXComputeBoundingSphere(reinterpret_cast<const D3DXVECTOR3*>(interleaved.data()),
                                            DWORD(c.points.size()), 32, &center, &radius),
                  D3D_OK);
        EXPECT_EQ(center, c.center);
        EXPECT_FLOAT_EQ(radius, c.radius);
    }
    D3DXVECTOR3 center;
    // Null positions with a null radius are refused with D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXComputeBoundingSphere(nullptr, 1, 12, &center, nullptr), D3DERR_INVALIDCALL);
}

// A mesh of our own making.
template <class V>
ComPtr<ID3DXMesh> MakeMesh(IDirect3DDevice9* device, const std::vector<V>& vertices, const std::vector<WORD>& indices,
                           const std::vector<DWORD>& attributes, DWORD fvf = kFvf)
{
    // The face count is attributes.size(), so callers give one attribute and three indices per
    // face; V must match fvf.
    ComPtr<ID3DXMesh> mesh;
    EXPECT_EQ(D3DXCreateMeshFVF(DWORD(attributes.size()), DWORD(vertices.size()), D3DXMESH_MANAGED, fvf, device,
                                mesh.ReleaseAndGetAddressOf()),
              D3D_OK);
    // A failed create returns the null mesh; callers that go on to draw assert it first.
    if (!mesh) return mesh;
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(V));
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &data);
    std::memcpy(data, indices.data(), indices.size() * sizeof(WORD));
    mesh->UnlockIndexBuffer();
    DWORD* attributeData = nullptr;
    mesh->LockAttributeBuffer(0, &attributeData);
    std::copy(attributes.begin(), attributes.end(), attributeData);
    mesh->UnlockAttributeBuffer();
    return mesh;
}

using d3d9test::DeviceTest;

// Expected normals follow from corner angles: at the origin 90 degrees of (0, 0, -1) plus 45 of
// (1, 0, 0) gives (eighth, 0, -quarter) once normalised; at (0, 1, 0) the angles swap, 45 and 90,
// giving (quarter, 0, -eighth).
TEST_F(DeviceTest, NormalsAreAngleWeightedAndSmoothedAcrossAdjacentCopiesOnly)
{
    // Two faces folded along the y axis: one in the plane z = 0 (normal -z), one in x = 0
    // (normal +x), each with its own copies of the fold's two points (vertices 0-1 and 3-4).
    // The first face's corner at the origin is 90 degrees, the second's 45.
    const std::vector<Vertex> vertices = {
        {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0},
    };
    const std::vector<WORD> indices = {0, 1, 2, 3, 4, 5};
    // Only the fold edge is linked: edge 0 of face 0 (vertices 0 to 1) and edge 0 of face 1
    // (vertices 3 to 4) name each other.
    const DWORD adjacent[6] = {1, D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY, 0, D3DX_UNUSED_ADJACENCY,
                               D3DX_UNUSED_ADJACENCY};
    const float quarter = std::acos(-1.0f) / 2, eighth = quarter / 2;
    auto unit = [](float x, float y, float z) {
        const float length = std::sqrt(x * x + y * y + z * z);
        return D3DXVECTOR3(x / length, y / length, z / length);
    };
    struct Case {
        const DWORD* adjacency;
        D3DXVECTOR3 origin, top;  // the normals of vertex 0 and vertex 1
    } cases[] = {
        {nullptr, {0, 0, -1}, {0, 0, -1}},
        {adjacent, unit(eighth, 0, -quarter), unit(quarter, 0, -eighth)},
    };
    for (const Case& c : cases) {
        ComPtr<ID3DXMesh> mesh = MakeMesh(device.Get(), vertices, indices, {0, 0});
        ASSERT_EQ(D3DXComputeNormals(mesh.Get(), c.adjacency), D3D_OK);
        const std::vector<Vertex> out = VerticesOf<Vertex>(mesh.Get());
        for (const auto& [index, expected] : {std::pair{0, c.origin}, std::pair{1, c.top}}) {
            EXPECT_NEAR(out[index].nx, expected.x, 1e-6f) << index;
            EXPECT_NEAR(out[index].ny, expected.y, 1e-6f) << index;
            EXPECT_NEAR(out[index].nz, expected.z, 1e-6f) << index;
        }
        // The lone corner of each face keeps its face's normal.
        EXPECT_EQ(out[2].nz, -1.0f);
        EXPECT_EQ(out[5].nx, 1.0f);
        // The two copies of the origin share a blended normal only when adjacency links them.
        EXPECT_EQ(out[0].nx == out[3].nx, c.adjacency != nullptr);
    }
    ComPtr<ID3DXMesh> noNormals;
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device.Get(), noNormals.ReleaseAndGetAddressOf()),
              D3D_OK);
    // A mesh without a normal field is refused.
    EXPECT_EQ(D3DXComputeNormals(noNormals.Get(), nullptr), D3DERR_INVALIDCALL);
}

// Face 0 (0, 1, 2) and face 2 (4, 1, 0) have attribute 1, face 1 (2, 3, 4) attribute 0, so sorting
// puts old face 1 first, giving the face remap {1, 0, 2}.
TEST_F(DeviceTest, OptimiseSortsFacesByAttributeAndDropsUnusedVertices)
{
    std::vector<Vertex> vertices;
    for (int i = 0; i < 6; ++i) vertices.push_back({float(i), 0, 0, 0, 0, 0, 0, 0});
    // Vertex 5 is used by no face.
    ComPtr<ID3DXMesh> mesh = MakeMesh(device.Get(), vertices, {0, 1, 2, 2, 3, 4, 4, 1, 0}, {1, 0, 1});
    const DWORD adjacencyIn[9] = {D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY, 2, 2, D3DX_UNUSED_ADJACENCY,
                                  D3DX_UNUSED_ADJACENCY, 1, D3DX_UNUSED_ADJACENCY, 0};
    DWORD adjacencyOut[9], faceRemap[3];
    ComPtr<ID3DXBuffer> vertexRemap;
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT, adjacencyIn, adjacencyOut, faceRemap,
                                    vertexRemap.ReleaseAndGetAddressOf()),
              D3D_OK);
    EXPECT_EQ(std::vector<DWORD>(faceRemap, faceRemap + 3), (std::vector<DWORD>{1, 0, 2}));
    // Vertices in order of first use by the sorted faces: old 2, 3, 4, then 0, 1.
    const auto* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    // New vertex n was old vertex remap[n]; old vertex 5 has no new number.
    EXPECT_EQ(std::vector<DWORD>(remap, remap + vertexRemap->GetBufferSize() / 4), (std::vector<DWORD>{2, 3, 4, 0, 1}));
    EXPECT_EQ(mesh->GetNumVertices(), 5u);
    std::vector<float> xs;
    for (const Vertex& v : VerticesOf<Vertex>(mesh.Get())) xs.push_back(v.x);
    EXPECT_EQ(xs, (std::vector<float>{2, 3, 4, 0, 1}));
    // Old faces renumbered by the vertex remap: (2, 3, 4) becomes 0, 1, 2; (0, 1, 2) becomes 3, 4,
    // 0; (4, 1, 0) becomes 2, 4, 3.
    EXPECT_EQ(IndicesOf(mesh.Get()), (std::vector<WORD>{0, 1, 2, 3, 4, 0, 2, 4, 3}));
    EXPECT_EQ(AttributesOf(mesh.Get()), (std::vector<DWORD>{0, 1, 1}));
    // Each face keeps its own edge order, and the neighbours it names are renumbered by the face
    // remap: old face 2's {1, unused, 0} becomes new face 2's {0, unused, 1}.
    EXPECT_EQ(std::vector<DWORD>(adjacencyOut, adjacencyOut + 9),
              (std::vector<DWORD>{2, D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY, D3DX_UNUSED_ADJACENCY,
                                  D3DX_UNUSED_ADJACENCY, 2, 0, D3DX_UNUSED_ADJACENCY, 1}));
    D3DXATTRIBUTERANGE table[2];
    // On input the capacity of table.
    DWORD size = 2;
    mesh->GetAttributeTable(table, &size);
    ASSERT_EQ(size, 2u);
    // A range's vertices run from the lowest to the highest index its faces use: attribute 1's
    // indices 3, 4, 0, 2, 4, 3 give start 0, count 5.
    EXPECT_EQ((std::vector<DWORD>{table[0].FaceStart, table[0].FaceCount, table[0].VertexStart, table[0].VertexCount}),
              (std::vector<DWORD>{0, 1, 0, 3}));
    EXPECT_EQ((std::vector<DWORD>{table[1].FaceStart, table[1].FaceCount, table[1].VertexStart, table[1].VertexCount}),
              (std::vector<DWORD>{1, 2, 0, 5}));
}

// Pre-transformed, coloured vertices drawn without light, depth or culling.
struct ScreenVertex {
    // Screen position with reciprocal w, then colour: the D3DFVF_XYZRHW | D3DFVF_DIFFUSE layout
    // MakeMesh is given for these.
    float x, y, z, rhw;
    D3DCOLOR colour;
};

// The vertex colour reaches the target directly, overlapping quads all draw whatever their depth,
// and either winding draws.
void DrawUnlitBothSides(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

TEST_F(DeviceTest, DrawSubsetDrawsOnlyThatAttributesFacesBeforeAndAfterSorting)
{
    DrawUnlitBothSides(device.Get());
    // Left half red (attribute 1), right half green (attribute 0): two quads of two faces.
    const float w = float(d3d9test::kWidth), h = float(d3d9test::kHeight), half = w / 2;
    const std::vector<ScreenVertex> vertices = {
        {-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000}, {half - 0.5f, -0.5f, 0.5f, 1, 0xFFFF0000},
        {-0.5f, h - 0.5f, 0.5f, 1, 0xFFFF0000}, {half - 0.5f, h - 0.5f, 0.5f, 1, 0xFFFF0000},
        {half - 0.5f, -0.5f, 0.5f, 1, 0xFF00FF00}, {w - 0.5f, -0.5f, 0.5f, 1, 0xFF00FF00},
        {half - 0.5f, h - 0.5f, 0.5f, 1, 0xFF00FF00}, {w - 0.5f, h - 0.5f, 0.5f, 1, 0xFF00FF00},
    };
    // Faces alternate halves: faces 0 and 2 cover the left quad with attribute 1, faces 1 and 3
    // the right with attribute 0.
    ComPtr<ID3DXMesh> mesh = MakeMesh(device.Get(), vertices, {0, 1, 2, 4, 5, 6, 1, 3, 2, 5, 7, 6}, {1, 0, 1, 0},
                                      D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_TRUE(mesh);

    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "attribute table" : "attribute buffer");
        if (sorted) {
            // Sorting reorders faces to 1, 3, 0, 2, so the second pass draws subset 1 from the
            // attribute table rather than by scanning the buffer.
            ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        ASSERT_EQ(mesh->DrawSubset(1), D3D_OK);
        device->EndScene();
        const d3d9gl::Image image = ReadBack();
        // One pixel in each half: the left must be red and the right still the clear colour.
        EXPECT_TRUE(d3d9test::Near(image.At(8, 24), 0xFFFF0000, 2)) << d3d9test::Hex(image.At(8, 24));
        EXPECT_TRUE(d3d9test::Near(image.At(56, 24), 0xFF000000, 2)) << d3d9test::Hex(image.At(56, 24));
    }
}

// Three full-screen quads drawn without depth: the colour left is that of the subset's last
// face in face order. Attributes written through the buffer are drawn from once it is
// unlocked, and a sorted mesh draws from its table.
TEST_F(DeviceTest, DrawSubsetKeepsFaceOrderAndFollowsAttributeWrites)
{
    DrawUnlitBothSides(device.Get());
    const float w = float(d3d9test::kWidth), h = float(d3d9test::kHeight);
    std::vector<ScreenVertex> vertices;
    std::vector<WORD> indices;
    for (D3DCOLOR colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        // Each quad's four vertices start at the current vertex count, so its indices stay valid
        // as quads are appended.
        const WORD at = WORD(vertices.size());
        for (auto [x, y] : {std::pair{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {-0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}})
            vertices.push_back({x, y, 0.5f, 1, colour});
        for (WORD k : {0, 1, 2, 1, 3, 2}) indices.push_back(WORD(at + k));
    }
    // Faces 0-1 are red, 2-3 green, 4-5 blue; the attributes put red and blue in subset 1 and
    // green in subset 0.
    ComPtr<ID3DXMesh> mesh = MakeMesh(device.Get(), vertices, indices, {1, 1, 0, 0, 1, 1}, D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    ASSERT_TRUE(mesh);
    auto drawn = [&](DWORD subset) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        EXPECT_EQ(mesh->DrawSubset(subset), D3D_OK);
        device->EndScene();
        // The sampled pixel is covered by every quad.
        return ReadBack().At(32, 24);
    };
    auto rewrite = [&](std::vector<DWORD> attributes) {
        DWORD* data = nullptr;
        ASSERT_EQ(mesh->LockAttributeBuffer(0, &data), D3D_OK);
        std::copy(attributes.begin(), attributes.end(), data);
        ASSERT_EQ(mesh->UnlockAttributeBuffer(), D3D_OK);
    };
    struct Step {
        const char* name;
        // An empty list leaves the attribute buffer as it is, so later steps see earlier writes.
        std::vector<DWORD> attributes;  // written before drawing; empty: unchanged
        bool sort;
        DWORD subset;
        D3DCOLOR colour;
    };
    // In the sorted step, red then blue share subset 3 around green's subset 0; blue still ending
    // on top shows sorting keeps face order within a subset.
    const Step steps[] = {
        {"red then blue in subset 1", {}, false, 1, 0xFF0000FF},
        {"green alone in subset 0", {}, false, 0, 0xFF00FF00},
        {"a subset without faces", {}, false, 7, 0xFF000000},
        {"blue moved to subset 2", {1, 1, 0, 0, 2, 2}, false, 1, 0xFFFF0000},
        {"subset 2 after the write", {}, false, 2, 0xFF0000FF},
        {"green and blue in subset 3", {1, 1, 3, 3, 3, 3}, false, 3, 0xFF0000FF},
        {"red then blue in subset 3, after sorting", {3, 3, 0, 0, 3, 3}, true, 3, 0xFF0000FF},
        {"the sorted table's other subset", {}, false, 0, 0xFF00FF00},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Attributes are written before any sort, so the table is built from them.
        if (!step.attributes.empty()) rewrite(step.attributes);
        if (step.sort) {
            ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), D3D_OK);
        }
        const D3DCOLOR got = drawn(step.subset);
        EXPECT_TRUE(d3d9test::Near(got, step.colour, 2)) << d3d9test::Hex(got);
    }
}

// Each vertex's representative is the lowest-numbered vertex at exactly its position (NaN
// matching nothing, -0 matching 0), found by the sort whatever NaNs a damaged file holds.
TEST(MeshTopology, SamePositionRepsMatchesAPairwiseSearchWithNaNs)
{
    const float nan = std::nanf("");
    struct Case {
        const char* name;
        std::vector<D3DXVECTOR3> positions;
    };
    std::vector<D3DXVECTOR3> many;
    // Every third point has NaN x, odd others have NaN y, and the rest are (i % 7, 1, -0): point
    // 16 is (2, 1, -0), so its representative is point 2.
    for (int i = 0; i < 200; ++i)
        many.push_back(i % 3 == 0 ? D3DXVECTOR3(nan, float(i % 5), 0) : D3DXVECTOR3(float(i % 7), i % 2 ? nan : 1.0f, -0.0f));
    const Case cases[] = {
        {"no NaN, signed zero", {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {-0.0f, 0, -0.0f}}},
        {"a NaN between equal points", {{1, 0, 0}, {nan, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"NaN in each coordinate", {{nan, 1, 1}, {1, nan, 1}, {1, 1, nan}, {nan, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"many NaNs among repeats", many},
    };
    for (const Case& c : cases) {
        // One representative per vertex, checked against the pairwise search below.
        const std::vector<DWORD> reps = d3dx_mesh::SamePositionReps(c.positions);
        ASSERT_EQ(reps.size(), c.positions.size()) << c.name;
        for (size_t v = 0; v < c.positions.size(); ++v) {
            DWORD expected = DWORD(v);
            for (size_t u = 0; u < v; ++u) {
                const D3DXVECTOR3 &a = c.positions[u], &b = c.positions[v];
                if (a.x == b.x && a.y == b.y && a.z == b.z) {
                    expected = DWORD(u);
                    break;
                }
            }
            EXPECT_EQ(reps[v], expected) << c.name << " vertex " << v;
        }
    }
}

TEST_F(XMesh, DamagedHostileOrOversizedFilesFailCleanly)
{
    // A few cuts through the whole call; every byte is cut in the reader's own test.
    const std::vector<BYTE> cube = ReadFixture("cube.x");
    // 16 is the header's length, so the third cut holds the header and nothing else.
    for (size_t cut : {size_t(0), size_t(15), size_t(16), cube.size() / 2, cube.size() - 3}) {
        const std::vector<BYTE> part(cube.begin(), cube.begin() + std::ptrdiff_t(cut));
        EXPECT_TRUE(FAILED(Load(part))) << cut;
        EXPECT_FALSE(mesh) << cut;
    }
    // A well-formed header whose format field names neither the text nor the binary encoding.
    const std::vector<BYTE> notX = {'x', 'o', 'f', ' ', '0', '3', '0', '3', 'p', 'n', 'g', ' ', '0', '0', '3', '2'};
    EXPECT_TRUE(FAILED(Load(notX)));
    EXPECT_FALSE(mesh);
    // No device: the call is refused with D3DERR_INVALIDCALL before reading the file.
    EXPECT_EQ(D3DXLoadMeshFromXInMemory(cube.data(), DWORD(cube.size()), 0, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, mesh.ReleaseAndGetAddressOf()),
              D3DERR_INVALIDCALL);

    // A file of a few bytes that states four billion vertices: the parser would reserve
    // them all before reading one.
    const std::string hostile = "xof 0303txt 0032\nMesh {\n4294967295;\n0;0;0;;\n1;\n3;0,0,0;;\n}\n";
    // The stated count far exceeds what the remaining bytes could hold, so the load must fail
    // rather than allocate for it.
    EXPECT_TRUE(FAILED(Load(std::vector<BYTE>(hostile.begin(), hostile.end()))));
    EXPECT_FALSE(mesh);

    // 65538 vertices need 32-bit indices: refused without D3DXMESH_32BIT.
    std::string big = "xof 0303txt 0032\nMesh {\n65538;\n";
    for (int i = 0; i < 65538; ++i) {
        // Vertex i sits at (i % 7, i / 7, 0); entries end with "," and the last with ";;".
        big += std::to_string(i % 7) + ";" + std::to_string(i / 7) + ";0;" + (i == 65537 ? ";\n" : ",\n");
    }
    // 21846 faces of three consecutive vertices use all 65538 of them.
    big += "21846;\n";
    for (int f = 0; f < 21846; ++f) {
        big += "3;" + std::to_string(3 * f) + "," + std::to_string(3 * f + 1) + "," + std::to_string(3 * f + 2) +
               (f == 21845 ? ";;\n" : ";,\n");
    }
    big += "}\n";
    const std::vector<BYTE> bigBytes(big.begin(), big.end());
    // Without D3DXMESH_32BIT the load must fail, as the vertex numbers exceed what 16 bits hold.
    EXPECT_TRUE(FAILED(Load(bigBytes, D3DXMESH_MANAGED)));
    ASSERT_EQ(Load(bigBytes, D3DXMESH_MANAGED | D3DXMESH_32BIT), D3D_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 21846u);
    ComPtr<IDirect3DIndexBuffer9> indices;
    mesh->GetIndexBuffer(indices.ReleaseAndGetAddressOf());
    D3DINDEXBUFFER_DESC desc;
    indices->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX32);
    // The last face names vertices whose numbers do not fit 16 bits.
    void* data = nullptr;
    ASSERT_EQ(mesh->LockIndexBuffer(D3DLOCK_READONLY, &data), D3D_OK);
    // The last face, f = 21845, names vertices 3f to 3f + 2: 65535, 65536 and 65537.
    const auto* last = static_cast<const std::uint32_t*>(data) + 3 * 21845;
    EXPECT_EQ(std::vector<std::uint32_t>(last, last + 3), (std::vector<std::uint32_t>{65535, 65536, 65537}));
    mesh->UnlockIndexBuffer();
}

TEST_F(XMesh, FilesAreNamedByStoredWindowsPaths)
{
    const std::string folder = std::string(MORVELIN_FIXTURES_DIR) + "/meshes";
    // An absolute Windows path with another drive and folders and an upper-case name; the load is
    // expected to find cube.x in the project folder from it.
    const std::u16string stored = Utf8ToUtf16("C:\\Shows\\Meshes\\CUBE.X");
    win32::SetProjectFolder(folder);
    const HRESULT hr = D3DXLoadMeshFromXW(stored.c_str(), D3DXMESH_MANAGED, device.Get(), nullptr, nullptr, nullptr,
                                          nullptr, mesh.ReleaseAndGetAddressOf());
    // Reset before asserting, so a failed ASSERT cannot leave the project folder set for later
    // tests.
    win32::SetProjectFolder({});
    ASSERT_EQ(hr, D3D_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 12u);
    // A name with no file must fail and leave the mesh null.
    EXPECT_TRUE(FAILED(D3DXLoadMeshFromXW(u"missing.x", D3DXMESH_MANAGED, device.Get(), nullptr, nullptr, nullptr,
                                          nullptr, mesh.ReleaseAndGetAddressOf())));
    EXPECT_FALSE(mesh);
}

}  // namespace
