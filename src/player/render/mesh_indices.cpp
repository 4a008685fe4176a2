/*
 * Creates, locks and releases an index buffer whose format follows the vertex count. Lock and
 * Release both unlock first, so at most one lock is open.
 */
#include "player/render/mesh_indices.h"

#include "player/render/render_device.h"

D3DFORMAT MeshIndices::FormatFor(UINT64 vertexCount)
{
    // Exactly 65536 vertices still fit 16-bit indices, 0 to 65535.
    return vertexCount > 0x10000 ? D3DFMT_INDEX32 : D3DFMT_INDEX16;
}

void MeshIndices::Create(UINT64 n, UINT64 vertexCount)
{
    Release();
    format = FormatFor(vertexCount);
    const UINT64 bytes = n * (format == D3DFMT_INDEX32 ? 4 : 2);
    IDirect3DDevice9* device = GetRenderDevice();
    // Example: 2^31 indices of 4 bytes need 2^33 bytes, past a UINT size, so no buffer is made and
    // count stays 0 from Release.
    if (!device || n == 0 || bytes > 0xFFFFFFFFu) return;
    if (SUCCEEDED(device->CreateIndexBuffer(UINT(bytes), D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED,
                                            buffer.ReleaseAndGetAddressOf(), nullptr))) {
        count = UINT(n);
    }
}

void MeshIndices::Release()
{
    Unlock();
    buffer.Reset();
    count = 0;
}

void* MeshIndices::Lock()
{
    Unlock();
    if (buffer && FAILED(buffer->Lock(0, 0, &locked, 0))) locked = nullptr;
    return locked;
}

void MeshIndices::Unlock()
{
    if (locked) buffer->Unlock();
    locked = nullptr;
}
