#pragma once
// Swells or shrinks the picture about the centre, by a constant or a waveform swing, faded
// with the object.
#include "background/effects/central_based.h"

class DS_ExpandFX : public DS_CentralBased {
public:
    DS_ExpandFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stored the motion type two lower.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Motion type 0: +forward; 1 or negative: -back; 2 and above: the swing between them.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_ExpandFX>(*this); }

    UINTSclaleTo<float> forward;
    UINTSclaleTo<float> back;
    MediaParamT<std::int32_t> motionType{0};
    float amplitude = 0.0f;
};
