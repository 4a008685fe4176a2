#pragma once
// A stored spline written out with particles: over each cycle of the time line a writing head
// lays count particles at equal spacing from the start of the path to its end, each scattered
// a little, drifting across the path and living a fixed time. A stopped or restarted time line
// sends the head back to the start.
#include <cstdint>

#include "geometry/curves/paths.h"
#include "particles/classic/particle_system_ctrl.h"

class ZQI_ParticleTrace : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_ParticleTrace() = default;
    // Copies share the writing head.
    ZQI_ParticleTrace(const ZQI_ParticleTrace&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // The path is rebuilt and a new writing head put on its start.
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    // Moves the head by the share of the path dt is of the cycle, laying a particle at every
    // spacing passed (at most the system's bound in one frame).
    CtrlParticleList Emit(float dt) override;
    float GetPreRollTime() override { return 0.0f; }

    // One particle near `at`, oriented and drifting by the path direction there.
    void Lay(const D3DXVECTOR3& at, const D3DXVECTOR3& direction);

    SplinePath path;
    MediaParamT<unsigned int> count{0u};
    TimeParam lifetime;
    MediaParamT<unsigned int> scatter{0u};
    UINTSclaleTo<float> driftSpeed;
    float travelled = 0.0f;
    DS_SafePtr<CurveCursor> cursor;
};
