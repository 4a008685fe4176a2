#pragma once
// Ready-made systems that emit over an area, a rectangle or a circular sector: a splash
// releases a fixed number of particles as its time line fades in, a spray emits at a rate,
// and the themed sprays differ only in stored extras (the fog also in its scales).
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/burst_release.h"
#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"

class ZQI_SplashPtclSys : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 2;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // Empties the list and starts a new splash; no pre-roll.
    void Restart() override;
    CtrlParticleList Emit(float dt) override;

    // Makes n particles over the area (as many as the budget allows), initialises and files
    // them; answers the new ones.
    CtrlParticleList EmitN(std::int64_t n);
    void InitParticle(CtrlParticle& particle);

    ZQI_RectImitter rectangle;
    ZQI_SectorImitter sector;
    MediaParamT<int> shape{0};
    MediaParamT<unsigned int> count{0u};
    TimeParam lifetime;
    MediaSector velocityDirection;
    UINTSclaleTo<float> particleSpeed;
    BurstRelease release;

protected:
    // The first records stored three phase times in hundredths of a second and a flag
    // instead of a lifetime; they become the lifetime and one envelope's fades.
    void ReadPhaseTimes(DS_IOF_Archive& ar);
};

class ZQI_SprayPtclSys : public ZQI_SplashPtclSys {
public:
    static constexpr std::uint32_t kVersion = 2;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    // The pre-roll restart of every continuous system.
    void Restart() override;
    CtrlParticleList Emit(float dt) override;

    ZQI_EvenImitter counter;

protected:
    bool SaveSprayLevel(DS_IOF_Archive& ar) { return ZQI_SprayPtclSys::Save(ar); }
    bool ReadSprayLevel(DS_IOF_Archive& ar);
};

// Fog drifts slowly: finer scales for its spin, particle speed and rate, and a longer pre-roll.
class DS_PtclFog : public ZQI_SprayPtclSys {
public:
    DS_PtclFog();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    float GetPreRollTime() override { return 8.0f; }

    // Kept for the editor; nothing reads it.
    std::uint32_t extra = 0;
};

class DS_BokehLights : public ZQI_SprayPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;

    std::int32_t extra = 0;
};

class DS_PtclSmoke3 : public ZQI_SprayPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;

    std::uint32_t extra = 0;
};

class DS_Shimmer : public ZQI_SprayPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadSprayLevel(ar); }
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
};
