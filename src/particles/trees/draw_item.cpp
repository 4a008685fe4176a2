/*
 * Manages the buffers behind one indexed triangle-list draw: Allocate and PrepareQuads build fixed
 * quad indices, Resize and SetCounts size buffers whose indices the caller writes through
 * LockIndices, and DrawPasses issues the draw over every technique pass. Copies share the buffers
 * but no lock, and the counts the sizing calls set are what DrawPasses checks before it touches
 * the device.
 */
#include "particles/trees/draw_item.h"

#include "player/render/render_context.h"
#include "player/render/render_device.h"

namespace {

// The FVF the buffer was made with, 0 without a buffer.
DWORD LayoutOf(const MeshVertexBuffer& vertices)
{
    D3DVERTEXBUFFER_DESC desc{};
    if (!vertices.buffer || FAILED(vertices.buffer->GetDesc(&desc))) return 0;
    return desc.FVF;
}

}  // namespace

PtclDrawItem::PtclDrawItem(const PtclDrawItem& other)
    : vertices(other.vertices), primitiveType(other.primitiveType), start(other.start), indices(other.indices),
      indexCapacity(other.indexCapacity), triangleCount(other.triangleCount)
{
    // The copy shares the buffers but starts unlocked, so only the item that took a lock releases
    // it.
    frame.CopyNodeFrom(other.frame);
    // A lock belongs to the item that took it.
    vertices.locked = nullptr;
    vertices.lockedBytes = 0;
    vertices.lockedFvf = 0;
    indices.locked = nullptr;
}

PtclDrawItem& PtclDrawItem::operator=(const PtclDrawItem& other)
{
    if (this == &other) return *this;
    // Own buffers are let go first; the lock fields are not copied from other.
    vertices.Release();
    indices.Release();
    frame.CopyNodeFrom(other.frame);
    vertices.buffer = other.vertices.buffer;
    vertices.count = other.vertices.count;
    primitiveType = other.primitiveType;
    start = other.start;
    indices.buffer = other.indices.buffer;
    indices.format = other.indices.format;
    indices.count = other.indices.count;
    indices.primitiveCount = other.indices.primitiveCount;
    indexCapacity = other.indexCapacity;
    triangleCount = other.triangleCount;
    return *this;
}

std::uint64_t PtclDrawItem::ParticlesThatFit(std::uint64_t particles, std::uint64_t verticesEach)
{
    if (verticesEach == 0) return particles;
    // Example: 4 vertices each allows at most 65536 particles; 0 vertices each means any number
    // fits.
    const std::uint64_t most = kMaxVertices / verticesEach;
    return particles < most ? particles : most;
}

void PtclDrawItem::Empty()
{
    vertices.Release();
    vertices.count = 0;
    indices.Release();
    indexCapacity = 0;
    triangleCount = 0;
    start = 0;
}

void PtclDrawItem::Allocate(int quads)
{
    if (quads <= 0 || std::uint64_t(quads) > kMaxQuads) {
        Empty();
        return;
    }
    const UINT n = UINT(quads);
    vertices.Create(int(4 * n), sizeof(PtclQuadVertex), PtclQuadVertex::kFvf);
    primitiveType = D3DPT_TRIANGLELIST;
    start = 0;
    indexCapacity = int(2 * n);
    indices.Create(6 * UINT64(n), 4 * UINT64(n));
    indices.Fill([](UINT i) {
        // Two triangles per quad share the edge of corners 1 and 2; index i belongs to quad i/6,
        // e.g. i 7 gives 4 + kCorner[1] = 5.
        static constexpr UINT kCorner[6] = {0, 1, 2, 2, 1, 3};
        return 4 * (i / 6) + kCorner[i % 6];
    });
}

int PtclDrawItem::PrepareQuads(std::uint64_t particles)
{
    const int quads = static_cast<int>(ParticlesThatFit(particles, 4));
    // Any change of quad count rebuilds, shrinking too, since the triangle count has to stay two
    // per quad.
    if (indexCapacity < 2 * quads || triangleCount != 2 * quads) {
        vertices.Release();
        Allocate(quads);
    }
    triangleCount = 2 * quads;
    return quads;
}

