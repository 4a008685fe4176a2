#pragma once
// A stream of particles from one edge of a quadrilateral towards the opposite edge, and a
// vortex that throws particles out of a centre in arms while a routine swirls them.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"

// Particles start on edge c2-c0 and head for the matching point of edge c3-c1, shifted by
// up to spread of that edge.
class DS_StreamPtclSys : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_StreamPtclSys();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // Files and sub-steps its particles itself; answers none.
    CtrlParticleList Emit(float dt) override;

    ZQI_EvenImitter counter;
    MediaQuad quad;
    TimeParam lifetime;
    ZQI_JitterParam particleSpeed;
    UINTSclaleTo<float> spread;

protected:
    bool SaveStreamLevel(DS_IOF_Archive& ar) { return DS_StreamPtclSys::Save(ar); }
};

class DS_PtclSmoke2 : public DS_StreamPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;

    // Kept for the editor; nothing reads them.
    std::uint32_t extra0 = 0, extra1 = 0;
    std::int32_t extra2 = 0;
};

class ZQI_VortexPtclSys : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_VortexPtclSys();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // Turns the arms by the rotation, then emits at the rate.
    CtrlParticleList Emit(float dt) override;

    void InitParticle(CtrlParticle& particle);
    // distance / radial speed; 0 when the speed is not positive.
    float Lifetime() const;
    // A vortex stored without arms throws along one.
    std::uint32_t ArmCount() const { return arms.value == 0 ? 1u : arms.value; }

    ZQI_PointImitter emitter;
    ZQI_EvenImitter counter;
    UINTSclaleTo<float> radialSpeed;
    UINTSclaleTo<float> swirl;
    MediaParamT<int> swirlDirection{0};
    MediaSector direction;
    MediaParamT<unsigned int> arms{0u};
    MediaSpeedParam rotation;
    MediaParamT<int> rotationDirection{0};
    MediaParamT<unsigned int> distance{0u};
};

// Sets the velocity outwards from the vortex's centre at the radial speed plus a swirl
// across it that grows with the distance (an angular rate of k radians per second). Reads
// the vortex's settings live; never ends the particle.
class IPR_VortexVel : public InnerParticleRoutine {
public:
    explicit IPR_VortexVel(const ZQI_VortexPtclSys& vortex) : vortex(&vortex) {}
    bool Step(float dt, CtrlParticle& particle) override;

    const ZQI_VortexPtclSys* vortex;
};
