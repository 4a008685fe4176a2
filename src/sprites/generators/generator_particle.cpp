/*
 * Runs the per-particle processes of the texture generators. Copying a particle gives the copy its
 * own clone of each process, in the same order. A particle's update calls every process in turn
 * and reports whether all of them kept it alive. The list update drops the particles that ended.
 * Processes read and write the same position and ten channels, many keying off life (channel 0) or
 * age (channel 3), so their order in the list decides which values later ones see within one step.
 */
#include "sprites/generators/generator_particle.h"

#include <cmath>

#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"

namespace {

}  // namespace

GeneratorParticle::GeneratorParticle(const GeneratorParticle& other)
    : position(other.position), previous(other.previous), channels(other.channels)
{
    for (const auto& process : other.processes) processes.push_back(process->Clone());
}

GeneratorParticle& GeneratorParticle::operator=(const GeneratorParticle& other)
{
    if (this == &other) return *this;
    // Cloning into a temporary first means a Clone that throws leaves this particle unchanged.
    GeneratorParticle copy(other);
    position = copy.position;
    previous = copy.previous;
    channels = copy.channels;
    processes = std::move(copy.processes);
    return *this;
}

bool GeneratorParticle::RunProcesses(float dt)
{
    bool alive = true;
    // The call comes before && so a particle already marked dead still runs its remaining
    // processes.
    for (const auto& process : processes) alive = process->Process(dt, *this) && alive;
    return alive;
}

void UpdateGeneratorParticleList(GeneratorParticleList& list, float dt)
{
    for (auto it = list.begin(); it != list.end();) {
        if (it->RunProcesses(dt))
            ++it;
        else
            it = list.erase(it);
    }
}

float* ChannelOf(GeneratorParticle& p, int channel)
{
    if (channel < 0 || channel >= GeneratorParticle::kChannels) return nullptr;
    return &p.channels[static_cast<std::size_t>(channel)];
}

bool PLifeConst::Process(float dt, GeneratorParticle& p)
{
    float& life = p.channels[GeneratorParticle::kLife];
    // With rate 0.5 the particle ends about 2 s in, on the step that brings life to 1 or more.
    life += rate * dt;
    return life < 1.0f;
}

bool PAgeConst::Process(float dt, GeneratorParticle& p)
{
    float& age = p.channels[GeneratorParticle::kAge];
    age += dt;
    return age < lifetime;
}

bool PFade::Process(float, GeneratorParticle& p)
{
    float* c = ChannelOf(p, channel);
    const float age = p.channels[GeneratorParticle::kAge];
    // A zero remainder means the fade is done; an age before start means the window has not begun.
    if (!c || remaining == 0.0f || start > age) return true;
    // A window that does not end after its start is past as soon as it begins: the whole
    // change at once, never a division by its zero or negative length.
    if (age >= end) {
        *c += remaining;
        remaining = 0.0f;
        return true;
    }
    // Start moves up to the age, so each step spreads what is left over what remains of the
    // window: start 1, end 3, change 2, age 2 gives d = 0.5 × 2 = 1, leaving 1; at age 3 the last
    // 1 is added, total 2.
    const float d = (age - start) / (end - start) * remaining;
    *c += d;
    remaining -= d;
    start = age;
    return true;
}

bool PSteady::Process(float dt, GeneratorParticle& p)
{
    float* c = ChannelOf(p, channel);
    const float life = p.channels[GeneratorParticle::kLife];
    if (c && from < life && life < to) *c += rate * dt;
    return true;
}

bool PTwinkle::Process(float dt, GeneratorParticle& p)
{
    timer += dt;
    if (timer <= period) return true;
    float* c = ChannelOf(p, channel);
    // One chance in three sets a flash of base × (1 + 0.5 × a random unit) held 0.2 s; otherwise
    // the channel returns to base for a random hold.
    if (crt::rand() % 3 == 0) {
        const float flash = base * (1.0f + 0.5f * RandomUnit());
        if (c) *c = flash;
        period = 0.2f;
    } else {
        if (c) *c = base;
        period = 0.2f + 2.3f * RandomUnit();
    }
    timer = 0.0f;
    return true;
}

bool PKinetic::Process(float dt, GeneratorParticle& p)
{
    // Position uses the velocity from before this step: v 0, a 10, dt 0.1 moves 0.05, then v
    // becomes 1.
    p.position += acceleration * (0.5f * dt * dt) + velocity * dt;
    velocity += acceleration * dt;
    return true;
}

bool PSpin::Process(float dt, GeneratorParticle& p)
{
    p.channels[GeneratorParticle::kAngle] += rate * dt;
    return true;
}

void PBrownian::SteerTo(const D3DXVECTOR3& target, float T)
{
    if (T == 0.0f) {
        velocity = target;
        acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    } else {
        // Constant acceleration that brings the velocity to the target after T seconds.
        acceleration = (target - velocity) / T;
    }
    steeringLeft = T;
}

bool PBrownian::Process(float dt, GeneratorParticle& p)
{
    // Without shared settings the particle stays put and lives on.
    if (!settings) return true;
    const D3DXVECTOR3 c0 = settings->area.corners[0].value;
    const D3DXVECTOR3 c3 = settings->area.corners[3].value;
    const float S = settings->speed.result;
    const float P = settings->retargetPeriod.result;
    const float T = settings->steeringTime.result;
    D3DXVECTOR3& x = p.position;

    const bool in = c0.x <= x.x && x.x <= c3.x && c0.y <= x.y && x.y <= c3.y;
    const bool still = acceleration.x == 0.0f && acceleration.y == 0.0f && acceleration.z == 0.0f;
    // Homing starts only on the step the particle leaves the area, or when it is outside and not
    // already steering, so a homing steer in progress is not restarted every step.
    if (!in && (inside || still)) {
        // Points at the area's middle in x and y and back toward z = 0; the target velocity is 100
        // along it.
        D3DXVECTOR3 dir((c0.x + c3.x) / 2.0f - x.x, (c0.y + c3.y) / 2.0f - x.y, -x.z);
        // At the middle of an area it is not inside (a turned-over one) there is no way home.
        const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (length > 0.0f && std::isfinite(length)) dir /= length;
        else dir = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        SteerTo(dir * 100.0f, T);
    }
    inside = in;

    retargetLeft -= dt;
    if (retargetLeft < 0.0f) {
        // The countdown restarts on each expiry even outside, but only a particle inside gets a
        // random target, x and y each 200 × a random unit − 100, z 0.
        retargetLeft = P / 2.0f + RandomUnit() * P;
        if (in) {
            const float ty = 200.0f * RandomUnit() - 100.0f;
            const float tx = 200.0f * RandomUnit() - 100.0f;
            SteerTo(D3DXVECTOR3(tx, ty, 0.0f), T);
        }
    }

    steeringLeft -= dt;
    // Velocity keeps whatever it reached when the steer ends.
    if (steeringLeft < 0.0f) {
        steeringLeft = 0.0f;
        acceleration = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }

    // S scales only the displacement, not the stored velocity, so a speed factor of 2 doubles the
    // distance per step without changing the steering.
    x += (acceleration * (0.5f * dt * dt) + velocity * dt) * S;
    velocity += acceleration * dt;
    return true;
}
