#pragma once
// Particles streaming along a stored spline: born at its first point at an even rate, they
// travel along it at a jittered speed, wobble sideways within a width that swells in over the
// start and out over the end, and die at its end. A continuous time line pre-runs the time a
// particle needs for the whole path, so the path is already filled on the first frame.
#include <cstdint>

#include "geometry/curves/paths.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"

class ZQI_ParticlePath : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_ParticlePath();
    ZQI_ParticlePath(const ZQI_ParticlePath&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // The path's samples and length are rebuilt.
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    // Lays the frame's births along the path by k x dt / n and files them itself.
    CtrlParticleList Emit(float dt) override;
    // The path length over the speed; none when the speed is 0 (it would never end).
    float GetPreRollTime() override;

    // The sideways wobble and its ramps on channel 6, then the walk along the path as the
    // life routine.
    void InitPathParticle(CtrlParticle& particle);

    SplinePath path;
    ZQI_EvenImitter counter;
    MediaSpeedParam particleSpeed;
    ZQI_JitterMediaPrm speedJitter;
    MediaParamT<unsigned int> width{0u};
    MediaParamT<int> wobbleMode{0};
    UINTSclaleTo<float> wobbleFrequency;
    UINTSclaleTo<float> startLevel;
    UINTSclaleTo<float> endLevel;
    UINTSclaleTo<float> fadeInEnd;
    UINTSclaleTo<float> fadeOutStart;
};
