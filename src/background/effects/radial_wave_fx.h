#pragma once
// Circular ripples about the centre, running outwards or inwards, faded with the object.
#include "background/effects/central_based.h"

class DS_RadialWaveFX : public DS_CentralBased {
public:
    DS_RadialWaveFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 carries none of the four values.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_RadialWaveFX>(*this); }

    UINTSclaleTo<float> amplitude;
    UINTSclaleTo<float> wavelength;
    UINTSclaleTo<float> ringScale;
    MediaParamT<std::int32_t> timeSign{0};
};
