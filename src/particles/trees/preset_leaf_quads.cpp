/*
 * Builds the vertices of leaf quads. FillLeafQuad writes one particle's four corners, giving them
 * a shared colour from LeafColour over LeafAlpha. PrepareLeafQuads sizes a draw item's buffers
 * before the quads are locked and filled. Every quad depends on the per-frame LeafQuadSetup, and
 * each fill draws one rand() value.
 */
#include "particles/trees/preset_leaf_quads.h"

#include <algorithm>
#include <utility>

#include "particles/trees/colour_bytes.h"
#include "platform/win32/crt_rand.h"
#include "player/render/simple_mesh.h"

float LeafAlpha(const Particle& particle, float alphaByte)
{
    float a = particle.channels[kChannelAlpha];
    if (const Particle* parent = particle.Parent()) a *= parent->GetWorldAlpha();
    // The alpha is clamped before the byte is applied, so 1.2 gives 255 and -0.1 gives 0 for a
    // byte of 255.
    return std::clamp(a, 0.0f, 1.0f) * alphaByte;
}

std::uint32_t LeafColour(const Particle& particle, float alpha)
{
    const D3DXVECTOR3& c = particle.vectors[kVectorColour];
    return WrappedColourByte(alpha) << 24 | WrappedColourByte(c.x) << 16 | WrappedColourByte(c.y) << 8 |
           WrappedColourByte(c.z);
}

void FillLeafQuad(DX_V::PCT* v, const Particle& particle, const LeafQuadSetup& setup)
{
    const std::uint32_t colour = LeafColour(particle, LeafAlpha(particle, setup.alphaByte));
    const float size = setup.size;
    const float k = setup.cellAspect;
    D3DXMATRIX m;
    // Row-vector order moves the pivot to the origin first, so the stretch and the rotation turn
    // about it. With size 10 and pivotX 0.5 the quad spans x -10..0, and its right edge lands on
    // the particle.
    D3DXMatrixTranslation(&m, -size * setup.pivotX, -size * k * setup.pivotY, 0.0f);
    const float r = static_cast<float>(crt::rand()) / 32767.0f;
    // r runs 0..1; with jitter 0.5 and value 2 the stretch falls between 1 (r = 0) and 2 (r = 1).
    const float s = (setup.stretchJitter + (1.0f - setup.stretchJitter) * r) * setup.stretchValue;
    const float g = setup.stretchGraph ? setup.stretchGraph->Evaluate(particle.channels[kChannelLife]) : 1.0f;
    D3DXMATRIX stretch;
    D3DXMatrixScaling(&stretch, g * s, 1.0f, 1.0f);
    m = m * (setup.stretchTurn * stretch * setup.stretchTurnBack) * particle.rotation;

    const float hw = size * 0.5f, hh = size * k * 0.5f;
    const D3DXVECTOR3 corners[4] = {{-hw, hh, 0.0f}, {-hw, -hh, 0.0f}, {hw, hh, 0.0f}, {hw, -hh, 0.0f}};
    const D3DXVECTOR3 at = particle.GetWorldPosition();

    float u0 = 0.0f, u1 = setup.uExtent, va = setup.vExtent, vb = 0.0f;
    if (setup.flipU) std::swap(u0, u1);
    if (setup.flipV) std::swap(va, vb);
    const float us[4] = {u0, u0, u1, u1}, vs[4] = {va, vb, va, vb};
    for (int i = 0; i < 4; ++i) {
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corners[i], &m);
        // The offset is added in the particle's local frame; the chain matrix then carries the
        // corner on.
        p += at;
        D3DXVec3TransformCoord(&p, &p, &particle.chain);
        v[i].x = p.x;
        v[i].y = p.y;
        v[i].z = p.z;
        v[i].colour = colour;
        v[i].u = us[i] * particle.atlasCellSize[0] + particle.atlasCellOffset[0];
        v[i].v = vs[i] * particle.atlasCellSize[1] + particle.atlasCellOffset[1];
    }
}

std::uint64_t PrepareLeafQuads(PtclDrawItem& item, std::uint64_t quads)
{
    const std::uint64_t n = std::min(quads, PtclDrawItem::kMaxQuads);
    const int triangles = static_cast<int>(2 * n);
    // Any change of quad count rebuilds the buffers, not only growth; the old vertices are
    // released first.
    if (item.indexCapacity < triangles || item.triangleCount != triangles) {
        item.vertices.Release();
        DS_IndexedMesh<DX_V::PCT> made;
        made.CreateQuads(static_cast<int>(n));
        item.vertices = std::move(made.vertices);
        item.indices = std::move(made.indices);
        item.primitiveType = D3DPT_TRIANGLELIST;
        item.start = 0;
        item.indexCapacity = triangles;
    }
    item.triangleCount = triangles;
    // Callers fill nothing when there is no vertex buffer, even if quads were asked for.
    return item.vertices.buffer ? n : 0;
}
