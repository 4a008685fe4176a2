// The flame light: its stored versions, the band and the shimmer quad it lays over the
// picture, the layer it keeps for the shimmer, the uploads of both effects, and what it
// draws on the headless device.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/light_layer_fixture.h"
#include "background/lights/flame_light.h"
#include "player/player_readers.h"

namespace {

using namespace lighttest;

// FlameLight registers the player and background readers once for the suite, so ReadLight can find
// DS_FlameLight and DS_FireFX records by name.
class FlameLight : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
};

// This is a version-3 DS_FireFX record nested in the version-2 light. The test reads back its
// colours 0x00112233 and 0x00445566, flames.png as the pattern, density 120, stretch 80 and an
// effect level at speed 35.
Bytes FireRecord()
{
    FxLevel effect;
    effect.effectPath = "vantorix.dll";
    effect.effectId = 92;
    effect.speed = 35;
    return Cat({WStr("DS_FireFX"), Le32(3), Le32(0x00112233), Le32(0x00445566), Le32(4), Link("flames.png", 0),
                Link("vantorix.dll", 8), Le32(120), Le32(20), Le32(80), effect.Build()});
}

TEST_F(FlameLight, StoredVersions)
{
    // Version 1: the fire's speed of its own and two image links that are dropped.
    const Bytes v1 = Cat({WStr("DS_FlameLight"), Le32(1), Le32(1), Le32(0), Le32(10), Le32(70),
                          Link("vantorix.dll", 62), Link("vantorix.dll", 63), Le32(40), Le32(30), Le32(60),
                          Link("old_a.png", 1), Link("old_b.png", 2), BaseLevel()});
    // Version 1 holds the fire's speed directly: 70 gives a result of 1.4, that is 0.02 per unit.
    // Pattern and noise end as ids 7 and 8 and the effect as id 92, not the stored 62 and 63 or
    // the png links.
    auto old = ReadLight<DS_FlameLight>(v1);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->fireFlag.value, 1);
    EXPECT_EQ(old->distortionFlag.value, 0);
    EXPECT_EQ(old->flameOffset.value, 10u);
    EXPECT_EQ(old->fire.speed.value, 70u);
    EXPECT_FLOAT_EQ(old->fire.speed.result, 1.4f);
    EXPECT_EQ(old->fire.patternImage.id, 7) << "the light's own flame pattern";
    EXPECT_EQ(old->fire.noiseImage.id, 8);
    EXPECT_EQ(old->fire.effectLink.id, 92);
    // Distortion values 40, 30 and 60 give speed 0.04, strength 0.06 and bump scale 1 - 60 x 0.009
    // = 0.46. Version 2's 88 gives 1 - 0.792 the same way.
    EXPECT_EQ(old->distortion.speed.value, 40u);
    EXPECT_FLOAT_EQ(old->distortion.speed.result, 0.04f);
    EXPECT_FLOAT_EQ(old->distortion.strength.result, 0.06f);
    EXPECT_FLOAT_EQ(old->distortion.bumpScale.result, 1.0f - 0.54f);
    ExpectStoredFormHolds(v1, *old);

    // Version 2: the whole fire as a record.
    const Bytes v2 = Cat({WStr("DS_FlameLight"), Le32(2), Le32(0), Le32(5), Le32(100), Link("bumps.png", 0),
                          Link("", 0), Le32(50), Le32(25), Le32(88), FireRecord(), BaseLevel()});
    auto light = ReadLight<DS_FlameLight>(v2);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->fireFlag.value, 0);
    EXPECT_EQ(light->distortionFlag.value, 5);
    EXPECT_EQ(light->flameOffset.value, 100u);
    EXPECT_EQ(light->distortion.bumpImage.path, u"bumps.png");
    // The empty distortion effect link is kept empty as read.
    EXPECT_EQ(light->distortion.effectLink.path, u"");
    EXPECT_FLOAT_EQ(light->distortion.bumpScale.result, 1.0f - 0.792f);
    EXPECT_EQ(light->fire.firstColour.value, 0x00112233u);
    EXPECT_EQ(light->fire.secondColour.value, 0x00445566u);
    EXPECT_EQ(light->fire.patternImage.path, u"flames.png");
    EXPECT_EQ(light->fire.density.value, 120u);
    EXPECT_EQ(light->fire.stretch.value, 80u);
    EXPECT_EQ(light->fire.speed.value, 35u);
    ExpectStoredFormHolds(v2, *light);
}

