#pragma once
// Relights the picture below through a bump picture: a light from an elevation and an
// azimuth, and an animator pair that fades or pulses the effect with the object's level and,
// optionally, a periodic wave.
#include "background/effects/fx_constructor.h"
#include "framework/paramblocks/geometric_params.h"

class DS_BumpFX : public DS_FX_Constructor {
public:
    DS_BumpFX();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The effect, a 2 x 2 grid over the canvas, the bump picture's frames and where the area
    // lies on the canvas.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The animator clock, then the effect clock.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_BumpFX>(*this); }

    // (-cos a cos e, -sin a cos e, sin e) for elevation e and azimuth a.
    D3DXVECTOR3 LightDirection() const;
    // "Animator": mode 0 fades the strength, mode 1 the second component, others neither.
    D3DXVECTOR2 Animator() const;

    MediaParamT<std::int32_t> animatorMode{1};
    MediaParamT<std::int32_t> waveType{1};
    UINTSclaleTo<float> strength;
    DS_ImageFileLink bumpImage;
    ZQI_SmartAngle elevation;
    ZQI_SmartAngle azimuth;
    MediaSpeedParam animatorSpeed;
    ComPtr<IDirect3DTexture9> bumpTexture;
    UINT bumpWidth = 0;
    UINT bumpHeight = 0;
    float bumpRect[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
