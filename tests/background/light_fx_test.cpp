// The light effects: the flicker of the pulsing light, the blend colour and formula of the
// light blend, its layer choices as the compositor sees them, the travelling band's place,
// and what the module's sources draw.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/light_fx.h"
#include "background/fx_fixture.h"
#include "framework/noise/noise.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// This single-precision pi places effect times at chosen phases.
const float kPi = 3.1415927f;

class Lights : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // The uploads of one draw of object's effect at effect time t and the given level.
    void DrawAt(DS_SafePtr<DS_ABObj>& object, DS_2D_Light& light, float t, float level)
    {
        // The effect time and the current timing entry's level are written directly, so each case
        // lands exactly on its phase without advancing.
        EffectOf(object).speed.total = t;
        EffectOf(object).timing.Current()->level = level;
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
    }
};

TEST_F(Lights, ThePulsingLightFlickersByItsModeAndFollowsTheLevel)
{
    struct Case {
        std::int32_t mode;
        float t, level, expected;
    };
    // The phases come from 0.2 x 2.5 pi = pi / 2 and 0.2 x 7.5 pi = 3 pi / 2.
    const float peak = 2.5f * kPi, trough = 7.5f * kPi;  // sin(0.2 T) = 1 and -1
    // Mode 0 traces as 0.2 x (1 + sin 0.2T) x level. That gives 0.4 at the peak, 0.2 at T = 0, 0
    // at the trough, and 0.2 at the peak with level 0.5; mode -4 acts like mode 0. Mode 1 matches
    // at the peak and trough but gives 0 at T = 0. Mode 2 scales 0.4 by octave noise mapped from
    // -1..1 to 0..1.
    const Case cases[] = {
        {0, peak, 1.0f, 0.4f},   {0, 0.0f, 1.0f, 0.2f},      {0, trough, 1.0f, 0.0f}, {-4, 0.0f, 1.0f, 0.2f},
        {1, peak, 1.0f, 0.4f},   {1, trough, 1.0f, 0.0f},    {1, 0.0f, 1.0f, 0.0f},   {0, peak, 0.5f, 0.2f},
        {2, 0.3f, 1.0f, 0.4f * float((OctaveNoise1D(2, 3.0, 75.0, 0.5) + 1.0) * 0.5)},
    };
    DS_LightFX description;
    // A default description links resource 76 and has a speed of 40.
    EXPECT_EQ(description.effectLink.id, 76);
    EXPECT_EQ(description.speed.result, 40.0f);
    auto recorder = InstallRecorder(description.effectLink);
    DS_2D_Light light;
    Prepare(light);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.t);
        description.flickerMode.Set(c.mode, nullptr);
        auto object = Build(description);
        DrawAt(object, light, c.t, c.level);
        ExpectFloats(recorder->floats["multiplier"], {c.expected}, 1e-4f);
        EXPECT_EQ(recorder->technique, "Main");
    }
}

TEST_F(Lights, TheBlendColourCarriesStrengthPulseAndLevelAndTheFormulaPicksTheTechnique)
{
    struct Case {
        std::int32_t wave, technique;
        float t, level;
        float alpha;
        const char* expectedTechnique;
    };
    const float trough = 7.5f * kPi;
    // Colour 0x00FF8000 uploads as rgb (0, 128/255, 1), and intensity 80 uploads as alpha 0.8.
    // Wave 0 and wave 9 ignore time, so their alpha is 0.8 x level. Wave 1 gives 0.4 at T = 0, and
    // wave 2 gives 0 at the trough and 0.8 x 0.5 = 0.4 at the peak with level 0.5. Technique 7
    // must follow the Blend_Sum case, so the order of cases matters.
    const Case cases[] = {
        {0, 0, trough, 1.0f, 0.8f, "Blend_Normal"},      {1, 1, 0.0f, 1.0f, 0.4f, "Blend_Screen"},
        {2, 2, trough, 1.0f, 0.0f, "Blend_ColorDodge"},  {2, 3, 2.5f * kPi, 0.5f, 0.4f, "Linear_Dodge"},
        {9, 4, trough, 0.25f, 0.2f, "Blend_Sum"},        {0, 7, 0.0f, 1.0f, 0.8f, "Blend_Sum"},
    };
    DS_LightFX_II description;
    description.effectLink = DS_HLSLEffectFile(u"blend.fx", 1);
    description.intensity.Set(80u, nullptr);
    description.colour.Set(0x00FF8000u, nullptr);
    auto recorder = InstallRecorder(description.effectLink);
    DS_2D_Light light;
    Prepare(light);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " technique " << c.technique);
        description.waveType.Set(c.wave, nullptr);
        description.blendTechnique.Set(c.technique, nullptr);
        auto object = Build(description);
        DrawAt(object, light, c.t, c.level);
        ExpectFloats(recorder->floats["BlendColor"], {0.0f, 128.0f / 255.0f, 1.0f, c.alpha}, 1e-4f);
        // A formula with no technique keeps the one set before.
        EXPECT_EQ(recorder->technique, c.expectedTechnique);
    }
}

