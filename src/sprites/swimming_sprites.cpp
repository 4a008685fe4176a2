/*
 * Moves swimming sprites around the view, with each sprite's velocity kept in kindWords[0] (x) and
 * kindWords[1] (y) and advanced by viewStep on every update. Fish turn only after leaving the view
 * sideways, bounce at the top and bottom, and now and then pick a new course. Ghosts and birds run
 * the fish update first and then adjust its result. Any change of course sets the shared waiting
 * flag, which IsOverLimit returns. On save, each class writes its own header before the fish
 * level, and each Read consumes the next header and passes its version down.
 */
#include "sprites/swimming_sprites.h"

#include <cmath>
#include <memory>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/random_time_line.h"
#include "sprites/bound_control.h"
#include "sprites/sprite_geometry.h"
#include "sprites/sprite_particle.h"

void DS_FishConstructor::InitSprite(SpriteParticle& s)
{
    // Each velocity component is drawn between minus and plus its top speed, so a sprite may start
    // still or moving either way.
    s.kindWords[0] = UniformBetween(-maxSpeedX, maxSpeedX);
    s.kindWords[1] = UniformBetween(-maxSpeedY, maxSpeedY);
    s.position = RandomPointInView();
    s.sx = s.sy = s.spare = s.jitter = 0.0f;
    ApplyHalfSizes(s);
    s.colour = SpriteColour(s.alpha);
    // A negative half width mirrors the picture, so a fish moving left faces left from its first
    // frame.
    if (s.kindWords[0] < 0.0f) s.halfWidth = -s.halfWidth;
}

void DS_FishConstructor::UpdateSprite(SpriteParticle& s)
{
    float& vx = s.kindWords[0];
    float& vy = s.kindWords[1];
    // With vx = 40 and viewStep = 0.1, the sprite moves 4 along x.
    s.position.x += vx * viewStep;
    s.position.y += vy * viewStep;
    // Sideways a fish turns only once it has left the view; the half width's sign turns the
    // picture with it.
    if (SpriteBeyondLeft(s, *this)) {
        // fabs is used rather than a sign flip, so a sprite still beyond the edge on the next
        // update keeps pointing inward instead of turning back out.
        vx = std::fabs(vx);
        s.halfWidth = std::fabs(s.halfWidth);
        waiting = true;
    } else if (SpriteBeyondRight(s, *this)) {
        vx = -std::fabs(vx);
        s.halfWidth = -std::fabs(s.halfWidth);
        waiting = true;
    }
    if (SpriteCrossesTop(s, *this)) {
        vy = std::fabs(vy);
        waiting = true;
    } else if (SpriteCrossesBottom(s, *this)) {
        vy = -std::fabs(vy);
        waiting = true;
    }
    // A new course now and then, on absolute time, keeping the sideways direction.
    if (viewLast - s.kindTime > 1.0f) {
        s.kindTime = viewLast;
        // The low bit of rand makes about half of these checks change course.
        if (crt::rand() & 1) {
            // copysign keeps the sideways direction and so the mirrored half width. For example,
            // vx = -30 with a draw of 20 gives -20.
            vx = std::copysign(UniformBetween(-maxSpeedX, maxSpeedX), vx);
            vy = UniformBetween(-maxSpeedY, maxSpeedY);
            s.jitter = 0.0f;
            waiting = true;
        }
    }
}

bool DS_FishConstructor::WriteFishLevel(DS_IOF_Archive& ar)
{
    // Read must take these fields in the same order: the speeds, then the sprite level's own
    // header.
    ar.WriteClassHeader(u"DS_FishConstructor", 1);
    ar.WriteFloat(maxSpeedX);
    ar.WriteFloat(maxSpeedY);
    return WriteSpriteLevel(ar);
}

bool DS_FishConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // The caller has already taken this level's header, so the speeds come first, followed by the
    // sprite level's header, whose version goes to the base Read.
    maxSpeedX = ar.ReadFloat();
    maxSpeedY = ar.ReadFloat();
    return DS_BaseSpriteProp::Read(ar, ar.ReadClassHeader());
}

DS_GhostConstructor::DS_GhostConstructor()
{
    maxSpeedX = 50.0f;
    maxSpeedY = 50.0f;
    motionSpeed = 0.66f;
    translucency.Set(50u, nullptr);
    sizeMin = sizeMax = 1.0f;
    timing.flags |= 1;
    category = 2;
    timing.mode.Assign(1);
}

void DS_GhostConstructor::InitSprite(SpriteParticle& s)
{
    DS_FishConstructor::InitSprite(s);
    // The colour set by the fish init used the old alpha; the update recomputes both from Level().
    s.alpha = RandomUnit();
}

void DS_GhostConstructor::UpdateSprite(SpriteParticle& s)
{
    DS_FishConstructor::UpdateSprite(s);
    const ZQI_Timing* line = timing.Current();
    // Having no current time line counts as on, so the sprite never waits to restart.
    const int state = line ? line->GetState() : ZQI_Timing::kOn;
    if (state == ZQI_Timing::kOff) {
        pending = true;
    } else if (pending) {
        InitSprite(s);
        waiting = true;
        pending = false;
    }
    s.alpha = Level();
    s.colour = SpriteColour(s.alpha);
}

bool DS_GhostConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_GhostConstructor", 2);
    return WriteFishLevel(ar);
}

bool DS_GhostConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    DS_FishConstructor::Read(ar, ar.ReadClassHeader());
    // Version 2 files already carry their own time line, and only older ones are given the random
    // one below.
    if (version >= 2) return true;
    // Blinking with half-second fades and no pauses.
    auto blink = std::make_unique<ZQI_RandomTimeLine>();
    for (MediaParamT<std::uint32_t>* p : {&blink->ranges.firstMin, &blink->ranges.firstMax, &blink->ranges.onMin, &blink->ranges.onMax})
        p->Assign(0u);
    StoreAndAnnounce(blink->ranges.fadeIn, 150u);
    StoreAndAnnounce(blink->ranges.fadeOut, 150u);
    timing.value = ZQI_SmartTiming::kRandom;
    timing.SetTimeLine(std::move(blink));
    return true;
}

void DS_BirdConstructor::UpdateSprite(SpriteParticle& s)
{
    DS_FishConstructor::UpdateSprite(s);
    float& vx = s.kindWords[0];
    float& vy = s.kindWords[1];
    // This maps speeds below 70 percent onto the band from 70 to 100 percent. For example, with
    // maxSpeedY = 50 the threshold is 35, and vy = -14 becomes -(14 × 0.3 / 0.7 + 35) = -41.
    if (std::fabs(vy) < 0.7f * maxSpeedY) vy = std::copysign(std::fabs(vy) * 0.3f / 0.7f + 0.7f * maxSpeedY, vy);
    // Unlike vy, a slow vx is drawn afresh. With maxSpeedX = 80, anything below 56 gets a new
    // value between 56 and 80, keeping its sign.
    if (std::fabs(vx) < 0.7f * maxSpeedX) vx = std::copysign(UniformBetween(0.7f * maxSpeedX, maxSpeedX), vx);
}

bool DS_BirdConstructor::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_BirdConstructor", 1);
    return WriteFishLevel(ar);
}

bool DS_BirdConstructor::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    return DS_FishConstructor::Read(ar, ar.ReadClassHeader());
}
