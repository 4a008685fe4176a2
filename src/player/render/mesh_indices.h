#pragma once
// The index buffer of an indexed mesh record: write-only in the managed pool, 16-bit
// indices while they reach every vertex, 32-bit beyond 65536 vertices.
#include <cstdint>

#include "platform/d3d9/d3d9.h"

struct MeshIndices {
    // The narrowest index format that reaches vertexCount vertices.
    static D3DFORMAT FormatFor(UINT64 vertexCount);

    // Releases the old buffer and creates one of count indices for vertexCount vertices;
    // no buffer for a count of 0, a size beyond what a buffer can hold, or no device.
    void Create(UINT64 count, UINT64 vertexCount);
    void Release();

    // Locks, writes indexAt(i) for every index, unlocks; nothing when the lock fails.
    template <class IndexAt>
    void Fill(IndexAt indexAt)
    {
        void* data = Lock();
        if (!data) return;
        if (format == D3DFMT_INDEX32) {
            auto* out = static_cast<std::uint32_t*>(data);
            for (UINT i = 0; i < count; ++i) out[i] = std::uint32_t(indexAt(i));
        } else {
            auto* out = static_cast<std::uint16_t*>(data);
            for (UINT i = 0; i < count; ++i) out[i] = std::uint16_t(indexAt(i));
        }
        Unlock();
    }
    void* Lock();
    void Unlock();

    ComPtr<IDirect3DIndexBuffer9> buffer;
    // Triangles drawn through the indices.
    UINT primitiveCount = 0;
    void* locked = nullptr;
    D3DFORMAT format = D3DFMT_INDEX16;
    // Indices the buffer holds.
    UINT count = 0;
};