TEST_F(Lights, EveryLayerChoiceMakesExactlyOneSwitchAndTheFrameEndsInTheBackBuffer)
{
    struct Case {
        std::int32_t choice;
        bool before;
    };
    // Only choice 1 draws over the object below; choices 0, 2 and -1 do not.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.choice);
        DS_LightFX_II description;
        description.effectLink = DS_HLSLEffectFile(u"blend.fx", 1);
        description.layerChoice.Set(c.choice, nullptr);
        description.blendMode.Set(0, nullptr);
        auto recorder = InstallRecorder(description.effectLink);
        compositortest::CountingLight light;
        Prepare(light);
        auto effect = Build(description);
        EXPECT_EQ(effect->LayerCount(), 1) << "always a layer of its own, whatever the blend mode";
        EXPECT_EQ(effect->UsesObjectBelow(), c.before);
        EXPECT_EQ(RunFrame(light, {effect}), 0);
        EXPECT_EQ(light.switches, 1);
        EXPECT_EQ(recorder->passesDrawn, 1);
        EXPECT_EQ(TargetName(light), "back buffer");
    }
}

TEST_F(Lights, TheBandStandsBetweenStartAndEndByTheWaveAndOneWayAlwaysRunsForward)
{
    struct Case {
        std::int32_t wave, oneWay;
        float t, level;
        float d;
    };
    const float sixth = kPi / 6.0f;
    // With start x 10 and end x 50, the band sits at 10 + 40d. Sine gives 0.75 at both pi/6 and
    // 5pi/6, but 5pi/6 is on the falling half, so one way turns it into 1 - 0.75 = 0.25. The
    // triangle's 1/3 maps to 2/3 and turns into 1/3.
    const Case cases[] = {
        {0, 0, 1.0f, 0.3f, 0.3f},            // type 0: the level moves the band
        {2, 0, sixth, 1.0f, 0.75f},          // sine: (sin T + 1) / 2
        {2, 0, 5 * sixth, 1.0f, 0.75f},
        {2, 1, sixth, 1.0f, 0.75f},          // one way: the way back is turned round
        {2, 1, 5 * sixth, 1.0f, 0.25f},
        {1, 1, 5 * sixth, 1.0f, 1.0f - (1.0f / 3.0f + 1.0f) * 0.5f},  // triangle 1/3, turned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " one way " << c.oneWay << " at " << c.t);
        DS_LightWaveFX wave;
        wave.startPoint.Set(D3DXVECTOR3(10, 20, 0), nullptr);
        wave.endPoint.Set(D3DXVECTOR3(50, 20, 0), nullptr);
        wave.waveType.Set(c.wave, nullptr);
        wave.oneWay.Set(c.oneWay, nullptr);
        wave.timing.Current()->level = c.level;
        wave.speed.total = c.t;
        wave.Advance(0.0f);
        EXPECT_NEAR(wave.wavePosition.x, 10.0f + 40.0f * c.d, 1e-3f);
        EXPECT_EQ(wave.wavePosition.y, 20.0f);
        EXPECT_EQ(wave.waveDirection, D3DXVECTOR3(-1, 0, 0)) << "from the end towards the start";
    }
    // Noise ignores the one-way flag.
    DS_LightWaveFX a, b;
    for (DS_LightWaveFX* w : {&a, &b}) {
        w->endPoint.Set(D3DXVECTOR3(100, 0, 0), nullptr);
        w->waveType.Set(3, nullptr);
        w->speed.total = 2.0f;
    }
    // The two bands both use wave 3 at T = 2 along x from 0 to 100, and differ only in this flag.
    b.oneWay.Set(1, nullptr);
    a.Advance(0.0f);
    b.Advance(0.0f);
    EXPECT_EQ(a.wavePosition, b.wavePosition);
}

