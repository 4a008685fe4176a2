#pragma once
// The path-following classic lines: a spline path, a textured ribbon along it drawn with a
// second parameter block (the line's look), and a head particle at the ribbon's leading end
// drawn with the object's own block. The static line adds the ribbon's width with its width
// and opacity envelopes and builds the ribbon over an arc interval of the path; its
// subclasses choose the interval every frame.
#include <cstdint>

#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "geometry/curves/paths.h"
#include "particles/classic/line_surface.h"
#include "particles/classic/particle_system_ctrl.h"

class ZQI_SmartTiming;

class ZQI_LineCtrl : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 2;
    static constexpr int kStepsPerSegment = 100;

    ZQI_LineCtrl() = default;
    ZQI_LineCtrl(const ZQI_LineCtrl& other) = default;
    ~ZQI_LineCtrl() override;

    bool Save(DS_IOF_Archive& ar) override;
    int GetKind() override { return 9; }
    int NeedsBackground() override;
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // The ribbon (batch 0), then the heads (batch 1) when shown.
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;
    // This level, then the system level; a version-1 record swaps the two blocks after.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // The samples again, 100 steps a segment, reversed while reverse is set; sets the length.
    void TessellatePath();
    float PathLength() const { return path.totalLength; }

    SplinePath path;
    MediaParamT<int> showHead{0};
    ClassicParticleParams lineParams;
    LineSurface lineSurface;
    ZQI_MediaFloat headNormalOffset{0.0f};
    ZQI_MediaFloat headTangentOffset{0.0f};
    std::uint8_t reverse = 0;
    CurveTable samples;
};

class ZQI_StaticLineCtrl : public ZQI_LineCtrl {
public:
    static constexpr std::uint32_t kVersion = 1;

    ZQI_StaticLineCtrl();
    ZQI_StaticLineCtrl(const ZQI_StaticLineCtrl& other) = default;
    ~ZQI_StaticLineCtrl() override;

    bool Save(DS_IOF_Archive& ar) override;
    // The static level after the caller read its name and version, then the line level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    CtrlParticleList Emit(float) override { return {}; }
    // Textures, samples, the surface, two batches and one head particle.
    void Attach(ZQI_ParticleSystemMech* mech) override;
    // The clocks only; the subclasses build their ribbons after the same step.
    void Update(float localTime) override;

    // The full ribbon width and the alpha (0..255) at a distance x from the leading end.
    virtual float WidthAt(float x);
    virtual float OpacityAt(float x);

    // The object clock and the own block's clocks.
    void StepClocks(float localTime);
    // The ribbon over the arc interval [s0, s1] into batch 0, the head to its leading end,
    // and the head quads into batch 1.
    void BuildRibbon(float s0, float s1);
    // The first head starts again: new routines with an age-only life of this length, age 0.
    void ResetHead(float lifetime);

    FadeEnvelopeParams widthEnvelope;
    UINTSclaleTo<float> width;
    FadeEnvelopeParams opacityEnvelope;
    CtrlParticleList heads;
};

// The level and timing answers a line reads from its current time line (on at level 1
// without one).
struct LineTimeLine {
    int state;
    float level;
    float fraction;
    float cycle;
};
LineTimeLine ReadLineTimeLine(const ZQI_SmartTiming& timing);
