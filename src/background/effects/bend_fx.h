#pragma once
// Bends the picture about the centre by an angle, on its own grid over the area.
#include "background/effects/central_based.h"

class DS_BendFX : public DS_CentralBased {
public:
    DS_BendFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stored the motion type three lower.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireEffectWithGrid(mask); }
    // Motion type 0: -bend; 1 or negative: +bend; 2 and above: the swing between them.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_BendFX>(*this); }

    UINTSclaleTo<float> bendAngle;
    UINTSclaleTo<float> backAngle;
    UINTSclaleTo<float> bendStrength;
    MediaParamT<std::int32_t> motionType{0};
    float angle = 0.0f;
};
