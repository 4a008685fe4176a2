// The explosion without a device: its seeded noise shifts, how it grows, fades and stops by
// its time line, and what it uploads to its effect in each state of the time line.
#include <gtest/gtest.h>

#include "background/fx_fixture.h"
#include "platform/win32/crt_rand.h"
#include "player/player_readers.h"
#include "sprite_bytes.h"
#include "sprites/explosion_fx.h"
#include "sprites/particle_geom_array.h"

namespace {

using namespace spritefix;
using fxtest::ExpectFloats;
using fxtest::RecordingEffect;

// The k-th pair of the C runtime's sequence from seed, worked out here.
std::pair<float, float> SeededPair(unsigned seed, int k)
{
    unsigned state = seed;
    auto next = [&state] {
        state = state * 214013u + 2531011u;
        return float((state >> 16) & 0x7FFF) / 32767.0f;
    };
    std::pair<float, float> pair;
    for (int i = 0; i < k; ++i) {
        pair.first = next();
        pair.second = next();
    }
    return pair;
}

class Explosion : public ::testing::Test {
protected:
    // The description's time line comes from the registry.
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    void SetUp() override
    {
        explosion.seed.Assign(4242u);
        explosion.random.Assign(0);
    }
    // The time line of the explosion in state at level.
    void TimeLine(int state, float level)
    {
        explosion.timing.Current()->state = state;
        explosion.timing.Current()->level = level;
    }

    CanvasDocument canvas;
    DS_ExplosionConstructor explosion;
};

TEST_F(Explosion, TheKthSeededShiftAfterAResetIsTheKthPairInEveryRun)
{
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        explosion.Reset();
        for (int k = 1; k <= 6; ++k) {
            // Whatever else draws in between does not matter.
            for (int i = 0; i < run * k; ++i) crt::rand();
            explosion.NextNoiseShift();
            const auto expected = SeededPair(4242u, k);
            EXPECT_EQ(explosion.nextShift[0], expected.first) << k;
            EXPECT_EQ(explosion.nextShift[1], expected.second) << k;
        }
    }
    // Random: the process sequence goes on, not reseeded.
    explosion.random.Assign(1);
    crt::srand(9);
    explosion.NextNoiseShift();
    EXPECT_EQ(explosion.nextShift[0], SeededPair(9u, 1).first);
}

TEST_F(Explosion, AfterAResetTheUploadedShiftsRunOneSwitchBehind)
{
    auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect());
    explosion.effect = ComPtr<ID3DXEffect>::Share(recorder.Get());
    explosion.NextNoiseShift();  // the priming call LoadEffect makes
    ParticleGeomArray array;
    DS_2D_Light light;
    auto upload = [&](float viewTime) {
        explosion.viewTime = viewTime;
        explosion.SetShaderParams(light, array);
        return recorder->floats["noise_shift"];
    };
    const auto p1 = SeededPair(4242u, 1), p2 = SeededPair(4242u, 2), p3 = SeededPair(4242u, 3);
    const std::vector<float> zero{0.0f, 0.0f};
    auto shifts = [](std::pair<float, float> a, std::pair<float, float> b) {
        return std::vector<float>{a.first, a.second, b.first, b.second};
    };
    const std::pair<float, float> none(0.0f, 0.0f);
    ExpectFloats(upload(0.5f), shifts(none, p1));
    ExpectFloats(upload(1.5f), shifts(p1, p2));
    ExpectFloats(upload(2.5f), shifts(p2, p3));
    explosion.Restart();
    // The priming call is not made again: an extra pair of zeros, then the same pairs.
    ExpectFloats(upload(2.7f), shifts(none, none));
    ExpectFloats(upload(3.5f), shifts(none, p1));
    ExpectFloats(upload(4.5f), shifts(p1, p2));
}

