/*
 * Lends a draw item's vertex and index buffers to straight-skeleton stripe mesh builders for as
 * long as a StripeItemWriter lives, then writes what they built back into the item. The
 * constructor checks the item's layout and moves the buffer references into two holders. Each Add
 * lets an offsetter's builder append after what earlier Adds wrote, advancing the shared triangle
 * and vertex counters. The destructor hands back whatever buffers the holders end with. HolderOf
 * finds the shared holder of a particle in a list.
 */
#include "particles/trees/stripe_item.h"

namespace {

bool UsableForStripes(const PtclDrawItem& item)
{
    D3DVERTEXBUFFER_DESC desc{};
    // Both buffers must exist with 16-bit indices, and the vertices must use the stripe vertex
    // format; a failing GetDesc also makes the item unusable.
    if (!item.vertices.buffer || !item.indices.buffer || item.indices.format != D3DFMT_INDEX16) return false;
    return SUCCEEDED(item.vertices.buffer->GetDesc(&desc)) && desc.FVF == kStripeVertexFvf;
}

}  // namespace

StripeItemWriter::StripeItemWriter(PtclDrawItem& item) : item_(item)
{
    if (!UsableForStripes(item_)) {
        item_.vertices.Release();
        item_.indices.Release();
        item_.indexCapacity = 0;
        // Replacing the buffers gives the builders buffers of the right layout to grow from.
        item_.Resize(1, 1);
    }
    item_.triangleCount = 0;
    D3DVERTEXBUFFER_DESC vertexDesc{};
    D3DINDEXBUFFER_DESC indexDesc{};
    if (item_.vertices.buffer && SUCCEEDED(item_.vertices.buffer->GetDesc(&vertexDesc)))
        vertexHolder_.capacity = vertexDesc.Size / sizeof(StripeVertex);
    if (item_.indices.buffer && SUCCEEDED(item_.indices.buffer->GetDesc(&indexDesc)))
        indexHolder_.capacity = indexDesc.Size / (3 * sizeof(std::uint16_t));
    // The holders own the references while the builders may replace the buffers.
    vertexHolder_.buffer = item_.vertices.buffer.Detach();
    indexHolder_.buffer = item_.indices.buffer.Detach();
}

StripeItemWriter::~StripeItemWriter()
{
    item_.vertices.buffer = ComPtr<IDirect3DVertexBuffer9>::Attach(vertexHolder_.buffer);
    item_.indices.buffer = ComPtr<IDirect3DIndexBuffer9>::Attach(indexHolder_.buffer);
    // The counts cover the whole capacity, while triangleCount limits the draw to what the
    // builders wrote.
    item_.vertices.count = vertexHolder_.buffer ? vertexHolder_.capacity : 0;
    item_.indices.format = D3DFMT_INDEX16;
    item_.indices.count = indexHolder_.buffer ? 3 * indexHolder_.capacity : 0;
    item_.indexCapacity = int(indexHolder_.capacity);
    item_.primitiveType = D3DPT_TRIANGLELIST;
    item_.start = 0;
    item_.triangleCount = triangles_;
}

void StripeItemWriter::Add(ZQI_StraightSkeletonOffset& offsetter, const ZQI_StripeMeshBuilder::PerPoint& perPoint)
{
    DS_SafePtr<ZQI_StripeMeshBuilder> builder = offsetter.MakeMeshBuilder(&indexHolder_, &vertexHolder_);
    // The builder continues from triangles_ and vertices_, so successive bands append; a null
    // builder adds nothing.
    if (builder) builder->Build(triangles_, vertices_, perPoint);
}

DS_SafePtr<Particle> HolderOf(const ParticleList& list, const Particle& particle)
{
    // Compares raw pointers and returns the list's own holder of the particle.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->Get() == &particle) return *it;
    return {};
}
