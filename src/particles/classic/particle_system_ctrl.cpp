/*
 * Base behaviour of classic systems. CreateRenderObject clones the description, attaches the clone
 * to a new runtime object and restarts it. Each Update advances the speed and parameter clocks and
 * runs EmitAndStep. It then has the block write one quad per particle into batch 0 of the runtime
 * object. Restart pre-rolls continuous time lines within step and work budgets. Read accepts
 * version 5 and the older flat layouts.
 */
#include "particles/classic/particle_system_ctrl.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/legacy_links.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "player/compositor/ds_2d_light.h"
#include "player/resources/file_link_io.h"
#include "player/timing/time_line.h"

namespace {
// A 5 s pre-roll time therefore runs about 50 steps.
constexpr float kPreRollStep = 0.1f;
}

const char16_t* LegacyShapePresetName(std::int32_t index)
{
    static const char16_t* const kNames[6] = {u"Particle shape 1", u"Particle shape 2", u"Particle shape 3",
                                              u"Sphere",           u"Bubble",           u"Rain dreop"};
    // Indices outside 0..5, including the -1 that Read starts with, give null, so no preset name
    // is set.
    return index >= 0 && index < 6 ? kNames[index] : nullptr;
}

ZQI_ParticleSystemCtrl::ZQI_ParticleSystemCtrl()
{
    speed.scale = 0.01f;
    speed.Recompute();
    speed.Set(100, nullptr);
}

// A copy is made only of a description that was never attached: it gets no runtime object
// and no listeners of its own yet.
ZQI_ParticleSystemCtrl::ZQI_ParticleSystemCtrl(const ZQI_ParticleSystemCtrl& other)
    : DS_ABObj_Constructor(other), params(other.params), speed(other.speed), particles(other.particles)
{
}

ZQI_ParticleSystemCtrl::~ZQI_ParticleSystemCtrl() = default;

bool ZQI_ParticleSystemCtrl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ParticleSystemCtrl", kVersion);
    // The block version goes before the preset name and block so that Read can hand it to
    // params.Read.
    ar.WriteInt(ClassicParticleParams::kVersion);
    ar.WriteWString(params.presetName.value);
    params.Save(ar);
    ar.WriteUInt(speed.value);
    return WriteBody(ar);
}

bool ZQI_ParticleSystemCtrl::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    // Version 5 and later store the block with its own version; older versions store a flat run of
    // fields read one by one into the block.
    if (v >= 5) {
        const std::int32_t blockVersion = ar.ReadInt();
        params.presetName.Assign(ar.ReadWString());
        params.Read(ar, blockVersion);
        ReadParam(ar, speed);
    } else {
        ReadLegacyImageLinks(ar, params.textures.value);
        std::int32_t shape = -1;
        // Versions up to 2 store one shape index. Versions 3 and 4 store a count, checked against
        // 4, of ints of which only the first is the shape.
        if (v <= 2) {
            shape = ar.ReadInt();
        } else {
            const std::uint32_t count = ar.ReadDword();
            ar.CheckCount(count, 4);
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::int32_t value = ar.ReadInt();
                if (i == 0) shape = value;
            }
        }
        // Unknown shapes leave the preset name as it was.
        if (const char16_t* name = LegacyShapePresetName(shape)) params.presetName.Set(name, nullptr);
        ReadFileLink(ar, params.effectLink);
        ReadParam(ar, params.frameSpeed);
        ReadParamDirect(ar, params.particleSize);
        ReadLegacyColour(ar, params.colour);
        // The frame direction and flips exist from version 2 on. The speed exists only in version
        // 4; earlier versions keep the constructor default.
        if (v > 1) {
            ReadParamDirect(ar, params.frameDirection);
            ReadParamDirect(ar, params.verticalFlip);
            ReadParamDirect(ar, params.horizontalFlip);
        }
        if (v == 4) ReadParam(ar, speed);
    }
    return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
}

std::unique_ptr<DS_ABObj> ZQI_ParticleSystemCtrl::CreateRenderObject()
{
    std::unique_ptr<ZQI_ParticleSystemCtrl> clone = Clone();
    ZQI_ParticleSystemCtrl* system = clone.get();
    // The runtime object takes the clone, so the system pointer stays valid for as long as the
    // object lives.
    auto object = std::make_unique<ZQI_ParticleSystemMech>(std::move(clone));
    // Attach must come before Restart: it loads textures and effects, and subclasses rebuild the
    // path data their pre-roll reads.
    system->Attach(object.get());
    system->Restart();
    return object;
}

