/*
 * Steps one rain drop through each of its stages. The fall eases the drop to its landing point
 * while it fades in. The slide then pulls it along g against its stickiness. A merge makes the
 * drop flow into its partner, which then grows. The boundary test ends drops that cross the quad's
 * lines. The state bits decide which stage acts: PRA_RainMerge::Apply starts a merge, and Busy
 * keeps landing or merging drops out of both sliding and merging.
 */
#include "particles/classic/rain_routines.h"

#include <algorithm>
#include <cmath>

#include "framework/helpers/math_helpers.h"

namespace {
bool Busy(const CtrlParticle& p) { return PRA_RainMerge::Busy(p); }

float NewStickiness() { return RandomUnit() * 19.0f + 1.0f; }
float NewRerollTime() { return RandomUnit() * 0.9f + 0.1f; }
}  // namespace

bool IPR_RainFall::Step(float dt, CtrlParticle& p)
{
    // Landing ends as soon as the step covers the remaining time. Alpha goes to 1 unless a merge
    // has already started to fade the drop.
    if (dt >= timeLeft) {
        // The drop is not snapped onto the target: it stops where the last step left it.
        timeLeft = 0.0f;
        p.stateBits &= ~rainbits::kLanding;
        if (!(p.stateBits & rainbits::kMerging)) p.AlphaValue() = 1.0f;
        return true;
    }
    // Example: with 0.15 left and a step of 0.05, f is 2/3, so the drop covers a third of the
    // remaining gap. Equal steps therefore arrive linearly.
    const float f = 1.0f - dt / timeLeft;
    timeLeft -= dt;
    p.position = target - (target - p.position) * f;
    p.AlphaValue() = 1.0f - (1.0f - p.AlphaValue()) * f;
    return true;
}

bool IPR_RainDynamic::Step(float dt, CtrlParticle& p)
{
    if (Busy(p) || !(p.stateBits & rainbits::kSliding)) return true;
    const float s = p.SizeValue();
    // A drop larger than 1 slides with no drag. Otherwise drag grows as the cube of the size
    // falls: size 0.5 gives 8 × stickiness × velocity.
    if (s > 1.0f) {
        p.acceleration = g;
    } else if (D3DXVec3Dot(&g, &p.velocity) >= 0.0f) {
        p.acceleration = g - p.velocity * stickiness / (s * s * s);
    } else {
        // A small drop moving against the slide stops dead.
        p.acceleration = D3DXVECTOR3(0, 0, 0);
        p.velocity = D3DXVECTOR3(0, 0, 0);
    }
    // Example: speed 100 and dt 0.1 shrink the drop by 0.01, and this only happens while it is
    // above 0.7.
    if (s > 0.7f) p.SizeValue() = s - D3DXVec3Length(&p.velocity) * dt * 0.001f;
    // Stickiness and the next interval are re-rolled once the timer passes the interval.
    if (timer > rerollTime) {
        stickiness = NewStickiness();
        rerollTime = NewRerollTime();
        timer = 0.0f;
    } else {
        timer += dt;
    }
    return true;
}

float IPR_RainMerge::MergedSize(float a, float b)
{
    // Example: sizes 1 and 1 give a cube root of 2, about 1.26. Sizes 1 and 1.2 give about 1.40,
    // which is capped at 1.3.
    const float cubes = b * b * b + a * a * a;
    const float root = float(std::pow(double(cubes), 0.3333333432674408));
    return root < kLargest ? root : kLargest;
}

bool IPR_RainMerge::Step(float dt, CtrlParticle& a)
{
    if (!partner) return false;
    CtrlParticle& b = *partner;
    // The strict > means a step exactly equal to the time left still flows. Once time runs out,
    // the partner grows and starts sliding in atlas cell 0 with no rotation if it was not sliding
    // before, and returning false ends this drop.
    if (dt > timeLeft) {
        b.SizeValue() = MergedSize(a.SizeValue(), b.SizeValue());
        if (!(b.stateBits & rainbits::kSliding)) {
            b.stateBits |= rainbits::kSliding;
            const float cell[4] = {0.5f, 0.5f, 0.0f, 0.0f};
            std::copy(cell, cell + 4, b.atlas);
            D3DXMatrixIdentity(&b.matrix);
        }
        return false;
    }
    // A zero step moves nothing; it must not divide a used-up time by itself.
    if (!(dt > 0.0f)) return true;
    const float f = 1.0f - dt / timeLeft;
    timeLeft -= dt;
    a.AlphaValue() *= f;
    // The drop closes in on the partner's current position, so it follows a partner that moves.
    a.position = b.position - (b.position - a.position) * f;
    return true;
}

void IPR_RainInteractionRoutine::SetQuad(const MediaQuad& quad)
{
    condition = DS_SafePtr<RoutineCondition>(new PRC_CrossQuad(quad));
    // The condition is remembered so that TestsTheQuad can tell when a different condition has
    // been put in its place.
    quadCondition_ = condition.Get();
    lines_ = PRC_CrossQuad::Lines(quad);
}

bool IPR_RainInteractionRoutine::Step(float dt, CtrlParticle& p)
{
    if (p.stateBits & rainbits::kLanding) return true;
    const D3DXVECTOR3 c = p.DrawnCentre();
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    // Once the condition has been replaced, the base routine's general test applies instead of the
    // stored lines.
    if (!TestsTheQuad()) return IPR_InteractionRoutine::Step(dt, p);
    for (const PRC_CrossLine& line : lines_) {
        if (line.Crossed(c)) {
            CtrlParticleHolder partner;
            // The action gets an empty partner. With no action the drop lives on.
            return action ? action->Apply(p, partner) : true;
        }
    }
    return true;
}

bool IPR_RainInteractionRoutine::HoldsInside(const CtrlParticle& p) const
{
    if (!TestsTheQuad()) return false;
    const D3DXVECTOR3 c = p.DrawnCentre();
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return false;
    return std::none_of(lines_.begin(), lines_.end(), [&](const PRC_CrossLine& line) { return line.Crossed(c); });
}

bool PRA_RainMerge::Apply(CtrlParticle& a, CtrlParticleHolder& partner)
{
    // The result only steers the sweep: false for a busy drop or a started merge, and true to keep
    // looking for this drop when the partner is missing or busy.
    if (Busy(a)) return false;
    if (!partner || Busy(*partner)) return true;
    a.AddRoutine(RoutineHolder(new IPR_RainMerge(partner, kMergeTime)), false);
    a.stateBits |= rainbits::kMerging;
    // Velocity and acceleration are cleared so the drop moves only by IPR_RainMerge's easing.
    a.velocity = D3DXVECTOR3(0, 0, 0);
    a.acceleration = D3DXVECTOR3(0, 0, 0);
    return false;
}

bool PRA_RainMerge::Busy(const CtrlParticle& p) { return (p.stateBits & (rainbits::kMerging | rainbits::kLanding)) != 0; }

PRA_RainMerge& PRA_RainMerge::Shared()
{
    // A function-local static is built on first use, and every call returns the same instance.
    static PRA_RainMerge action;
    return action;
}
