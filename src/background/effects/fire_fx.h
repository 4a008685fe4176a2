#pragma once
// Moving flames over the effect's quad: a flame pattern and a noise picture scrolled up the
// quad at three speeds, tinted by a ramp between two colours, brighter and denser as the
// object fades in. The flame light embeds one and draws its flames through the same effect
// and textures.
#include "background/effects/fx_constructor.h"
#include "framework/params/media_float.h"

class DS_FireFX : public DS_FX_Constructor {
public:
    DS_FireFX();
    DS_FireFX(const DS_FireFX& other) = default;

    bool Save(DS_IOF_Archive& ar) override;
    // The "DS_FireFX" level, then the effect level.
    bool WriteBody(DS_IOF_Archive& ar);
    // Version 1 has no fields of its own; version 2 also carried the area and the extra int
    // of the effect level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The effect, both pictures' current frames and an 8 x 8 grid.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The area's corners as they are, u across 0 to 1 / stretch and v down 0 to 1.
    void UpdateQuad() override;
    // Nothing at stretch 0, whose flames would be infinitely narrow.
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_FireFX>(*this); }

    // The matrices for a quad placed by world, both textures and the three scrolls.
    void SetCommonParameters(const D3DXMATRIX& world);
    // Every value of other in place, sliders announced, textures and effect shared.
    void Assign(const DS_FireFX& other);

    SmartCOLORREF firstColour{0x00FFFFu};
    SmartCOLORREF secondColour{0x0000FFu};
    MediaParamT<std::int32_t> spare{0};
    DS_ImageFileLink patternImage{kModule, 93};
    DS_ImageFileLink noiseImage{kModule, 8};
    UINTSclaleTo<float> density;
    UINTSclaleTo<float> brightness;
    UINTSclaleTo<float> stretch;
    ComPtr<IDirect3DTexture9> patternTexture;
    ComPtr<IDirect3DTexture9> noiseTexture;
};
