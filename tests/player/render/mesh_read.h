/*
 * Reads back what mesh records wrote into their Direct3D 9 index and vertex buffers, so tests can
 * compare it with expected values. Each reader takes the byte size from the buffer's description,
 * locks the whole buffer read-only, copies it into a vector and unlocks. A missing buffer or a
 * failed description gives an empty vector, and a failed lock is reported as a test failure.
 */
#pragma once
// Reading back what the mesh records wrote into their buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "player/render/mesh_indices.h"
#include "player/render/mesh_vertex_buffer.h"

namespace rendertest {

inline std::vector<std::uint32_t> ReadIndices(const MeshIndices& indices)
{
    std::vector<std::uint32_t> out;
    D3DINDEXBUFFER_DESC desc;
    if (!indices.buffer || FAILED(indices.buffer->GetDesc(&desc))) return out;
    void* data = nullptr;
    EXPECT_EQ(indices.buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    if (!data) return out;
    if (desc.Format == D3DFMT_INDEX32) {
        const auto* p = static_cast<const std::uint32_t*>(data);
        // Four bytes per 32-bit index, two for any other format: a 12-byte INDEX32 buffer gives 3
        // indices.
        out.assign(p, p + desc.Size / 4);
    } else {
        const auto* p = static_cast<const std::uint16_t*>(data);
        out.assign(p, p + desc.Size / 2);
    }
    indices.buffer->Unlock();
    return out;
}

template <class V>
std::vector<V> ReadVertices(const MeshVertexBuffer& vertices)
{
    std::vector<V> out;
    D3DVERTEXBUFFER_DESC desc;
    if (!vertices.buffer || FAILED(vertices.buffer->GetDesc(&desc))) return out;
    void* data = nullptr;
    EXPECT_EQ(vertices.buffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    if (!data) return out;
    // Trailing bytes too few for a whole V are dropped.
    out.resize(desc.Size / sizeof(V));
    std::memcpy(out.data(), data, out.size() * sizeof(V));
    vertices.buffer->Unlock();
    return out;
}

// Every byte of a vertex buffer.
inline std::vector<std::uint8_t> ReadBytes(const MeshVertexBuffer& vertices)
{
    return ReadVertices<std::uint8_t>(vertices);
}

inline ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    // Release returns the count after its own decrement, which equals the count before the AddRef.
    return object->Release();
}

}  // namespace rendertest
