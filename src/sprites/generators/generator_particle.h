#pragma once
// The particle of the texture generators: a position, where it last emitted from, ten float
// channels and the processes that advance them and decide when it ends. Sources and
// particles of a generator are both of this kind.
#include <array>
#include <list>
#include <memory>

#include "framework/paramblocks/geometric_params.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/particle/live_particle_count.h"
#include "platform/d3dx9/math/d3dx9_math.h"

struct GeneratorParticle;

// One per-particle process; false from Process ends the particle.
class PProcess {
public:
    virtual ~PProcess() = default;
    virtual bool Process(float dt, GeneratorParticle& p) = 0;
    virtual std::unique_ptr<PProcess> Clone() const = 0;
};

struct GeneratorParticle {
    // Channels: 0 life fraction, 1 size factor, 2 alpha factor, 3 age (s), 4 angle
    // (radians), 5-9 per class.
    static constexpr int kChannels = 10;
    enum Channel { kLife = 0, kSize = 1, kAlpha = 2, kAge = 3, kAngle = 4 };

    GeneratorParticle() = default;
    explicit GeneratorParticle(const D3DXVECTOR3& at) : position(at), previous(at) {}
    // Positions and channels copied, every process cloned in order.
    GeneratorParticle(const GeneratorParticle& other);
    GeneratorParticle& operator=(const GeneratorParticle& other);
    GeneratorParticle(GeneratorParticle&&) noexcept = default;
    GeneratorParticle& operator=(GeneratorParticle&&) noexcept = default;

    void ClearProcesses() { processes.clear(); }
    // Every process in order, even after one said the particle ends; true while it lives.
    bool RunProcesses(float dt);

    D3DXVECTOR3 position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 previous{0.0f, 0.0f, 0.0f};
    std::array<float, kChannels> channels{0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::list<std::unique_ptr<PProcess>> processes;
    // Counts against the process-wide budget of live particle records.
    LiveParticleToken live;
};

using GeneratorParticleList = std::list<GeneratorParticle>;

// Runs every particle's processes in list order and removes those that ended.
void UpdateGeneratorParticleList(GeneratorParticleList& list, float dt);

// The channel of p named by a stored index, or null for an index outside the ten.
float* ChannelOf(GeneratorParticle& p, int channel);

template <class Self>
class PProcessT : public PProcess {
public:
    std::unique_ptr<PProcess> Clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
};

// Channel 0 grows by rate per second; alive while it is below 1.
class PLifeConst : public PProcessT<PLifeConst> {
public:
    explicit PLifeConst(float rate = 0.0f) : rate(rate) {}
    bool Process(float dt, GeneratorParticle& p) override;
    float rate;
};

// Channel 3 counts the age; alive while it is below the lifetime.
class PAgeConst : public PProcessT<PAgeConst> {
public:
    explicit PAgeConst(float lifetime = 0.0f) : lifetime(lifetime) {}
    bool Process(float dt, GeneratorParticle& p) override;
    float lifetime;
};

// Moves one channel linearly by a whole change over an age window (channel 3), landing on
// the exact sum at the window's end whatever the steps.
class PFade : public PProcessT<PFade> {
public:
    PFade(int channel, float start, float end, float change) : channel(channel), start(start), end(end), remaining(change) {}
    bool Process(float dt, GeneratorParticle& p) override;
    int channel;
    float start, end, remaining;
};

// While channel 0 lies strictly between from and to, the channel moves by rate per second.
class PSteady : public PProcessT<PSteady> {
public:
    PSteady(int channel, float from, float to, float rate) : channel(channel), from(from), to(to), rate(rate) {}
    bool Process(float dt, GeneratorParticle& p) override;
    int channel;
    float from, to, rate;
};

// Random flashes of one channel above its base value.
class PTwinkle : public PProcessT<PTwinkle> {
public:
    PTwinkle(int channel, float base, float period) : channel(channel), base(base), period(period) {}
    bool Process(float dt, GeneratorParticle& p) override;
    int channel;
    float timer = 0.0f;
    float base, period;
};

// Uniform acceleration.
class PKinetic : public PProcessT<PKinetic> {
public:
    PKinetic(const D3DXVECTOR3& velocity, const D3DXVECTOR3& acceleration) : velocity(velocity), acceleration(acceleration) {}
    bool Process(float dt, GeneratorParticle& p) override;
    D3DXVECTOR3 velocity, acceleration;
};

// Channel 4 turns by rate radians per second.
class PSpin : public PProcessT<PSpin> {
public:
    explicit PSpin(float rate) : rate(rate) {}
    bool Process(float dt, GeneratorParticle& p) override;
    float rate;
};

// What the Brownian wanderers of one creator share: the area they stay in (corner 0 low,
// corner 3 high), a speed factor, the mean retarget period and the steering time (s).
struct BrownianSettings {
    MediaQuad area;
    UINTSclaleTo<float> speed;
    UINTSclaleTo<float> retargetPeriod;
    UINTSclaleTo<float> steeringTime;
};

// Wanders inside the area: new random velocities now and then, steered home when outside.
class PBrownian : public PProcessT<PBrownian> {
public:
    // settings is the creator's, shared by every copy.
    explicit PBrownian(const BrownianSettings* settings) : settings(settings) {}
    bool Process(float dt, GeneratorParticle& p) override;

    const BrownianSettings* settings;
    D3DXVECTOR3 velocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 acceleration{0.0f, 0.0f, 0.0f};
    float steeringLeft = 0.0f;
    float retargetLeft = 0.0f;
    bool inside = false;

private:
    // Steers towards the target velocity over the steering time T; with T = 0 the velocity
    // is the target at once.
    void SteerTo(const D3DXVECTOR3& target, float T);
};