void PtclDrawItem::Grow(int vertexCount, int triangles, UINT stride, DWORD fvf)
{
    if (vertexCount < 0 || triangles < 0 || std::uint64_t(vertexCount) > kMaxVertices ||
        std::uint64_t(triangles) > kMaxTriangles) {
        Empty();
        return;
    }
    const int previous = indexCapacity;
    // indexCapacity becomes the asked count even when it shrinks, so growth is measured against
    // the last request: 100, then 50, then 80 triangles makes the index buffer again at 80.
    indexCapacity = triangles;
    // Indices made for fewer vertices may be too narrow for the new ones.
    const bool narrow = indices.buffer && indices.format != MeshIndices::FormatFor(UINT64(vertexCount));
    if (triangles > previous || narrow || (!indices.buffer && triangles > 0))
        indices.Create(3 * UINT64(triangles), UINT64(vertexCount));
    // A large enough buffer of the same layout is kept and only its used count lowered.
    if (!vertices.buffer || LayoutOf(vertices) != fvf || vertices.count < UINT(vertexCount))
        vertices.Create(vertexCount, stride, fvf);
    else
        vertices.count = UINT(vertexCount);
    primitiveType = D3DPT_TRIANGLELIST;
    start = 0;
    triangleCount = triangles;
}

void PtclDrawItem::Resize(int vertexCount, int triangles)
{
    Grow(vertexCount, triangles, sizeof(PtclQuadVertex), PtclQuadVertex::kFvf);
}

void PtclDrawItem::SetCounts(int vertexCount, int triangles)
{
    Grow(vertexCount, triangles, sizeof(DX_V::PCT), DX_V::PCT::kFvf);
}

void PtclDrawItem::CreateVertexBuffer(int vertexCount)
{
    // Counts out of range are replaced by 0.
    if (vertexCount < 0 || std::uint64_t(vertexCount) > kMaxVertices) vertexCount = 0;
    vertices.Create(vertexCount, sizeof(PtclQuadVertex), PtclQuadVertex::kFvf);
}

PtclIndexCursor PtclDrawItem::LockIndices()
{
    PtclIndexCursor cursor;
    cursor.data = indices.Lock();
    cursor.wide = indices.format == D3DFMT_INDEX32;
    return cursor;
}

void PtclDrawItem::Draw(ID3DXEffect* effect, const char* technique, bool wrap)
{
    DrawPasses(effect, technique, wrap, PtclQuadVertex::kFvf, sizeof(PtclQuadVertex));
}

void PtclDrawItem::DrawWithTechnique(ID3DXEffect* effect, const char* technique)
{
    DrawPasses(effect, technique, false, DX_V::PCT::kFvf, sizeof(DX_V::PCT));
}

void PtclDrawItem::DrawPasses(ID3DXEffect* effect, const char* technique, bool wrap, DWORD fvf, UINT stride)
{
    IDirect3DDevice9* device = GetRenderDevice();
    // Triangles beyond what the index buffer holds, or an item missing either buffer, draw
    // nothing.
    const UINT64 indexed = UINT64(indices.count) / 3;
    if (!device || !effect || !vertices.buffer || !indices.buffer || vertices.count == 0 || triangleCount <= 0 ||
        UINT64(triangleCount) > indexed)
        return;
    // Writes made under a lock are released before the device reads the buffers.
    vertices.Unlock();
    indices.Unlock();
    // Without a thread render context the device keeps whatever view, projection and world it had.
    if (const RenderContext* context = GetThreadRenderContext()) {
        device->SetTransform(D3DTS_VIEW, &context->view);
        device->SetTransform(D3DTS_PROJECTION, &context->projection);
        context->SetWorldTransform(frame.world);
    }
    effect->SetTechnique(technique);
    UINT passes = 0;
    if (FAILED(effect->Begin(&passes, 0))) return;
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        if (wrap) {
            // Set after BeginPass, so these sampler states override what the pass itself set.
            for (DWORD stage : {0u, 1u}) {
                device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
                device->SetSamplerState(stage, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
            }
        }
        device->SetIndices(indices.buffer.Get());
        device->SetFVF(fvf);
        device->SetStreamSource(0, vertices.buffer.Get(), 0, stride);
        // start is the first index read and triangleCount the primitives drawn from it.
        device->DrawIndexedPrimitive(primitiveType, 0, 0, vertices.count, UINT(start), UINT(triangleCount));
        effect->EndPass();
    }
    effect->End();
}