TEST_F(Lights, TheBandUploadsItsPlaceAndAnInfiniteFrequencyForWaveLengthZero)
{
    DS_LightWaveFX wave;
    wave.effectLink = DS_HLSLEffectFile(u"band.fx", 1);
    wave.startPoint.Set(D3DXVECTOR3(0, 0, 0), nullptr);
    wave.endPoint.Set(D3DXVECTOR3(0, 40, 0), nullptr);
    wave.intensity.Set(50u, nullptr);
    wave.blendTechnique.Set(3, nullptr);
    auto recorder = InstallRecorder(wave.effectLink);
    DS_2D_Light light;
    Prepare(light);
    for (std::uint32_t length : {8u, 0u}) {
        SCOPED_TRACE(length);
        wave.waveLength.Set(length, nullptr);
        auto object = Build(wave);
        // Level 0.5 places the band half-way along (0,0) to (0,40), which uploads as WavePos (0,
        // 20).
        EffectOf(object).timing.Current()->level = 0.5f;
        object->Update(0.0f);
        // Clearing after Update leaves only the draw's uploads in the recorder.
        recorder->Clear();
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        ExpectFloats(recorder->floats["WavePos"], {0.0f, 20.0f});
        ExpectFloats(recorder->floats["WaveDir"], {0.0f, -1.0f});
        ExpectFloats(recorder->floats["BgSize"], {64.0f, 48.0f});
        // The frequency is pi over the wave length, so pi / 8 for length 8. Length 0 uploads
        // infinity.
        ExpectFloats(recorder->floats["WaveFreq"], {length ? kPi / float(length) : INFINITY});
        // Type 0: the level moves the band and leaves the strength alone.
        ExpectFloats(recorder->floats["BlendColor"], {0.0f, 0.0f, 0.0f, 0.5f});
        EXPECT_EQ(recorder->technique, "Blend_Normal") << "whatever the formula";
    }
}

// Each colour channel of the frame within tolerance of want.
void ExpectEvenly(const d3d9gl::Image& frame, D3DCOLOR want, int tolerance)
{
    // This covers the whole 64 x 48 frame and checks only the three colour bytes, not alpha.
    // ASSERT stops at the first pixel out of tolerance.
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x)
            for (int shift : {0, 8, 16}) {
                const int got = int(frame.At(x, y) >> shift & 0xFF), expected = int(want >> shift & 0xFF);
                ASSERT_NEAR(got, expected, tolerance) << x << "," << y;
            }
}

TEST_F(Lights, ABandOfWaveLengthZeroLightsThePictureEvenlyAndABandOfLengthLightsAStripe)
{
    // Picture 0x3060C0 blended half-way towards white.
    for (std::uint32_t length : {0u, 16u}) {
        SCOPED_TRACE(length);
        DS_LightWaveFX wave;
        wave.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 190);
        wave.startPoint.Set(D3DXVECTOR3(32, 0, 0), nullptr);
        wave.endPoint.Set(D3DXVECTOR3(32, 0, 0), nullptr);
        wave.waveLength.Set(length, nullptr);
        wave.intensity.Set(50u, nullptr);
        wave.colour.Set(0x00FFFFFFu, nullptr);
        // These start and end points replace the (32,0) pair set above, so the band runs along x
        // from 0 to 64.
        wave.startPoint.Set(D3DXVECTOR3(0, 0, 0), nullptr);
        wave.endPoint.Set(D3DXVECTOR3(64, 0, 0), nullptr);
        InstallModuleEffect(wave.effectLink, "light_blend.fx");
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(wave);
        EffectOf(object).timing.Current()->level = 0.5f;  // the band in the middle
        object->Update(0.0f);
        const d3d9gl::Image frame = Frame(light, {object});
        if (length == 0) {
            // Each channel goes half-way to white. So 0xC0 (192) gives (192 + 255) / 2 = 223.5,
            // seen as 0xDF, while 0x60 gives 0xAF and 0x30 gives 0x97.
            ExpectEvenly(frame, 0xFF97AFDF, 3);
        } else {
            // Pixel 32 is the band's middle and pixel 4 lies 28 pixels from it. Row 4 is compared
            // with row 24 because the band runs along y.
            const D3DCOLOR middle = frame.At(32, 24), edge = frame.At(4, 24);
            EXPECT_NEAR(int(middle & 0xFF), 0xDF, 4) << "the band's middle takes half the light";
            EXPECT_NEAR(int(edge & 0xFF), 0xC0, 3) << "outside the band the picture stays";
            EXPECT_EQ(frame.At(32, 4), middle) << "the band runs across the direction";
        }
    }
}

TEST_F(Lights, ThePulsingLightSourceBrightensThePicture)
{
    DS_LightFX description;
    description.flickerMode.Set(1, nullptr);
    InstallModuleEffect(description.effectLink, "light.fx");
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(description);
    // At T = 2.5 pi, mode 1 is at its peak multiplier of 0.4. Traced: 0xC0 x 1.4 = 268.8 clamps to
    // 0xFF, 0x60 gives 0x86, and 0x30 gives 0x43.
    EffectOf(object).speed.total = 2.5f * kPi;
    const d3d9gl::Image frame = Frame(light, {object});
    ExpectEvenly(frame, 0xFF4386FF, 3);  // 0x3060C0 x 1.4
}

}  // namespace
