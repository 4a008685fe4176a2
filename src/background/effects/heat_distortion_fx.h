#pragma once
// Hot air: a bump picture scrolls diagonally under the grid on a clock of its own and shifts
// the picture on a tilted plane.
#include "background/effects/central_based.h"

class DS_HeatDistortion : public DS_PerspectiveBased {
public:
    DS_HeatDistortion();

    bool Save(DS_IOF_Archive& ar) override;
    // Versions 1 and 2 are followed by the effect level: the plane keeps its constructed
    // values and the centre, which they do not store, becomes the canvas middle.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The lines and a 2 x 2 grid, then the module's bump picture.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The effect clock, then the shimmer clock by the same rule.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_HeatDistortion>(*this); }

    static constexpr std::int64_t kBumpImage = 62;

    MediaSpeedParam shimmerSpeed;
    UINTSclaleTo<float> strength;
    UINTSclaleTo<float> bumpScale;
    ComPtr<IDirect3DTexture9> bumpTexture;
};
