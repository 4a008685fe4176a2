#pragma once
// Shots along a spline path at random intervals: each shot is a head particle travelling the
// path at a constant speed and a ribbon tail of fixed length following it, both displaced
// sideways by a wave of the shot's own phase. A tail outlives its head until it too has left
// the path. The tears are the same system under another name.
#include <cstdint>
#include <list>

#include "framework/params/media_float.h"
#include "framework/params/scaled_params.h"
#include "geometry/curves/paths.h"
#include "particles/classic/line_surface.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/rate_counters.h"
#include "particles/classic/ribbon_quads.h"

// One shot's tail: its ribbon head X, its ribbon end Y and the wave phase.
struct ShotPair {
    CtrlParticleHolder head;
    CtrlParticleHolder tail;
    float phase = 0.0f;
};

class ZQI_ShootingLine : public ZQI_ParticleSystemCtrl {
public:
    static constexpr std::uint32_t kVersion = 2;
    static constexpr int kStepsPerSegment = 100;

    ZQI_ShootingLine();
    // The copy starts without a cursor: its attach makes one over its own samples.
    ZQI_ShootingLine(const ZQI_ShootingLine& other);
    ~ZQI_ShootingLine() override;

    bool Save(DS_IOF_Archive& ar) override;
    // The body after the caller read the name and version, then the system level; a
    // version-1 record swaps the two blocks after.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Continuous: shots fired ahead of time for as long as one takes to cross the path;
    // otherwise the heads go.
    void Restart() override;
    int NeedsBackground() override;
    void Attach(ZQI_ParticleSystemMech* mech) override;
    void Update(float localTime) override;
    // The tails (batch 1), then the heads (batch 0) when shown.
    void Draw(DS_2D_Light& compositor, int* layersLeft) override;
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
    CtrlParticleList Emit(float dt) override;
    // Path length / shot speed; 0 when the speed is not positive.
    float GetPreRollTime() override;

    void InitShot(float phase, CtrlParticle& head);
    void CreateShotPair(const CtrlParticle& head, float phase);
    // The ribbon point of a particle of the tail whose ribbon head is x.
    RibbonPoint RibbonPointOf(const CtrlParticle& p, const CtrlParticle& x) const;
    // The tail's width at p: 0 at the tail end, the full width at the head (a tail of no
    // length is all head).
    float TailWidthAt(const CtrlParticle& p, const CtrlParticle& x) const;
    // New samples (100 steps a segment, forward) and a new shared cursor over them.
    void BuildPathCursor();
    float PathLength() const { return CurveTableLength(samples); }
    // The distance of the pair's tail end: its head's less the tail length, at least 0.
    float TailEnd(const ShotPair& pair) const;
    // Steps every pair's ribbon head, drops the pairs whose tails have left the path, places
    // the tails, and answers the tail quads the rest will write.
    std::int64_t StepPairs(float dt);
    // The tail ribbons into batch 1, at most its size; answers the quads written.
    std::uint32_t WriteTails();

    SplinePath path;
    ClassicParticleParams lineParams;
    LineSurface lineSurface;
    ZQI_RndImitter shotCounter;
    UINTSclaleTo<float> shotSpeed;
    MediaParamT<unsigned int> waveAmplitude{0u};
    MediaParamT<unsigned int> tailLength{0u};
    FadeEnvelopeParams tailWidthEnvelope;
    UINTSclaleTo<float> width;
    UINTSclaleTo<float> waveFrequency;
    MediaParamT<int> showHeads{0};
    // Stored and copied; nothing else reads them.
    ZQI_MediaFloat storedFloat1{0.0f};
    ZQI_MediaFloat storedFloat2{0.0f};
    CurveTable samples;
    DS_SafePtr<CurveCursor> cursor;
    std::list<ShotPair> pairs;
};

class ZQI_Tears : public ZQI_ShootingLine {
public:
    static constexpr std::uint32_t kVersion = 1;

    bool Save(DS_IOF_Archive& ar) override;
    // Its own level carries nothing but the shooting line's level.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return CloneSystem(*this); }
};
