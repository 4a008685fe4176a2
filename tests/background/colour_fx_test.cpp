// The colour effects: the colour shift's gating and factors, the saturation band's place
// along its area, the saturation pulse, the night tint's fade, and what the module's sources
// draw with an infinite band frequency.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/colour_fx.h"
#include "background/fx_fixture.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// Colours builds each effect description into an object and reads back what one drawn scene
// uploaded through a recording effect.
class Colours : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        // Readers for player and background records are registered once for the whole suite,
        // before its first test, so every test here can build these objects.
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // A clone of description at effect time t and level, after one clock step of 0.
    ComPtr<RecordingEffect> Uploads(DS_FX_Constructor& description, float t, float level)
    {
        // The recorder is installed on the description's link before the object is built, and
        // every check reads from it afterwards.
        auto recorder = InstallRecorder(description.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(description);
        // Time and level are written into the built object's effect, not into the description;
        // Update(0.0f) then derives the uploads with a zero step, so they rest on t and level as
        // written.
        EffectOf(object).speed.total = t;
        EffectOf(object).timing.Current()->level = level;
        object->Update(0.0f);
        // Clear drops whatever was recorded while building and updating, so passesDrawn and the
        // uniforms reflect only the single Draw between BeginScene and EndScene.
        recorder->Clear();
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        return recorder;
    }
};

TEST_F(Colours, TheShiftIsGatedEveryOtherUnitAndTheFactorsBecomeShiftPairs)
{
    struct Case {
        std::int32_t wave;
        float t, level;
        std::uint32_t hue, sat, val;
        float shift;
        std::vector<float> satShift, valShift;
    };
    // Hue turn 40 gives the base shift 0.4. At t 3.5, an odd unit, 0.25 is added (0.65), and sat
    // 150 and val 50 become the pairs {0.5, 0.5} and {0.5, 0}. At t 2.5, an even unit, 0.4 stays
    // and both pairs are {1, 0}. Level 0.5 halves 0.65 to 0.325 and moves each pair halfway from
    // {1, 0}.
    const Case cases[] = {
        {1, 2.5f, 1.0f, 40, 150, 50, 0.4f, {1, 0}, {1, 0}},               // off in an even unit
        {1, 3.5f, 1.0f, 40, 150, 50, 0.4f + 0.25f, {0.5f, 0.5f}, {0.5f, 0}},  // on in an odd one
        {1, 3.5f, 0.5f, 40, 150, 50, 0.325f, {0.75f, 0.25f}, {0.75f, 0}},
        {0, 3.5f, 1.0f, 20, 100, 100, 0.2f, {1, 0}, {1, 0}},
        {5, 6.2831855f, 1.0f, 0, 100, 100, 1.0f, {1, 0}, {1, 0}},          // a steady rise
        {3, 3.1415927f / 2, 1.0f, 10, 100, 100, 0.35f, {1, 0}, {1, 0}},    // sine x amplitude
        {8, 1.0f, 1.0f, 10, 100, 100, 0.1f, {1, 0}, {1, 0}},               // no waveform
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " at " << c.t << " level " << c.level);
        DS_ColorShiftFX shift;
        shift.effectLink = DS_HLSLEffectFile(u"shift.fx", 1);
        shift.waveType.Set(c.wave, nullptr);
        shift.hueTurn.Set(c.hue, nullptr);
        shift.saturationChange.Set(c.sat, nullptr);
        shift.valueChange.Set(c.val, nullptr);
        auto recorder = Uploads(shift, c.t, c.level);
        // Only the shift is compared within 1e-4, because it passes through the waveform; the
        // pairs use the default tolerance.
        ExpectFloats(recorder->floats["color_shift"], {c.shift}, 1e-4f);
        ExpectFloats(recorder->floats["sat_shift"], c.satShift);
        ExpectFloats(recorder->floats["val_shift"], c.valShift);
        EXPECT_EQ(recorder->passesDrawn, 1);
    }
}

