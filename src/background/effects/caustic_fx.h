#pragma once
// Moving caustic light on a tilted plane, mixed into the picture below in one of five blend
// styles. It always draws on a layer of its own, over the whole picture.
#include "background/effects/central_based.h"
#include "framework/params/media_float.h"

class DS_CausticFX : public DS_PerspectiveBased {
public:
    DS_CausticFX();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 is followed by a line level: the plane keeps its constructed tilt and distance.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    void AcquireEffect(IDirect3DTexture9* mask) override;
    void Render(DS_ABRender& renderer) override;
    bool UsesLayer() override { return true; }
    // Layer mode 1 leaves the switch to the compositor; every other mode switches by itself,
    // since a layer announced must be switched for the frame to reach the back buffer.
    bool SwitchesLayerItself() override { return layerMode.value != 1; }
    bool LayerBeforeDraw() override { return layerMode.value == 1; }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<DS_CausticFX>(*this); }

    // The technique of a blend style, null outside 0 to 4.
    static D3DXHANDLE StyleTechnique(int style);

    UINTSclaleTo<float> brightness;
    UINTSclaleTo<float> patternScaleX;
    UINTSclaleTo<float> patternScaleY;
    SmartCOLORREF colour{0xFFFFFFu};
    MediaParamT<std::int32_t> blendStyle{0};
    MediaParamT<std::int32_t> layerMode{0};
    UINTSclaleTo<float> power;
};
