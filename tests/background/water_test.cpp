// The water effect: its stored level, its uploads (the P factor's infinities kept as they
// come) and its module source drawn through them.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/water_fx.h"
#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

class Water : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // The recorder is installed on the description's link before Build, so the clone's effect
    // uploads into it. One update at time 0 and one drawn scene give the uploads that are checked.
    ComPtr<RecordingEffect> Uploads(DS_WaterFX& description)
    {
        auto recorder = InstallRecorder(description.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(description);
        object->Update(0.0f);
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
        return recorder;
    }
};

// A version-1 record where only the P slider, the direction and the colour vary. A bump image link
// with id 89 and the base level with effect id 90 follow.
Bytes WaterRecord(std::uint32_t p, std::uint32_t direction, std::uint32_t colour)
{
    FxLevel base;
    base.effectPath = "vantorix.dll";
    base.effectId = 90;
    base.speed = 50;
    base.scale = 30;
    return Cat({WStr("DS_WaterFX"), Le32(1), Le32(p), Le32(20), Le32(20), Le32(20), Le32(direction), Le32(30), Le32(10),
                Le32(colour), WStr("vantorix.dll"), Le32(89), Le32(0), base.Build()});
}

TEST_F(Water, DefaultUploads)
{
    DS_WaterFX water;
    EXPECT_EQ(water.effectLink.id, 90);
    EXPECT_EQ(water.bumpImage.id, 89);
    EXPECT_FLOAT_EQ(water.scale.result, 0.6f);
    EXPECT_FLOAT_EQ(water.speed.result, 1.0f);
    auto recorder = Uploads(water);
    // c and s are the cosine and sine of the default 40-degree direction.
    const float c = std::cos(40 * 3.1415927f / 180), s = std::sin(40 * 3.1415927f / 180);
    ExpectFloats(recorder->floats["P1"], {-0.998f, -1, -0.998f});
    // The default P of 0.002 (P1's x is P - 1) gives e = 2 / 0.002 - 1 = 999, so P2's y is (31.61
    // + 999) / 998, about 1.0327.
    const float e = 2 / 0.002f - 1;
    ExpectFloats(recorder->floats["P2"], {1, (std::sqrt(e) + e) / (e - 1), 1});
    ExpectFloats(recorder->floats["Direction1"], {c * -0.5f / 0.011f, s * -0.5f / 0.011f});
    ExpectFloats(recorder->floats["Direction2"], {c * -0.0025f, s * -0.0025f});
    ExpectFloats(recorder->floats["Vhalf"], {1 / std::sqrt(5.0f), 2 / std::sqrt(5.0f), 0});
    ExpectFloats(recorder->floats["Color"], {1, 1, 1});
    ExpectFloats(recorder->floats["BampTrans"], {0.02f, 0, 0, 0.02f});
    ExpectFloats(recorder->floats["Time"], {0});
    ExpectFloats(recorder->floats["Shadows"], {0});
    // The 64 x 48 picture's aspect, 4/3, and 1, each over the scale of 0.6: about 2.222 and 1.667.
    ExpectFloats(recorder->floats["Scale"], {(64.0f / 48.0f) / 0.6f, 1 / 0.6f});
}

TEST_F(Water, ThePFactorsEndsUploadInfinitiesAsTheyCome)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::uint32_t slider;
        std::vector<float> p1, p2;
    };
    // P fits slider / 10000. At 10000, P = 1 gives e = 1 and P2's y = 2 / 0, infinity. At 0, P = 0
    // gives e = infinity and (inf + inf) / inf, NaN.
    for (const Case& c : {Case{10000, {0, -1, 0}, {1, inf, 1}}, Case{0, {-1, -1, -1}, {1, nan, 1}}}) {
        SCOPED_TRACE(c.slider);
        DS_WaterFX water;
        water.pFactor.Set(c.slider, nullptr);
        auto recorder = Uploads(water);
        ExpectFloats(recorder->floats["P1"], c.p1);
        ExpectFloats(recorder->floats["P2"], c.p2);
    }
}

TEST_F(Water, TheBumpTransformTurnsWithTheEffectTime)
{
    DS_WaterFX water;
    water.Advance(0.0f);
    water.Advance(0.1f);  // effect time 0.1, angle 0.45
    const float k = 0.02f, a = 0.45f;
    // The four entries of a rotation by 0.45 scaled by 0.02.
    ExpectFloats({water.bumpTransform, water.bumpTransform + 4}, {k * std::cos(a), -k * std::sin(a), k * std::sin(a), k * std::cos(a)});
}

TEST_F(Water, AStoredRecordKeepsItsValuesAndItsDirectionReachesTheClone)
{
    const Bytes bytes = WaterRecord(50, 90, 0x00FF8040);
    auto water = ReadRecord<DS_WaterFX>(bytes);
    ASSERT_TRUE(water);
    // The description still holds the default 40-degree vector; only the clone draws with the
    // stored 90 degrees, as Direction1 below shows.
    EXPECT_NEAR(water->directionVector.y, std::sin(40 * 3.1415927f / 180), 1e-6f) << "the description was not told";
    EXPECT_FLOAT_EQ(water->shadows.result, 0.3f);
    EXPECT_FLOAT_EQ(water->lightHeight.result, 1.0f);
    auto recorder = Uploads(*water);
    ExpectFloats(recorder->floats["Direction1"], {0, -0.5f / 0.011f});
    // The low byte of 0x00FF8040 comes first: 0x40, then 0x80, then 0xFF as 1.
    ExpectFloats(recorder->floats["Color"], {0x40 / 255.0f, 0x80 / 255.0f, 1.0f});
    // The stored P slider of 50 gives P = 0.005.
    ExpectFloats(recorder->floats["P1"], {0.005f - 1, -1, 0.005f - 1});
    EXPECT_EQ(SaveToBytes(*water), bytes);
    timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST_F(Water, TheModuleSourceDrawsAFinitePictureAtThePFactorsEnds)
{
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const ComPtr<IDirect3DTexture9> bumps = GradientTexture(16, 16);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    // 0 and 10000 are the ends that upload NaN and infinity; 20 gives the default P of 0.002.
    for (std::uint32_t slider : {0u, 20u, 10000u}) {
        SCOPED_TRACE(slider);
        DS_WaterFX water;
        water.pFactor.Set(slider, nullptr);
        water.shadows.Set(50u, nullptr);
        water.colour.value = 0x00FFE0C0;
        InstallModuleEffect(water.effectLink, "water.fx");
        DS_2D_Light light;
        ShowPicture(light, shown);
        auto object = Build(water);
        // The gradient bumps are set on the clone's effect after Build.
        static_cast<DS_WaterFX&>(EffectOf(object)).bumpTexture = bumps;
        object->Update(0.0f);
        object->Update(0.5f);
        const d3d9gl::Image frame = Frame(light, {object});
        for (UINT y = 0; y < 48; y += 3)
            for (UINT x = 0; x < 64; x += 3) {
                const D3DCOLOR got = frame.At(x, y), want = plain.At(x, y);
                EXPECT_EQ(got >> 24, 0xFFu);
                // A NaN would come out black; the tinted, shaded picture never is.
                EXPECT_GE(int((got >> 16) & 0xFF) + 40, int((want >> 16) & 0xFF) / 2) << x << "," << y;
            }
    }
}

}  // namespace
