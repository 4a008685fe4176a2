#pragma once
// The classic engine's particle: a plain record whose behaviour is the ordered list of
// routines attached at birth. One routine may be the life routine, asked first every step.
// Particles are shared (a system's list, a newborn list, routines that hold a partner).
#include <cstdint>
#include <list>
#include <vector>

#include "framework/params/ds_safe_ptr.h"
#include "particles/engine/particle/live_particle_count.h"
#include "platform/d3dx9/math/d3dx9_math.h"
#include "platform/win32/win_types.h"

class CtrlParticle;
class IPR_ConstantAge;

class InnerParticleRoutine {
public:
    virtual ~InnerParticleRoutine() = default;
    // False ends the particle.
    virtual bool Step(float dt, CtrlParticle& particle) = 0;
};

using RoutineHolder = DS_SafePtr<InnerParticleRoutine>;
using CtrlParticleHolder = DS_SafePtr<CtrlParticle>;
using CtrlParticleList = std::list<CtrlParticleHolder>;

class CtrlParticle {
public:
    // Indices of the floats addressed from the age (FloatAt).
    static constexpr int kAge = 0, kSize = 1, kAlpha = 2, kSpin = 3, kSide = 4, kChannel0 = 7, kFloatCount = 14;
    // Channels: 1 size, 2 alpha, 4 offset along the direction, 5 along the normal, 6 width.
    static constexpr int kChannelSize = 1, kChannelAlpha = 2, kChannelAlong = 4, kChannelAcross = 5, kChannelWidth = 6;

    explicit CtrlParticle(const D3DXVECTOR3& at);
    CtrlParticle(const CtrlParticle&) = delete;
    CtrlParticle& operator=(const CtrlParticle&) = delete;

    // Appended last; with apply it runs once at once with dt 0.
    void AddRoutine(RoutineHolder routine, bool apply);
    void SetLifeRoutine(RoutineHolder routine);
    bool HasLifeRoutine() const { return lifeStep_ != nullptr; }
    // The life routine when it decides a lifetime, else null.
    const IPR_ConstantAge* LifeAge() const { return lifeAge_; }
    // The life routine's lifetime, or 1 second without one.
    float LifeLength() const;

    // Life routine first (a false answer leaves everything as it was), then the channels
    // and force reset, the routines in order up to the first false, and in every case the
    // direction and normal recomputed from the velocity.
    bool Update(float dt);

    float& Age() { return floats[kAge]; }
    float Age() const { return floats[kAge]; }
    float& SizeValue() { return floats[kSize]; }
    float& AlphaValue() { return floats[kAlpha]; }
    float& SpinFactor() { return floats[kSpin]; }
    float& Channel(int k) { return floats[kChannel0 + k]; }
    float Channel(int k) const { return floats[kChannel0 + k]; }
    // The float at index i counted from the age; null outside the record.
    float* FloatAt(int i) { return i >= 0 && i < kFloatCount ? &floats[i] : nullptr; }
    // The drawn centre: position moved by channels 4 and 5 along direction and normal
    // (inline: the boundary tests ask it of every drop twice a step).
    D3DXVECTOR3 DrawnCentre() const
    {
        return position + direction * Channel(kChannelAlong) + normal * Channel(kChannelAcross);
    }

    D3DXMATRIX matrix;
    D3DXVECTOR3 position;
    D3DXVECTOR3 velocity{0, 0, 0};
    D3DXVECTOR3 acceleration{0, 0, 0};
    D3DXVECTOR3 force{0, 0, 0};
    D3DXVECTOR3 direction{0, 0, 0};
    D3DXVECTOR3 normal{0, 0, 0};
    // age, size value, alpha value, spin factor, side (3), channels 0-6
    float floats[kFloatCount] = {0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t pathIndex = 0;
    // scale u, scale v, offset u, offset v
    float atlas[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    // A particle drawn before any colour routine ran shows white.
    COLORREF colour = 0xFFFFFFu;
    int32_t stateBits = 0;
    std::vector<RoutineHolder> routines;

private:
    RoutineHolder life_;
    // life_'s routine, asked every step without going through its holder's block.
    InnerParticleRoutine* lifeStep_ = nullptr;
    const IPR_ConstantAge* lifeAge_ = nullptr;
    // Counts the record in the process-wide budget of live particles.
    LiveParticleToken token_;
};

// Steps every particle in order and unlinks (releasing) those that end.
void UpdateCtrlParticleList(CtrlParticleList& particles, float dt);
