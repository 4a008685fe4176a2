#pragma once
// Distortions across the line through the centre: the picture tipped about the line as if it
// turned in depth, stretched or compressed across it, and a tilted frame turned about it.
// Each draws its own 2 x 2 grid.
#include "background/effects/central_based.h"

// The line base's effect and lines, then a 2 x 2 grid filled from the area.
void AcquireWithLineGrid(DS_LineBased& fx, IDirect3DTexture9* mask);

class DS_PerspectiveFX : public DS_LineBased {
public:
    DS_PerspectiveFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stored which tilts play in the motion type's place and always swung; version
    // 2 has no back tilt.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireWithLineGrid(*this, mask); }
    void Advance(float t) override;
    // The tilt angle by motion type (0 forward, 1 or negative back, 2 and above a swing
    // between them), times the level: "amplitude" and "p_amplitude".
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_PerspectiveFX>(*this); }

    UINTSclaleTo<float> forwardTilt;
    UINTSclaleTo<float> backTilt;
    UINTSclaleTo<float> depthAmplitude;
    MediaParamT<std::int32_t> motionType{0};
};

class DS_StretchFX : public DS_LineBased {
public:
    DS_StretchFX();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireWithLineGrid(*this, mask); }
    // Motion type 0: -compress; 1 or negative: +stretch; 2 and above the swing; times the level.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_StretchFX>(*this); }

    MediaParamT<std::int32_t> motionType{0};
    UINTSclaleTo<float> stretch;
    UINTSclaleTo<float> compress;
    float amplitude = 0.0f;
};

class DS_TurnFX : public DS_PerspectiveBased {
public:
    DS_TurnFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Only the plane is stored: every turn plays with its constructed swing.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override { AcquireWithLineGrid(*this, mask); }
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_TurnFX>(*this); }

    UINTSclaleTo<float> backTurn;
    UINTSclaleTo<float> forwardTurn;
    MediaParamT<std::int32_t> motionType{3};
};
