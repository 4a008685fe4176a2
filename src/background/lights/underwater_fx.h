#pragma once
// The wobble of the underwater light: the whole composed slide shifted by two slow waves.
// It lives only inside the light and is never a scene object of its own.
#include "background/effects/fx_constructor.h"

class DS_UnderwaterFX : public DS_FX_Constructor {
public:
    DS_UnderwaterFX();

    // The "DS_UnderwaterFX" level, then the effect base's.
    bool Save(DS_IOF_Archive& ar) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_UnderwaterFX>(*this); }

    // Amplitude and frequency with their scales and offsets, announced.
    void TakeOwnSliders(const DS_UnderwaterFX& other);

    UINTSclaleTo<float> amplitude;
    UINTSclaleTo<float> frequency;
};
