/*
 * Runs a field of particles that move in depth around a centre while the whole field turns about
 * that centre. Emit places newborns on the shape at depth 0 or 1. Update advances the sliders,
 * steps the particles by the particle speed's step, emits, turns the field, then writes each quad
 * into batch 0 with a 1/depth scale about the centre. Attach asks the runtime for that batch, and
 * Read converts older records.
 */
#include "particles/classic/through_space.h"

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/classic_quads.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/slider_scale.h"

namespace {
// 0.2 × 5 = 1: at kDepthSpeed, a particle's life spans the full depth between the two start
// planes.
constexpr float kLifetime = 5.0f;
constexpr float kDepthSpeed = 0.2f;
}  // namespace

ZQI_ThroughSpaceCtrl::ZQI_ThroughSpaceCtrl()
{
    SetSliderScale(turnSpeed, 0.4f);
    SetSliderScale(particleSpeed, 0.01f);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> ZQI_ThroughSpaceCtrl::Clone() const
{
    return std::make_unique<ZQI_ThroughSpaceCtrl>(*this);
}

bool ZQI_ThroughSpaceCtrl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ThroughSpaceCtrl", kVersion);
    WriteParam(ar, counter.rate);
    WriteMediaQuad(ar, shape.quad);
    WriteParam(ar, turnSpeed);
    WriteParam(ar, turnDirection);
    WriteParam(ar, centre);
    ar.WriteBool(receding);
    WriteParam(ar, particleSpeed);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

bool ZQI_ThroughSpaceCtrl::Read(DS_IOF_Archive& ar, std::uint32_t v)
{
    ReadParam(ar, counter.rate);
    ReadMediaQuad(ar, shape.quad);
    ReadParam(ar, turnSpeed);
    ReadParamDirect(ar, turnDirection);
    ReadParamDirect(ar, centre);
    receding = ar.ReadBool();
    // Versions 2 and up store the particle speed; version 1 takes it from the frame speed further
    // down.
    if (v > 1) ReadParam(ar, particleSpeed);
    if (v < 3) {
        params.sizeEnvelope.fadeInEnd.Set(0, nullptr);
        params.sizeEnvelope.fadeOutStart.Set(100, nullptr);
        params.alphaEnvelope.fadeInEnd.Set(receding ? 0u : 10u, nullptr);
        params.alphaEnvelope.fadeOutStart.Set(receding ? 90u : 100u, nullptr);
    }
    const bool read = ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
    // This runs after the base Read because that call loads params.frameSpeed; the frame speed is
    // then reset to 100.
    if (v == 1) {
        // The oldest records kept the particles' time scale in the frame speed.
        const MediaSpeedParam& frames = params.frameSpeed;
        particleSpeed.scale = frames.scale;
        particleSpeed.offset = frames.offset;
        particleSpeed.step = frames.step;
        particleSpeed.total = frames.total;
        particleSpeed.last = frames.last;
        particleSpeed.Set(frames.value, nullptr);
        particleSpeed.Recompute();
        params.frameSpeed.Set(100, nullptr);
    }
    return read;
}

void ZQI_ThroughSpaceCtrl::Attach(ZQI_ParticleSystemMech* runtime)
{
    ZQI_ParticleSystemCtrl::Attach(runtime);
    if (runtime) runtime->EnsureBatches(1);
}

void ZQI_ThroughSpaceCtrl::InitParticle(CtrlParticle& p)
{
    p.AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    params.InitParticle(p, RoutineHolder(new IPR_ConstantAge(kLifetime)));
    p.position.z = receding ? 0.0f : 1.0f;
    p.velocity.z = receding ? kDepthSpeed : -kDepthSpeed;
}

CtrlParticleList ZQI_ThroughSpaceCtrl::Emit(float dt)
{
    const int n = Allowance(counter.Count(TimeLineLevel() * dt));
    CtrlParticleList fresh = shape.Emit(n);
    for (const CtrlParticleHolder& p : fresh) InitParticle(*p);
    CtrlParticleList born = fresh;
    // All particles move in depth at one speed, so newborns at the end (receding, depth 0) or the
    // front (approaching, depth 1) keep the list ordered from deepest to shallowest. fresh is
    // emptied by the splice, which is why born is copied first.
    particles.splice(receding ? particles.end() : particles.begin(), fresh);
    return born;
}

D3DXMATRIX ZQI_ThroughSpaceCtrl::FieldMatrix() const
{
    const D3DXVECTOR3& c = centre.value;
    D3DXMATRIX to, turn, back;
    D3DXMatrixTranslation(&to, -c.x, -c.y, -c.z);
    const D3DXVECTOR3 axis(0, 0, 1);
    // turnAngle is in degrees, so 90 becomes π/2 radians. The product moves the centre to the
    // origin, turns about z, and moves it back.
    D3DXMatrixRotationAxis(&turn, &axis, turnAngle * 2.0f * D3DX_PI / 360.0f);
    D3DXMatrixTranslation(&back, c.x, c.y, c.z);
    return to * turn * back;
}

void ZQI_ThroughSpaceCtrl::WriteQuad(const CtrlParticle& p, DX_V::PCT* quad) const
{
    const float depth = p.position.z;
    // At or below kMinDepth, or with a NaN depth, the particle gets a zero-size, zero-colour quad,
    // so its slot is still filled.
    if (!(depth > kMinDepth)) {
        const D3DXVECTOR3 zero(0, 0, 0);
        WriteQuadCorners(quad, p.position, zero, zero);
        ZQI_ParticleSystemMech::WriteQuadColor(0, 0.0f, quad);
        return;
    }
    const D3DXVECTOR3& c = centre.value;
    D3DXMATRIX to, scale, back;
    D3DXMatrixTranslation(&to, -c.x, -c.y, -c.z);
    // Scales 1/depth about the centre: at depth 0.5 a corner 10 from the centre moves to 20, and
    // at depth 2 it moves to 5.
    const float s = 1.0f / depth;
    D3DXMatrixScaling(&scale, s, s, s);
    D3DXMatrixTranslation(&back, c.x, c.y, c.z);
    const D3DXMATRIX perspective = to * scale * back;

    const TextureFrameSet* set = params.FirstSet();
    const float w = float(params.particleSize.value);
    const float h = w * (set ? set->aspect : 1.0f);
    const D3DXMATRIX m = ParticleQuadMatrix(params, p, p.position - c);
    D3DXVECTOR3 a(w, 0, 0), b(0, h, 0);
    D3DXVec3TransformCoord(&a, &a, &m);
    D3DXVec3TransformCoord(&b, &b, &m);
    WriteQuadCorners(quad, p.position, a * 0.5f, b * 0.5f);
    ApplyAtlasCell(quad, p.atlas);
    for (int k = 0; k < 4; ++k) {
        D3DXVECTOR3 corner(quad[k].x, quad[k].y, quad[k].z);
        D3DXVec3TransformCoord(&corner, &corner, &perspective);
        quad[k].x = corner.x;
        quad[k].y = corner.y;
        quad[k].z = corner.z;
    }
    if (mech) mech->SetQuadColor(params.AlphaAt(p), quad);
}

void ZQI_ThroughSpaceCtrl::Update(float t)
{
    particleSpeed.Advance(t);
    turnSpeed.Advance(t);
    params.AdvanceClocks(t);
    // Existing particles are stepped before newborns are emitted, and both use particleSpeed.step,
    // so the particle speed scales the whole field's time.
    UpdateCtrlParticleList(particles, particleSpeed.step);
    EmitAndStep(particleSpeed.step);
    // turnAngle accumulates without wrapping; a turnDirection of 0 turns it positive.
    turnAngle += turnDirection.value == 0 ? turnSpeed.step : -turnSpeed.step;
    if (!mech) return;
    ClassicBatch* batch = mech->Batch(0);
    if (!batch) return;
    const D3DXMATRIX field = FieldMatrix();
    batch->UpdateWorld(&field);
    mech->SetQuadCount(0, std::int64_t(particles.size()), params.FirstSet(), params);
    mech->WriteQuads(0, particles, [this](CtrlParticle& p, DX_V::PCT* quad) { WriteQuad(p, quad); });
}
