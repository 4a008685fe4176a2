/*
 * Flow sprites move by two precomputed vectors. OnDirectionChanged runs at construction and,
 * through a listener, on every direction change; it turns the flow speed into flowVector and a
 * unit across vector into acrossVector. UpdateSprite adds along-flow motion scaled by sx and sy
 * and lateral motion scaled by the sprite's jitter and wander, both times sizeFactor. It then
 * offers the sprite to the edge rules in top, bottom, left, right order. Rain reuses this step and
 * wraps it in its own alpha handling.
 */
#include "sprites/flow_constructor.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

DS_FlowConstructor::DS_FlowConstructor()
{
    wander.scale = 3.0f;
    wander.OnChanged(nullptr);
    wanderRate.scale = 0.25f;
    wanderRate.OnChanged(nullptr);
    timing.flags |= 1;
    category = 1;
    WatchDirection();
}

DS_FlowConstructor::DS_FlowConstructor(const DS_FlowConstructor& other)
    : DS_ParticleSystemCtrl(other), direction(other.direction), wander(other.wander), wanderRate(other.wanderRate),
      flowSpeed(other.flowSpeed), orientation(other.orientation)
{
    top.CopyFrom(other.top);
    bottom.CopyFrom(other.bottom);
    left.CopyFrom(other.left);
    right.CopyFrom(other.right);
    // The listener set isn't copied, so the copy registers its own listener bound to itself.
    WatchDirection();
}

void DS_FlowConstructor::WatchDirection()
{
    listeners_.SetOwner(this);
    using Listener = DS_FunLightCtrl<std::uint32_t, DS_FlowConstructor>;
    direction.AddControl(listeners_.Add(std::make_unique<Listener>(&DS_FlowConstructor::OnDirectionChanged, this, &direction)));
    OnDirectionChanged(direction.value);
}

void DS_FlowConstructor::OnDirectionChanged(std::uint32_t degrees)
{
    // A turn of 360 - degrees about z. For example, 90 gives 270, which takes (100, 0) to (0,
    // -100), up the screen.
    D3DXMatrixRotationZ(&directionMatrix, (360.0f - static_cast<float>(degrees)) * kSpriteDegrees);
    const D3DXVECTOR4 along(flowSpeed, 0.0f, 0.0f, 0.0f), across(0.0f, 1.0f, 0.0f, 0.0f);
    D3DXVec4Transform(&flowVector, &along, &directionMatrix);
    D3DXVec4Transform(&acrossVector, &across, &directionMatrix);
}

void DS_FlowConstructor::ApplyLook(SpriteParticle& s) const
{
    ApplyHalfSizes(s);
    s.colour = SpriteColour(s.alpha);
    // Orientations 2 and 3 are set per update in UpdateSprite.
    if (orientation.value == 1) {
        s.axisX = TurnedBy({1.0f, 0.0f, 0.0f}, directionMatrix);
        s.axisY = TurnedBy({0.0f, 1.0f, 0.0f}, directionMatrix);
    } else if (orientation.value == 0) {
        s.axisX = {1.0f, 0.0f, 0.0f};
        s.axisY = {0.0f, 1.0f, 0.0f};
    }
}

void DS_FlowConstructor::InitSprite(SpriteParticle& s)
{
    s.jitter = 2.0f * RandomUnit() - 1.0f;
    s.position = RandomPointInView();
    s.sx = s.sy = 1.0f;
    s.spare = 0.0f;
    s.kindWords[0] = s.kindWords[1] = 0.0f;
    ApplyLook(s);
}

void DS_FlowConstructor::UpdateSprite(SpriteParticle& s)
{
    const float a = wander.result, k = s.sizeFactor, step = viewStep;
    // Example: direction 0, speed 100, wander value 1 (a = 3), jitter 0.5 and k = 1 give vx 100
    // and vy 1.5.
    const float vx = (acrossVector.x * s.jitter * a + flowVector.x * s.sx) * k;
    const float vy = (flowVector.y * s.sy + acrossVector.y * s.jitter * a) * k;
    // Held sprites keep their place but still meet the edge rules.
    if (!s.held) {
        s.position.x += step * vx;
        s.position.y += step * vy;
    }
    // The first rule that reports true stops the rest.
    for (DS_BoundControl* rule : {&top, &bottom, &left, &right})
        if (rule->Apply(s, *this)) break;
    // Stays true once any sprite is held, and IsOverLimit returns it.
    waiting = waiting || s.held;
    if (orientation.value == 2) {
        s.axisX = {std::copysign(1.0f, vx), 0.0f, 0.0f};
        s.axisY = {0.0f, 1.0f, 0.0f};
    } else if (orientation.value == 3) {
        s.axisX = {1.0f, 0.0f, 0.0f};
        s.axisY = {0.0f, std::copysign(1.0f, vy), 0.0f};
    }
    // A rate of 0 never redraws the lateral factor.
    const float rate = wanderRate.result;
    // A wander rate value of 4 gives rate 1: a check each second of view time, with a coin flip
    // deciding whether to redraw.
    if (rate > 0.0f && viewTime - s.kindTime > 1.0f / rate) {
        s.kindTime = viewTime;
        if (crt::rand() & 1) s.jitter = 2.0f * RandomUnit() - 1.0f;
    }
    s.colour = SpriteColour(s.alpha);
}

