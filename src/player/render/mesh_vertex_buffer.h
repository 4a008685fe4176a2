#pragma once
// A vertex buffer of a quad or mesh record, write-only in the managed pool so that it
// survives a device reset, with its vertex count and the pointer while it is locked.
#include "platform/d3d9/d3d9.h"

struct MeshVertexBuffer {
    // Each releases the old buffer first, sets the vertex count and creates the buffer; a
    // failed creation leaves none.
    void CreateScreenQuad();
    void CreateTexturedScreenQuad();
    void CreateColoredQuad();
    void CreateTex1(int count);
    // count vertices of stride bytes; a count that is not positive, or a size beyond what a
    // buffer can hold, makes no buffer.
    void Create(int count, UINT stride, DWORD fvf);

    // The locked vertices as V, or null without a buffer, when the buffer was made for
    // another vertex layout, when it holds fewer than needed vertices of that layout, or
    // when the lock fails.
    template <class V>
    V* Lock(UINT needed)
    {
        return static_cast<V*>(LockBytes(UINT64(needed) * sizeof(V), V::kFvf));
    }
    // bytes at least; fvf 0 (or a buffer made without one) takes any layout.
    void* LockBytes(UINT64 bytes, DWORD fvf = 0);
    // The vertices locked by an earlier Lock as V, or null when none are locked, they are of
    // another layout, or the buffer holds fewer than needed of them.
    template <class V>
    V* Locked(UINT needed) const
    {
        const bool layout = lockedFvf == 0 || lockedFvf == V::kFvf;
        return locked && layout && lockedBytes >= UINT64(needed) * sizeof(V) ? static_cast<V*>(locked) : nullptr;
    }
    void Unlock();
    void Release();

    ComPtr<IDirect3DVertexBuffer9> buffer;
    void* locked = nullptr;
    UINT64 lockedBytes = 0;
    DWORD lockedFvf = 0;
    UINT count = 0;
};
