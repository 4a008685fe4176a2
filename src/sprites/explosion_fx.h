#pragma once
// The explosion: one square sprite at the centre coloured entirely by its effect, a gradient
// looked up through a drifting noise texture. It grows while its time line fades in and
// dissolves while it fades out; the noise pattern changes once per second of view time,
// from a seeded sequence unless the random flag is set.
#include <cstdint>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/scaled_params.h"
#include "sprites/fx_controls.h"

class DS_ExplosionConstructor : public DS_StatBaseFXCtrl {
public:
    // Size 250, view speed 100.
    DS_ExplosionConstructor();
    DS_ExplosionConstructor(const DS_ExplosionConstructor& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override
    {
        return std::make_unique<DS_ExplosionConstructor>(*this);
    }
    // The restart of the runtime object: no shifts, the first pair next, the clock at 0.
    void Restart() override { Reset(); }
    void Reset();
    // The explosion clock, then position, size and, while fading in, alpha by the time line.
    void UpdateSprite(SpriteParticle& s) override;
    // The effect, the gradient (image) and noise (second image) textures, and the first shift.
    void LoadEffect() override;
    // Every parameter of "Main"; always draws.
    bool SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array) override;

    // Random: any pair. Seeded: the next pair of the sequence the seed starts, so the k-th
    // shift after a reset is always the k-th pair. Reseeds the process-wide rand().
    void NextNoiseShift();

    // "DS_ExplosionConstructor", 3, its fields, then the stationary FX level.
    bool WriteExplosionLevel(DS_IOF_Archive& ar);
    // After the caller took the level's name and version; version 1's five phase times
    // become a random time line.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // result = 1 - value x 0.01.
    UINTSclaleTo<float> noise1;
    // result = value x 0.01.
    UINTSclaleTo<float> noise2;
    UINTSclaleTo<float> noise3;
    // Where the noise pattern drifts.
    MediaDirection drift;
    // result = value x 0.005; its step, total and last are the explosion clock.
    MediaSpeedParam driftSpeed;
    MediaParamT<std::uint32_t> seed{0u};
    // Nonzero: shifts are not seeded.
    MediaParamT<std::int32_t> random{0};
    SmartCOLORREF colour2{0u};
    ComPtr<IDirect3DTexture9> gradientTexture;
    ComPtr<IDirect3DTexture9> noiseTexture;
    float currentShift[2] = {0.0f, 0.0f};
    float nextShift[2] = {0.0f, 0.0f};
    // Whole part of the view time at the last shift.
    float lastWholeSecond = 0.0f;
    // How many pairs of the seeded sequence the next shift takes.
    std::uint32_t shiftCounter = 1;

private:
    // The time line's state and level now (on at level 1 without one).
    int TimeLineState() const;
};
