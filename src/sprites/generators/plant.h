#pragma once
// One picture drawn through the effect's technique "Main", which takes a clock, a frequency
// and two magnitudes and makes the picture sway on its fixed base.
#include <cstdint>
#include <memory>

#include "sprites/generators/generator_bases.h"

class DS_Plant : public DS_SingleRectGN {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_Plant();
    DS_Plant(const DS_Plant& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_Plant>(*this); }
    // The clock only; the quad is the one built at attach.
    void Update(float t, DS_ParticlesObj& object) override;
    // "Main" with the picture, the clock's total, the three tuning floats and a colour whose
    // alpha is the time-line level in mode 1; nothing without an effect.
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // 50 gives 1.0.
    MediaSpeedParam plantSpeed;
    // 10 gives 1.0.
    UINTSclaleTo<float> frequency;
    // 500 gives 1.0.
    UINTSclaleTo<float> wMagnitude;
    UINTSclaleTo<float> bMagnitude;
};
