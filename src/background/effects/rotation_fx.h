#pragma once
// Turns the picture about the centre, through an elliptical squeeze on a tilted axis; the
// angle runs with the effect time or follows the object's level.
#include "background/effects/central_based.h"

class DS_RotationFX : public DS_CentralBased {
public:
    DS_RotationFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 carries neither the level following nor the angle offset.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_RotationFX>(*this); }

    // The 2 x 2 turn by the angle squeezed along the axis, rows first.
    D3DXMATRIX Transform() const;

    UINTSclaleTo<float> squeeze;
    MediaParamT<unsigned int> axis{0u};
    MediaParamT<std::int32_t> reverse{0};
    MediaParamT<std::int32_t> followLevel{0};
    UINTSclaleTo<float> angleOffset;
    float angle = 0.0f;
};
