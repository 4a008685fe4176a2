#pragma once
// Effects that recolour the picture below: a hue, saturation and value shift driven by a
// waveform (DS_ColorShiftFX), a band of changed saturation sweeping across the area
// (DS_SaturationWaveFX), the same interface with no band and a pulsing saturation
// (DS_SaturationFX), and a night tint faded in with the time line (DS_DayToNight).
#include "background/effects/fx_constructor.h"
#include "framework/paramblocks/colour_params.h"
#include "framework/params/media_float.h"

class DS_ColorShiftFX : public DS_FX_Constructor {
public:
    DS_ColorShiftFX();
    DS_ColorShiftFX(const DS_ColorShiftFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The shift and factors from the effect time before this frame's step, then the step.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_ColorShiftFX>(*this); }

    MediaParamT<std::int32_t> waveType{2};
    UINTSclaleTo<float> amplitude;
    UINTSclaleTo<float> hueTurn;
    UINTSclaleTo<float> saturationChange;
    UINTSclaleTo<float> valueChange;
    float colourShift = 0.0f;
    float saturationFactor = 0.0f;
    float valueFactor = 0.0f;
};

class DS_SaturationWaveFX : public DS_FX_Constructor {
public:
    DS_SaturationWaveFX();
    DS_SaturationWaveFX(const DS_SaturationWaveFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The clock, then where the band stands along the area's sweep range.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_SaturationWaveFX>(*this); }

    MediaParamT<std::int32_t> waveType{2};
    UINTSclaleTo<float> band;
    UINTSclaleTo<float> saturation;
    MediaDirection sweepDirection;
    MediaParamT<unsigned int> waveLength{100u};
    D3DXVECTOR3 wavePosition{0.0f, 0.0f, 0.0f};
    float rangeMin = 0.0f;
    float rangeMax = 0.0f;
    bool toMaximum = true;
    float saturationValue = 0.0f;

protected:
    void WriteLevel(DS_IOF_Archive& ar);
};

// No band (wave length 0) and a saturation that pulses with the waveform.
class DS_SaturationFX : public DS_SaturationWaveFX {
public:
    DS_SaturationFX();
    DS_SaturationFX(const DS_SaturationFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    // Wave length 0 and speed scale 0.1, then the "DS_SaturationWaveFX" level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Advance(float t) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_SaturationFX>(*this); }
};

class DS_DayToNight : public DS_FX_Constructor {
public:
    DS_DayToNight();
    // The soft-light colour is recomputed from its hue, saturation and brightness.
    DS_DayToNight(const DS_DayToNight& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_DayToNight>(*this); }

    SmartCOLORREF multiplyColour{0u};
    SmartColorHSB softLight;
    UINTSclaleTo<float> desaturation;
};
