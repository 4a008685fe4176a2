/*
 * Keeps a set of beam particles topped up to the stored count and draws each beam as twelve
 * vertices in batch 0. Update steps the live beams, refills the set through EmitAndStep, then
 * WriteBeams locks the batch once and passes every beam to WriteBeam. WriteBeam takes the beam's
 * shape from Geometry and its side fade from SideFade. Save and Read walk the fields in one order,
 * with the base level last.
 */
#include "particles/classic/ray_of_light.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/slider_scale.h"
#include "platform/win32/crt_rand.h"

namespace {

void ReadJittered(DS_IOF_Archive& ar, ZQI_JitterParam& p) { ReadJitterParam(ar, p); }

void WriteJittered(DS_IOF_Archive& ar, const ZQI_JitterParam& p)
{
    WriteParam(ar, p);
    WriteParam(ar, p.jitter);
}

// Sets position and texture only; WriteBeam fills in the colour per quad afterwards.
void SetVertex(DX_V::PCT& v, const D3DXVECTOR3& at, float u, float tv)
{
    v.x = at.x;
    v.y = at.y;
    v.z = at.z;
    v.u = u;
    v.v = tv;
}

// The beam fades to nothing at its ends: these vertices keep the colour with alpha 0.
void Transparent(DX_V::PCT& v) { v.colour &= 0x00FFFFFFu; }

}  // namespace

DS_RayOfLight::DS_RayOfLight()
{
    SetSliderScale(lifetime, 0.1f);
    SetSliderScale(drift, 0.0002f);
    SetSliderScale(spread, 0.05f, 1.0f);
    SetSliderScale(headFade, 0.01f);
    SetSliderScale(tailFade, 0.01f);
    SetSliderScale(sideFade, 0.005f);
}

std::unique_ptr<ZQI_ParticleSystemCtrl> DS_RayOfLight::Clone() const { return CloneSystem(*this); }

bool DS_RayOfLight::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RayOfLight", kVersion);
    WriteMediaQuad(ar, quad);
    WriteParam(ar, beamCount);
    WriteJittered(ar, lifetime);
    WriteJittered(ar, width);
    WriteJittered(ar, drift);
    for (const UINTSclaleTo<float>* slider : {&spread, &headFade, &tailFade, &sideFade}) WriteParam(ar, *slider);
    WriteParam(ar, reserved);
    return ZQI_ParticleSystemCtrl::Save(ar);
}

// The caller has already read this class's header, so the version goes unused; the base level's
// header follows the fields, as Save wrote it.
bool DS_RayOfLight::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadMediaQuad(ar, quad);
    ReadParamDirect(ar, beamCount);
    ReadJittered(ar, lifetime);
    ReadJittered(ar, width);
    ReadJittered(ar, drift);
    for (UINTSclaleTo<float>* slider : {&spread, &headFade, &tailFade, &sideFade}) ReadParam(ar, *slider);
    ReadParamDirect(ar, reserved);
    return ZQI_ParticleSystemCtrl::Read(ar, ar.ReadClassHeader());
}

// Caps the count so that a beam's three quads always fit one batch: any stored count above
// kMaxBeams draws kMaxBeams.
std::uint64_t DS_RayOfLight::BeamsWanted() const
{
    const std::uint64_t n = beamCount.value;
    return n < kMaxBeams ? n : kMaxBeams;
}

void DS_RayOfLight::InitBeam(CtrlParticle& beam)
{
    const float life = lifetime.Jittered(RandomUnit());
    const float half = life / 2.0f;
    beam.AddRoutine(RoutineHolder(new IPR_ConstantAge(life)), false);
    // Alpha climbs from 0 to 1 over the first half of the life and back over the second.
    beam.AddRoutine(RoutineHolder(new IPR_Increment(CtrlParticle::kAlpha, 0.0f, 1.0f, 1.0f / half)), false);
    beam.AddRoutine(RoutineHolder(new IPR_Increment(CtrlParticle::kAlpha, half, 1.0f, -1.0f / half)), false);
    beam.AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    beam.AlphaValue() = 0.0f;
    beam.SizeValue() = width.Jittered(RandomUnit());
    // The drift goes left or right at random, on the parity of the C runtime's rand.
    const float sign = crt::rand() % 2 == 0 ? 1.0f : -1.0f;
    // The velocity is along x only, so the beam moves along the emitter, and SideFade dims it as
    // it nears a side.
    beam.velocity = D3DXVECTOR3(sign * drift.Jittered(RandomUnit()), 0, 0);
}

CtrlParticleList DS_RayOfLight::Emit(float)
{
    const std::uint64_t wanted = BeamsWanted();
    const std::uint64_t have = particles.size();
    // The guard keeps the unsigned difference from wrapping when there are more beams than wanted:
    // 5 live and 3 wanted emit none, and the extras stay until they end.
    const int n = have < wanted ? Allowance(std::int64_t(wanted - have)) : 0;
    for (int i = 0; i < n; ++i) {
        CtrlParticleHolder beam(new CtrlParticle(D3DXVECTOR3(RandomUnit(), 0, 0)));
        InitBeam(*beam);
        particles.push_back(beam);
    }
    // New beams go straight into particles, so the returned list is empty.
    return {};
}

void DS_RayOfLight::Update(float t)
{
    speed.Advance(t);
    UpdateCtrlParticleList(particles, speed.step);
    EmitAndStep(speed.step);
    WriteBeams();
}