std::uint32_t DS_FlowConstructor::GetDrawCount()
{
    // Bounded first: a stored count past the int range would make count x level overflow.
    const std::uint32_t n = BoundedCount();
    if (timing.mode.value != 0 || n < 2) return n;
    // Example: 10 sprites at level 0.35 draw 3.
    const std::int32_t shown = TruncateFloatToInt(static_cast<float>(n) * Level());
    return shown > 0 ? static_cast<std::uint32_t>(shown) : 0u;
}

std::uint32_t DS_FlowConstructor::FadeColor(std::uint32_t argb)
{
    return FadeColorInTimingModeOne(argb);
}

bool DS_FlowConstructor::WriteFlowLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FlowConstructor", 4);
    ar.WriteUInt(direction.value);
    ar.WriteUInt(wander.value);
    ar.WriteUInt(wanderRate.value);
    ar.WriteFloat(flowSpeed);
    ar.WriteInt(orientation.value);
    for (DS_BoundControl* rule : {&top, &bottom, &left, &right}) rule->Save(ar);
    return WriteSpriteLevel(ar);
}

bool DS_FlowConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    direction.Assign(ar.ReadUInt());
    wander.Assign(ar.ReadUInt());
    wanderRate.Assign(ar.ReadUInt());
    flowSpeed = ar.ReadFloat();
    // Version 2 stored a flag, read as orientation 1 or 0. Earlier versions keep the current
    // orientation, and only versions above 3 carry edge rules.
    if (version == 2) orientation.Set(ar.ReadInt() != 0 ? 1 : 0, nullptr);
    if (version > 2) orientation.Assign(ar.ReadInt());
    if (version > 3)
        for (DS_BoundControl* rule : {&top, &bottom, &left, &right}) rule->Read(ar);
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

DS_RainConstructor::DS_RainConstructor()
{
    // 3pi/2 radians, which is 270 degrees.
    D3DXMatrixRotationZ(&fixedRotation, 4.712389f);
    wander.Assign(0u);
    wander.OnChanged(nullptr);
    flowSpeed = 2000.0f;
    sizeMin = 0.5f;
    sizeMax = 1.0f;
    orientation.Assign(1);
    direction.Assign(270u);
    // This runs after flowSpeed is set, so flowVector carries speed 2000.
    OnDirectionChanged(direction.value);
}

bool DS_RainConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_RainConstructor", 1);
    return WriteFlowLevel(ar);
}

bool DS_RainConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    (void)version;
    // Reads the flow level's own header and passes its version on.
    return DS_FlowConstructor::Read(ar, ar.ReadClassHeader());
}

void DS_RainConstructor::InitSprite(SpriteParticle& s)
{
    s.jitter = 2.0f * RandomUnit() - 1.0f;
    s.position = RandomPointInView();
    s.sx = s.sy = 1.0f;
    s.kindWords[0] = s.kindWords[1] = 0.0f;
    ApplyLook(s);
    s.alpha = RandomUnit();
    // This runs again so the colour takes the alpha just drawn. Orientation 1 then adds the fixed
    // quarter turn to the flow turn.
    ApplyLook(s);
    if (orientation.value == 1) {
        s.axisX = TurnedBy(s.axisX, fixedRotation);
        s.axisY = TurnedBy(s.axisY, fixedRotation);
    }
}

void DS_RainConstructor::UpdateSprite(SpriteParticle& s)
{
    const float a = s.alpha;
    // The edge rules see alpha 1: their fades never show on rain.
    s.alpha = 1.0f;
    DS_FlowConstructor::UpdateSprite(s);
    PulseAlpha(s, a, true);
    s.colour = SpriteColour(s.alpha);
}