TEST_F(FlameLight, TheBandRestsOnTheBottomEdgeAndSinksWithItsOffset)
{
    struct Case {
        std::uint32_t offset;
        float top, bottom;
    };
    // 800 x 600: the band is 0.65 of the height; offset 100 puts half of it below the edge.
    for (const Case& c : {Case{0, 210.0f, 600.0f}, Case{100, 510.0f, 900.0f}}) {
        SCOPED_TRACE(c.offset);
        SizedLight<DS_FlameLight> light;
        light.flameOffset.value = c.offset;
        light.InitDeviceObjects();
        // The band height is 0.65 x 600 = 390. With offset 0 it spans y 210 to 600; offset 100
        // moves both edges down by 300, to 510 and 900.
        const auto band = rendertest::ReadVertices<PositionUVVertex>(light.flameQuad.vertices);
        ASSERT_EQ(band.size(), 4u);
        // Vertices run top-left, top-right, bottom-left, bottom-right. u spans 0 to 1 across,
        // while v runs downward only from 0 to 0.95.
        const float want[4][4] = {{0, c.top, 0, 0}, {800, c.top, 1, 0}, {0, c.bottom, 0, 0.95f}, {800, c.bottom, 1, 0.95f}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(band[i].x, want[i][0], 1e-3f);
            EXPECT_NEAR(band[i].y, want[i][1], 1e-3f);
            EXPECT_EQ(band[i].z, 0.0f);
            EXPECT_FLOAT_EQ(band[i].u, want[i][2]);
            EXPECT_FLOAT_EQ(band[i].v, want[i][3]);
        }
    }
}

TEST_F(FlameLight, TheShimmerQuadCoversThePictureWithItsAspect)
{
    struct Case {
        UINT w, h;
        float aspect;
    };
    // The aspect is height over width: 600 / 800 = 0.75 and 1080 / 1920 = 0.5625. A zero width
    // yields 0.
    for (const Case& c : {Case{800, 600, 0.75f}, Case{1920, 1080, 0.5625f}, Case{0, 600, 0.0f}}) {
        SCOPED_TRACE(c.w);
        FlameHeatDistortion shimmer;
        shimmer.InitDevice();
        shimmer.Resize(c.w, c.h);
        EXPECT_FLOAT_EQ(shimmer.aspect, c.aspect);
        const auto quad = rendertest::ReadVertices<PositionUVVertex>(shimmer.quad.vertices);
        ASSERT_EQ(quad.size(), 4u);
        const float w = float(c.w), h = float(c.h);
        // The quad runs bottom-left, top-left, bottom-right, top-right, with v 1 at the bottom.
        // Corners are compared exactly.
        const float want[4][4] = {{0, h, 0, 1}, {0, 0, 0, 0}, {w, h, 1, 1}, {w, 0, 1, 0}};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(quad[i].x, want[i][0]);
            EXPECT_EQ(quad[i].y, want[i][1]);
            EXPECT_EQ(quad[i].u, want[i][2]);
            EXPECT_EQ(quad[i].v, want[i][3]);
        }
    }
}

