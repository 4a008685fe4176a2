/*
 * Creates fixed-layout quad and mesh vertex buffers and locks them for writing. It records the
 * locked size and layout so that Locked can check later access against them. Create, LockBytes and
 * Release each unlock first, so a buffer is never locked twice.
 */
#include "player/render/mesh_vertex_buffer.h"

#include <limits>

#include "player/render/render_device.h"
#include "player/render/vertex_formats.h"

void MeshVertexBuffer::CreateScreenQuad() { Create(4, sizeof(ScreenVertex), ScreenVertex::kFvf); }

void MeshVertexBuffer::CreateTexturedScreenQuad()
{
    Create(4, sizeof(TexturedScreenVertex), TexturedScreenVertex::kFvf);
}

void MeshVertexBuffer::CreateColoredQuad() { Create(4, sizeof(ColoredVertex), ColoredVertex::kFvf); }

void MeshVertexBuffer::CreateTex1(int n) { Create(n, sizeof(PositionUVVertex), PositionUVVertex::kFvf); }

void MeshVertexBuffer::Create(int n, UINT stride, DWORD fvf)
{
    Release();
    count = n > 0 ? UINT(n) : 0;
    IDirect3DDevice9* device = GetRenderDevice();
    // The division guards the product: with stride 20, at most 214748364 vertices pass before
    // count x stride would wrap.
    if (!device || count == 0 || count > std::numeric_limits<UINT>::max() / stride) return;
    device->CreateVertexBuffer(count * stride, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED,
                               buffer.ReleaseAndGetAddressOf(), nullptr);
}

void* MeshVertexBuffer::LockBytes(UINT64 bytes, DWORD fvf)
{
    Unlock();
    D3DVERTEXBUFFER_DESC desc;
    // A buffer smaller than the request is refused before any lock.
    if (!buffer || FAILED(buffer->GetDesc(&desc)) || desc.Size < bytes) return nullptr;
    // Vertices of another layout would put colours over positions and texture coordinates.
    if (fvf != 0 && desc.FVF != 0 && desc.FVF != fvf) return nullptr;
    if (FAILED(buffer->Lock(0, 0, &locked, 0))) locked = nullptr;
    // The whole buffer's size and layout are recorded, not the request, so Locked checks against
    // what the buffer holds.
    lockedBytes = locked ? desc.Size : 0;
    lockedFvf = locked ? desc.FVF : 0;
    return locked;
}

void MeshVertexBuffer::Unlock()
{
    if (locked) buffer->Unlock();
    locked = nullptr;
    lockedBytes = 0;
    lockedFvf = 0;
}

void MeshVertexBuffer::Release()
{
    Unlock();
    buffer.Reset();
}
