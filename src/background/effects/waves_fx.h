#pragma once
// Parallel waves travelling in one direction across the picture below; their amplitude
// follows the object's fade level.
#include "background/effects/fx_constructor.h"
#include "framework/params/media_controls.h"

class DS_WavesFX : public DS_FX_Constructor {
public:
    DS_WavesFX();
    DS_WavesFX(const DS_WavesFX& other);

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_WavesFX>(*this); }

    // The travel vector from the direction, and the displacement vector: its perpendicular
    // with choice 0, its reverse otherwise.
    void UpdateDirection();

    UINTSclaleTo<float> amplitude;
    UINTSclaleTo<float> frequency;
    MediaParamT<unsigned int> direction{0u};
    MediaParamT<std::int32_t> directionChoice{0};
    D3DXVECTOR4 travel{1.0f, 0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 second{0.0f, 1.0f, 0.0f, 0.0f};

private:
    void Watch();
    OwnedControlList controls_;
};
