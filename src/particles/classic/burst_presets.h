#pragma once
// Ready-made systems that emit from one point: a burst releases a fixed number of particles
// as its time line fades in, a fountain emits at a rate, and the themed fountains differ
// only in stored extras and in how a new particle starts.
#include <cstdint>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/burst_release.h"
#include "particles/classic/emitters.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"

class ZQI_BurstPtclSys : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 4;

    ZQI_BurstPtclSys();
    ZQI_BurstPtclSys(const ZQI_BurstPtclSys&) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // Empties the list and starts a new burst; no pre-roll.
    void Restart() override;
    // The part of the burst the time line's rise has reached since the last call.
    CtrlParticleList Emit(float dt) override;

    // Makes, initialises and files n particles at the emission point (as many as the budget
    // allows); answers the new ones.
    CtrlParticleList EmitN(std::int64_t n);
    virtual void InitParticle(CtrlParticle& particle);
    // distance / speed; 0 when the speed is not positive, so such particles end at once.
    float Lifetime() const;
    // The emission direction with y turned to the screen's downward axis.
    D3DXVECTOR3 ScreenDirection() const;

    ZQI_PointImitter emitter;
    MediaParamT<unsigned int> count{0u};
    UINTSclaleTo<float> particleSpeed;
    MediaParamT<unsigned int> distance{0u};
    MediaParamT<int> spread3D{0};
    MediaSector direction;
    MediaParamT<int> focusMode{0};
    MediaParamT<unsigned int> startRadius{0u};
    BurstRelease release;

protected:
    // The old inline layouts stored the gravity with its direction flag.
    void ReadLegacyGravity(DS_IOF_Archive& ar);
    // Records before version 3 drew particles with these envelopes.
    void SetLegacyEnvelopes();
};

class ZQI_FontainPtclSys : public ZQI_BurstPtclSys {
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
    // The fountain level's header and body.
    bool SaveFountainLevel(DS_IOF_Archive& ar) { return ZQI_FontainPtclSys::Save(ar); }
    bool ReadFountainLevel(DS_IOF_Archive& ar);
};

// The fire's acceleration follows the emission direction with the block's gravity.
class DS_PtclFire : public ZQI_FontainPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void InitParticle(CtrlParticle& particle) override;

    // Kept for the editor; nothing reads them.
    std::int32_t extra0 = 0;
    std::uint32_t extra1 = 0, extra2 = 0, extra3 = 0;
};

// A fountain under another name: its level holds nothing of its own.
class NamedFountain : public ZQI_FontainPtclSys {
public:
    bool Read(DS_IOF_Archive& ar, std::uint32_t) { return ReadFountainLevel(ar); }
};

class DS_WaterJet : public NamedFountain {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
};

class DS_LightBeams : public NamedFountain {
public:
    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
};

// Smoke drifts towards a sideways wind at the block's drag, without the block's physics.
class DS_PtclSmoke : public ZQI_FontainPtclSys {
public:
    DS_PtclSmoke();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;
    void InitParticle(CtrlParticle& particle) override;

    std::uint32_t extra = 0;
    UINTSclaleTo<float> wind;
};

class DS_PtclFireStream : public ZQI_FontainPtclSys {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override;

    std::uint32_t extra = 0;
};
