// The waves effect: its stored level, the directions and values it uploads, and what its
// module source draws over a picture.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/waves_fx.h"
#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

class Waves : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // One frame's uploads of a clone of description at full level after the given clock steps.
    ComPtr<RecordingEffect> Uploads(DS_WavesFX& description, std::initializer_list<float> clocks = {0.0f})
    {
        auto recorder = InstallRecorder(description.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(description);
        for (float t : clocks) object->Update(t);
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        return recorder;
    }
};

// A version-1 record of the amplitude, frequency, direction and choice sliders, then the base
// level with speed 25 and effect id 77.
Bytes WavesRecord(std::uint32_t amplitude, std::uint32_t frequency, std::uint32_t direction, std::int32_t choice)
{
    FxLevel base;
    base.speed = 25;
    base.effectPath = "vantorix.dll";
    base.effectId = 77;
    return Cat({WStr("DS_WavesFX"), Le32(1), Le32(amplitude), Le32(frequency), Le32(direction),
                Le32(std::uint32_t(choice)), base.Build()});
}

TEST_F(Waves, DirectionsAndChoicesGiveTheTravelAndDisplacementVectors)
{
    struct Case {
        std::uint32_t direction;
        std::int32_t choice;
        std::vector<float> travel, displacement;
    };
    // Travel fits (-cos d, sin d). Choice 0 displaces along (sin d, cos d), at right angles to
    // travel, and choice 1 along travel itself. 450 degrees gives the same as 90.
    const Case cases[] = {
        {0, 0, {-1, 0}, {0, 1}},  {0, 1, {-1, 0}, {-1, 0}}, {90, 0, {0, 1}, {1, 0}},
        {90, 1, {0, 1}, {0, 1}},  {450, 0, {0, 1}, {1, 0}}, {180, 0, {1, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " choice " << c.choice);
        DS_WavesFX waves;
        waves.direction.Set(c.direction, nullptr);
        waves.directionChoice.Set(c.choice, nullptr);
        auto recorder = Uploads(waves);
        ExpectFloats(recorder->floats["direction"], c.travel);
        ExpectFloats(recorder->floats["direction_n"], c.displacement);
    }
    // Any stored degrees turn the travel vector, the largest ones included.
    for (std::uint32_t degrees : {0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(degrees);
        DS_WavesFX waves;
        waves.direction.Set(degrees, nullptr);
        const std::vector<float> travel = Uploads(waves)->floats["direction"];
        ASSERT_GE(travel.size(), 2u);
        EXPECT_NEAR(travel[0] * travel[0] + travel[1] * travel[1], 1.0f, 1e-4f);
    }
}

TEST_F(Waves, DefaultsUploadTheirFactorsAndTheAmplitudeFollowsTheLevel)
{
    DS_WavesFX waves;
    EXPECT_EQ(waves.effectLink.path, u"vantorix.dll");
    EXPECT_EQ(waves.effectLink.id, 77);
    EXPECT_EQ(waves.speed.result, 25.0f);
    // One second of frames at 60 per second: time grows by 25 x 0.08.
    std::vector<float> clocks;
    // 61 clocks from 0 to 1 second.
    for (int i = 0; i <= 60; ++i) clocks.push_back(float(i) / 60.0f);
    auto recorder = InstallRecorder(waves.effectLink);
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(waves);
    for (float t : clocks) object->Update(t);
    for (float level : {1.0f, 0.5f, 0.0f}) {
        SCOPED_TRACE(level);
        // The level is set on the clone's current timing after the clocks have run, so across
        // levels only the amplitude changes, while time stays at 2.0.
        EffectOf(object).timing.Current()->level = level;
        // Clearing keeps each level's uploads apart from those of the draw before.
        recorder->Clear();
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        // The frequency uploads as its reciprocal, 1 / 0.026, about 38.46.
        ExpectFloats(recorder->floats["frequency"], {1.0f / 0.026f});
        ExpectFloats(recorder->floats["amplitude"], {0.0125f * level});
        // After one second, time is speed 25 x 0.08 = 2.0.
        EXPECT_NEAR(recorder->floats["time"].at(0), 2.0f, 1e-4f);
        EXPECT_EQ(recorder->technique, "Main");
        EXPECT_EQ(recorder->passesDrawn, 1);
    }
}

TEST_F(Waves, AStoredRecordDrawsWithItsDirectionThoughTheDescriptionWasNeverTold)
{
    const Bytes bytes = WavesRecord(80, 60, 90, 0);
    auto waves = ReadRecord<DS_WavesFX>(bytes);
    ASSERT_TRUE(waves);
    // The stored amplitude of 80 gives 0.02, and the 400 set in the module test gives 0.1; both
    // fit slider / 4000.
    EXPECT_FLOAT_EQ(waves->amplitude.result, 0.02f);
    EXPECT_FLOAT_EQ(waves->frequency.result, 0.031f);
    EXPECT_EQ(waves->direction.value, 90u);
    // The description read from bytes keeps its constructed travel (x = 1), while the clone
    // uploads (0, 1) from the stored 90 degrees.
    EXPECT_NEAR(waves->travel.x, 1.0f, 1e-6f) << "the description keeps its constructed vectors";
    auto recorder = Uploads(*waves);
    ExpectFloats(recorder->floats["direction"], {0, 1});
    EXPECT_EQ(SaveToBytes(*waves), bytes);
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(Waves, TheModuleSourceRipplesThePictureOnlyWhileTheObjectIsShown)
{
    DS_WavesFX waves;
    waves.amplitude.Set(400u, nullptr);  // 0.1 of the picture
    InstallModuleEffect(waves.effectLink, "waves.fx");
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    // Level 0 is faded out and 1 fully shown, each on a fresh light and clone.
    for (float level : {0.0f, 1.0f}) {
        SCOPED_TRACE(level);
        DS_2D_Light light;
        ShowPicture(light, shown);
        auto object = Build(waves);
        EffectOf(object).timing.Current()->level = level;
        const d3d9gl::Image frame = Frame(light, {object});
        int changed = 0;
        // A 2-pixel border is left out, leaving an inner block of 60 x 44 = 2640 pixels.
        for (UINT y = 2; y < 46; ++y)
            for (UINT x = 2; x < 62; ++x) {
                const D3DCOLOR got = frame.At(x, y), want = plain.At(x, y);
                EXPECT_EQ(got >> 24, 0xFFu);
                const int dr = int((got >> 16) & 0xFF) - int((want >> 16) & 0xFF);
                // A pixel counts as changed when its red moves by more than 6 from the picture.
                if (std::abs(dr) > 6) ++changed;
                // Only rows move: the blue of the column stays within a step of filtering.
                EXPECT_NEAR(int(got & 0xFF), int(want & 0xFF), 3);
            }
        if (level == 0.0f) {
            EXPECT_EQ(changed, 0) << "a faded-out object leaves the picture as it is";
        } else {
            // More than 500 of the 2640 inner pixels must change.
            EXPECT_GT(changed, 500) << "rows are pushed up and down";
        }
    }
}

}  // namespace