float DS_RayOfLight::SideFade(float x) const
{
    const float g = sideFade.result;
    // Without a fade width every beam on the emitter is whole and every beam off it hidden.
    if (!(g > 0.0f)) return x >= 0.0f && x <= 1.0f ? 1.0f : 0.0f;
    // Each side has a linear ramp. With g at 0.1, an x of 0.05 gives 0.5 and an x of 0.97 gives
    // 0.3. Above a g of 0.5 the two ramps overlap, and the left one is tested first.
    if (g > x) return x / g;
    if (x > 1.0f - g) return (1.0f - x) / g;
    return 1.0f;
}

BeamGeometry DS_RayOfLight::Geometry(float x, float s) const
{
    const D3DXVECTOR3& c0 = quad.corners[0].value;
    const D3DXVECTOR3& c1 = quad.corners[1].value;
    const D3DXVECTOR3& c2 = quad.corners[2].value;
    const D3DXVECTOR3& c3 = quad.corners[3].value;
    const float e = headFade.result, f = tailFade.result, h = s * 0.5f;
    BeamGeometry g;
    // An x of 0 puts the beam on corners 2 and 3, and an x of 1 on corners 0 and 1.
    g.a = c2 + (c0 - c2) * x;
    g.b = c3 + (c1 - c3) * x;
    // p1 lies the fraction e from a towards b, and p2 the fraction f back from b. An e of 0.2 puts
    // p1 a fifth of the way along.
    g.p1 = g.a + (g.b - g.a) * e;
    g.p2 = g.b + (g.a - g.b) * f;
    // A zero-length edge normalises to the zero vector: such a beam has no width there.
    D3DXVECTOR3 nearEdge = c2 - c0, farEdge = c3 - c1;
    D3DXVec3Normalize(&nearEdge, &nearEdge);
    D3DXVec3Normalize(&farEdge, &farEdge);
    g.r1 = nearEdge * h;
    g.r2 = farEdge * spread.result * h;
    g.w1 = g.r1 + (g.r2 - g.r1) * e;
    g.w2 = g.r2 + (g.r1 - g.r2) * f;
    return g;
}

void DS_RayOfLight::WriteBeam(const CtrlParticle& beam, COLORREF colour, float opacity, float uExtent,
                              float vExtent, DX_V::PCT* q) const
{
    const float x = beam.position.x;
    const BeamGeometry g = Geometry(x, beam.floats[CtrlParticle::kSize]);
    const float e = headFade.result, f = tailFade.result;
    // v runs from 0 at a to vExtent at b, so p1 and p2 take the same fractions as in Geometry: an
    // e of 0.1 and an f of 0.2 give vHead 0.1 and vTail 0.8 times vExtent.
    const float vHead = vExtent * e, vTail = vExtent * (1.0f - f);
    // Quads of four: the body runs from p2 to p1, the head from p1 to a, the tail from b to p2. In
    // each quad the minus side takes u 0 and the plus side takes uExtent.
    SetVertex(q[0], g.p2 - g.w2, 0, vTail);
    SetVertex(q[1], g.p1 - g.w1, 0, vHead);
    SetVertex(q[2], g.p2 + g.w2, uExtent, vTail);
    SetVertex(q[3], g.p1 + g.w1, uExtent, vHead);
    SetVertex(q[4], g.p1 - g.w1, 0, vHead);
    SetVertex(q[5], g.a - g.r1, 0, 0);
    SetVertex(q[6], g.p1 + g.w1, uExtent, vHead);
    SetVertex(q[7], g.a + g.r1, uExtent, 0);
    SetVertex(q[8], g.b - g.r2, 0, vExtent);
    SetVertex(q[9], g.p2 - g.w2, 0, vTail);
    SetVertex(q[10], g.b + g.r2, uExtent, vExtent);
    SetVertex(q[11], g.p2 + g.w2, uExtent, vTail);
    const float alpha255 = opacity * beam.floats[CtrlParticle::kAlpha] * SideFade(x);
    // The quads are coloured first. Transparent must come after, or WriteQuadColor would overwrite
    // the alpha of the end vertices.
    for (int k = 0; k < 3; ++k) ZQI_ParticleSystemMech::WriteQuadColor(colour, alpha255, q + 4 * k);
    // Vertices 5 and 7 sit at a, and vertices 8 and 10 sit at b.
    for (int k : {5, 7, 8, 10}) Transparent(q[k]);
}

void DS_RayOfLight::WriteBeams()
{
    if (!mech) return;
    ClassicBatch* batch = mech->Batch(0);
    if (!batch) return;
    const std::uint64_t quads = 3 * std::uint64_t(particles.size());
    // The index buffer is compared at two primitives a quad. It is recreated only when too small,
    // so a smaller set keeps the larger buffer.
    if (quads * 2 > batch->indices.primitiveCount) {
        batch->vertices.Release();
        batch->CreateQuads(int(quads));
    }
    // The count is set before the early returns, so a frame with no beams draws none.
    mech->quadCounts[0] = std::uint32_t(quads);
    if (quads == 0) return;
    DX_V::PCT* v = batch->vertices.Lock<DX_V::PCT>(batch->vertices.count);
    if (!v) return;
    const TextureFrameSet* set = params.FirstSet();
    const float u = set ? set->uScale : 1.0f, vExtent = set ? set->vScale : 1.0f;
    const std::vector<COLORREF>& colours = params.colour.colours.value;
    const COLORREF colour = colours.empty() ? 0xFFFFFFu : colours.front();
    std::uint32_t written = 0;
    for (const CtrlParticleHolder& beam : particles) {
        // The loop stops when the next twelve vertices would pass the end of the locked buffer.
        if (std::uint64_t(written) + 12 > batch->vertices.count) break;
        WriteBeam(*beam, colour, params.OpacityByte(), u, vExtent, v + written);
        written += 12;
    }
    batch->vertices.Unlock();
}
