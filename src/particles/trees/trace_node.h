#pragma once
// The trace node draws the trails of moving particles: a trail population records points
// along each followed particle's path, and each trail becomes one band of varying width around
// those points, textured across its width with the node's picture. Its option switch turns
// the trails on and off; switched off, the node draws nothing.
#include <cstdint>

#include "framework/params/media_float.h"
#include "particles/engine/populations/trace_line.h"
#include "particles/trees/picture_node.h"

// The trace's default picture: a band soft across its width.
inline constexpr std::uint32_t kTraceBandPictureId = 228;

class ZQI_PtclSysNode_Trace : public ZQI_PtclSysNode_Picture {
public:
    // Switch off, white trails, the module's soft band as the picture.
    ZQI_PtclSysNode_Trace();

    // "ZQI_PtclSysNode_Trace" version 2, then the picture level.
    bool Save(DS_IOF_Archive& ar) override;
    // A trail population of another class leaves the node without trails.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The picture's reset, then the trails are let go.
    void Reset() override;
    // The picture's step; switched on, the trails' step and exactly one item.
    int Advance(float dt, const ParticleList* rootParticles) override;
    // Switched on: one item of bands, one per trail.
    void BuildDrawItems(ZQI_PtclSys_Obj& object, int& drawIndex) override;
    // Switched on: that one item as the picture draws its own; no children, no radial glow.
    void Draw(ZQI_PtclSys_Obj& object, int& drawIndex, DS_ABRender& compositor, int& layersLeft) override;
    // Only the trace's own glow: its children are never drawn.
    int BackgroundPassCount() override;
    // The age of its parent, and a trail while the switch is on.
    void InitNewborn(Particle& particle) override;

    bool On() const { return option.On(); }

    ZQI_PtclSys_Option option{u"Trace"};
    DS_SafePtr<ZQI_PtclSysPhys_TraceLine> trails;
    SmartCOLORREF trailColour{0x00FFFFFFu};

private:
    void OnSwitchChanged();
    void OnTextureChanged();

    OwnedControlList callbacks_;
};
