/*
 * Stars live in the source list and their trails in the particle list. Each update advances the
 * clock and steps both lists by the same step, emits trails from every star and then new stars,
 * and rebuilds four batches. A new star is placed at random in the region's corner box with a
 * random angle, and it carries age, motion, fade-in, spin and fade-out processes. Save writes
 * eight values, the region and the texture level, and Read must take them in the same order.
 */
#include "sprites/generators/falling_stars.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"
#include "sprites/generators/particles_obj.h"

namespace {

// Announced even when it equals the current value, so its owners hear it once more.
void SetAndAnnounce(UINTSclaleTo<float>& slider, unsigned int value)
{
    slider.Set(value, nullptr);
    slider.NotifyChanged(nullptr);
}

}  // namespace

DS_FallingStars::DS_FallingStars()
{
    // Results are the value times the scale plus the offset. The glow offset of 1 keeps a glow at
    // least as large as its sprite.
    InitGeneratorSlider(starSpeed, 8.0f, 0.0f, 0u);
    InitGeneratorSlider(starRate, 0.02f, 0.0f, 0u);
    InitGeneratorSlider(glowFactor, 0.04f, 1.0f, 0u);
    // These three keep their current values and only get a new scale and offset.
    InitGeneratorSlider(lifetime, 0.01f, 0.0f, lifetime.value);
    InitGeneratorSlider(rate, 2.0f, 0.0f, rate.value);
    InitGeneratorSlider(particleSize, 0.01f, 0.0f, particleSize.value);
}

void DS_FallingStars::Attach(DS_ParticlesObj& object)
{
    DS_TexParticleGenerator::Attach(object);
    CreateMaskTarget();
    // Stored stars are dropped, so every attach starts without stars.
    sources.clear();
    object.SetBatchCount(4);
}

void DS_FallingStars::Update(float t, DS_ParticlesObj& object)
{
    StepClock(t);
    UpdateGeneratorParticleList(sources, Step());
    UpdateGeneratorParticleList(particles, Step());
    EmitStars();
    BuildQuads(object);
}

