#pragma once
// Brownian wanderers with trails: a trail emitter sheds short-lived particles around every
// firefly, drawn with a block of their own under the fireflies (batch 0 the trails, batch 1
// the fireflies).
#include <cstdint>

#include "particles/classic/brown_animation.h"
#include "particles/classic/particle_tracer.h"

class ZQI_Firefly : public ZQI_BrownAnimation {
public:
    static constexpr std::uint32_t kVersion = 2;

    ZQI_Firefly() = default;
    ZQI_Firefly(const ZQI_Firefly&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // One layer switch for each block that glows over the picture below.
    int NeedsBackground() override;
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    void Update(float localTime) override;
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;

    // Version 1 kept both pictures in the firefly block: the first is the trail's, the second
    // the firefly's; the trail also took the firefly block's colours and effect.
    void SplitVersionOnePictures();

    ZQI_ParticleTracer tracer;
};
