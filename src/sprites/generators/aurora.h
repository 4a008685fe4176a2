#pragma once
// An air brush of a shimmering band: each point's quad changes its height and alpha and
// sways sideways by three sine waves that travel along the stroke, each on its own clock.
#include <array>
#include <cstdint>
#include <memory>

#include "sprites/generators/air_brush.h"

class DS_Aurora : public DS_AirBrush {
public:
    static constexpr std::uint32_t kVersion = 1;

    DS_Aurora();
    DS_Aurora(const DS_Aurora& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    std::unique_ptr<DS_ParticleGenerator> Clone() const override { return std::make_unique<DS_Aurora>(*this); }
    // Textures, effect, one batch and the mask target, then the quads.
    void Attach(DS_ParticlesObj& object) override;
    // The three wave clocks, then the quads.
    void Update(float t, DS_ParticlesObj& object) override;
    void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) override;
    // A point of size a, alpha b, angle c and wave position d; no rebuild.
    void AddStrokePoint(const D3DXVECTOR3& position, float a, float b, float c, float d) override;

    // Batch 0 from the points and the waves' totals.
    void BuildQuads();

    // After the registry took the name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<std::uint32_t> bandHeight{0u};
    MediaSpeedParam waveSpeed1;
    UINTSclaleTo<float> heightAmplitude;
    UINTSclaleTo<float> heightWavelength;
    MediaSpeedParam waveSpeed2;
    UINTSclaleTo<float> alphaAmplitude;
    UINTSclaleTo<float> alphaWavelength;
    MediaSpeedParam waveSpeed3;
    // Pixels.
    UINTSclaleTo<float> swayAmplitude;
    UINTSclaleTo<float> swayWavelength;
    // Degrees.
    MediaParamT<std::uint32_t> swayDirection{0u};

private:
    // The nine sliders stored between the band height and the sway direction, in order.
    std::array<UINTSclaleTo<float>*, 9> StoredSliders();
};
