/*
 * Implements the base generator's clock, emission, default particle set-up and stored form. Update
 * advances the clock and then runs the sources' and the particles' process lists with the same
 * step. EmitFromSources turns the rate counter's due count into newborns spread along each
 * source's last move, gated by the per-generator bound and the process-wide spawn budget. Write
 * and Read keep the same field order, and each level ends by handing over to its base level's
 * header.
 */
#include "sprites/generators/particle_generator.h"

#include "framework/archive/archive.h"
#include "framework/helpers/direction_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/particle/spawn_budget.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"
#include "sprites/generators/particles_obj.h"

void InitGeneratorSlider(UINTSclaleTo<float>& slider, float scale, float offset, unsigned int value)
{
    slider.scale = scale;
    slider.offset = offset;
    slider.Recompute();
    slider.Set(value, nullptr);
}

// A clock value of 50 at scale 0.02 gives a clock rate of 1.
DS_ParticleGenerator::DS_ParticleGenerator() { InitGeneratorSlider(speed, 0.02f, 0.0f, 50u); }

std::unique_ptr<DS_ABObj> DS_ParticleGenerator::CreateRenderObject()
{
    return std::make_unique<DS_ParticlesObj>(Clone());
}

void DS_ParticleGenerator::Update(float t, DS_ParticlesObj& object)
{
    (void)object;
    StepClock(t);
    UpdateGeneratorParticleList(sources, Step());
    UpdateGeneratorParticleList(particles, Step());
}

float DS_ParticleGenerator::Level() const
{
    const ZQI_Timing* t = timing.Current();
    // Without a current timing the level is 1, so emission scaled by the level runs at the full
    // rate.
    return t ? t->GetLevel() : 1.0f;
}

bool DS_ParticleGenerator::HasRoomForOneMore() const
{
    // The && asks the process-wide budget for one record only when this generator is still under
    // its own bound.
    return sources.size() + particles.size() < kMaxLive && SpawnAllowance(1) == 1;
}

void DS_ParticleGenerator::EmitFromSources(float t)
{
    // Due runs before the emission and source checks, so the counter's last emission time moves on
    // even while emission is off; turning emission back on does not release a saved-up burst.
    const long long n = rate.Due(t, kMaxNewbornsPerSource);
    if (emission.value == 0 || n <= 0 || sources.empty()) return;
    for (GeneratorParticle& source : sources) {
        // Newborns lie strictly between the two places: previous x = 0, position x = 30 and n = 2
        // give d = 10 and newborns at 10 and 20.
        const D3DXVECTOR3 d = (source.position - source.previous) / float(n + 1);
        // When room runs out, only this source's loop stops; the next source checks again.
        for (long long k = 1; k <= n && HasRoomForOneMore(); ++k) {
            GeneratorParticle newborn(source.previous + d * float(k));
            InitParticle(newborn, source);
            particles.push_back(std::move(newborn));
        }
    }
    // This runs only after a step that emitted, because the early return skips it; after steps
    // with nothing due, the next newborns spread over the whole path travelled since the last
    // emission.
    for (GeneratorParticle& source : sources) source.previous = source.position;
}

void DS_ParticleGenerator::InitParticle(GeneratorParticle& newborn, const GeneratorParticle& source)
{
    newborn.channels[GeneratorParticle::kAlpha] = source.channels[GeneratorParticle::kAlpha];
    const float life = lifetime.result;
    newborn.processes.push_back(std::make_unique<PAgeConst>(life));
    newborn.processes.push_back(std::make_unique<PFade>(GeneratorParticle::kAlpha, 0.0f, life, -1.0f));
    // The random draw is divided by 32767, so the length runs from 0 to the full particle speed; a
    // draw of 32767 gives exactly particleSpeed.result.
    const float length = particleSpeed.result * float(crt::rand()) / 32767.0f;
    newborn.processes.push_back(
        std::make_unique<PKinetic>(RandomDirectionZY(length, 0.0f, 360.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f)));
}

bool DS_ParticleGenerator::WriteGeneratorLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ParticleGenerator", kVersion);
    // Only the current positions are stored, not the previous places.
    ar.WriteInt(static_cast<std::int32_t>(sources.size()));
    for (const GeneratorParticle& s : sources) {
        ar.WriteFloat(s.position.x);
        ar.WriteFloat(s.position.y);
        ar.WriteFloat(s.position.z);
    }
    ar.WriteUInt(lifetime.value);
    ar.WriteUInt(rate.value);
    ar.WriteUInt(particleSize.value);
    ar.WriteUInt(particleSpeed.value);
    ar.WriteInt(emission.value);
    return WriteBody(ar);
}

bool DS_ParticleGenerator::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    // Version 1 stores no sources, so the list stays as it was.
    if (version > 1) {
        const std::int32_t count = ar.ReadInt();
        // Three floats a source must still be there before one is made.
        ar.CheckCount(count > 0 ? std::uint64_t(count) : 0u, 12);
        // Sources past what a generator keeps alive are read past and dropped: each kept one is
        // walked every frame and counts against the live budget.
        for (std::int32_t i = 0; i < count; ++i) {
            D3DXVECTOR3 position;
            position.x = ar.ReadFloat();
            position.y = ar.ReadFloat();
            position.z = ar.ReadFloat();
            if (sources.size() >= kMaxLive) continue;
            GeneratorParticle source;
            source.position = position;
            sources.push_back(std::move(source));
        }
    }
    if (version >= 3) {
        lifetime.Set(ar.ReadUInt(), nullptr);
        ReadParamDirect(ar, rate);
        particleSize.Set(ar.ReadUInt(), nullptr);
        particleSpeed.Set(ar.ReadUInt(), nullptr);
        ReadParamDirect(ar, emission);
    } else {
        lifetime.Set(20u, nullptr);
        rate.Set(30u, nullptr);
        particleSize.Set(0u, nullptr);
        particleSpeed.Set(0u, nullptr);
        emission.Assign(0);
    }
    // The base level's header comes after this level's fields, in the same order as the write,
    // where WriteBody follows the emission switch.
    const std::uint32_t baseVersion = ar.ReadClassHeader();
    return DS_ABObj_Constructor::Read(ar, baseVersion);
}
