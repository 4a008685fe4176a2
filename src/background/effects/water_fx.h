#pragma once
// Turns the picture below into a water surface: a bump image, turned and scaled by a
// rotating 2 x 2 transform, perturbs it; two drifts along one direction, a light, shadows
// and a tint shape the result.
#include "background/effects/fx_constructor.h"
#include "framework/params/media_controls.h"
#include "framework/params/media_float.h"

class DS_WaterFX : public DS_FX_Constructor {
public:
    DS_WaterFX();
    // The bump texture is not copied: the copy takes its own when it acquires its effect.
    DS_WaterFX(const DS_WaterFX& other);

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The bump image's current frame, then the effect and the mask.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The clock, then the bump transform turning at 4.5 radians per unit of effect time.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_WaterFX>(*this); }

    // (cos, sin) of the direction.
    void UpdateDirection();

    UINTSclaleTo<float> pFactor;
    UINTSclaleTo<float> bumpScale;
    UINTSclaleTo<float> drift2;
    UINTSclaleTo<float> drift1;
    MediaParamT<unsigned int> direction{40u};
    UINTSclaleTo<float> shadows;
    UINTSclaleTo<float> lightHeight;
    SmartCOLORREF colour{0xFFFFFFu};
    DS_ImageFileLink bumpImage{kModule, 89};
    ComPtr<IDirect3DTexture9> bumpTexture;
    float bumpTransform[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 directionVector{1.0f, 0.0f, 0.0f, 0.0f};

private:
    void Watch();
    OwnedControlList controls_;
};
