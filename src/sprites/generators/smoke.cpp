/*
 * Runs the smoke on the origin-particle level. NewOriginParticle describes each puff as a list of
 * steps, the base Update advances them, and BuildQuads turns the live puffs into batch 0, which
 * Draw passes to the shared frame-quad draw. Attach warms the scene up by stepping the particles
 * directly.
 */
#include "sprites/generators/smoke.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_device.h"
#include "sprites/generators/frame_quads_draw.h"
#include "sprites/generators/particles_obj.h"

namespace {

D3DXVECTOR3 TurnedAboutZ(const D3DXVECTOR3& v, float degrees)
{
    // Degrees to radians; both of a puff's axes turn by the same angle, so they stay at right
    // angles.
    const float a = degrees * 3.1415927f / 180.0f;
    const float c = std::cos(a), s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

DS_Smoke::DS_Smoke() { InitGeneratorSlider(wind, 2.0f, -100.0f, 0u); }

void DS_Smoke::Attach(DS_ParticlesObj& object)
{
    DS_StaticGenerator::Attach(object);
    object.SetBatchCount(1);
    // The warm-up builds no quads; batch 0 is filled by the next Update.
    for (int i = 0; i < kWarmUpSteps; ++i) StepParticles(kWarmUpStep);
}

OriginParticle DS_Smoke::NewOriginParticle()
{
    OriginParticle p;
    const float life = originLifetime.result;
    p.life = life;
    p.position = position.value;
    p.velocity = direction.RandomDirection() * 100.0f;
    p.acceleration = D3DXVECTOR3(wind.result, 0.0f, 0.0f);
    p.size = 0.5f;
    p.alpha = 0.0f;
    p.steps.push_back({OriginStepKinematic, {}});
    // A growth of 1 / life per second adds 1 over the puff's life: with a life of 4, the size goes
    // from 0.5 to 1.5.
    p.steps.push_back({OriginStepGrow, {1.0f / life}});
    // The level is read once at birth, so a puff keeps this fade-in rate even if the level changes
    // later.
    p.steps.push_back({OriginStepFadeIn, {5.0f * Level(), 0.8f * life}});
    p.steps.push_back({OriginStepFadeOut, {1.0f, life}});
    p.steps.push_back({OriginStepSpin, {100.0f * RandomUnit() - 50.0f}});
    const float turn = 360.0f * RandomUnit();
    p.axisU = TurnedAboutZ(D3DXVECTOR3(1.0f, 0.0f, 0.0f), turn);
    p.axisV = TurnedAboutZ(D3DXVECTOR3(0.0f, 1.0f, 0.0f), turn);
    return p;
}

void DS_Smoke::Update(float t, DS_ParticlesObj& object)
{
    DS_ParticleOriginGenerator::Update(t, object);
    BuildQuads(object);
}

void DS_Smoke::BuildQuads(DS_ParticlesObj& object)
{
    // The batch follows the number of live puffs every frame; if it holds fewer, the loop stops at
    // n and the rest are not drawn.
    object.SetQuadCount(0, originParticles.size());
    const std::size_t n = object.QuadCount(0);
    if (n == 0 || !object.LockBatch(0)) return;
    const float size = float(originSize.value);
    const float translucency = float(firstColour.translucency.result);
    std::size_t i = 0;
    for (const OriginParticle& p : originParticles) {
        if (i == n) break;
        GeneratorQuad quad;
        SetOrientedQuadVerticesPCT(quad, p.position, p.axisU, p.axisV, size * p.size);
        // The translucency is a byte and p.alpha a factor: 200 × 0.5 / 255 ≈ 0.39, which the
        // packing holds within 0..1.
        const std::uint32_t colour = PackGeneratorColour(firstColour.colour.value, translucency * p.alpha / 255.0f);
        for (DX_V::PCT& v : quad) v.colour = colour;
        object.SetQuad(0, i++, quad);
    }
    object.UnlockBatch(0);
}

void DS_Smoke::Draw(DS_ABRender& renderer, DS_ParticlesObj& object) { DrawGeneratorFrameQuads(*this, renderer, object); }

bool DS_Smoke::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_Smoke", kVersion);
    ar.WriteUInt(wind.value);
    return WriteOriginLevel(ar);
}

bool DS_Smoke::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    wind.Set(ar.ReadUInt(), nullptr);
    return DS_ParticleOriginGenerator::Read(ar, ar.ReadClassHeader());
}