TEST_F(FlameLight, WithoutTheShimmerEffectTheFlagDropsAndNoLayerIsKept)
{
    struct Case {
        bool effect;
        std::int32_t stored, after;
        bool needsClear;
    };
    // Any stored flag but 0 shimmers over a layer kept for it.
    for (const Case& c : {Case{false, 1, 0, false}, Case{true, 1, 1, true}, Case{true, 5, 5, true},
                          Case{true, 0, 0, false}, Case{false, 5, 0, false}}) {
        // With no shimmer effect present, Prepare drops any stored flag to 0 and keeps no layer.
        // With it, flags 1 and 5 stay and keep a layer, and 0 stays 0 with none.
        SCOPED_TRACE(testing::Message() << c.effect << " " << c.stored);
        EndingLight<DS_FlameLight> light;
        light.distortionFlag.value = c.stored;
        ComPtr<RecordingEffect> recorder;
        // Erasing the table entry first leaves the effect absent unless this case installs a
        // recorder, so a drop to 0 comes from Prepare finding nothing.
        document->Tables().effects.erase(light.distortion.effectLink.Key());
        if (c.effect) recorder = InstallRecorder(light.distortion.effectLink);
        Prepare(light);
        EXPECT_EQ(light.distortionFlag.value, c.after);
        EXPECT_EQ(light.NeedsClear(), c.needsClear);
        // A kept layer shows as RunFrame returning 1 and one recorded end of false; without a
        // layer neither appears. In every case the frame ends on the back buffer.
        EXPECT_EQ(RunFrame(light, {}), c.needsClear ? 1 : 0);
        EXPECT_EQ(light.ends, c.needsClear ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(TargetName(light), "back buffer");
        if (recorder) {
            EXPECT_EQ(recorder->passesDrawn, c.needsClear ? 1 : 0);
        }
    }
}

TEST_F(FlameLight, UploadsTheFlamesAndTheShimmer)
{
    SizedLight<DS_FlameLight> light;
    light.width = 64;
    light.height = 48;
    auto shimmer = InstallRecorder(light.distortion.effectLink);
    auto fire = InstallRecorder(light.fire.effectLink);
    Prepare(light);
    // OnBackgroundLinkChanged after Prepare, then eleven UpdateCamera calls from 0 to 1.0, set the
    // shimmer uniforms, which are checked before any frame runs.
    light.OnBackgroundLinkChanged();
    for (int i = 0; i <= 10; ++i) light.UpdateCamera(float(i) * 0.1f);
    ExpectFloats(shimmer->floats["stenght"], {0.0025f});
    ExpectFloats(shimmer->floats["Offset"], {0.05f, -0.05f});
    // bump_scale is 0.208 across and 0.75 x 0.208 down, where 0.75 is 48 / 64.
    ExpectFloats(shimmer->floats["bump_scale"], {0.208f, 0.75f * 0.208f});
    RunFrame(light, {});
    EXPECT_EQ(fire->technique, "AsEffect");
    EXPECT_EQ(fire->passesDrawn, 1);
    EXPECT_EQ(fire->matrices.count("WorldViewProj"), 1u);
    EXPECT_EQ(fire->floats.count("Brightness"), 0u) << "the fire's own uniforms stay as the source has them";
    // The second component of c11 carries 1.3 times the fire's effect time.
    ExpectFloats(fire->floats["c11"], {0.0f, 1.3f * light.fire.EffectTime()});
    EXPECT_EQ(shimmer->technique, "BumpmapDistortLow2");
    EXPECT_EQ(shimmer->TextureName("Background"), "A") << "the slide as composed in the light's layer";
    EXPECT_EQ(shimmer->passesDrawn, 1);

    // Without the fire's flag, no flames.
    fire->Clear();
    // Clearing the fire recorder first lets passesDrawn count this frame alone. With a fire flag
    // of 0, no flame pass is drawn.
    light.fireFlag.value = 0;
    RunFrame(light, {});
    EXPECT_EQ(fire->passesDrawn, 0);
}

TEST_F(FlameLight, TheModuleSourcesBurnAlongTheBottomAndShimmer)
{
    // Dark rows that brighten downwards: flames show as added red.
    const ComPtr<IDirect3DTexture9> shown = SolidTexture(64, 48, 0xFF102040);
    // Both flags 0: the picture exactly as the plain compositor draws it.
    DS_2D_Light plain;
    ShowPicture(plain, shown);
    // The plain light gives the reference frame. A flame light with both flags 0 must match it
    // pixel for pixel.
    const d3d9gl::Image base = Frame(plain, {});

    DS_FlameLight off;
    off.fireFlag.value = 0;
    off.distortionFlag.value = 0;
    ShowPicture(off, shown);
    const d3d9gl::Image same = Frame(off, {});
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x) ASSERT_EQ(same.At(x, y), base.At(x, y)) << x << "," << y;

    DS_FlameLight light;
    light.distortion.strength.Set(500u, nullptr);
    InstallModuleEffect(light.fire.effectLink, "fire.fx");
    InstallModuleEffect(light.distortion.effectLink, "flame_distort.fx");
    // The fire gets a white pattern, a mid-grey noise and a gradient bump map, each served at 16 x
    // 16. The background link serves the shown picture at 64 x 48.
    ServeLink(*document, light.fire.patternImage, SolidTexture(16, 16, 0xFFFFFFFF), 16, 16);
    ServeLink(*document, light.fire.noiseImage, SolidTexture(16, 16, 0xFF808080), 16, 16);
    ServeLink(*document, light.distortion.bumpImage, GradientTexture(16, 16), 16, 16);
    ServeLink(*document, light.backgroundLink, shown, 64, 48);
    Prepare(light);
    light.OnBackgroundLinkChanged();
    // With flame_distort.fx installed the flag is still 1 after Prepare; the test above shows that
    // without the effect Prepare drops it to 0.
    ASSERT_EQ(light.distortionFlag.value, 1);
    for (int i = 0; i <= 10; ++i) light.UpdateCamera(float(i) * 0.1f);
    const d3d9gl::Image burning = Frame(light, {});
    // warmer is the rise in red over the plain frame at one pixel, and it is negative where red
    // fell.
    auto warmer = [&](UINT x, UINT y) {
        const D3DCOLOR got = burning.At(x, y), was = base.At(x, y);
        return int((got >> 16) & 0xFF) - int((was >> 16) & 0xFF);
    };
    int warmBelow = 0, changedAbove = 0;
    for (UINT x = 0; x < 64; ++x) {
        EXPECT_EQ(burning.At(x, 46) >> 24, 0xFFu);
        // In row 44, near the bottom, the test counts columns whose red rose by more than 60. In
        // the top 8 rows, it counts pixels whose red moved by more than 40 either way.
        if (warmer(x, 44) > 60) ++warmBelow;
        for (UINT y = 0; y < 8; ++y) changedAbove += std::abs(warmer(x, y)) > 40;
    }
    // More than 48 of the 64 columns must burn, while fewer than 64 of the 512 top pixels may
    // change.
    EXPECT_GT(warmBelow, 48) << "flames along the bottom";
    EXPECT_LT(changedAbove, 64) << "the sky stays, only shimmering";
}

}  // namespace