void DS_FallingStars::EmitStars()
{
    // Trails come from the existing stars before new ones are added, so a star born in this step
    // leaves no trail until the next one.
    EmitFromSources(Total());
    // Doubling the due count and drawing uniformly from 0 to n keeps the mean at the due count
    // while varying each step. For example, due 3 gives n = 6 and k from 0 to 6, averaging 3. The
    // cap bounds both values.
    const long long n = std::min(2 * starRate.Due(Total(), kMaxStarsPerStep), kMaxStarsPerStep);
    if (n <= 0) return;
    // Because n is at least 1 here, the modulus is never zero.
    const long long k = crt::rand() % (n + 1);
    // Positions are uniform in the axis-aligned box between corners 0 and 3, at z = 0.
    const D3DXVECTOR3 c0 = region.corners[0].value;
    const D3DXVECTOR3 c3 = region.corners[3].value;
    const float S = starSpeed.result;
    const D3DXVECTOR4& d = direction.direction;
    const float fadeIn = fadeInTime.result, hold = holdTime.result, fadeOut = fadeOutTime.result;
    // Emission stops early once the list is full.
    for (long long i = 0; i < k && HasRoomForOneMore(); ++i) {
        const float y = c0.y + (c3.y - c0.y) * RandomUnit();
        const float x = c0.x + (c3.x - c0.x) * RandomUnit();
        GeneratorParticle star(D3DXVECTOR3(x, y, 0.0f));
        star.channels[GeneratorParticle::kAlpha] = 0.0f;
        star.channels[GeneratorParticle::kAngle] = 2.0f * 3.1415927f * RandomUnit();
        // Example: fade-in 1, hold 2, fade-out 1 give a life of 4. Alpha rises over 0 to 1, holds,
        // then falls over 3 to 4.
        star.processes.push_back(std::make_unique<PAgeConst>(hold + fadeIn + fadeOut));
        // The velocity is the speed along the direction with its y sign flipped, and there is no
        // acceleration.
        star.processes.push_back(std::make_unique<PKinetic>(D3DXVECTOR3(d.x * S, -d.y * S, d.z * S),
                                                            D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
        star.processes.push_back(std::make_unique<PFade>(GeneratorParticle::kAlpha, 0.0f, fadeIn, 1.0f));
        // The spin grows with the speed, in a random sense: S = 400 gives 0.8 either way.
        const float spin = 0.002f * S;
        star.processes.push_back(std::make_unique<PSpin>(crt::rand() % 2 ? -spin : spin));
        star.processes.push_back(
            std::make_unique<PFade>(GeneratorParticle::kAlpha, hold + fadeIn, hold + fadeIn + fadeOut, -1.0f));
        sources.push_back(std::move(star));
    }
}

void DS_FallingStars::BuildQuads(DS_ParticlesObj& object)
{
    // Before Attach has set four batches, nothing is built.
    if (object.BatchCount() < 4) return;
    object.SetQuadCount(0, sources.size());
    object.SetQuadCount(2, sources.size());
    object.SetQuadCount(1, particles.size());
    object.SetQuadCount(3, particles.size());
    const float level = Level();
    // The star side is in pixels. Trails use that side times the particle size, where 100 gives
    // the same size.
    const float d = float(starSize.value);
    const float glow = glowFactor.result;
    // If a lock fails, nothing is written to that pair, but both unlocks still run.
    if (object.LockBatch(0) && object.LockBatch(2)) {
        std::size_t i = 0;
        for (const GeneratorParticle& star : sources) {
            // Stars are turned by their angle channel, and their glows are drawn unturned.
            object.AddRotatedParticleQuad(i, star, d, d, level, firstColour);
            object.AddParticleQuad(2, i, star, glow * d, level, secondColour);
            ++i;
        }
    }
    object.UnlockBatch(0);
    object.UnlockBatch(2);
    const float c = d * particleSize.result;
    if (object.LockBatch(1) && object.LockBatch(3)) {
        std::size_t i = 0;
        for (const GeneratorParticle& p : particles) {
            object.AddParticleQuad(1, i, p, c, level, firstColour);
            object.AddParticleQuad(3, i, p, glow * c, level, secondColour);
            ++i;
        }
    }
    object.UnlockBatch(1);
    object.UnlockBatch(3);
}

void DS_FallingStars::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    // Stars and trails, then trail glows and star glows.
    DrawSpritesAndGlows(renderer, object, {{0, 0}, {1, 1}}, {{3, 3}, {2, 2}});
}

bool DS_FallingStars::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FallingStars", kVersion);
    // This order must match Read field for field.
    ar.WriteUInt(starSpeed.value);
    ar.WriteUInt(starRate.value);
    ar.WriteUInt(direction.value);
    ar.WriteUInt(starSize.value);
    ar.WriteUInt(glowFactor.value);
    ar.WriteUInt(holdTime.value);
    ar.WriteUInt(fadeInTime.value);
    ar.WriteUInt(fadeOutTime.value);
    WriteMediaQuad(ar, region);
    return WriteTexLevel(ar);
}

bool DS_FallingStars::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    starSpeed.Set(ar.ReadUInt(), nullptr);
    ReadParamDirect(ar, starRate);
    ReadParamDirect(ar, direction);
    // The direction's vectors are recomputed from the read value before EmitStars uses them.
    direction.UpdateVectors();
    ReadParamDirect(ar, starSize);
    glowFactor.Set(ar.ReadUInt(), nullptr);
    SetAndAnnounce(holdTime, ar.ReadUInt());
    SetAndAnnounce(fadeInTime, ar.ReadUInt());
    SetAndAnnounce(fadeOutTime, ar.ReadUInt());
    // The region comes next, then the texture level under its own header.
    return ReadRegionAndBase(ar);
}
