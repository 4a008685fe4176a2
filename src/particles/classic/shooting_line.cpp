/*
 * Fires shots along a spline path. Each shot is a head particle in particles plus a ShotPair of
 * two particles in pairs, all placed on the path through one cursor over the samples. Attach
 * builds the samples and the cursor that each shot's routines read. Each Update advances the
 * clocks, emits and steps the heads, and steps the pairs while counting their tail quads. It then
 * writes the heads into batch 0 and the tails into batch 1. Save and Read keep one field order;
 * Tears adds only its own header.
 */
#include "particles/classic/shooting_line.h"

#include <cmath>
#include <iterator>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/block_swap.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/line_draw.h"
#include "particles/classic/path_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/engine/particle/spawn_budget.h"
#include "player/timing/smart_timing.h"

namespace {
// The number of seconds each pre-roll step advances.
constexpr float kPreRollStep = 0.1f;
constexpr std::uint64_t kParticlesPerShot = 3;
}  // namespace

ZQI_ShootingLine::ZQI_ShootingLine()
{
    shotCounter.minInterval.value = 0.5f;
    shotCounter.maxInterval.value = 1.5f;
    waveFrequency.scale = 0.0002f;
    waveFrequency.Recompute();
}

// Lists every member except cursor by hand, so a member added to the class has to be added here
// too.
ZQI_ShootingLine::ZQI_ShootingLine(const ZQI_ShootingLine& other)
    : ZQI_ParticleSystemCtrl(other), path(other.path), lineParams(other.lineParams), lineSurface(other.lineSurface),
      shotCounter(other.shotCounter), shotSpeed(other.shotSpeed), waveAmplitude(other.waveAmplitude),
      tailLength(other.tailLength), tailWidthEnvelope(other.tailWidthEnvelope), width(other.width),
      waveFrequency(other.waveFrequency), showHeads(other.showHeads), storedFloat1(other.storedFloat1),
      storedFloat2(other.storedFloat2), samples(other.samples), pairs(other.pairs)
{
}

// The pairs and heads go before the cursor their routines share.
ZQI_ShootingLine::~ZQI_ShootingLine()
{
    pairs.clear();
    particles.clear();
}

bool ZQI_ShootingLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ShootingLine", kVersion);
    WriteBSplinePointVector(ar, path.points);
    // The line block's version goes first so Read can hand it to lineParams.Read.
    ar.WriteInt(ClassicParticleParams::kVersion);
    ar.WriteWString(lineParams.presetName.value);
    lineParams.Save(ar);
    ar.WriteFloat(shotCounter.minInterval.value);
    ar.WriteFloat(shotCounter.maxInterval.value);
    ar.WriteUInt(shotSpeed.value);
    ar.WriteUInt(waveAmplitude.value);
    ar.WriteUInt(tailLength.value);
    ar.WriteUInt(width.value);
    WriteFadeEnvelope(ar, tailWidthEnvelope);
    ar.WriteUInt(waveFrequency.value);
    ar.WriteInt(showHeads.value);
    ar.WriteFloat(storedFloat1.value);
    ar.WriteFloat(storedFloat2.value);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_ShootingLine::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadBSplinePointVector(ar, path.points);
    const std::int32_t blockVersion = ar.ReadInt();
    lineParams.presetName.value = ar.ReadWString();
    lineParams.Read(ar, blockVersion);
    ReadParamDirect(ar, shotCounter.minInterval);
    ReadParamDirect(ar, shotCounter.maxInterval);
    ReadParam(ar, shotSpeed);
    ReadParamDirect(ar, waveAmplitude);
    ReadParamDirect(ar, tailLength);
    ReadParam(ar, width);
    ReadFadeEnvelope(ar, tailWidthEnvelope);
    ReadParam(ar, waveFrequency);
    ReadParamDirect(ar, showHeads);
    ReadParamDirect(ar, storedFloat1);
    ReadParamDirect(ar, storedFloat2);
    ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
    if (version < 2) SwapStoredBlocks(lineParams, params);
    return true;
}

bool ZQI_Tears::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Tears", kVersion);
    return ZQI_ShootingLine::Save(ar);
}

// Reads the next class header, the shooting line's, and passes on its version.
bool ZQI_Tears::Read(DS_IOF_Archive& ar, std::uint32_t) { return ZQI_ShootingLine::Read(ar, ar.ReadClassHeader()); }

int ZQI_ShootingLine::NeedsBackground() { return LineLayerSwitches(lineParams, params, showHeads.value != 0); }

void ZQI_ShootingLine::Draw(DS_2D_Light& compositor, int* layersLeft)
{
    if (!mech) return;
    DrawLineAndHeads({lineParams, lineSurface, 1, params, 0, showHeads.value != 0, true}, *mech, compositor,
                     layersLeft);
}

// Order matters: the base attach sets mech, and the path is rebuilt before BuildPathCursor
// tessellates it. EnsureBatches(2) gives the tails batch 1.
void ZQI_ShootingLine::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    if (mech) mech->EnsureBatches(2);
    lineParams.LoadTextures();
    PrepareLineSurface(lineParams, lineSurface);
    path.Rebuild();
    BuildPathCursor();
}

