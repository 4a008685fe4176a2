/*
 * Three independent sprite kinds share one pattern. InitSprite stores a random drift in
 * kindWords[0] and [1] and a random starting alpha. Each UpdateSprite adds kindWords x viewStep to
 * the position, pulses alpha with PulseAlpha and recolours the sprite from it. Save writes the
 * class header at version 1, the kind's own fields, then the sprite level. Read takes those fields
 * in the same order and passes the next class header's version to DS_BaseSpriteProp::Read, so the
 * two must stay in step.
 */
#include "sprites/drifting_sprites.h"

#include <cmath>
#include <cstring>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/resources/doc_canvas.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

float DS_GodRayConstructor::LeanOfAngle(std::uint32_t angle)
{
    // Angles 180 apart give the same phi: 45 and 225 both give 135 degrees, 80 gives 100 and 200
    // gives 160. Phi is then turned to radians for LeanOfRadians.
    const float degrees = static_cast<float>(angle);
    const float phi = angle < 180u ? 180.0f - degrees : 360.0f - degrees;
    return LeanOfRadians(phi * kSpriteDegrees);
}

void DS_GodRayConstructor::InitSprite(SpriteParticle& s)
{
    const PixelEdges e = ViewEdges();
    s.position.x = UniformBetween(e.left, e.right);
    // Only the sideways speed is random, in -10..10 per unit of viewStep; the vertical speed stays
    // 0.
    s.kindWords[0] = UniformBetween(-10.0f, 10.0f);
    s.kindWords[1] = 0.0f;
    s.sx = s.sy = s.spare = 0.0f;
    // Half the height of the view's rectangle, which is its centre when it covers the canvas.
    s.position.y = (e.bottom - e.top) * 0.5f;
    s.position.z = 0.0f;
    s.jitter = 0.0f;
    s.halfWidth = static_cast<float>(size.value) * 0.5f;
    // Half the canvas height, so the band is as tall as the canvas.
    s.halfHeight = static_cast<float>(GetCurrentDocCanvas().height) * 0.5f;
    s.axisY = {LeanOfAngle(angle.value), 1.0f, 0.0f};
    s.alpha = RandomUnit();
}

void DS_GodRayConstructor::UpdateSprite(SpriteParticle& s)
{
    // This check runs at most every 0.25 s of view time, and kindTime moves even when the coin
    // flip keeps the old speed.
    if (viewTime - s.kindTime > 0.25f) {
        s.kindTime = viewTime;
        if (crt::rand() & 1) {
            s.kindWords[0] = UniformBetween(-10.0f, 10.0f);
            s.kindWords[1] = 0.0f;
        }
    }
    s.position.x += s.kindWords[0] * viewStep;
    s.position.y += s.kindWords[1] * viewStep;
    PulseAlpha(s, s.alpha, true);
    s.colour = SpriteColour(s.alpha);
}

bool DS_GodRayConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_GodRayConstructor", 1);
    ar.WriteUInt(angle.value);
    return WriteSpriteLevel(ar);
}

bool DS_GodRayConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    angle.Assign(ar.ReadUInt());
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

DS_SparkleConstructor::DS_SparkleConstructor()
{
    flag = true;
    timing.flags |= 1;
    category = 1;
}

void DS_SparkleConstructor::InitSprite(SpriteParticle& s)
{
    s.kindWords[0] = UniformBetween(-25.0f, 25.0f);
    s.kindWords[1] = UniformBetween(-25.0f, 25.0f);
    s.position = RandomPointInView();
    s.sx = s.sy = s.spare = s.jitter = 0.0f;
    s.alpha = RandomUnit();
}

void DS_SparkleConstructor::UpdateSprite(SpriteParticle& s)
{
    s.position.x += s.kindWords[0] * viewStep;
    s.position.y += s.kindWords[1] * viewStep;
    PulseAlpha(s, s.alpha, true);
    s.colour = SpriteColour(s.alpha);
    // With e = size x sizeFactor / 4: alpha 0 gives e by e, alpha 0.5 gives 1.5e by 1.375e, and
    // alpha 1 gives 2e by 2e.
    const float e = static_cast<float>(size.value) * s.sizeFactor * 0.25f;
    s.halfWidth = e * (1.0f + s.alpha);
    s.halfHeight = s.halfWidth * 0.5f * s.alpha + e;
}

bool DS_SparkleConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_SparkleConstructor", 1);
    return WriteSpriteLevel(ar);
}

bool DS_SparkleConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

DS_FogConstructor::DS_FogConstructor()
{
    kindValueA = 0.2f;
    kindValueB = 1.0f;
    translucency.Set(50u, nullptr);
    timing.flags |= 1;
    category = 2;
    timing.mode.Assign(1);
}

void DS_FogConstructor::InitSprite(SpriteParticle& s)
{
    s.position = RandomPointInView();
    s.kindWords[0] = UniformBetween(-maxSpeedX, maxSpeedX);
    s.kindWords[1] = UniformBetween(-maxSpeedY, maxSpeedY);
    s.alpha = RandomUnit();
    D3DXMATRIX spin;
    // A turn of up to 0.004 radians either way per update, stored whole as a 4x4 matrix; the
    // assert keeps the copy filling the block exactly.
    D3DXMatrixRotationZ(&spin, UniformBetween(-0.004f, 0.004f));
    static_assert(sizeof(s.kindBlock) == sizeof(float) * 16);
    std::memcpy(s.kindBlock, static_cast<const float*>(spin), sizeof(s.kindBlock));
}

void DS_FogConstructor::UpdateSprite(SpriteParticle& s)
{
    float& vx = s.kindWords[0];
    float& vy = s.kindWords[1];
    s.position.x += vx * viewStep;
    s.position.y += vy * viewStep;
    PulseAlpha(s, s.alpha, false);
    const PixelEdges& e = stepEdges;
    // Signs are forced rather than flipped, so a patch still past an edge on the next update keeps
    // heading back in.
    if (s.position.y > e.bottom) vy = -std::fabs(vy);
    if (s.position.y < e.top) vy = std::fabs(vy);
    if (s.position.x < e.left) vx = std::fabs(vx);
    if (s.position.x > e.right) vx = -std::fabs(vx);
    // The spin turns both axes once an update, whatever the step.
    const D3DXMATRIX spin(s.kindBlock);
    // These are copies, so each axis is turned from its value before this update.
    const D3DXVECTOR3 x = s.axisX, y = s.axisY;
    D3DXVec3TransformNormal(&s.axisX, &x, &spin);
    D3DXVec3TransformNormal(&s.axisY, &y, &spin);
    s.colour = SpriteColour(s.alpha);
}

bool DS_FogConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_FogConstructor", 1);
    ar.WriteFloat(maxSpeedX);
    ar.WriteFloat(maxSpeedY);
    return WriteSpriteLevel(ar);
}

bool DS_FogConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    maxSpeedX = ar.ReadFloat();
    maxSpeedY = ar.ReadFloat();
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}