TEST_F(Colours, TheBandSweepsTheAreaBackAndForthOrOneWayWithTheSaturationSwitched)
{
    struct Case {
        std::int32_t wave;
        float t;
        float x;
        float satMax, satMin;
    };
    // Area 0..64 across, wave length 100: the band runs from 0 to 164.
    const Case cases[] = {
        {2, 3.0f, 0.0f, 0.8f, 0},    {2, 3.5f, 164.0f, 0.8f, 0}, {2, 3.25f, 82.0f, 0.8f, 0},
        {1, 2.25f, 41.0f, 0.8f, 0},  {1, 3.25f, 41.0f, 0, 0.8f}, {0, 7.7f, 164.0f, 0.8f, 0},
    };
    // Saturation 80 uploads as 0.8. Wave 2 runs x from 0 at t 3.0 to 164 at t 3.5, through 82 at
    // 3.25. Wave 1 stands at 41 at both 2.25 and 3.25 but swaps SatMax and SatMin. Wave 0 at 7.7
    // sits at the end, 164.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " at " << c.t);
        DS_SaturationWaveFX sweep;
        sweep.effectLink = DS_HLSLEffectFile(u"sat.fx", 1);
        // A 64 x 48 area centred at (32, 24) spans x 0..64 and y 0..48, which fixes where the band
        // starts and ends.
        sweep.area.SetFromCentre(64.0f, 48.0f, D3DXVECTOR3(32, 24, 0));
        sweep.waveType.Set(c.wave, nullptr);
        sweep.saturation.Set(80u, nullptr);
        auto recorder = Uploads(sweep, c.t, 1.0f);
        ExpectFloats(recorder->floats["WavePos"], {c.x, 0.0f}, 1e-4f);
        ExpectFloats(recorder->floats["WaveDir"], {1.0f, 0.0f});
        // WaveFreq is pi divided by the wave length of 100.
        ExpectFloats(recorder->floats["WaveFreq"], {3.1415927f / 100.0f});
        ExpectFloats(recorder->floats["SatMax"], {c.satMax});
        ExpectFloats(recorder->floats["SatMin"], {c.satMin});
        EXPECT_EQ(recorder->technique, "Main");
    }
    // Upwards (90 degrees) the band runs up the picture: y from the bottom edge.
    DS_SaturationWaveFX up;
    up.effectLink = DS_HLSLEffectFile(u"sat.fx", 1);
    up.area.SetFromCentre(64.0f, 48.0f, D3DXVECTOR3(32, 24, 0));
    up.sweepDirection.Set(90u, nullptr);
    up.waveLength.Set(0u, nullptr);
    auto recorder = Uploads(up, 3.0f, 1.0f);
    // At 90 degrees WaveDir becomes (0, -1), and WavePos starts at y 48, the area's bottom edge,
    // with the wave length set to 0.
    ExpectFloats(recorder->floats["WavePos"], {0.0f, 48.0f}, 1e-4f);
    ExpectFloats(recorder->floats["WaveDir"], {0.0f, -1.0f}, 1e-6f);
}

TEST_F(Colours, ThePulseGivesItsSaturationByLevelAndWaveAndStandsAtTheTargetWidth)
{
    struct Case {
        std::int32_t wave;
        float t, level, c;
    };
    // Saturation 120 uploads as 1.2, so SatMax = 1.2 x c x level. Wave 0 keeps c at 1, and the
    // sine at 0 gives 0.5. The sine at 1.5 pi with level 0.5 gives 1.2 x 1 x 0.5 = 0.6.
    const Case cases[] = {
        {0, 2.0f, 0.5f, 1.0f},
        {1, 3.1415927f / 2, 1.0f, 0.0f},  // triangle at its top: (1 - 1) / 2
        {2, 0.0f, 1.0f, 0.5f},            // sine at 0
        {2, 3.1415927f * 1.5f, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " at " << c.t);
        DS_SaturationFX pulse;
        pulse.effectLink = DS_HLSLEffectFile(u"sat.fx", 1);
        pulse.waveType.Set(c.wave, nullptr);
        pulse.saturation.Set(120u, nullptr);
        auto recorder = Uploads(pulse, c.t, c.level);
        ExpectFloats(recorder->floats["SatMax"], {1.2f * c.c * c.level}, 1e-4f);
        ExpectFloats(recorder->floats["SatMin"], {0.0f});
        // In every case WavePos stays at x 64 and WaveFreq is infinite, so only SatMax moves with
        // t and level.
        ExpectFloats(recorder->floats["WavePos"], {64.0f, 0.0f});
        ExpectFloats(recorder->floats["WaveFreq"], {INFINITY});
    }
}

TEST_F(Colours, NightFadesInWithTheLevelAndUploadsItsTint)
{
    // Levels 0, 0.5 and 1 give Fade = sin(level x pi/2): 0, about 0.7071 and 1.
    for (float level : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(level);
        DS_DayToNight night;
        night.effectLink = DS_HLSLEffectFile(u"night.fx", 1);
        night.multiplyColour.Set(0x00FF8040u, nullptr);
        night.softLight.SetHSB(240, 100, 50);
        night.desaturation.Set(30u, nullptr);
        auto recorder = Uploads(night, 0.0f, level);
        ExpectFloats(recorder->floats["Fade"], {float(std::sin(level * 1.5707964f))});
        // 0x00FF8040 uploads with its lowest byte first: 0x40 / 255, then 0x80 / 255, then 0xFF as
        // 1, with alpha 1 although the stored top byte is 0.
        ExpectFloats(recorder->floats["mul_color"], {64.0f / 255.0f, 128.0f / 255.0f, 1.0f, 1.0f});
        // HSB 240, 100, 50 is a full-saturation blue at half brightness, uploaded as {0, 0, 0.5,
        // 1}. Desaturation 30 uploads as 0.3.
        ExpectFloats(recorder->floats["soft_light_color"], {0.0f, 0.0f, 0.5f, 1.0f});
        ExpectFloats(recorder->floats["Disaturate"], {0.3f});
        // Scale holds the 64 / 48 aspect and its inverse 0.75 for the 64 x 48 size.
        ExpectFloats(recorder->floats["Scale"], {64.0f / 48.0f, 1.0f, 0.75f, 1.0f});
        EXPECT_EQ(recorder->technique, "Main");
    }
}

