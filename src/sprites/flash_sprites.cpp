/*
 * A flash sprite's alpha drives a two-state cycle: nonzero means a flash is fading, and zero means
 * it is waiting out a pause. While fading, kindTime holds view time; while waiting, it holds
 * viewLast's absolute time. Read always finishes by making the time line random.
 */
#include "sprites/flash_sprites.h"

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

DS_LightingConstructor::DS_LightingConstructor()
{
    blend.Assign(1);
    flag = true;
}

void DS_LightingConstructor::InitSprite(SpriteParticle& s)
{
    ApplyHalfSizes(s);
    const PixelEdges e = ViewEdges();
    // Half sizes are applied first so the whole picture stays inside the view.
    s.position.x = UniformBetween(e.left + s.halfWidth, e.right - s.halfWidth);
    s.position.y = UniformBetween(e.top + s.halfHeight, e.bottom - s.halfHeight);
    s.position.z = 0.0f;
    D3DXMATRIX turn;
    // The turn lies between -pi/8 and pi/8, which is 22.5 degrees either way.
    D3DXMatrixRotationZ(&turn, RandomUnit() * kSpritePi / 4.0f - kSpritePi / 8.0f);
    const float mirror = crt::rand() & 1 ? -1.0f : 1.0f;
    s.axisX = TurnedBy({mirror, 0.0f, 0.0f}, turn);
    s.axisY = TurnedBy({0.0f, 1.0f, 0.0f}, turn);
    s.alpha = 0.0f;
}

void DS_LightingConstructor::UpdateSprite(SpriteParticle& s)
{
    if (s.alpha != 0.0f) {
        // Fading out, flickering back on now and then by view time.
        s.alpha -= 6.0f * viewStep;
        if (viewTime - s.kindTime > 0.15f) {
            s.kindTime = viewTime;
            if (crt::rand() & 1) s.alpha = 1.0f;
        }
    } else if (s.pause < viewLast - s.kindTime) {
        InitSprite(s);
        s.alpha = 1.0f;
        s.kindTime = viewTime;
    }
    if (s.alpha < 0.0f) {
        // The flash is over: the pause runs on absolute time from here, kept to the
        // hundredth of a second.
        s.alpha = 0.0f;
        s.kindTime = viewLast;
        // With 100 and 500, the pause lasts 1 to 5 seconds.
        s.pause = static_cast<float>(PickHundredths(minPause.value, maxPause.value)) * 0.01f;
    }
    s.colour = SpriteColour(s.alpha);
}

bool DS_LightingConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_LightingConstructor", 2);
    ar.WriteUInt(minPause.value);
    ar.WriteUInt(maxPause.value);
    return WriteSpriteLevel(ar);
}

bool DS_LightingConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    if (version > 1) {
        minPause.Assign(ar.ReadUInt());
        maxPause.Assign(ar.ReadUInt());
    }
    DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
    timing.flags &= ~1;
    timing.Set(ZQI_SmartTiming::kRandom, nullptr);
    return true;
}
