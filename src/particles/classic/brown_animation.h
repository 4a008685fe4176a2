#pragma once
// A fixed number of particles wandering inside a rectangle for ever (IPR_Brownian). They are
// made when the system is attached and never emitted during frames; on a time line that is
// not continuous the restart empties the list and nothing appears until the next attach.
#include <cstdint>

#include "particles/classic/brownian_routine.h"
#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"

class ZQI_BrownAnimation : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_BrownAnimation();
    ZQI_BrownAnimation(const ZQI_BrownAnimation&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    void Update(float localTime) override;
    CtrlParticleList Emit(float) override { return {}; }

    // Makes the missing particles in the region (within the system's bound) or drops the
    // surplus from the end of the list.
    void EnsureBrownCount();
    // Advances the own clock to the local time and steps the wanderers by its step.
    void StepWanderers(float localTime);
    BrownianRefs Refs() const { return {&region.quad, &wanderSpeed, &turnFrequency, &steeringTime}; }

    // Upright rectangles of the first picture's pixel size x scale x each particle's size
    // value, in the block's first colour at the particle's alpha value, into batch 0. Without a
    // picture they have no size (nothing is drawn) but keep their count.
    static void BuildQuads(ZQI_ParticleSystemCtrl& system, CtrlParticleList& particles, float scale);

    MediaParamT<unsigned int> count{0u};
    UINTSclaleTo<float> wanderSpeed;
    UINTSclaleTo<float> turnFrequency;
    UINTSclaleTo<float> steeringTime;
    ZQI_RectImitter region;
    // The clock of the walk; not stored, it always runs at 100 %.
    MediaSpeedParam ownSpeed;
};
