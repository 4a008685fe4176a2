#pragma once
// The base of every texture generator: a scene-object description that keeps sources and
// particles, steps its own clock, emits particles along the paths its sources travelled and
// gives them default processes. Its runtime object is a DS_ParticlesObj, which owns the
// clone that simulates and the quad batches the class fills.
#include <cstdint>
#include <memory>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "player/objects/object_description.h"
#include "sprites/generators/generator_particle.h"
#include "sprites/generators/per_second_counter.h"

class DS_ABRender;
class DS_ParticlesObj;

class DS_ParticleGenerator : public DS_ABObj_Constructor {
public:
    static constexpr std::uint32_t kVersion = 3;
    // Newborns one source may make in one step.
    static constexpr long long kMaxNewbornsPerSource = 4096;
    // Sources and particles one generator keeps alive at most.
    static constexpr std::size_t kMaxLive = 65536;

    DS_ParticleGenerator();
    // Every parameter with its scale, the clock, and both lists deeply.
    DS_ParticleGenerator(const DS_ParticleGenerator& other) = default;
    DS_ParticleGenerator& operator=(const DS_ParticleGenerator&) = delete;

    // ---- the description contract
    bool Save(DS_IOF_Archive& ar) override { return WriteGeneratorLevel(ar); }
    // A DS_ParticlesObj on a clone.
    std::unique_ptr<DS_ABObj> CreateRenderObject() override;
    bool IsPlain() override { return false; }

    // ---- the generator's own operations
    virtual void Draw(DS_ABRender& renderer, DS_ParticlesObj& object) = 0;
    // The clock step, then the sources' and the particles' processes.
    virtual void Update(float t, DS_ParticlesObj& object);
    virtual void Attach(DS_ParticlesObj& object) = 0;
    virtual bool HitTest(int x, int y)
    {
        (void)x;
        (void)y;
        return false;
    }
    // Whether the draw reads the picture below the object.
    virtual bool NeedsBackground() { return false; }
    // Alpha from the source, then age, a fade to nothing over the lifetime and a random
    // motion up to the particle speed.
    virtual void InitParticle(GeneratorParticle& newborn, const GeneratorParticle& source);
    virtual std::unique_ptr<DS_ParticleGenerator> Clone() const = 0;

    // The clock: last = min(last, t); step = speed x min(t - last, 0.2); total += step.
    void StepClock(float t) { speed.Advance(t); }
    // Newborns evenly between each source's last two places, as many as the rate has made
    // due by t (the generator's own time), while emission is on; every source then remembers
    // where it is.
    void EmitFromSources(float t);
    // Whether one more source or particle may live: within this generator's bound and the
    // process-wide budget.
    bool HasRoomForOneMore() const;
    float Step() const { return speed.step; }
    float Total() const { return speed.total; }
    // The current level of the time line (1 without one).
    float Level() const;

    // ---- stored form
    // "DS_ParticleGenerator", 3, the sources, the four sliders, the emission switch, then
    // the description level.
    bool WriteGeneratorLevel(DS_IOF_Archive& ar);
    // After the caller took this level's class name and version.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    UINTSclaleTo<float> lifetime;
    PerSecondCounter rate;
    UINTSclaleTo<float> particleSize;
    UINTSclaleTo<float> particleSpeed;
    MediaParamT<std::int32_t> emission{0};
    MediaSpeedParam speed;
    GeneratorParticleList sources;
    GeneratorParticleList particles;
};

// A slider's constants, then its value (announced when it differs).
void InitGeneratorSlider(UINTSclaleTo<float>& slider, float scale, float offset, unsigned int value);
