/*
 * Keeps a path system's fields and makes its particles. Save and Read walk the fields in the same
 * order, with the base level after them. Attach rebuilds the path samples before Emit and
 * InitPathParticle use them. Emit creates particles at the first spline point. InitPathParticle
 * gives each one a sideways wobble, two width ramps and a path tracker as its life routine.
 */
#include "particles/classic/particle_path.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/path_routines.h"
#include "particles/classic/slider_scale.h"
#include "platform/win32/crt_rand.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
}  // namespace

ZQI_ParticlePath::ZQI_ParticlePath()
{
    SetSliderScale(wobbleFrequency, 0.0004f);
    // The ramp positions are used as fractions of the path length, so these four fields get a 0.01
    // scale.
    for (UINTSclaleTo<float>* percent : {&startLevel, &endLevel, &fadeInEnd, &fadeOutStart}) SetSliderScale(*percent, 0.01f);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_ParticlePath::Clone() const { return CloneSystem(*this); }

bool ZQI_ParticlePath::Save(DS_IOF_Archive& ar)
{
    // Read takes the fields back in exactly this order, so the two lists must change together.
    ar.WriteClassHeader(u"ZQI_ParticlePath", kVersion);
    WriteBSplinePointVector(ar, path.points);
    WriteParam(ar, counter.rate);
    WriteParam(ar, particleSpeed);
    WriteParam(ar, speedJitter);
    WriteParam(ar, width);
    WriteParam(ar, wobbleMode);
    for (const UINTSclaleTo<float>* s : {&wobbleFrequency, &startLevel, &endLevel, &fadeInEnd, &fadeOutStart})
        WriteParam(ar, *s);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_ParticlePath::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadBSplinePointVector(ar, path.points);
    ReadParam(ar, counter.rate);
    ReadParam(ar, particleSpeed);
    ReadParam(ar, speedJitter);
    ReadParamDirect(ar, width);
    ReadParamDirect(ar, wobbleMode);
    for (UINTSclaleTo<float>* s : {&wobbleFrequency, &startLevel, &endLevel, &fadeInEnd, &fadeOutStart}) ReadParam(ar, *s);
    // The version argument is unused here; the base level's own header is read and its version
    // passed on.
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_ParticlePath::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    path.Rebuild();
}

// For example, a path of length 400 at speed 100 asks for 4 s, which Restart runs in 0.1 s steps.
float ZQI_ParticlePath::GetPreRollTime() { return DistanceLifetime(path.Length(), particleSpeed.result); }

CtrlParticleList ZQI_ParticlePath::Emit(float dt)
{
    // A spline with fewer than two points gives nothing to travel along, so no particle is born.
    if (path.points.size() < 2) return {};
    // The counter is given dt scaled by the time line level. Allowance then caps the result by the
    // system bound and the global budget.
    const int n = Allowance(counter.Count(TimeLineLevel() * dt));
    const D3DXVECTOR3 start = path.points.front()->value;
    // With n = 4 and dt = 0.04, the particles are advanced by 0, 0.01, 0.02 and 0.03.
    for (int k = 0; k < n; ++k) {
        CtrlParticleHolder p(new CtrlParticle(start));
        InitPathParticle(*p);
        // Spread over the frame, so that one frame's births do not bunch at the first point.
        p->Update(float(k) * dt / float(n));
        particles.push_back(std::move(p));
    }
    // Empty, because the newborns are already filed and advanced; EmitAndStep must not give them a
    // second fractional step.
    return {};
}

void ZQI_ParticlePath::InitPathParticle(CtrlParticle& p)
{
    constexpr int kWidth = CtrlParticle::kChannelWidth;
    float& side = p.floats[CtrlParticle::kSide + 2];
    const float frequency = wobbleFrequency.result;
    // Harmonic mode starts the side value at a random offset in -0.5..0.5; the Perlin mode fixes
    // it at 1.
    if (wobbleMode.value == 0) {
        side = RandomUnit() - 0.5f;
        // A random sign runs about half the harmonic wobbles with negated frequency.
        const float signedFrequency = crt::rand() % 2 != 0 ? -frequency : frequency;
        p.AddRoutine(RoutineHolder(new IPR_Harmonic(kWidth, RandomUnit() * kTwoPi, 0.0f, signedFrequency, 1.0f)), true);
    } else {
        side = 1.0f;
        p.AddRoutine(RoutineHolder(new IPR_Perlin(p, kWidth, 1.0f, 0.0f, frequency)), false);
    }

    const float length = path.Length();
    // Ramps that cross each other would leave no full width: both levels become 0.
    const bool levels = fadeOutStart.value > fadeInEnd.value;
    const float s0 = levels ? startLevel.result : 0.0f;
    const float e1 = levels ? endLevel.result : 0.0f;
    // For length 200, fadeInEnd 0.2 and fadeOutStart 0.8, the width rises from s0 to 1 over 0..40
    // and falls from 1 to e1 over 160..200.
    p.AddRoutine(RoutineHolder(new IPR_IncrementM(kWidth, s0, 1.0f, 0.0f, length * fadeInEnd.result)), false);
    p.AddRoutine(RoutineHolder(new IPR_IncrementM(kWidth, 1.0f, e1, length * fadeOutStart.result, length)), false);

    DS_SafePtr<CurveCursor> cursor(new CurveCursor());
    cursor->samples = &path.samples;
    const float j = speedJitter.result;
    // With RandomUnit between 0 and 1, the factor lies between 1 and 2 - j. For example, j = 0.6
    // gives 1 to 1.4, and j = 1 always gives 1.
    const float factor = 2.0f - (j + (1.0f - j) * RandomUnit());
    // The tracker holds pointers to the live width and speed, so later changes to them reach
    // particles already moving.
    const PathRoutineRefs refs{&width.value, &particleSpeed.result};
    // The cursor moves into the tracker, so each particle walks its own cursor over the shared
    // samples.
    params.InitParticle(p, RoutineHolder(new IPR_PathTracker(length, refs, std::move(cursor), factor)));
}
