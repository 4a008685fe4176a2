#pragma once
// The saved description every classic particle system derives from: one parameter block,
// a speed with the system clock, and the live particles. Its runtime object simulates a
// clone of it; each concrete class emits its own particles.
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
    // This level (version 5 or an older flat layout), then the description level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Every live particle draws a new atlas cell after the textures were reloaded.
    void OnTextureListChanged();
    // How many more particles the system may make now (its bound and the global budget).
    int Allowance(std::int64_t requested) const;
    // The level of the current time line (1 without one).
    float TimeLineLevel() const;

    ClassicParticleParams params;
    MediaSpeedParam speed;
    CtrlParticleList particles;
    ZQI_ParticleSystemMech* mech = nullptr;
    MediaControlSet callbacks;
};

// The legacy shape index's preset name; null outside 0..5.
const char16_t* LegacyShapePresetName(std::int32_t index);