// The frame's pixels all alike within tolerance, none dropped to black.
void ExpectUniform(const d3d9gl::Image& frame, int tolerance)
{
    // Pixel (0, 0) is the reference, and its RGB must not be 0, so a frame dropped evenly to black
    // still fails.
    const D3DCOLOR first = frame.At(0, 0);
    EXPECT_NE(first & 0xFFFFFF, 0u);
    // Each of the 64 x 48 pixels is compared channel by channel (blue, green and red at shifts 0,
    // 8 and 16; alpha is not checked). ASSERT_NEAR leaves this helper at the first mismatch and
    // reports x,y.
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x)
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(int(frame.At(x, y) >> shift & 0xFF), int(first >> shift & 0xFF), tolerance) << x << "," << y;
}

TEST_F(Colours, ThePulseSourceStrengthensColourEvenlyThroughAnInfiniteFrequency)
{
    DS_SaturationFX pulse;
    // Module effect 1211 is served from saturation_wave.fx, so this frame is drawn by the real
    // source, not by a recorder.
    pulse.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1211);
    pulse.waveType.Set(0, nullptr);
    pulse.area.SetFromCentre(64.0f, 48.0f, D3DXVECTOR3(32, 24, 0));
    InstallModuleEffect(pulse.effectLink, "saturation_wave.fx");
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(pulse);
    object->Update(0.0f);
    const d3d9gl::Image frame = Frame(light, {object});
    // With an infinite band frequency the pulse reaches every pixel alike, so the whole frame
    // stays within 2 per channel.
    ExpectUniform(frame, 2);
    // 0x3060C0 moved away from its grey (0x5A): red down, blue up.
    EXPECT_LT(int(frame.At(10, 10) >> 16 & 0xFF), 0x30 - 8);
    // The margin of 8 beyond the plain values keeps rounding alone from passing either check.
    EXPECT_GT(int(frame.At(10, 10) & 0xFF), 0xC0 + 8);
}

TEST_F(Colours, NightAtFullLevelDarkensAndTintsThePicture)
{
    DS_DayToNight night;
    night.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1212);
    // A multiply colour of 0x80 per channel halves each channel. HSB 0, 0, 50 has no saturation.
    night.multiplyColour.Set(0x00808080u, nullptr);
    night.softLight.SetHSB(0, 0, 50);
    night.area.SetFromCentre(64.0f, 48.0f, D3DXVECTOR3(32, 24, 0));
    InstallModuleEffect(night.effectLink, "day_to_night.fx");
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(night);
    const d3d9gl::Image frame = Frame(light, {object});
    ExpectUniform(frame, 2);
    // A neutral soft light leaves the half-dark picture: 0x3060C0 x 0.5.
    EXPECT_NEAR(int(frame.At(5, 5) & 0xFF), 0x60, 3);
    // Blue 0xC0 halves to 0x60 and green 0x60 halves to 0x30, each within 3.
    EXPECT_NEAR(int(frame.At(5, 5) >> 8 & 0xFF), 0x30, 3);
}

TEST_F(Colours, TheShiftSourceTurnsHueAndDarkens)
{
    DS_ColorShiftFX shift;
    shift.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1210);
    shift.waveType.Set(0, nullptr);
    shift.hueTurn.Set(100u, nullptr);     // a whole turn: the hue comes back
    shift.valueChange.Set(50u, nullptr);  // value factor 0.5
    InstallModuleEffect(shift.effectLink, "colour_shift.fx");
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(shift);
    object->Update(0.0f);
    const d3d9gl::Image frame = Frame(light, {object});
    ExpectUniform(frame, 2);
    // Blue 0xC0 x 0.5 = 0x60 and red 0x30 x 0.5 = 0x18, each within 3. After a full hue turn, only
    // the value factor shows.
    EXPECT_NEAR(int(frame.At(5, 5) & 0xFF), 0x60, 3);
    EXPECT_NEAR(int(frame.At(5, 5) >> 16 & 0xFF), 0x18, 3);
}

}  // namespace
