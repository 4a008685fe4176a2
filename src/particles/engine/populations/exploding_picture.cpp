/*
 * Alternates a point group between holding its points and bursting into fragments. Update lets the
 * point group advance its particles, then adds dt to the phase clock. When the clock passes the
 * drawn length, it either drops the points and calls Explode on the context, or draws an assembled
 * length and respawns the points through SpawnFor. Save and Read keep one field order: the four
 * times, the fragment count, the three jitter pairs, spin, then the group level.
 */
#include "particles/engine/populations/exploding_picture.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

// Configures the value side of the pair through SetUpSlider with the given scale and value, then
// gives the jitter its raw amount.
void SetUpJitter(ZQI_JitterParam& pair, float scale, unsigned value, unsigned jitter)
{
    SetUpSlider(pair, scale, 0.0f, value);
    pair.jitter.Set(jitter, nullptr);
}

}  // namespace

// With a unit draw u between 0 and 1 this gives min + u(max - min); for example, results 1 and 3
// with u = 0.25 give 1.5. If max is below min, the value still lies between the two.
float RandomInRange(const TimeParam& min, const TimeParam& max)
{
    return RandomUnit() * (max.result - min.result) + min.result;
}

ZQI_PtclSysPhys_ExplodingPic::ZQI_PtclSysPhys_ExplodingPic()
{
    for (TimeParam* t : {&assembledMin, &assembledMax, &explodedMin, &explodedMax}) t->Set(100, nullptr);
    SetUpJitter(fragmentSize, 0.01f, 8, 50);
    SetUpJitter(fragmentLife, 0.01f, 50, 50);
    SetUpJitter(fragmentSpeed, 10.0f, 60, 50);
    spin.speed->scale = 10.0f;
    spin.speed->Recompute();
    spin.speed->Set(100, nullptr);
    spin.direction.mode->value = 2;
    // phase starts as kAssembled, so the first length comes from the assembled range, as in Clear.
    phaseLength = RandomInRange(assembledMin, assembledMax);
}

bool ZQI_PtclSysPhys_ExplodingPic::Save(DS_IOF_Archive& ar)
{
    // Read below expects its caller to have consumed this header already.
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_ExplodingPic", 1);
    for (const TimeParam* t : {&assembledMin, &assembledMax, &explodedMin, &explodedMax}) WriteParam(ar, *t);
    WriteParam(ar, fragmentsPerParent);
    for (const ZQI_JitterParam* pair : {&fragmentSize, &fragmentLife, &fragmentSpeed}) WriteJitterPairValues(ar, *pair);
    spin.Save(ar);
    SaveGroupLevel(ar);
    return true;
}

bool ZQI_PtclSysPhys_ExplodingPic::Read(DS_IOF_Archive& ar, uint32_t)
{
    for (TimeParam* t : {&assembledMin, &assembledMax, &explodedMin, &explodedMax}) ReadParam(ar, *t);
    ReadParamDirect(ar, fragmentsPerParent);
    for (ZQI_JitterParam* pair : {&fragmentSize, &fragmentLife, &fragmentSpeed}) ReadJitterPairValues(ar, *pair);
    // spin.Save writes its own header, so the read side reads that header here and passes it as
    // spin's version.
    spin.Read(ar, ar.ReadClassHeader());
    return ReadGroupLevel(ar);
}

void ZQI_PtclSysPhys_ExplodingPic::Clear()
{
    // The base marks every held particle dead and drops it.
    ZQI_PtclSysPhys_Points::Clear();
    timeInPhase = 0.0f;
    phase = kAssembled;
    phaseLength = RandomInRange(assembledMin, assembledMax);
}

ParticleList ZQI_PtclSysPhys_ExplodingPic::Update(const ParticleList* context, float dt)
{
    ZQI_PtclSysPhys_Points::Update(context, dt);
    timeInPhase += dt;
    // A negated test, so a NaN clock or length also returns, and a clock exactly equal to the
    // length does not end the phase.
    if (!(timeInPhase > phaseLength)) return {};
    // The overshoot carries over: with a length of 1.0 and a clock of 1.3, the next phase starts
    // at 0.3.
    timeInPhase -= phaseLength;
    if (phase == kAssembled) {
        phase = kExploded;
        phaseLength = RandomInRange(explodedMin, explodedMax);
        // The assembled points die before the fragments are made, so only fragments are held
        // afterwards.
        ZQI_PtclSysPhys_Points::Clear();
        return Explode(context);
    }
    phase = kAssembled;
    phaseLength = RandomInRange(assembledMin, assembledMax);
    return SpawnFor(context);
}

ParticleList ZQI_PtclSysPhys_ExplodingPic::Explode(const ParticleList* parents)
{
    if (!parents) return {};
    // left caps the total over all parents. For example, with 100 per parent, three parents and a
    // cap of 250, the first two parents get 100 each, the third gets 50, and the outer loop
    // breaks.
    uint64_t left = SpawnAllowance(fragmentsPerParent.value, parents->size());
    ParticleList newborns;
    newborns.reserve(static_cast<std::size_t>(left));
    for (const DS_SafePtr<Particle>& parent : *parents) {
        for (unsigned k = 0; k < fragmentsPerParent.value && left > 0; ++k, --left) {
            newborns.push_back(NewChildOf(parent));
            InitFragment(*newborns.back());
        }
        if (left == 0) break;
    }
    // Fragments are both held and returned.
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}

void ZQI_PtclSysPhys_ExplodingPic::InitFragment(Particle& fragment)
{
    const float size = fragmentSize.Jittered(RandomUnit());
    const D3DXVECTOR3 d = RandomDirectionZY(1.0f, 0.0f, 360.0f);
    fragment.Direction() = d;
    // Each fragment starts half a unit out along its direction and moves along that same direction
    // at a jittered speed.
    fragment.Position() = d * 0.5f;
    fragment.Velocity() = d * fragmentSpeed.Jittered(RandomUnit());
    AttachTransform<PtclTr_PrmMultiplicator>(fragment, kChannelSize, size);
    AttachTransform<PtclTr_DieOnTimer>(fragment, fragmentLife.Jittered(RandomUnit()));
    // Each fragment gets its own effect built from the spin template, so later changes to spin
    // reach only later fragments.
    fragment.transforms.emplace_back(new ZQI_PtclSysEffect<ZQI_PtclSysEffect_Spiner>(spin));
}
