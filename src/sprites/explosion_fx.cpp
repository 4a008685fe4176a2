/*
 * A single sprite stands for the explosion, and the shader produces most of its look. UpdateSprite
 * advances driftSpeed as the explosion clock, reads the time line's state and sizes the sprite.
 * SetShaderParams runs per draw: when the view time passes a whole second it moves nextShift into
 * currentShift and draws a new next shift, and it offsets both shifts by the drift. LoadEffect
 * must run first to fetch the textures and prime nextShift. Reset zeroes the shifts and the clock
 * and rewinds the seeded sequence.
 */
#include "sprites/explosion_fx.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/legacy_random_time_line.h"
#include "sprites/sprite_particle.h"

namespace {

// Old records timed the explosion themselves with five phase times in milliseconds: off for
// t5 + t4, on for t2, fading in for t1 and out for t3. They become a random time line of
// hundredths (the sums wrap as the stored words do).
void InstallPhaseTimeLine(ZQI_SmartTiming& timing, const std::uint32_t t[5])
{
    // Example: t = {200, 500, 300, 1000, 2000} ms gives off 300, on 50, fade-in 20 and fade-out 30
    // hundredths.
    const std::uint32_t off = (t[4] + t[3]) / 10u, on = t[1] / 10u;
    InstallRandomTimeLine(timing, {off, off, on, on, t[0] / 10u, t[2] / 10u});
}

void ColourComponents(COLORREF c, float out[3])
{
    // COLORREF keeps red in the low byte, so 0x0080FF gives 1, about 0.502 and 0.
    out[0] = static_cast<float>(c & 0xFFu) / 255.0f;
    out[1] = static_cast<float>((c >> 8) & 0xFFu) / 255.0f;
    out[2] = static_cast<float>((c >> 16) & 0xFFu) / 255.0f;
}

}  // namespace

DS_ExplosionConstructor::DS_ExplosionConstructor()
{
    size.Assign(250u);
    viewSpeed.Assign(100u);
    // With these values noise1 = 1 - 21 x 0.01 = 0.79, noise2 = 0.15 and noise3 = 0.42. Recompute
    // runs after scale, offset and value are all set.
    noise1.scale = -0.01f;
    noise1.offset = 1.0f;
    noise2.scale = 0.01f;
    noise3.scale = 0.01f;
    noise1.Assign(21u);
    noise2.Assign(15u);
    noise3.Assign(42u);
    for (UINTSclaleTo<float>* n : {&noise1, &noise2, &noise3}) n->Recompute();
    driftSpeed.scale = 0.005f;
    driftSpeed.Set(50u, nullptr);
    driftSpeed.Recompute();
}

void DS_ExplosionConstructor::Reset()
{
    currentShift[0] = currentShift[1] = 0.0f;
    nextShift[0] = nextShift[1] = 0.0f;
    shiftCounter = 1;
    driftSpeed.total = 0.0f;
    driftSpeed.last = 0.0f;
}

int DS_ExplosionConstructor::TimeLineState() const
{
    const ZQI_Timing* line = timing.Current();
    return line ? line->GetState() : ZQI_Timing::kOn;
}

void DS_ExplosionConstructor::NextNoiseShift()
{
    if (random.value != 0) {
        nextShift[0] = RandomUnit();
        nextShift[1] = RandomUnit();
        return;
    }
    // Seeded: the sequence restarts on each call and keeps the last of shiftCounter pairs. With a
    // counter of 3 it draws three pairs, keeps the third and moves the counter to 4.
    crt::srand(seed.value);
    for (std::uint32_t i = 0; i < shiftCounter; ++i) {
        nextShift[0] = RandomUnit();
        nextShift[1] = RandomUnit();
    }
    ++shiftCounter;
}

void DS_ExplosionConstructor::LoadEffect()
{
    DS_StatBaseFXCtrl::LoadEffect();
    gradientTexture = CurrentLinkTexture(image);
    noiseTexture = CurrentLinkTexture(secondImage);
    NextNoiseShift();
}

void DS_ExplosionConstructor::UpdateSprite(SpriteParticle& s)
{
    // The clock advances even while off, and the off state then resets it to zero.
    driftSpeed.Advance(viewTime);
    const int state = TimeLineState();
    if (state == ZQI_Timing::kOff) {
        Reset();
    }
    s.position = centre.value;
    float growth = 1.0f;
    if (state == ZQI_Timing::kFadingIn) {
        // Alpha is full from level 0.2. Growth runs from 0.25 to 1, so size 250 at level 0.5 gives
        // half 125 x 0.625 = 78.125.
        const float level = Level();
        s.colour = SpriteColour(std::min(level * 5.0f, 1.0f));
        growth = level * 3.0f * 0.25f + 0.25f;
    }
    // The off state hides the sprite with half size 0. Because size / 2 is integer division, size
    // 251 also gives 125.
    const float half = state == ZQI_Timing::kOff ? 0.0f : static_cast<float>(size.value / 2u) * growth;
    s.halfWidth = s.halfHeight = half;
}

