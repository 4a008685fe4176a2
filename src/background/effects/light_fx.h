#pragma once
// Effects that lighten the picture below: a pulsing light (DS_LightFX), a colour blended over
// the picture by one of five formulas in a layer of its own (DS_LightFX_II), and a band of
// that light travelling between two points (DS_LightWaveFX).
#include "background/effects/fx_constructor.h"
#include "framework/params/media_float.h"

class DS_LightFX : public DS_FX_Constructor {
public:
    DS_LightFX();
    DS_LightFX(const DS_LightFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_LightFX>(*this); }

    // Smooth pulse (mode 0 and below), on/off (1) or noise (2 and above), 0 to 1.
    float Flicker() const;

    UINTSclaleTo<float> intensity;
    MediaParamT<std::int32_t> flickerMode{0};
};

class DS_LightFX_II : public DS_FX_Constructor {
public:
    static constexpr std::uint32_t kVersion = 3;
    // The source of old records, whose blend formulas were numbered differently.
    static constexpr std::int64_t kOldSourceId = 190;

    DS_LightFX_II();
    DS_LightFX_II(const DS_LightFX_II& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override;
    void Render(DS_ABRender& renderer) override;
    // Always a layer of its own, so the formula sees the picture below. Choice 1 lets the
    // compositor switch first; any other choice switches by itself, since a layer announced
    // must be switched for the frame to end in the back buffer.
    bool UsesLayer() override { return true; }
    bool SwitchesLayerItself() override { return layerChoice.value != 1; }
    bool LayerBeforeDraw() override { return layerChoice.value == 1; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_LightFX_II>(*this); }

    // The pulse of the wave type: 1 smooth, 2 on/off, 3 noise, others constant 1.
    float Pulse() const;
    // Technique of the blend formula; null for a number that names none.
    static const char* BlendTechnique(std::int32_t technique);

    UINTSclaleTo<float> intensity;
    MediaParamT<std::int32_t> waveType{0};
    MediaParamT<std::int32_t> blendTechnique{0};
    SmartCOLORREF colour{0u};
    MediaParamT<std::int32_t> layerChoice{0};

protected:
    void WriteLevel(DS_IOF_Archive& ar);
    // "Mask" and "Background", then the compositor's full-screen quad through the effect.
    void DrawBlend(DS_ABRender& renderer);
};

class DS_LightWaveFX : public DS_LightFX_II {
public:
    static constexpr std::uint32_t kWaveVersion = 2;

    DS_LightWaveFX();
    DS_LightWaveFX(const DS_LightWaveFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The clock, then where the band stands between start and end.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_LightWaveFX>(*this); }

    MediaParamT<D3DXVECTOR3> startPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<D3DXVECTOR3> endPoint{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    MediaParamT<unsigned int> waveLength{0u};
    MediaParamT<std::int32_t> oneWay{0};
    D3DXVECTOR3 wavePosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 waveDirection{0.0f, 0.0f, 0.0f};
};
