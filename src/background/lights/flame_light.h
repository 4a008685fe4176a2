#pragma once
// The flame light: a band of flames across the lower part of the picture, drawn over the
// background through the fire effect, and, once the slide's objects are composed, the whole
// picture redrawn through a rising heat shimmer.
#include "background/effects/fire_fx.h"
#include "background/lights/flame_heat_distortion.h"
#include "player/compositor/ds_2d_light.h"

class DS_FlameLight : public DS_2D_Light {
public:
    static constexpr std::uint32_t kVersion = 2;

    DS_FlameLight();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 kept the fire's speed and two image links of its own (dropped); version 2
    // keeps the whole fire as a record.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The base's objects, the flame band, the shimmer's device part (without an effect the
    // shimmer is switched off), the layout and the fire's effect.
    void InitDeviceObjects() override;
    void SetDefaultRenderStates() override;
    // The picture, then the flames over it.
    void DrawBackground(int arg) override;
    // With the shimmer on: ends the composition and draws it through the shimmer; then the
    // border bands.
    void DrawBorders(int arg) override;
    // The fire's clock, the camera, then the shimmer's clock and uploads.
    void UpdateCamera(float time) override;
    // The shimmer reads back the slide composed in the light's own layer.
    bool NeedsClear() override { return ShimmerOn(); }
    // The picture again, the camera frame, the viewport, the shimmer quad and the band.
    void OnBackgroundLinkChanged() override;
    bool AddCoveredRect(CoveredRectList& rects) override;

    // A stored distortion flag other than 0 or 1 counts as 1: the shimmer always reads a
    // layer that was composed for it.
    bool ShimmerOn() const { return distortionFlag.value != 0; }

    MediaParamT<std::int32_t> fireFlag{1};
    MediaParamT<std::int32_t> distortionFlag{1};
    MediaParamT<std::uint32_t> flameOffset{0};
    DS_FireFX fire;
    FlameHeatDistortion distortion;
    DS_SimpleMesh<PositionUVVertex> flameQuad;
};