void ZQI_ShootingLine::BuildPathCursor()
{
    samples = path.Tessellate(kStepsPerSegment, false);
    // The heads' life reads the path's length: the same table's.
    path.samples = samples;
    // The cursor points into this object's samples, which the path routines of the heads and pairs
    // share.
    cursor = DS_SafePtr<CurveCursor>(new CurveCursor{&samples, 0, 0.0f});
}

float ZQI_ShootingLine::GetPreRollTime() { return DistanceLifetime(PathLength(), shotSpeed.result); }

void ZQI_ShootingLine::Restart()
{
    if (timing.Type() != ZQI_SmartTiming::kContinuous) {
        particles.clear();
        return;
    }
    // A speed of 0 would take for ever to cross: no pre-roll. Any finite one runs in full up
    // to the step and work budgets.
    float reached = 0.0f;
    std::uint64_t work = 0;
    // Pre-roll covers one crossing. A path of 300 at a speed of 100 takes 3 seconds, or 30 steps
    // of 0.1, unless kMaxPreRollSteps or the work budget stops it sooner.
    for (int steps = 0; steps < kMaxPreRollSteps; ++steps) {
        if (!(GetPreRollTime() > reached)) break;
        EmitAndStep(kPreRollStep);
        // Tails that have left the path go now rather than at the first frame.
        for (auto it = pairs.begin(); it != pairs.end();) {
            it->head->Update(kPreRollStep);
            it = TailEnd(*it) <= PathLength() ? std::next(it) : pairs.erase(it);
        }
        reached += kPreRollStep;
        // Each step the work counts the live heads and pairs; once TakePreRollWork refuses,
        // pre-roll stops where it is.
        if (!TakePreRollWork(work, particles.size() + pairs.size())) break;
    }
}

CtrlParticleList ZQI_ShootingLine::Emit(float dt)
{
    // A path of one point or none has nowhere to go, so no shot is fired.
    if (path.PointCount() <= 1) return {};
    // The counter sees time scaled by the timeline level, so a level of 0.5 halves the shots per
    // second.
    const int due = shotCounter.Count(TimeLineLevel() * dt);
    // A shot lives on as its pair: the pairs count against the system's bound. Each shot is
    // three live particles (its head and its tail's two ends), all taken from the budget.
    const int n = int(SpawnAllowance(kParticlesPerShot, std::uint64_t(ClassicSpawnAllowance(due, pairs.size()))) /
                      kParticlesPerShot);
    const D3DXVECTOR3 start = path.points.front()->value;
    for (int i = 0; i < n; ++i) {
        CtrlParticleHolder head(new CtrlParticle(start));
        // Each shot draws its wave phase from 0 to 2 pi.
        InitShot(RandomUnit() * 2.0f * D3DX_PI, *head);
        // The new head takes this frame's step at once.
        head->Update(dt);
        particles.push_back(head);
    }
    return {};
}

void ZQI_ShootingLine::InitShot(float phase, CtrlParticle& head)
{
    // A lateral value in -1..1, which CreateShotPair copies to both tail particles so the tail
    // follows the head's offset.
    head.floats[CtrlParticle::kSide + 2] = RandomUnit() * 2.0f - 1.0f;
    params.InitParticle(head, RoutineHolder(new IPR_ConstPath(&shotSpeed.result, &path)));
    head.AddRoutine(RoutineHolder(new IPR_Harmonic(CtrlParticle::kChannelWidth, phase, 0.0f, waveFrequency.result, 1.0f)),
                    true);
    head.AddRoutine(RoutineHolder(new IPR_PathPoint(&waveAmplitude.value, cursor)), false);
    CreateShotPair(head, phase);
}

void ZQI_ShootingLine::CreateShotPair(const CtrlParticle& head, float phase)
{
    const float lateral = head.floats[CtrlParticle::kSide + 2];
    CtrlParticleHolder x(new CtrlParticle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    CtrlParticleHolder y(new CtrlParticle(D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
    // Only x gets a life routine: an infinite distance at the shot speed. StepPairs sets y's age
    // from x's each frame.
    x->SetLifeRoutine(RoutineHolder(new IPR_ConstDistance(INFINITY, &shotSpeed.result)));
    // One wave routine is added to both ends, so the two share it.
    const RoutineHolder wave(new IPR_Harmonic(CtrlParticle::kChannelWidth, phase, 0.0f, waveFrequency.result, 1.0f));
    for (CtrlParticle* p : {x.Get(), y.Get()}) {
        p->floats[CtrlParticle::kSide + 2] = lateral;
        p->AddRoutine(wave, true);
        p->AddRoutine(RoutineHolder(new IPR_PathPoint(&waveAmplitude.value, cursor)), false);
    }
    pairs.push_back({x, y, phase});
}

void ZQI_ShootingLine::Update(float localTime)
{
    speed.Advance(localTime);
    params.AdvanceClocks(localTime);
    EmitAndStep(speed.step);
    const std::int64_t counted = StepPairs(speed.step);
    // Without a second batch count the tails have nowhere to go, and the heads are then not
    // written either.
    if (!mech || mech->quadCounts.size() < 2) return;
    params.BuildQuads(particles, *mech, float(params.particleSize.value), 0);
    // Batch 1 is grown to the 64-bit tail count before WriteTails fills it.
    mech->GrowBatch(1, counted);
    mech->quadCounts[1] = WriteTails();
}