bool DS_ExplosionConstructor::SetShaderParams(DS_ABRender& renderer, ParticleGeomArray& array)
{
    (void)renderer;
    (void)array;
    float colour1[3], colourTwo[3];
    ColourComponents(colour.value, colour1);
    ColourComponents(colour2.value, colourTwo);
    const float noiseParams[3] = {noise1.result, noise2.result, noise3.result};

    float whole = 0.0f;
    const float frac = std::modf(viewTime, &whole);
    // The pattern switches only when the whole part rises. Between switches frac runs from 0 to 1,
    // and it goes to the shader as frac and 1 - frac.
    if (whole > lastWholeSecond) {
        currentShift[0] = nextShift[0];
        currentShift[1] = nextShift[1];
        NextNoiseShift();
        lastWholeSecond = whole;
    }
    const float offsetX = -drift.direction.x * driftSpeed.total, offsetY = -drift.direction.y * driftSpeed.total;

    const int state = TimeLineState();
    const float level = Level();
    // During fade-out phase3 rises from 0 to 1; during fade-in phase1 falls from 2 to 0.
    const float phase3 = state == ZQI_Timing::kFadingOut ? 1.0f - level : 0.0f;
    const float phase1 = state == ZQI_Timing::kFadingIn ? (1.0f - level) * 2.0f : 0.0f;

    // The shifts above advance even when there is no effect.
    if (!effect) return true;
    const float shifts[4] = {currentShift[0] + offsetX, currentShift[1] + offsetY, nextShift[0] + offsetX,
                             nextShift[1] + offsetY};
    const float time[2] = {frac, 1.0f - frac};
    const float phase3rd[2] = {phase3, 1.0f - phase3};
    effect->SetTechnique("Main");
    effect->SetTexture("GradientTex", gradientTexture.Get());
    effect->SetTexture("NoiseTex", noiseTexture.Get());
    effect->SetFloatArray("color1", colour1, 3);
    effect->SetFloatArray("color2", colourTwo, 3);
    effect->SetFloatArray("noise_shift", shifts, 4);
    effect->SetFloatArray("noise_params", noiseParams, 3);
    effect->SetFloatArray("time", time, 2);
    effect->SetFloatArray("phase_3rd", phase3rd, 2);
    effect->SetFloat("phase_1st", phase1);
    return true;
}

bool DS_ExplosionConstructor::Save(DS_IOF_Archive& ar) { return WriteExplosionLevel(ar); }

bool DS_ExplosionConstructor::WriteExplosionLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_ExplosionConstructor", 3);
    ar.WriteUInt(noise1.value);
    ar.WriteUInt(noise2.value);
    ar.WriteUInt(noise3.value);
    ar.WriteUInt(drift.value);
    ar.WriteUInt(driftSpeed.value);
    ar.WriteUInt(seed.value);
    ar.WriteInt(random.value);
    ar.WriteInt(static_cast<std::int32_t>(colour2.value));
    return WriteStatLevel(ar);
}

bool DS_ExplosionConstructor::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    noise1.Set(ar.ReadUInt(), nullptr);
    noise2.Set(ar.ReadUInt(), nullptr);
    noise3.Set(ar.ReadUInt(), nullptr);
    drift.Assign(ar.ReadUInt());
    // Refreshes drift.direction, which SetShaderParams reads, from the value just read.
    drift.UpdateVectors();
    driftSpeed.Set(ar.ReadUInt(), nullptr);
    std::uint32_t phaseTimes[5] = {0, 0, 0, 0, 0};
    if (version < 2)
        for (std::uint32_t& t : phaseTimes) t = ar.ReadUInt();
    seed.Assign(ar.ReadUInt());
    random.Assign(ar.ReadInt());
    colour2.Assign(static_cast<COLORREF>(ar.ReadInt()));
    if (!DS_StatBaseFXCtrl::Read(ar, ar.ReadClassHeader())) return false;
    // This runs after the base level is read, so the phase time line is the last thing set on
    // timing.
    if (version < 2) InstallPhaseTimeLine(timing, phaseTimes);
    return true;
}
