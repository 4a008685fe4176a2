#pragma once
// Soft beams of light across a quad, as if light fell through an opening. Each beam is a
// particle whose position x is its place along the emitter (0..1); it runs from the near edge
// (corners 2 to 0) to the far edge (corners 3 to 1), widens towards the far edge, fades in
// and out over its life, drifts sideways and fades near the emitter's sides. Ended beams are
// replaced in the same frame. Every beam is written as three quads (head, body, tail).
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/particle_system_ctrl.h"
#include "player/render/vertex_formats.h"

// The shape of one beam: where it starts and ends, where its fades end, and its half-width
// vectors at those four points.
struct BeamGeometry {
    D3DXVECTOR3 a, b, p1, p2;  // near point, far point, end of the head fade, start of the tail fade
    D3DXVECTOR3 r1, r2;        // half-widths at a and b
    D3DXVECTOR3 w1, w2;        // half-widths at p1 and p2
};

class DS_RayOfLight : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;
    // Three quads a beam and at most 65 535 quads in the batch.
    static constexpr std::uint64_t kMaxBeams = (kMaxQuadsPerBatch - 1) / 3;

    DS_RayOfLight();
    DS_RayOfLight(const DS_RayOfLight&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // Existing beams are stepped twice a frame; the set is then refilled and written.
    void Update(float localTime) override;
    // Refills the set to the beam count; new beams get no first step.
    CtrlParticleList Emit(float dt) override;

    // The stored count within what one batch can draw.
    std::uint64_t BeamsWanted() const;
    void InitBeam(CtrlParticle& beam);
    // The fade near the emitter's sides for a beam at x: negative past a side when the fade
    // has a width, 0 there without one.
    float SideFade(float x) const;
    BeamGeometry Geometry(float x, float width) const;
    // Twelve vertices: body, head and tail, in the colour at alpha255, with u 0..uExtent across
    // and v 0..vExtent from the near edge to the far edge.
    void WriteBeam(const CtrlParticle& beam, COLORREF colour, float opacity, float uExtent, float vExtent,
                   DX_V::PCT* vertices) const;
    // Writes every beam into batch 0 under one lock.
    void WriteBeams();

    MediaQuad quad;
    MediaParamT<unsigned int> beamCount{0u};
    ZQI_JitterParam lifetime;
    ZQI_JitterParam width;
    ZQI_JitterParam drift;
    UINTSclaleTo<float> spread;
    UINTSclaleTo<float> headFade;
    UINTSclaleTo<float> tailFade;
    UINTSclaleTo<float> sideFade;
    // Stored and read back; nothing uses it.
    MediaParamT<int> reserved{0};
};
