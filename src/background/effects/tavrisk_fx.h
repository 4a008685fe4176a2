#pragma once
// Periodic distortions about the centre on the effect's own grid: rings travelling outwards
// or inwards, and a swirl through an elliptical frame on a tilted axis. Both cycle once per
// 2 pi of effect time and ignore the object's level.
#include "background/effects/central_based.h"

class DS_TavriskRadial : public DS_CentralBased {
public:
    DS_TavriskRadial();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 carries no direction: inwards.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireEffectWithGrid(mask); }
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_TavriskRadial>(*this); }

    UINTSclaleTo<float> amplitude;
    MediaParamT<std::int32_t> outward{0};
};

class DS_TavriskVortical : public DS_CentralBased {
public:
    DS_TavriskVortical();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireEffectWithGrid(mask); }
    // Reverse exactly 1 turns the other way.
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_TavriskVortical>(*this); }

    UINTSclaleTo<float> ellipseDeform;
    MediaParamT<unsigned int> axis{0u};
    MediaParamT<std::int32_t> reverse{0};
    UINTSclaleTo<float> amplitude;
};
