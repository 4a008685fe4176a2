#pragma once
// The saved description every classic particle system derives from: one parameter block,
// a speed with the system clock, and the live particles. Its runtime object simulates a
// clone of it; each concrete class emits its own particles.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/params/media_controls.h"
#include "framework/params/scaled_params.h"
#include "particles/classic/classic_params.h"
#include "particles/classic/ctrl_particle.h"
#include "player/objects/object_description.h"

class DS_2D_Light;
class ZQI_ParticleSystemMech;

class ZQI_ParticleSystemCtrl : public DS_ABObj_Constructor {
public:
    static constexpr std::uint32_t kVersion = 5;
    // Pre-roll steps stop here whatever the pre-roll time asks (an hour of 0.1 s steps).
    static constexpr int kMaxPreRollSteps = 36000;
    // Nor may it step more than this many particles in all (about half a second of work): a
    // long pre-roll of a full system would stall every restart.
    static constexpr std::uint64_t kMaxPreRollWork = std::uint64_t{1} << 24;
    // Adds one pre-roll step's particles to the work done; false once the budget is spent.
    static bool TakePreRollWork(std::uint64_t& done, std::size_t stepped)
    {
        done += stepped;
        return done < kMaxPreRollWork;
    }

    ZQI_ParticleSystemCtrl();
    ZQI_ParticleSystemCtrl(const ZQI_ParticleSystemCtrl& other);
    ~ZQI_ParticleSystemCtrl() override;

    bool Save(DS_IOF_Archive& ar) override;
    void Restart() override;
    int GetKind() override { return 8; }
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;

    virtual int NeedsBackground();
    virtual void Attach(ZQI_ParticleSystemMech* mech);
    virtual void Update(float localTime);
    virtual void Draw(DS_2D_Light& compositor, int* layersLeft);
    virtual std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const = 0;
    // Puts the new particles into the list itself and answers those EmitAndStep should
    // give their fractional first step.
    virtual CtrlParticleList Emit(float dt) = 0;
    virtual float GetPreRollTime() { return 5.0f; }

    // Steps the particles, emits, and spreads the newborns' first steps over dt.
    void EmitAndStep(float dt);
    // Steps every particle once and drops those that end.
    virtual void StepParticles(float dt);
    // This level (version 5 or an older flat layout), then the description level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Every live particle draws a new atlas cell after the textures were reloaded.
    void OnTextureListChanged();
    // How many more particles the system may make now (its bound and the global budget).
    int Allowance(std::int64_t requested) const;
    // The level of the current time line (1 without one).
    float TimeLineLevel() const;
    // A life routine for the lifetime, the block's routines, then the move: how the preset
    // systems start a particle.
    void InitMovingParticle(CtrlParticle& particle, float lifetime);
    // Initialises the new particles, appends them to the list and answers them, for
    // EmitAndStep to give their fractional first steps.
    template <class Init>
    CtrlParticleList FileNewborns(CtrlParticleList fresh, Init init)
    {
        for (const CtrlParticleHolder& p : fresh) init(*p);
        CtrlParticleList born = fresh;
        particles.splice(particles.end(), fresh);
        return born;
    }

    ClassicParticleParams params;
    MediaSpeedParam speed;
    CtrlParticleList particles;
    ZQI_ParticleSystemMech* mech = nullptr;
    MediaControlSet callbacks;
};

// A copy of a concrete system, for its Clone.
template <class T>
std::unique_ptr<ZQI_ParticleSystemCtrl> CloneSystem(const T& system)
{
    return std::make_unique<T>(system);
}

// distance / speed; 0 when the speed is not positive (or the quotient not finite), so such
// particles end at their first step instead of piling up.
float DistanceLifetime(float distance, float speed);

// A point stored as three floats.
D3DXVECTOR3 ReadPoint(DS_IOF_Archive& ar);
void WritePoint(DS_IOF_Archive& ar, const D3DXVECTOR3& point);

// The legacy shape index's preset name; null outside 0..5.
const char16_t* LegacyShapePresetName(std::int32_t index);