TEST_F(Explosion, FadingInGrowsFromAQuarterWithFullAlphaAtAFifth)
{
    explosion.centre.Assign({300.0f, 200.0f, 0.0f});
    explosion.translucency.Set(0u, nullptr);  // alpha byte 255
    struct Case {
        float level;
        float half;
        std::uint32_t alpha;
    };
    // Size 250: a half size of 125 x (0.25 + 0.75 level); alpha 255 x min(5 level, 1).
    const Case cases[] = {{0.0f, 31.25f, 0}, {0.1f, 40.625f, 127}, {0.2f, 50.0f, 255}, {0.6f, 87.5f, 255}, {1.0f, 125.0f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TimeLine(ZQI_Timing::kFadingIn, c.level);
        SpriteParticle s;
        explosion.UpdateSprite(s);
        EXPECT_FLOAT_EQ(s.halfWidth, c.half);
        EXPECT_FLOAT_EQ(s.halfHeight, c.half);
        EXPECT_EQ(s.colour >> 24, c.alpha);
        EXPECT_EQ(s.colour & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_EQ(s.position, D3DXVECTOR3(300.0f, 200.0f, 0.0f));
    }
    // On and fading out: full size, whatever the level; odd sizes halve as integers.
    explosion.size.Assign(251u);
    for (int state : {ZQI_Timing::kOn, ZQI_Timing::kFadingOut}) {
        TimeLine(state, 0.3f);
        SpriteParticle s;
        explosion.UpdateSprite(s);
        EXPECT_EQ(s.halfWidth, 125.0f);
    }
}

TEST_F(Explosion, OffHasNoSizeAndRestartsItsClockAndShifts)
{
    explosion.driftSpeed.Set(200u, nullptr);  // 1.0
    SpriteParticle s;
    TimeLine(ZQI_Timing::kOn, 1.0f);
    for (float v : {0.1f, 0.2f, 0.3f}) {
        explosion.viewTime = v;
        explosion.UpdateSprite(s);
    }
    EXPECT_NEAR(explosion.driftSpeed.total, 0.2f, 1e-6f);
    explosion.NextNoiseShift();
    explosion.NextNoiseShift();
    explosion.currentShift[0] = 0.5f;
    TimeLine(ZQI_Timing::kOff, 0.0f);
    explosion.viewTime = 0.4f;
    explosion.UpdateSprite(s);
    EXPECT_EQ(s.halfWidth, 0.0f);
    EXPECT_EQ(s.halfHeight, 0.0f);
    EXPECT_EQ(explosion.driftSpeed.total, 0.0f);
    EXPECT_EQ(explosion.driftSpeed.last, 0.0f);
    EXPECT_EQ(explosion.currentShift[0], 0.0f);
    EXPECT_EQ(explosion.nextShift[1], 0.0f);
    EXPECT_EQ(explosion.shiftCounter, 1u);
    // Back on, the clock counts from 0 (at most 0.2 s a step) and the first pair comes next.
    TimeLine(ZQI_Timing::kOn, 1.0f);
    explosion.viewTime = 0.5f;
    explosion.UpdateSprite(s);
    EXPECT_FLOAT_EQ(explosion.driftSpeed.total, 0.2f);
    EXPECT_EQ(s.halfWidth, 125.0f);
    explosion.NextNoiseShift();
    EXPECT_EQ(explosion.nextShift[0], SeededPair(4242u, 1).first);
}

TEST_F(Explosion, UploadsByTimeLineState)
{
    std::map<IUnknown*, std::string> names;
    auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect(&names));
    explosion.effect = ComPtr<ID3DXEffect>::Share(recorder.Get());
    explosion.colour.Assign(0x0000FF80u);      // red 128, green 255, blue 0
    explosion.colour2.Assign(0x00FF0000u);     // blue
    explosion.noise1.Set(40u, nullptr);        // 0.6
    explosion.drift.Set(90u, nullptr);         // (0, 1)
    explosion.driftSpeed.total = 2.0f;
    explosion.viewTime = 0.25f;
    ParticleGeomArray array;
    DS_2D_Light light;
    struct Case {
        const char* what;
        int state;
        float level;
        std::vector<float> phase3rd;
        float phase1st;
    };
    const Case cases[] = {
        {"on", ZQI_Timing::kOn, 1.0f, {0.0f, 1.0f}, 0.0f},
        {"off", ZQI_Timing::kOff, 0.0f, {0.0f, 1.0f}, 0.0f},
        {"fading in", ZQI_Timing::kFadingIn, 0.25f, {0.0f, 1.0f}, 1.5f},
        {"fading out", ZQI_Timing::kFadingOut, 0.25f, {0.75f, 0.25f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder->Clear();
        TimeLine(c.state, c.level);
        EXPECT_TRUE(explosion.SetShaderParams(light, array));
        EXPECT_EQ(recorder->technique, "Main");
        EXPECT_EQ(recorder->TextureName("GradientTex"), "none");
        EXPECT_EQ(recorder->TextureName("NoiseTex"), "none");
        ExpectFloats(recorder->floats["color1"], {128.0f / 255.0f, 1.0f, 0.0f});
        ExpectFloats(recorder->floats["color2"], {0.0f, 0.0f, 1.0f});
        ExpectFloats(recorder->floats["noise_params"], {0.6f, 0.15f, 0.42f});
        // Shifts of 0 moved against the drift by the explosion clock.
        ExpectFloats(recorder->floats["noise_shift"], {0.0f, -2.0f, 0.0f, -2.0f});
        ExpectFloats(recorder->floats["time"], {0.25f, 0.75f});
        ExpectFloats(recorder->floats["phase_3rd"], c.phase3rd);
        ExpectFloats(recorder->floats["phase_1st"], {c.phase1st});
    }
    // Without an effect it still answers that it draws.
    explosion.effect = ComPtr<ID3DXEffect>();
    EXPECT_TRUE(explosion.SetShaderParams(light, array));
}

}  // namespace
