// The underwater light: its stored versions, the wobble's uploads, the layer it keeps and how
// it ends the composition, and what it draws on the headless device.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/fx_fixture.h"
#include "background/lights/fake_undervater.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

class Underwater : public FxTest {
protected:
    // The readers are registered once for the whole suite, before any record is read by name.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
};

// A light whose picture reports another height than it is drawn at.
class HeightlessLight : public FakeUndervater {
public:
    UINT GetPictureHeight() override { return 0; }
};

// Counts EndDraw calls and their clear flags.
class EndingLight : public FakeUndervater {
public:
    // The clear flag is recorded first, then the call is passed on, so the light draws as usual.
    IDirect3DTexture9*& EndDraw(bool clear) override
    {
        ends.push_back(clear);
        return FakeUndervater::EndDraw(clear);
    }
    std::vector<bool> ends;
};

// This is the bare light level: the class name and version 1.
Bytes LightLevel() { return Cat({WStr("DS_2D_Light"), Le32(1)}); }

TEST_F(Underwater, StoredVersions)
{
    struct Case {
        std::uint32_t stored, played;
    };
    // Version 1 stores one speed that plays at half, rounded down: 50 and 51 both give 25, and 0
    // stays 0. The amplitude always comes out as 50.
    for (const Case& c : {Case{50, 25}, Case{51, 25}, Case{0, 0}}) {
        SCOPED_TRACE(c.stored);
        const Bytes v1 = Cat({WStr("FakeUndervater"), Le32(1), Le32(c.stored), LightLevel()});
        ArchiveReader reader(v1.data(), v1.size());
        auto light = reader.Archive().ReadObjectByName<DS_2D_Light>();
        auto* under = dynamic_cast<FakeUndervater*>(light.get());
        ASSERT_TRUE(under);
        EXPECT_EQ(under->wobble.speed.value, c.played);
        EXPECT_EQ(under->wobble.amplitude.value, 50u);
        // Reading any shortened copy of the record must fail.
        timingfix::ExpectEveryCutFails(v1, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
    }

    FxLevel effect;
    effect.speed = 30;
    effect.blend = 1;
    effect.scale = 40;
    effect.phase = 10;
    effect.effectPath = "vantorix.dll";
    effect.effectId = 88;
    // Version 2 embeds a whole wobble effect, with its values 60 and 40 and a full effect level,
    // ahead of the light's own level.
    const Bytes v2 = Cat({WStr("FakeUndervater"), Le32(2), WStr("DS_UnderwaterFX"), Le32(1), Le32(60), Le32(40),
                          effect.Build(), WStr("DS_2D_Light"), Le32(1)});
    ArchiveReader reader(v2.data(), v2.size());
    auto light = reader.Archive().ReadObjectByName<DS_2D_Light>();
    auto* under = dynamic_cast<FakeUndervater*>(light.get());
    ASSERT_TRUE(under);
    EXPECT_EQ(under->wobble.amplitude.value, 60u);
    EXPECT_FLOAT_EQ(under->wobble.frequency.result, 0.081f);
    EXPECT_EQ(under->wobble.speed.value, 30u);
    EXPECT_EQ(under->wobble.blendMode.value, 1);
    EXPECT_FLOAT_EQ(under->wobble.scale.result, 0.8f);
    EXPECT_EQ(under->wobble.phase.value, 10u);
    EXPECT_EQ(under->wobble.maskName, u"mask");
    timingfix::ExpectEveryCutFails(v2, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_2D_Light>(); });
    // Written back in the current layout, the light's own level at version 3.
    const Bytes saved = SaveToBytes(*under);
    ArchiveReader again(saved.data(), saved.size());
    auto reread = again.Archive().ReadObjectByName<DS_2D_Light>();
    EXPECT_EQ(SaveToBytes(*reread), saved);
}

