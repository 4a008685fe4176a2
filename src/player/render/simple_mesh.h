#pragma once
// Mesh records on a transform node: a vertex buffer with a primitive type and count for
// non-indexed drawing, and the indexed records with their index buffer.
#include <climits>

#include "player/render/mesh_indices.h"
#include "player/render/mesh_vertex_buffer.h"
#include "player/render/transform_node.h"

class SimpleMesh : public TransformNode {
public:
    MeshVertexBuffer vertices;
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
    // Primitives of non-indexed drawing.
    UINT primitiveCount = 0;
};

// A simple mesh of V vertices (V::kFvf).
template <class V>
class DS_SimpleMesh : public SimpleMesh {
public:
    void CreateVertexBuffer(int count) { vertices.Create(count, sizeof(V), V::kFvf); }
};

// A mesh drawn through its index buffer, whatever its vertex layout: what the compositor's
// indexed draw services take.
class IndexedMesh : public SimpleMesh {
public:
    MeshIndices indices;
};

template <class V>
class DS_IndexedMesh : public IndexedMesh {
public:
    void CreateVertexBuffer(int count) { vertices.Create(count, sizeof(V), V::kFvf); }

    // A triangle list of vertexCount vertices and indexCount / 3 indexed triangles.
    void CreateBuffers(int vertexCount, int indexCount)
    {
        this->CreateVertexBuffer(vertexCount);
        this->primitiveType = D3DPT_TRIANGLELIST;
        this->primitiveCount = 0;
        const int n = indexCount > 0 ? indexCount : 0;
        indices.primitiveCount = UINT(n / 3);
        // Indices into vertices that could not be made would only hold memory.
        if (vertexCount > 0 && !this->vertices.buffer) {
            indices.Release();
            indices.primitiveCount = 0;
            return;
        }
        indices.Create(UINT(n), vertexCount > 0 ? UINT(vertexCount) : 0);
    }

    // Four vertices per quad in strip order, two triangles each: 4q, 4q + 1, 4q + 2,
    // 4q + 2, 4q + 1, 4q + 3. A count no buffer could hold makes no buffers.
    void CreateQuads(int quads)
    {
        const int q = quads > 0 && quads <= INT_MAX / 6 ? quads : 0;
        CreateBuffers(4 * q, 6 * q);
        if (q < 1) return;
        indices.Fill([](UINT i) {
            static constexpr UINT kCorner[6] = {0, 1, 2, 2, 1, 3};
            return 4 * (i / 6) + kCorner[i % 6];
        });
    }
};
