/*
 * A static sprite sits at the placement's extras, turned by its angle. Its init writes the box of
 * the turned picture back into the placement's edges, which then serve as its view quad and hit
 * area. The flower reuses the rotation to sway about its placement point by the sprite clock. The
 * discharge picks strip frames at random. Each subclass saves its own header and fields, then the
 * static level, then the sprite level, and reads follow the same order.
 */
#include "sprites/static_sprites.h"

#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

DS_StatObjConstructor::DS_StatObjConstructor() { D3DXMatrixIdentity(&rotation); }

void DS_StatObjConstructor::GetViewQuad(QuadGeometry& quad)
{
    const float l = static_cast<float>(placement.left.value), r = static_cast<float>(placement.right.value);
    const float t = static_cast<float>(placement.top.value), b = static_cast<float>(placement.bottom.value);
    const float x[4] = {l, l, r, r};
    // The corners go left-bottom, left-top, right-bottom, right-top, the same order the quads use.
    const float y[4] = {b, t, b, t};
    for (int i = 0; i < 4; ++i) {
        quad.corners[i].x = x[i];
        quad.corners[i].y = y[i];
    }
}

void DS_StatObjConstructor::InitSprite(SpriteParticle& s)
{
    const float x = static_cast<float>(placement.extra1.value), y = static_cast<float>(placement.extra2.value);
    s.position = {x, y, 0.0f};
    ApplyHalfSizes(s);
    s.colour = SpriteColour(s.alpha);
    // The angle is negated so that a positive angle turns counter-clockwise on a screen whose y
    // points down.
    D3DXMatrixRotationZ(&rotation, -static_cast<float>(angle.value) * kSpriteDegrees);
    s.axisX = TurnedBy({1.0f, 0.0f, 0.0f}, rotation);
    s.axisY = TurnedBy({0.0f, 1.0f, 0.0f}, rotation);
    // Half extents of the turned box, each adding |half size × axis component|. Example: half
    // sizes 20×10 at 90° give across 10 and down 20.
    const float across = std::fabs(s.halfWidth * s.axisX.x) + std::fabs(s.halfHeight * s.axisY.x);
    const float down = std::fabs(s.halfHeight * s.axisY.y) + std::fabs(s.halfWidth * s.axisX.y);
    placement.left.value = TruncateFloatToInt(x - across);
    placement.right.value = TruncateFloatToInt(x + across);
    placement.top.value = TruncateFloatToInt(y - down);
    placement.bottom.value = TruncateFloatToInt(y + down);
}

bool DS_StatObjConstructor::WriteStatLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_StatObjConstructor", 2);
    WriteMediaRectangle(ar, placement);
    ar.WriteUInt(angle.value);
    return WriteSpriteLevel(ar);
}

bool DS_StatObjConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadMediaRectangle(ar, placement);
    angle.Assign(ar.ReadUInt());
    if (version < 2) {
        verticalFlip.Assign(ar.ReadInt());
        horizontalFlip.Assign(ar.ReadInt());
    }
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

DS_FlowerConstructor::DS_FlowerConstructor()
{
    timing.flags |= 1;
    category = 6;
    timing.mode.Assign(2);
}

void DS_FlowerConstructor::UpdateSprite(SpriteParticle& s)
{
    const float lean = LeanOfSway(std::sin(spriteTime + s.kindWords[1]), amplitude);
    s.axisY = TurnedBy({lean, 1.0f, 0.0f}, rotation);
    const float offset = s.halfHeight * lean;
    // The centre moves against the picture's own x axis by halfHeight × lean, so the bottom stays
    // at the extras point while the top swings.
    s.position.x = static_cast<float>(placement.extra1.value) - s.axisX.x * offset;
    s.position.y = static_cast<float>(placement.extra2.value) - s.axisX.y * offset;
}

bool DS_FlowerConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FlowerConstructor", 1);
    ar.WriteFloat(amplitude);
    return WriteStatLevel(ar);
}

bool DS_FlowerConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    amplitude = ar.ReadFloat();
    return DS_StatObjConstructor::Read(ar, ar.ReadClassHeader());
}

std::uint32_t DS_DischargeConstructor::NextFrame(std::uint32_t i)
{
    const std::uint32_t frames = FrameCount();
    if (frames < 2) return 0;
    std::uint32_t next = i;
    while (next == i) next = static_cast<std::uint32_t>(crt::rand()) % frames;
    return next;
}

bool DS_DischargeConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_DischargeConstructor", 1);
    return WriteStatLevel(ar);
}

bool DS_DischargeConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    return DS_StatObjConstructor::Read(ar, ar.ReadClassHeader());
}