TEST_F(Underwater, UploadsOverTheWholePictureWithoutTheLevel)
{
    FakeUndervater light;
    auto recorder = InstallRecorder(light.wobble.effectLink);
    Prepare(light);
    light.backgroundQuad.pictureRef.width = 1600;
    light.backgroundQuad.pictureRef.height = 900;
    // There are 61 camera steps over 1 s of camera time.
    for (int i = 0; i <= 60; ++i) light.UpdateCamera(float(i) / 60.0f);
    // A level of 0 must not shrink the uploads.
    light.wobble.timing.Current()->level = 0.0f;
    RunFrame(light, {});
    // The x frequency is f times the picture's width over its height: 1600 / 900.
    const float f = 1.0f / 0.101f;
    ExpectFloats(recorder->floats["frequency"], {f * 1600.0f / 900.0f, f});
    ExpectFloats(recorder->floats["amplitude"], {0.00625f});
    EXPECT_NEAR(recorder->floats["time"].at(0), 2.0f, 1e-4f);
    EXPECT_EQ(recorder->TextureName("Background"), "A") << "the slide as composed in the light's layer";

    // Height 0 makes the width over height infinite. With the width also 0, x reads 0, not NaN.
    light.backgroundQuad.pictureRef.height = 0;
    RunFrame(light, {});
    ExpectFloats(recorder->floats["frequency"], {std::numeric_limits<float>::infinity(), f});
    light.backgroundQuad.pictureRef.width = 0;
    RunFrame(light, {});
    ExpectFloats(recorder->floats["frequency"], {0.0f, f});
}

TEST_F(Underwater, KeepsALayerAndEndsTheCompositionItself)
{
    EndingLight light;
    auto recorder = InstallRecorder(light.wobble.effectLink);
    Prepare(light);
    EXPECT_TRUE(light.NeedsClear());
    std::vector<DS_SafePtr<DS_ABObj>> objects{
        DS_SafePtr<DS_ABObj>(new compositortest::FakeObject("sprite", {}, Recorder(light), &log))};
    // RunFrame reports the one layer the light keeps for itself.
    EXPECT_EQ(RunFrame(light, objects), 1) << "the light's own layer is left for it";
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "A") << "objects draw into the light's layer";
    // EndDraw is called once, with no clear.
    EXPECT_EQ(light.ends, std::vector<bool>{false});
    EXPECT_EQ(recorder->passesDrawn, 1);
    EXPECT_EQ(TargetName(light), "back buffer");
    CoveredRectList rects;
    EXPECT_TRUE(light.AddCoveredRect(rects));
    EXPECT_EQ(rects.at(0).width, 64.0f);
}

TEST_F(Underwater, TheModuleSourceWobblesTheSlideInsideItsBorders)
{
    // A 64 x 32 picture on the 64 x 48 screen: bands of 8 rows above and below.
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 32);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    // The heightless light reports a picture height of 0 but must draw the same bordered slide.
    for (bool heightless : {false, true}) {
        SCOPED_TRACE(heightless);
        std::unique_ptr<FakeUndervater> light =
            heightless ? std::make_unique<HeightlessLight>() : std::make_unique<FakeUndervater>();
        // Amplitude 4000 makes the wobble large enough to move many pixels.
        light->wobble.amplitude.Set(4000u, nullptr);
        InstallModuleEffect(light->wobble.effectLink, "underwater.fx");
        Prepare(*light);
        TextureRef ref;
        ref.texture = shown;
        ref.width = 64;
        ref.height = 32;
        ref.aspect = 0.5f;
        light->backgroundQuad.pictureRef = ref;
        light->backgroundQuad.FitToImage(ref);
        QuadGeometry screen;
        screen.SetToBackBuffer();
        // The viewport is the whole 64 x 48 back buffer, so the 32-row picture leaves the bands.
        light->UpdateViewport(screen);
        for (int i = 0; i <= 10; ++i) light->UpdateCamera(float(i) * 0.1f);
        const d3d9gl::Image frame = Frame(*light, {});
        int changed = 0;
        for (UINT x = 0; x < 64; ++x) {
            EXPECT_EQ(frame.At(x, 2) & 0xFFFFFF, 0u) << "the band above";
            EXPECT_EQ(frame.At(x, 45) & 0xFFFFFF, 0u) << "the band below";
            for (UINT y = 10; y < 38; ++y) {
                // Row y of the frame shows picture row y - 8 under the band above.
                const D3DCOLOR got = frame.At(x, y), want = plain.At(x, y - 8);
                EXPECT_EQ(got >> 24, 0xFFu);
                // A pixel counts as moved when its low byte or the next byte is off by more than
                // 4.
                if (std::abs(int(got & 0xFF) - int(want & 0xFF)) > 4 || std::abs(int((got >> 8) & 0xFF) - int((want >> 8) & 0xFF)) > 4)
                    ++changed;
            }
        }
        EXPECT_GT(changed, 200) << "the slide wobbles";
    }
}

}  // namespace
