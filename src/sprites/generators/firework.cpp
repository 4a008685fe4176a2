/*
 * Update advances the origin clock and calls Emit, which steps the shells (sources) and sparks
 * (particles), makes sparks from every shell, and launches shells according to the timing type.
 * BuildQuads then writes shells followed by sparks into two batches. DS_FireworkSimple supplies
 * how a shell and a spark start, and it stores the shell count, size, speed and glow factor ahead
 * of the origin level. Gravity is not stored.
 */
#include "sprites/generators/firework.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/smart_timing.h"
#include "sprites/generators/particles_obj.h"

DS_Firework::DS_Firework()
{
    InitGeneratorSlider(shellSpeed, 4.0f, 0.0f, 0u);
    InitGeneratorSlider(glowFactor, 0.04f, 1.0f, 0u);
    InitGeneratorSlider(gravity, 4.0f, 0.0f, 0u);
    InitGeneratorSlider(lifetime, 0.01f, 0.0f, lifetime.value);
    // The offset of 1 makes a rate value of 0 give 1.
    InitGeneratorSlider(rate, 2.0f, 1.0f, rate.value);
    InitGeneratorSlider(particleSize, 0.1f, 0.0f, particleSize.value);
}

void DS_Firework::Attach(DS_ParticlesObj& object)
{
    CreateMaskTarget();
    DS_StaticGenerator::Attach(object);
    sources.clear();
    object.SetBatchCount(2);
}

void DS_Firework::Update(float t, DS_ParticlesObj& object)
{
    StepOriginClock(t);
    Emit(OriginStep());
    BuildQuads(object);
}

void DS_Firework::LaunchShell(float life)
{
    // Without room, no shell is made.
    if (!HasRoomForOneMoreOrigin()) return;
    GeneratorParticle shell(position.value);
    InitShell(shell, life);
    sources.push_back(std::move(shell));
}

void DS_Firework::Emit(float step)
{
    UpdateGeneratorParticleList(sources, step);
    UpdateGeneratorParticleList(particles, step);
    EmitFromSources(OriginTotal());
    const ZQI_Timing* line = timing.Current();
    // Without a time line the state counts as on.
    const int state = line ? line->GetState() : ZQI_Timing::kOn;
    if (timing.Type() != ZQI_SmartTiming::kContinuous) {
        // A burst fires once per off-to-on change. With states on, on, off, on, bursts go at the
        // first and fourth steps.
        if (armed && state != ZQI_Timing::kOff) {
            // Each shell lives one cycle. With no line the life is 0, so the shell ends at its
            // first step.
            const float life = line ? line->GetCycleLength() : 0.0f;
            // A burst makes no more shells than the bounds leave room for.
            for (std::uint32_t i = 0; i < shellCount.value && HasRoomForOneMoreOrigin(); ++i) LaunchShell(life);
            armed = false;
        }
        if (state == ZQI_Timing::kOff) armed = true;
    } else if (OriginTotal() > nextShellTime) {
        LaunchShell(0.5f);
        // With a count of 0 the next time is infinite: one shell, then none.
        nextShellTime = OriginTotal() + 0.5f / float(shellCount.value);
    }
}

void DS_Firework::BuildQuads(DS_ParticlesObj& object)
{
    if (object.BatchCount() < 2) return;
    // The sum is taken in 64 bits so the two list sizes cannot wrap before the cap.
    const std::uint64_t n = std::uint64_t(sources.size()) + particles.size();
    object.SetQuadCount(0, n);
    object.SetQuadCount(1, n);
    // Past the batches' cap no quad is written.
    const std::size_t written = object.QuadCount(0);
    if (object.LockBatch(0) && object.LockBatch(1)) {
        const float size = float(shellSize.value);
        const float glow = glowFactor.result * size;
        std::size_t i = 0;
        // The lambda shares i, so sparks continue the index run after the shells.
        auto add = [&](const GeneratorParticle& p, float alpha) {
            object.AddParticleQuad(0, i, p, size, alpha, firstColour);
            object.AddParticleQuad(1, i, p, glow, alpha, secondColour);
            ++i;
        };
        const float level = Level();
        for (auto it = sources.begin(); it != sources.end() && i < written; ++it) add(*it, level);
        // Sparks take 1.0 here because InitParticle put the level into their alpha channel at
        // birth.
        for (auto it = particles.begin(); it != particles.end() && i < written; ++it) add(*it, 1.0f);
    }
    object.UnlockBatch(0);
    object.UnlockBatch(1);
}

void DS_Firework::Draw(DS_ABRender& renderer, DS_ParticlesObj& object)
{
    DrawSpritesAndGlows(renderer, object, {{0, 0}}, {{1, 0}});
}

void DS_FireworkSimple::InitShell(GeneratorParticle& shell, float life)
{
    shell.channels[GeneratorParticle::kLife] = 0.0f;
    shell.channels[GeneratorParticle::kSize] = 1.0f;
    // A shell without life ends at its first step (an infinite rate).
    shell.processes.push_back(std::make_unique<PLifeConst>(1.0f / life));
    // The shell flies in a random direction at the shell speed, with a constant y acceleration of
    // gravity.
    shell.processes.push_back(std::make_unique<PKinetic>(RandomDirectionZY(shellSpeed.result, 0.0f, 360.0f),
                                                         D3DXVECTOR3(0.0f, gravity.result, 0.0f)));
}

void DS_FireworkSimple::InitParticle(GeneratorParticle& spark, const GeneratorParticle& shell)
{
    (void)shell;
    spark.channels[GeneratorParticle::kAlpha] = Level();
    // Example: a lifetime of 2 s gives f = 0.5, so the life reaches 1 after 2 s while alpha falls
    // by 0.5 per second.
    const float f = 1.0f / lifetime.result;
    spark.processes.push_back(std::make_unique<PLifeConst>(f));
    spark.processes.push_back(std::make_unique<PSteady>(GeneratorParticle::kAlpha, 0.0f, 1.0f, -f));
    spark.processes.push_back(std::make_unique<PSteady>(GeneratorParticle::kSize, 0.0f, 1.0f, particleSize.result * f));
    // The spark speed is drawn uniformly from 0 to the particle speed.
    const float length = particleSpeed.result * float(crt::rand()) / 32767.0f;
    spark.processes.push_back(
        std::make_unique<PKinetic>(RandomDirectionZY(length, 0.0f, 360.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
}

bool DS_FireworkSimple::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FireworkSimple", kVersion);
    // This order must match Read.
    ar.WriteUInt(shellCount.value);
    ar.WriteUInt(shellSize.value);
    ar.WriteUInt(shellSpeed.value);
    ar.WriteUInt(glowFactor.value);
    return WriteOriginLevel(ar);
}

bool DS_FireworkSimple::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    ReadParamDirect(ar, shellCount);
    ReadParamDirect(ar, shellSize);
    shellSpeed.Set(ar.ReadUInt(), nullptr);
    glowFactor.Set(ar.ReadUInt(), nullptr);
    // The origin level follows under its own class header.
    return DS_ParticleOriginGenerator::Read(ar, ar.ReadClassHeader());
}
