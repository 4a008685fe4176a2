#pragma once
// Particles that fly through space towards the viewer (or away from it) while the whole
// field turns about a centre; each is drawn in perspective about that centre.
#include <cstdint>

#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"
#include "player/render/vertex_formats.h"

class ZQI_ThroughSpaceCtrl : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 3;
    // Nearer than this a particle has no size on screen (its perspective factor is 1 / depth).
    static constexpr float kMinDepth = 0.001f;

    ZQI_ThroughSpaceCtrl();
    ZQI_ThroughSpaceCtrl(const ZQI_ThroughSpaceCtrl&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void Attach(ZQI_ParticleSystemMech* mech) override;
    CtrlParticleList Emit(float dt) override;
    // Existing particles are stepped twice a frame, newborns once.
    void Update(float localTime) override;

    void InitParticle(CtrlParticle& particle);
    // The turn about the centre by the accumulated angle.
    D3DXMATRIX FieldMatrix() const;
    // The particle's quad in perspective about the centre; transparent and without size
    // when the particle is nearer than kMinDepth.
    void WriteQuad(const CtrlParticle& particle, DX_V::PCT* quad) const;

    ZQI_RectImitter shape;
    ZQI_EvenImitter counter;
    MediaSpeedParam turnSpeed;
    MediaParamT<int> turnDirection{0};
    MediaParamT<D3DXVECTOR3> centre{D3DXVECTOR3(0, 0, 0)};
    bool receding = false;
    MediaSpeedParam particleSpeed;
    float turnAngle = 0.0f;
};
