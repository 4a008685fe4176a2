/*
 * Runtime object of a classic system. The clone is handed to the DS_ABObj base as its description
 * and kept here as a raw pointer for forwarding update and draw. GrowBatch sizes a batch's mesh
 * and records its quad count. FillBatchUVs writes texture coordinates over the whole capacity.
 * WriteQuads writes per-particle vertices under one lock, and DrawBatch draws two triangles per
 * recorded quad.
 */
#include "particles/classic/particle_system_mech.h"

#include <cmath>

#include "particles/classic/classic_budget.h"
#include "particles/classic/particle_system_ctrl.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/texture_frame_set.h"

ZQI_ParticleSystemMech::ZQI_ParticleSystemMech(std::unique_ptr<ZQI_ParticleSystemCtrl> clone)
    : DS_ABObj(std::unique_ptr<DS_ABObj_Constructor>(clone.get())), system_(clone.release())
{
}

ZQI_ParticleSystemMech::~ZQI_ParticleSystemMech() = default;

void ZQI_ParticleSystemMech::DrawLayered(DS_ABRender& renderer, int& layersLeft)
{
    system_->Draw(Compositor(renderer), &layersLeft);
}

// Outside a composition there is no layer counter: the glow then switches nothing.
void ZQI_ParticleSystemMech::Draw(DS_ABRender& renderer) { system_->Draw(Compositor(renderer), nullptr); }

// A disabled object asks for no background layer.
int ZQI_ParticleSystemMech::LayerCount() { return enabled ? system_->NeedsBackground() : 0; }

void ZQI_ParticleSystemMech::Update(float localClock) { system_->Update(localClock); }

void ZQI_ParticleSystemMech::EnsureBatches(std::size_t count)
{
    while (batches.size() < count) batches.push_back(std::make_unique<ClassicBatch>());
    if (quadCounts.size() < batches.size()) quadCounts.resize(batches.size(), 0);
}

void ZQI_ParticleSystemMech::SetQuadCount(std::uint8_t i, std::int64_t n, const TextureFrameSet* set,
                                          const ClassicParticleParams& block)
{
    if (!Batch(i)) return;
    GrowBatch(i, n);
    FillBatchUVs(i, set, block);
}

std::uint32_t ZQI_ParticleSystemMech::GrowBatch(std::uint8_t i, std::int64_t n)
{
    ClassicBatch* b = Batch(i);
    if (!b) return 0;
    // BatchQuadCount takes n to the allowed range before the capacity check.
    const std::uint32_t quads = BatchQuadCount(n);
    // Two triangles per quad: 100 quads need 200 primitives. Only a larger need recreates the
    // mesh, with the old vertex buffer released first; the 64-bit product cannot overflow.
    if (std::uint64_t(quads) * 2 > b->indices.primitiveCount) {
        b->vertices.Release();
        b->CreateQuads(int(quads));
    }
    // The count is recorded even when the capacity is larger, so drawing and writing use the
    // count, not the capacity.
    quadCounts[i] = quads;
    return quads;
}

void FillQuadUVs(DX_V::PCT* q, float uExtent, float vExtent, bool flipU, bool flipV)
{
    const float ua = flipU ? uExtent : 0.0f, ub = flipU ? 0.0f : uExtent;
    const float va = flipV ? vExtent : 0.0f, vb = flipV ? 0.0f : vExtent;
    // For extents 0.5 and 1 with no flips, corners 0-3 get (0,1), (0,0), (0.5,1) and (0.5,0); each
    // flip swaps its two values.
    const float u[4] = {ua, ua, ub, ub}, v[4] = {vb, va, vb, va};
    for (int k = 0; k < 4; ++k) {
        q[k].u = u[k];
        q[k].v = v[k];
    }
}

void ZQI_ParticleSystemMech::FillBatchUVs(std::uint8_t i, const TextureFrameSet* set, const ClassicParticleParams& block)
{
    ClassicBatch* b = Batch(i);
    if (!b || !b->vertices.buffer) return;
    const UINT vertices = b->vertices.count;
    DX_V::PCT* v = b->vertices.Lock<DX_V::PCT>(vertices);
    if (!v) return;
    // Without a frame set, the whole texture from 0 to 1 is used.
    const float uExtent = set ? set->uScale : 1.0f, vExtent = set ? set->vScale : 1.0f;
    // The bound stops before a trailing group of fewer than four vertices.
    for (UINT q = 0; q + 4 <= vertices; q += 4)
        FillQuadUVs(v + q, uExtent, vExtent, block.horizontalFlip.value != 0, block.verticalFlip.value != 0);
    b->vertices.Unlock();
}

void ZQI_ParticleSystemMech::DrawBatch(DS_2D_Light& compositor, ID3DXEffect* effect, const char* technique,
                                       std::uint8_t i)
{
    ClassicBatch* b = Batch(i);
    if (!b || !effect) return;
    compositor.DrawIndexedWithTechnique(*b, &effect, technique, 2 * quadCounts[i]);
}

void ZQI_ParticleSystemMech::SetQuadColor(float alpha, DX_V::PCT* quad) const
{
    const ClassicParticleParams& block = system_->params;
    const std::vector<COLORREF>& list = block.colour.colours.value;
    // An empty colour list falls back to white, and the alpha passed on is in 0..255 units.
    WriteQuadColor(list.empty() ? 0xFFFFFFu : list.front(), block.OpacityByte() * alpha, quad);
}

D3DCOLOR PackArgb(float a, float r, float g, float b)
{
    const auto byte = [](float value) -> DWORD {
        // NaN is tested first because every comparison with it is false and it would reach the
        // cast.
        if (std::isnan(value) || value <= 0.0f) return 0;
        if (value >= 1.0f) return 255;
        // For example, 0.5 gives 128.
        return DWORD(value * 255.0f + 0.5f);
    };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

void ZQI_ParticleSystemMech::WriteQuadColor(COLORREF colour, float alpha255, DX_V::PCT* quad)
{
    // COLORREF keeps red in the low byte and blue in the third, so red 0x0000FF packs with r =
    // 255.
    const D3DCOLOR packed = PackArgb(alpha255 / 255.0f, float(colour & 0xFFu) / 255.0f,
                                     float((colour >> 8) & 0xFFu) / 255.0f, float((colour >> 16) & 0xFFu) / 255.0f);
    for (int k = 0; k < 4; ++k) quad[k].colour = packed;
}
