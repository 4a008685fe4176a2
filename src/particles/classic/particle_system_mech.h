#pragma once
// The runtime object of every classic particle system: it owns the description clone that
// simulates, forwards update and draw to it, and owns the vertex batches into which the
// system writes one textured, coloured quad per particle.
#include <cstdint>
#include <memory>
#include <vector>

#include "particles/classic/ctrl_particle.h"
#include "platform/win32/win_types.h"
#include "player/objects/render_obj.h"
#include "player/render/simple_mesh.h"
#include "player/render/vertex_formats.h"

class ClassicParticleParams;
class DS_2D_Light;
class ZQI_ParticleSystemCtrl;
struct ID3DXEffect;
struct TextureFrameSet;

using ClassicBatch = DS_IndexedMesh<DX_V::PCT>;

class ZQI_ParticleSystemMech : public DS_ABObj {
public:
    explicit ZQI_ParticleSystemMech(std::unique_ptr<ZQI_ParticleSystemCtrl> clone);
    ~ZQI_ParticleSystemMech() override;

    // The system draws with the compositor's layer counter; its glow switches layers itself.
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override;
    void Draw(DS_ABRender& renderer) override;
    // 0 while disabled, else the layer switches the system's draw makes.
    int LayerCount() override;
    void Update(float localClock) override;

    // At least count batches with their quad counts (0 for new ones).
    void EnsureBatches(std::size_t count);
    // Grows batch i to n quads when its indices hold fewer (never shrinks), refills its
    // texture coordinates and records n. n is taken to [0, 65536].
    void SetQuadCount(std::uint8_t batch, std::int64_t n, const TextureFrameSet* set, const ClassicParticleParams& block);
    // The same growth and count without touching the texture coordinates (ribbons write
    // their own); answers the count recorded, 0 without the batch.
    std::uint32_t GrowBatch(std::uint8_t batch, std::int64_t n);
    // Every quad of the batch's capacity gets the set's extents, flipped as the block says.
    void FillBatchUVs(std::uint8_t batch, const TextureFrameSet* set, const ClassicParticleParams& block);
    // 2 x the batch's quad count triangles through every pass of the technique.
    void DrawBatch(DS_2D_Light& compositor, ID3DXEffect* effect, const char* technique, std::uint8_t batch);
    // The system's first colour with the opacity byte x alpha.
    void SetQuadColor(float alpha, DX_V::PCT* quad) const;
    // colour with alpha255 / 255 as ARGB into the quad's four vertices; NaN counts as 0.
    static void WriteQuadColor(COLORREF colour, float alpha255, DX_V::PCT* quad);

    // One quad per particle, in list order, up to the batch's quad count, written by
    // write(particle, first vertex) between one lock and one unlock of the batch.
    template <class Write>
    void WriteQuads(std::uint8_t batch, const CtrlParticleList& particles, Write write);

    ClassicBatch* Batch(std::uint8_t i) { return i < batches.size() ? batches[i].get() : nullptr; }
    ZQI_ParticleSystemCtrl& System() const { return *system_; }

    std::vector<std::unique_ptr<ClassicBatch>> batches;
    std::vector<std::uint32_t> quadCounts;

private:
    ZQI_ParticleSystemCtrl* system_;
};

template <class Write>
void ZQI_ParticleSystemMech::WriteQuads(std::uint8_t i, const CtrlParticleList& particles, Write write)
{
    ClassicBatch* b = Batch(i);
    if (!b || quadCounts[i] == 0) return;
    const std::uint32_t count = quadCounts[i];
    DX_V::PCT* v = b->vertices.Lock<DX_V::PCT>(4 * count);
    if (!v) return;
    std::uint32_t k = 0;
    for (const CtrlParticleHolder& p : particles) {
        if (k == count) break;
        write(*p, v + 4 * k);
        ++k;
    }
    b->vertices.Unlock();
}

// Direct3D ARGB from four 0..1 values: 1 or more is 255, 0 or less (or no number) 0, else
// value x 255 + 0.5 truncated.
D3DCOLOR PackArgb(float a, float r, float g, float b);

// Four texture coordinates of a quad (corners 0-3) from the extents and the flips.
void FillQuadUVs(DX_V::PCT* quad, float uExtent, float vExtent, bool flipU, bool flipV);
