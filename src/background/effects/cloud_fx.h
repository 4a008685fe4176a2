#pragma once
// A cloud picture drifting over the effect's quad along the direction, projected with a slant
// and a height as if seen in perspective, cut by a threshold and a density and tinted by two
// colours.
#include "background/effects/direction_based.h"
#include "framework/params/media_float.h"

// The perspective projection of the cloud picture, stored inside the cloud's level.
class CloudProjectionParams {
public:
    CloudProjectionParams();

    void Write(DS_IOF_Archive& ar);
    void Read(DS_IOF_Archive& ar);
    // "PX_Transform", "PY_TransformH", "PY_TransformZ" and "tex_shift" (v mirrored by flip).
    void Upload(ID3DXEffect* effect) const;

    UINTSclaleTo<float> slant;
    UINTSclaleTo<float> height;
    UINTSclaleTo<float> shift;
    MediaParamT<std::int32_t> flip{0};
    UINTSclaleTo<float> spare1;
    UINTSclaleTo<float> spare2;
};

class DS_CloudFX : public DS_DirectionBased {
public:
    DS_CloudFX();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The cloud picture's current frame (kept, not advanced), the effect, a 2 x 2 grid.
    void AcquireEffect(IDirect3DTexture9* mask) override;
    // The area's corners with u, v from 0 to 1, and where the area lies on the canvas.
    void UpdateQuad() override;
    void Render(DS_ABRender& renderer) override;
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_CloudFX>(*this); }

    SmartCOLORREF firstColour{0u};
    SmartCOLORREF secondColour{0u};
    DS_ImageFileLink cloudImage;
    DS_ImageFileLink spareImage;
    UINTSclaleTo<float> threshold;
    UINTSclaleTo<float> density;
    CloudProjectionParams projection;
    ComPtr<IDirect3DTexture9> cloudTexture;
    float maskShift[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
