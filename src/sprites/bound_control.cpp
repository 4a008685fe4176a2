/*
 * Tests sprites against the owner's view edges and runs one edge's rule (wrap, reflect or pause).
 * The "Beyond" tests need the whole sprite past the edge, using absolute half sizes; the "Crosses"
 * tests need any part over it. SetEdge binds one test of each kind to the control. Apply runs each
 * frame. A sprite's edgeState records which edge's rule holds it (-1 for none), and while it
 * matches, Continue carries the rule on until the rule sets it back to -1.
 */
#include "sprites/bound_control.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "player/objects/view_obj_ctrl.h"
#include "sprites/sprite_particle.h"

bool SpriteBeyondTop(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    // With top above bottom, top 0, y -20 and half height 10 give 0 > -10: the sprite is wholly
    // above.
    return owner.stepEdges.top > s.position.y + std::fabs(s.halfHeight);
}
bool SpriteBeyondBottom(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return s.position.y - std::fabs(s.halfHeight) > owner.stepEdges.bottom;
}
bool SpriteBeyondLeft(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return owner.stepEdges.left > s.position.x + std::fabs(s.halfWidth);
}
bool SpriteBeyondRight(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return s.position.x - std::fabs(s.halfWidth) > owner.stepEdges.right;
}
bool SpriteCrossesTop(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    // Top 0, y 5 and half height 10 give 0 > -5: part of the sprite reaches over.
    return owner.stepEdges.top > s.position.y - s.halfHeight;
}
bool SpriteCrossesBottom(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return s.position.y + s.halfHeight > owner.stepEdges.bottom;
}
bool SpriteCrossesLeft(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return owner.stepEdges.left > s.position.x - s.halfWidth;
}
bool SpriteCrossesRight(const SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    return s.position.x + s.halfWidth > owner.stepEdges.right;
}

bool DS_BoundControl::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BoundControl", 1);
    ar.WriteInt(mode.value);
    // Read takes these four values in the same order.
    for (const auto* v : {&fadeOutTime, &fadeInTime, &delayMin, &delayMax}) ar.WriteUInt(v->value);
    return true;
}

void DS_BoundControl::Read(DS_IOF_Archive& ar)
{
    ar.ReadClassHeader();
    mode.Assign(ar.ReadInt());
    for (auto* v : {&fadeOutTime, &fadeInTime, &delayMin, &delayMax}) v->Assign(ar.ReadUInt());
}

void DS_BoundControl::CopyFrom(const DS_BoundControl& other)
{
    // SetEdge is used rather than a plain copy so that the two tests follow the edge.
    SetEdge(other.edge);
    mode.Assign(other.mode.value);
    fadeOutTime.Assign(other.fadeOutTime.value);
    fadeInTime.Assign(other.fadeInTime.value);
    delayMin.Assign(other.delayMin.value);
    delayMax.Assign(other.delayMax.value);
}

void DS_BoundControl::SetEdge(int e)
{
    static constexpr SpriteEdgeTest kOutside[4] = {SpriteBeyondTop, SpriteBeyondBottom, SpriteBeyondLeft,
                                                   SpriteBeyondRight};
    static constexpr SpriteEdgeTest kCrossing[4] = {SpriteCrossesTop, SpriteCrossesBottom, SpriteCrossesLeft,
                                                    SpriteCrossesRight};
    edge = e;
    // For any other edge both tests are null, so Outside and Crossing are false and no rule
    // starts.
    const bool known = e >= kTop && e <= kRight;
    outsideTest = known ? kOutside[e] : nullptr;
    crossingTest = known ? kCrossing[e] : nullptr;
}

float DS_BoundControl::DueTime(const DS_ViewObjCtrl& owner) const
{
    const float lo = static_cast<float>(delayMin.value), hi = static_cast<float>(delayMax.value);
    // Delays are milliseconds: min 500, max 1500 and a random 0.5 give viewTime + 1.0 s.
    return owner.viewTime + (lo + RandomUnit() * (hi - lo)) * 0.001f;
}

void DS_BoundControl::Reverse(SpriteParticle& s) const
{
    if (Vertical()) s.sy = -s.sy;
    else s.sx = -s.sx;
}