void ZQI_ParticleSystemCtrl::Attach(ZQI_ParticleSystemMech* runtime)
{
    mech = runtime;
    // At least one batch is made so that Update's BuildQuads has batch 0 to write into.
    if (mech) mech->EnsureBatches(1);
    params.LoadTextures();
    params.LoadEffects();
    callbacks.SetOwner(this);
    // The listener reloads the textures and gives every live particle a new atlas cell whenever
    // the texture list changes.
    auto* listener = callbacks.Add(std::make_unique<SmartCalbackCtrl<ZQI_ParticleSystemCtrl>>(
        &ZQI_ParticleSystemCtrl::OnTextureListChanged, this, nullptr));
    listener->Watch(&params.textures);
}

void ZQI_ParticleSystemCtrl::OnTextureListChanged()
{
    params.LoadTextures();
    for (const CtrlParticleHolder& p : particles) params.DrawAtlasCell(*p);
}

void ZQI_ParticleSystemCtrl::Restart()
{
    // Other time lines start empty, with no pre-roll.
    if (timing.Type() != ZQI_SmartTiming::kContinuous) {
        particles.clear();
        return;
    }
    // A time that is no number runs no pre-roll; any other runs in full up to the step and
    // work budgets.
    float sum = 0.0f;
    std::uint64_t work = 0;
    for (int steps = 0; steps < kMaxPreRollSteps; ++steps) {
        const float preRoll = GetPreRollTime();
        // The pre-roll time is asked for again each step, and the loop stops as soon as the time
        // already run reaches it.
        if (!std::isfinite(preRoll) || !(preRoll > sum)) break;
        EmitAndStep(kPreRollStep);
        sum += kPreRollStep;
        // The work counts the particles alive after each step. For example, a steady 10000
        // particles passes 2^24 at about the 1678th step.
        if (!TakePreRollWork(work, particles.size())) break;
    }
}

void ZQI_ParticleSystemCtrl::Update(float localTime)
{
    speed.Advance(localTime);
    params.AdvanceClocks(localTime);
    // speed.step is the step the speed clock produced in Advance.
    EmitAndStep(speed.step);
    // A description that was never attached builds no quads.
    if (mech) params.BuildQuads(particles, *mech, float(params.particleSize.value), 0);
}

void ZQI_ParticleSystemCtrl::StepParticles(float dt) { UpdateCtrlParticleList(particles, dt); }

void ZQI_ParticleSystemCtrl::EmitAndStep(float dt)
{
    // Existing particles step first so that newborns get only the fractional first step below.
    StepParticles(dt);
    CtrlParticleList fresh = Emit(dt);
    const float n = float(fresh.size());
    float k = 0.0f;
    for (const CtrlParticleHolder& p : fresh) {
        // For example, three newborns with dt 0.03 are advanced by 0, 0.01 and 0.02; an empty list
        // never reaches the division.
        p->Update(k * dt / n);
        k += 1.0f;
    }
}

void ZQI_ParticleSystemCtrl::Draw(DS_2D_Light& compositor, int* layersLeft)
{
    // Glow mode 2 switches the layer before drawing, the mode for which NeedsBackground answers 1.
    if (params.glowMode.value == 2 && layersLeft) compositor.SwitchLayer(*layersLeft, false);
    if (mech) params.Draw(*mech, 0, compositor);
}

int ZQI_ParticleSystemCtrl::NeedsBackground() { return params.glowMode.value == 2 ? 1 : 0; }

int ZQI_ParticleSystemCtrl::Allowance(std::int64_t requested) const
{
    return ClassicSpawnAllowance(requested, particles.size());
}

float ZQI_ParticleSystemCtrl::TimeLineLevel() const
{
    const ZQI_Timing* t = timing.Current();
    // Without a current time line, emission runs at the full level.
    return t ? t->GetLevel() : 1.0f;
}

void ZQI_ParticleSystemCtrl::InitMovingParticle(CtrlParticle& p, float lifetime)
{
    params.InitParticle(p, RoutineHolder(new IPR_ConstantAge(lifetime)));
    p.AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
}

float DistanceLifetime(float distance, float speed)
{
    // The negated test also catches NaN. For example, distance 300 at speed 150 gives 2, and at
    // speed 0 gives 0.
    if (!(speed > 0.0f)) return 0.0f;
    const float life = distance / speed;
    return std::isfinite(life) ? life : 0.0f;
}

D3DXVECTOR3 ReadPoint(DS_IOF_Archive& ar)
{
    D3DXVECTOR3 p;
    // Read in x, y, z order, matching WritePoint.
    p.x = ar.ReadFloat();
    p.y = ar.ReadFloat();
    p.z = ar.ReadFloat();
    return p;
}

void WritePoint(DS_IOF_Archive& ar, const D3DXVECTOR3& p)
{
    ar.WriteFloat(p.x);
    ar.WriteFloat(p.y);
    ar.WriteFloat(p.z);
}
