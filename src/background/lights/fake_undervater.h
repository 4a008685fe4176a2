#pragma once
// The underwater light: the slide composes background and objects into the light's own
// layer, and the light draws that picture through its wobble before the border bands.
#include "background/lights/underwater_fx.h"
#include "player/compositor/ds_2d_light.h"

class FakeUndervater : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 2;

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 kept only the wobble's speed, at twice the pace it plays at.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The base's objects, then the wobble's effect (no mask).
    void InitDeviceObjects() override;
    // Ends the composition, draws it through the wobble, then the border bands.
    void DrawBorders(int arg) override;
    // The camera, then the wobble's clock.
    void UpdateCamera(float time) override;
    bool NeedsClear() override { return true; }
    // The whole canvas.
    bool AddCoveredRect(CoveredRectList& rects) override;

    DS_UnderwaterFX wobble;
};