bool DS_BoundControl::Apply(SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    // A sprite held by another edge's rule returns false, so that edge keeps handling it.
    if (s.edgeState == edge) return Continue(s, owner);
    if (s.edgeState != -1) return false;
    switch (mode.value) {
    case kWrap: {
        if (!Outside(s, owner)) return false;
        s.edgeState = edge;
        // The fade-out runs first; the sprite jumps across once it is invisible.
        if (s.alpha > 0.0f) return true;
        const DS_ViewObjCtrl::PixelEdges e = owner.stepEdges;
        const float hw = s.halfWidth, hh = s.halfHeight;
        switch (edge) {
        case kTop:
            // Bottom 480 and half height 10 give y 489: the sprite overlaps the bottom by one
            // pixel, so the bottom's outside test does not fire.
            s.position.y = e.bottom + hh - 1.0f;
            s.position.x = e.left + RandomUnit() * (e.right - e.left);
            break;
        case kBottom:
            s.position.y = e.top - hh + 1.0f;
            s.position.x = e.left + RandomUnit() * (e.right - e.left);
            break;
        case kLeft:
            s.position.x = e.right + hw - 1.0f;
            s.position.y = e.top + RandomUnit() * (e.bottom - e.top);
            break;
        default:
            s.position.x = e.left - hw + 1.0f;
            s.position.y = e.top + RandomUnit() * (e.bottom - e.top);
            break;
        }
        // This marks the fade-in phase that ContinueWrap runs next.
        s.reentered = 1;
        return true;
    }
    case kReflect:
        if (!Crossing(s, owner)) return false;
        // The direction flips at once; Continue then keeps the sprite clamped until it no longer
        // crosses.
        Reverse(s);
        s.edgeState = edge;
        return true;
    case kPause:
        return StartPause(s, owner);
    default:
        return false;
    }
}

bool DS_BoundControl::StartPause(SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    if (!Outside(s, owner)) return false;
    // The sprite is already heading back while it waits out the delay.
    Reverse(s);
    s.due = DueTime(owner);
    s.elapsed = owner.viewTime;
    s.held = true;
    s.edgeState = edge;
    return true;
}

bool DS_BoundControl::Continue(SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    const DS_ViewObjCtrl::PixelEdges e = owner.stepEdges;
    // p is a reference, so the clamps below write into the sprite's coordinate across this edge.
    float& p = Vertical() ? s.position.y : s.position.x;
    const float lo = Vertical() ? e.top : e.left;
    const float hi = Vertical() ? e.bottom : e.right;
    const float half = Vertical() ? s.halfHeight : s.halfWidth;
    switch (mode.value) {
    case kWrap:
        return ContinueWrap(s, owner);
    case kReflect:
        // One pixel inside, until the sprite no longer reaches over the edge.
        if (p > hi - half) p = hi - half - 1.0f;
        if (p < lo + half) p = lo + half + 1.0f;
        if (!Crossing(s, owner)) s.edgeState = -1;
        return true;
    case kPause:
        // Within one half-size beyond the rectangle while it waits.
        if (p > hi + half) p = hi + half - 1.0f;
        if (p < lo - half) p = lo - half + 1.0f;
        s.elapsed += owner.viewStep;
        // The hold ends once the delay has passed, but the rule is released only after the sprite
        // is back inside.
        if (s.due < s.elapsed) {
            s.held = false;
            if (!Outside(s, owner)) s.edgeState = -1;
        }
        return true;
    default:
        return true;
    }
}

bool DS_BoundControl::ContinueWrap(SpriteParticle& s, const DS_ViewObjCtrl& owner)
{
    // Fade-in phase after the jump: wait until due, then raise alpha.
    if (s.reentered) {
        s.elapsed += owner.viewStep;
        if (s.due < s.elapsed) {
            s.held = false;
            if (s.alpha < 1.0f) {
                const std::uint32_t fade = fadeInTime.value;
                // The rate is per second: fade 500 ms and step 0.1 s add 0.2 per frame. A fade of
                // 0 makes alpha 1 at once.
                s.alpha = fade == 0 ? 1.0f : std::min(1.0f, s.alpha + owner.viewStep * 1000.0f / static_cast<float>(fade));
            } else {
                // The phase is cleared one frame after alpha reaches 1.
                s.reentered = 0;
                s.edgeState = -1;
            }
        }
        return true;
    }
    // Fade-out phase before the jump; fade 0 makes the sprite invisible at once.
    if (s.alpha > 0.0f) {
        const std::uint32_t fade = fadeOutTime.value;
        s.alpha = fade == 0 ? 0.0f : std::max(0.0f, s.alpha - owner.viewStep * 1000.0f / static_cast<float>(fade));
        return true;
    }
    // Invisible: the wait starts, and the next Apply finds the sprite outside and wraps it.
    s.edgeState = -1;
    s.due = DueTime(owner);
    s.elapsed = owner.viewTime;
    s.held = true;
    return true;
}
