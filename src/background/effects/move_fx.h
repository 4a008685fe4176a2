#pragma once
// Directional distortions: the whole picture pushed back and forth along the direction,
// faded with the object; and a wave running along the direction across a tilted, turned
// frame placed on the canvas.
#include "background/effects/direction_based.h"
#include "framework/paramblocks/geometric_params.h"

class DS_MoveFX : public DS_DirectionBased {
public:
    DS_MoveFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no back amount (it takes the forward one); versions 1 and 2 stored the
    // motion type three lower.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Motion type 0: +amount; 1 or negative: -amount; 2 and above: the swing between -back
    // and +amount. The picture moves against the direction, times the level.
    void Advance(float t) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_MoveFX>(*this); }

    MediaParamT<std::int32_t> motionType{0};
    UINTSclaleTo<float> back;
    float displacement[2] = {0.0f, 0.0f};
};

class DS_TavriskLinear : public DS_DirectionBased {
public:
    DS_TavriskLinear();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stores no frame: tilt 0, depth 1, direction 0, the centre the canvas middle.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // A frame centre never read nor placed becomes the canvas middle; then a 2 x 2 grid.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    void Render(DS_ABRender& renderer) override;
    bool IsOffsetMovable() override { return true; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_TavriskLinear>(*this); }

    ZQI_Angle tilt;
    UINTSclaleTo<float> depth;
    MediaDirection frameDirection;
    MediaParamT<D3DXVECTOR3> frameCentre{D3DXVECTOR3(0.0f, 0.0f, 0.0f)};
    bool centrePlaced = false;
};
