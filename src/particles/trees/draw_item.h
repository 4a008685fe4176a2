#pragma once
// The draw unit of both particle trees: one vertex buffer and one index buffer drawn with one
// effect technique over all its passes. A tree's runtime object keeps a vector of them, sized
// every frame to what the tree asks for; each drawing node fills its items and draws them in
// the same order.
#include <cstdint>

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"
#include "player/render/mesh_indices.h"
#include "player/render/mesh_vertex_buffer.h"
#include "player/render/transform_node.h"
#include "player/render/vertex_formats.h"

// Quad-layout vertex: position, colour and two equal or separate texture coordinate pairs.
struct PtclQuadVertex {
    static constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;
    float x, y, z;
    D3DCOLOR colour;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(PtclQuadVertex) == 32 && PtclQuadVertex::kFvf == 0x242);

// Writes indices into a locked index buffer of either width and moves on.
struct PtclIndexCursor {
    void* data = nullptr;
    bool wide = false;

    void Put(std::uint32_t index)
    {
        if (wide) {
            *static_cast<std::uint32_t*>(data) = index;
            data = static_cast<std::uint32_t*>(data) + 1;
        } else {
            *static_cast<std::uint16_t*>(data) = static_cast<std::uint16_t>(index);
            data = static_cast<std::uint16_t*>(data) + 1;
        }
    }
};

class PtclDrawItem {
public:
    // One item never holds more than this: a frame whose particles would need more draws the
    // ones that fit and leaves the rest out.
    static constexpr std::uint64_t kMaxQuads = 65536;
    static constexpr std::uint64_t kMaxVertices = 4 * kMaxQuads;
    static constexpr std::uint64_t kMaxTriangles = 2 * kMaxVertices;

    PtclDrawItem() = default;
    // Shares both buffers and copies the frame.
    PtclDrawItem(const PtclDrawItem& other);
    PtclDrawItem& operator=(const PtclDrawItem& other);

    // How many particles of verticesEach vertices fit one item.
    static std::uint64_t ParticlesThatFit(std::uint64_t particles, std::uint64_t verticesEach);

    // n quads in the quad layout with their six indices each; the caller sets the triangle
    // count. 0 quads, or more than an item holds, leave no buffers.
    void Allocate(int quads);
    // Quads for this many particles, at most an item's worth: the buffers are made again when
    // the count changed, and the triangle count follows. Returns the quads to fill.
    int PrepareQuads(std::uint64_t particles);
    // For kinds that fill their own indices: the index buffer is made again when the
    // triangles outgrow it (or the vertices need wider indices), the vertex buffer when the
    // vertices outgrow it. Counts beyond an item's size leave the item empty.
    void Resize(int vertexCount, int triangleCount);
    // The same in the position-colour-texture layout.
    void SetCounts(int vertexCount, int triangleCount);
    void CreateVertexBuffer(int vertexCount);

    // The locked index buffer, or a cursor without data.
    PtclIndexCursor LockIndices();
    void UnlockIndices() { indices.Unlock(); }

    // Every pass of the technique; with wrap, stages 0 and 1 address by WRAP from the first
    // pass on (left so afterwards). An item without buffers or triangles makes no device call.
    void Draw(ID3DXEffect* effect, const char* technique, bool wrap);
    // The position-colour-texture layout, without the wrap option.
    void DrawWithTechnique(ID3DXEffect* effect, const char* technique);

    TransformNode frame;
    MeshVertexBuffer vertices;
    D3DPRIMITIVETYPE primitiveType = D3DPT_TRIANGLESTRIP;
    int start = 0;
    MeshIndices indices;
    // Triangles the index buffer was last made or asked for.
    int indexCapacity = 0;
    int triangleCount = 0;

private:
    void Grow(int vertexCount, int triangleCount, UINT stride, DWORD fvf);
    void Empty();
    void DrawPasses(ID3DXEffect* effect, const char* technique, bool wrap, DWORD fvf, UINT stride);
};
