#pragma once
// Falling water along the direction: a noise picture scrolled over the grid, then bands of
// colour that run along the direction, spaced evenly over one cycle, each rising and fading
// as it travels.
#include <vector>

#include "background/effects/direction_based.h"
#include "framework/params/media_float.h"

class DS_WaterfallFX : public DS_DirectionBased {
public:
    // More waves than this are not drawn: one pass each.
    static constexpr unsigned kMaxWaves = 256;

    struct Wave {
        float shift[2] = {0.0f, 0.0f};
        float translucency = 0.0f;
    };

    DS_WaterfallFX();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The waves (up to kMaxWaves), the noise picture's current frame, the effect, a 2 x 2 grid.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // Wave k at phase f = frac(T + k / n) shifts by f x amount against the direction with
    // translucency (1 - |2f - 1|) x factor; the noise drifts by 0.1 T / scale.
    void Advance(float t) override;
    // Nothing but the textures in any mode but 0; the noise pass when it has an amplitude,
    // then one pass per wave.
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_WaterfallFX>(*this); }

    UINTSclaleTo<float> translucency;
    MediaParamT<unsigned int> waveCount{0u};
    UINTSclaleTo<float> noiseAmplitude;
    UINTSclaleTo<float> spare;
    UINTSclaleTo<float> threshold;
    DS_ImageFileLink noiseImage;
    SmartCOLORREF baseColour{0u};
    MediaParamT<std::int32_t> mode{0};
    std::vector<Wave> waves;
    ComPtr<IDirect3DTexture9> noiseTexture;
    float noiseShift[2] = {0.0f, 0.0f};
};
