#pragma once
// One picture carried back and forth along a path of control points, on the classic particle
// machinery without particles: its runtime object holds one batch of one quad, rewritten every
// update at the walker's place, turned along the motion or mirrored by its direction.
#include <cstdint>
#include <memory>

#include "geometry/curves/paths.h"
#include "particles/classic/particle_system_ctrl.h"

// The level that owns the path and readies it when the object is attached.
class ZQI_ParticlePathCtrl : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    // The base attach, then the path's polyline rebuilt and the walker at its first point.
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    // After the caller took this level's name and version: the points, then the base level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    SmartPath<DX_SmartPnt> path;
};

class ZQI_SigleObjectPath : public ZQI_ParticlePathCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_SigleObjectPath();
    ZQI_SigleObjectPath(const ZQI_SigleObjectPath&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    CtrlParticleList Emit(float) override { return {}; }
    // The walker back at the first point going forward; no pre-roll.
    void Restart() override;
    // The path and one batch of one quad.
    void Attach(ZQI_ParticleSystemMech* runtime) override;
    // The walker moves by the speed once per update, whatever the time since the last one.
    void Update(float localTime) override;

    // Scene units per update = value x 0.1.
    MediaSpeedParam pathSpeed;
    // 0 fixed, 1 along the motion, 2 mirrored while moving toward smaller x, 3 mirrored
    // while moving toward larger y.
    MediaParamT<std::int32_t> orientation{0};
};
