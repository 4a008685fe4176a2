// The pattern brush's uploads and frame cycling, the background copy's offset and its copy of
// another object by GUID, the erase layer's mask modulation, and the blur's radius, passes
// and what its sources draw.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/effects/blure_fx.h"
#include "background/effects/copy_erase_fx.h"
#include "background/effects/pattern_brush.h"
#include "background/fx_fixture.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// Effect times at pi / 2 and 3 pi / 2 are where the blur cases expect the radius of 20 to reach
// its highest and lowest values.
const float kPi = 3.1415927f;

class PatternCopyBlur : public FxTest {
protected:
    // Both reader sets are registered once so that Build can construct every effect used here.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }

    // The document's frames for link: count textures of w x h named "frame i", with times.
    void InstallFrames(const DS_FileLink3& link, int count, UINT w, UINT h, std::vector<float> times)
    {
        // Frames differ in their low byte, so each frame is a distinct texture that can be found
        // again by pointer.
        LinkTextureSet& set = document->Tables().linkTextures[link.Key()];
        for (int i = 0; i < count; ++i) set.frames.push_back(SolidTexture(w, h, 0xFF000000u | D3DCOLOR(i)));
        // The list of times may be longer or shorter than the list of frames.
        set.frameTimes = std::move(times);
        set.width = w;
        set.height = h;
    }

    // One draw of object through light after the clock steps; the recorder cleared first.
    void DrawOnce(DS_SafePtr<DS_ABObj>& object, DS_2D_Light& light, RecordingEffect& recorder)
    {
        // The recorder is cleared so that only this draw's parameters and passes are seen.
        recorder.Clear();
        device->BeginScene();
        object->Draw(light);
        device->EndScene();
    }
};

TEST_F(PatternCopyBlur, ThePatternUploadsItsTilesTurnsMirrorsAndShifts)
{
    // Flips, rotation in degrees, scale percent and offset percents go in; the expected
    // coord_transf matrix and offset come out.
    struct Case {
        std::int32_t flipV, flipH;
        std::uint32_t rotation, scale, ox, oy;
        std::vector<float> transform, offset;
    };
    // A 32 x 16 pattern on the 64 x 48 picture: 2 tiles across and 3 down at scale 1.
    const Case cases[] = {
        {0, 0, 0, 100, 0, 0, {2, 0, 0, 3}, {0, 0}},
        {1, 1, 0, 100, 25, 25, {-2, 0, 0, -3}, {-0.25f, 0.25f}},
        {0, 0, 90, 100, 0, 0, {0, 2, -3, 0}, {0, 0}},
        {0, 0, 0, 50, 0, 0, {4, 0, 0, 6}, {0, 0}},
        {0, 0, 0, 0, 0, 0, {0, 0, 0, 0}, {0, 0}},  // a scale of 0 uploads no tiles
    };
    // At scale 100, a 32 x 16 tile on the 64 x 48 picture gives (2, 0, 0, 3). Both flips negate
    // it, 90 degrees turns it to (0, 2, -3, 0), scale 50 doubles it, and offsets of 25 with both
    // flips become (-0.25, 0.25).
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipV << c.flipH << " turn " << c.rotation << " scale " << c.scale);
        DS_PatternBrush pattern;
        pattern.patternLink = DS_ImageFileLink(u"tiles.png", 1);
        pattern.flipVertical.Set(c.flipV, nullptr);
        pattern.flipHorizontal.Set(c.flipH, nullptr);
        pattern.rotation.Set(c.rotation, nullptr);
        pattern.patternScale.Set(c.scale, nullptr);
        pattern.offsetX.Set(c.ox, nullptr);
        pattern.offsetY.Set(c.oy, nullptr);
        InstallFrames(pattern.patternLink, 1, 32, 16, {});
        auto recorder = InstallRecorder(pattern.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(pattern);
        // A level of 0.5 shows up as the alpha of mix_color.
        EffectOf(object).timing.Current()->level = 0.5f;
        DrawOnce(object, light, *recorder.Get());
        // The tolerance absorbs the rounding of the turned matrix's zeros.
        ExpectFloats(recorder->floats["coord_transf"], c.transform, 1e-5f);
        ExpectFloats(recorder->floats["offset"], c.offset);
        ExpectFloats(recorder->floats["scale"], {2.0f, 1.0f});
        // Timing mode 1 fades by the level.
        ExpectFloats(recorder->floats["mix_color"], {1, 1, 1, 0.5f});
        EXPECT_EQ(recorder->TextureName("Pattern"), "?");
        EXPECT_EQ(recorder->passesDrawn, 1);
    }
}

TEST_F(PatternCopyBlur, APatternWithoutPictureSetsOnlyItsColourAndDrawsNothing)
{
    DS_PatternBrush pattern;
    pattern.patternLink = DS_ImageFileLink(u"missing.png", 1);
    auto recorder = InstallRecorder(pattern.effectLink);
    DS_2D_Light light;
    Prepare(light);
    auto object = Build(pattern);
    // Without a picture there is no current frame, and the two updates below must cope with that.
    EXPECT_EQ(static_cast<DS_PatternBrush&>(EffectOf(object)).CurrentFrame(), nullptr);
    object->Update(0.0f);
    object->Update(1.0f);
    DrawOnce(object, light, *recorder.Get());
    // The colour is the only parameter set, and no pass runs.
    EXPECT_EQ(recorder->floats.size(), 1u);
    EXPECT_EQ(recorder->floats.count("mix_color"), 1u);
    EXPECT_EQ(recorder->passesDrawn, 0);
}

TEST_F(PatternCopyBlur, FramesCycleOverTheShorterListOnceTheirTimeHasPassed)
{
    struct Case {
        int frames;
        std::vector<float> times;
        std::vector<std::size_t> shown;  // at effect times 0.2, 0.4, ..., 1.4
    };
    // With two steps of 0.5 the cycle lasts 1.0: frame 1 is shown once 0.5 has passed, and frame 0
    // again once 1.0 has passed, with time 1.0 itself still showing frame 1. A single frame or an
    // empty list of times never changes.
    const Case cases[] = {
        {2, {0.5f, 0.5f}, {0, 0, 1, 1, 1, 0, 0}},
        {3, {0.5f, 0.5f}, {0, 0, 1, 1, 1, 0, 0}},   // more frames than times
        {2, {0.5f, 0.5f, 0.5f}, {0, 0, 1, 1, 1, 0, 0}},  // more times than frames
        {1, {0.5f, 0.5f, 0.5f}, {0, 0, 0, 0, 0, 0, 0}},
        {2, {}, {0, 0, 0, 0, 0, 0, 0}},             // no times keep the first frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames, " << c.times.size() << " times");
        DS_PatternBrush pattern;
        pattern.patternLink = DS_ImageFileLink(u"frames.png", 1);
        // Cleared so that frames from an earlier case do not add to this link's set.
        document->Tables().linkTextures.clear();
        InstallFrames(pattern.patternLink, c.frames, 8, 8, c.times);
        InstallRecorder(pattern.effectLink);
        auto object = Build(pattern);
        auto& brush = static_cast<DS_PatternBrush&>(EffectOf(object));
        std::vector<std::size_t> shown;
        // The first update at 0 starts the clock that later updates are measured from.
        object->Update(0.0f);
        for (float t : {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.2f, 1.4f}) {
            object->Update(t);
            IDirect3DTexture9* frame = brush.CurrentFrame();
            std::size_t index = 0;
            while (index < brush.frames.size() && brush.frames[index].Get() != frame) ++index;
            shown.push_back(index);
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(PatternCopyBlur, TheCopyOffsetIsTheShiftOverTheTargetPlusAWholeSideForEachFlag)
{
    struct Case {
        std::int32_t extra1, extra2, vflag, hflag;
        std::vector<float> offset;
    };
    // The offset is extra1 / 64 plus hflag and extra2 / 48 plus vflag: 16 / 64 = 0.25, adding 1
    // gives 1.25, and -12 / 48 + 1 = 0.75.
    const Case cases[] = {
        {16, 0, 0, 0, {0.25f, 0}}, {16, 0, 0, 1, {1.25f, 0}}, {0, -12, 1, 0, {0, 0.75f}}, {0, 0, 1, 1, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extra1 << "," << c.extra2 << " flags " << c.vflag << c.hflag);
        DS_BackgroundCopy copy;
        // A default copy links effect id 75.
        EXPECT_EQ(copy.effectLink.id, 75);
        copy.areaRectangle.extra1.value = c.extra1;
        copy.areaRectangle.extra2.value = c.extra2;
        copy.verticalFlag.Set(c.vflag, nullptr);
        copy.horizontalFlag.Set(c.hflag, nullptr);
        auto recorder = InstallRecorder(copy.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(copy);
        // Moving the object 16 pixels right gives mask_position -16 / 64 = -0.25.
        object->SetOffset(16.0f, 0.0f, 0.0f);
        DrawOnce(object, light, *recorder.Get());
        ExpectFloats(recorder->floats["offset"], c.offset);
        // The copy follows its object's offset.
        ExpectFloats(recorder->floats["mask_position"], {-0.25f, 0.0f});
        // Scale carries the picture's aspect, 64 / 48.
        ExpectFloats(recorder->floats["Scale"], {64.0f / 48.0f, 1.0f});
        EXPECT_EQ(recorder->technique, "Main");
        EXPECT_EQ(recorder->passesDrawn, 1);
    }
}

// A runtime object that fills a rectangle of whatever target is current and logs its draws;
// with a layer count it would switch layers itself in its layered draw.
class SquareObject : public DS_ABObj {
public:
    SquareObject(IDirect3DDevice9* device, RECT rect, int layerCount)
        : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()), device_(device), rect_(rect), layers_(layerCount)
    {
    }
    void Update(float) override {}
    // The layer count is reported as given, so a compositor would treat the object as layered.
    int LayerCount() override { return layers_; }
    // Each draw is counted and fills the rectangle with opaque red through a device clear, on
    // whichever target is current.
    void Draw(DS_ABRender&) override
    {
        ++draws;
        D3DRECT r{rect_.left, rect_.top, rect_.right, rect_.bottom};
        device_->Clear(1, &r, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    }
    int draws = 0;

private:
    IDirect3DDevice9* device_;
    RECT rect_;
    int layers_;
};

TEST_F(PatternCopyBlur, ACopyByGuidDrawsTheOtherObjectAloneAndShowsItShifted)
{
    // A red square at x 40..48 that switches layers itself when the compositor draws it; the
    // copy draws it with its plain draw, moved 16 pixels to the left.
    DS_BackgroundCopy copy;
    copy.areaRectangle.extra1.value = 16;
    InstallModuleEffect(copy.effectLink, "background_copy.fx");
    compositortest::CountingLight light;
    Prepare(light);
    auto object = Build(copy);
    auto& clone = static_cast<DS_BackgroundCopy&>(EffectOf(object));
    ASSERT_TRUE(clone.targets.Current());
    // The private target may be a multiple of the back buffer.
    const LONG k = LONG(clone.targets.Width() / 64);
    DS_SafePtr<DS_ABObj> held(new SquareObject(device.Get(), RECT{40 * k, 8 * k, 48 * k, 16 * k}, 1));
    auto& source = static_cast<SquareObject&>(*held.Get());
    // The copy's source is the square, found by its GUID.
    clone.sourceLayer.value = source.Description()->guid;
    const d3d9gl::Image frame = Frame(light, {object});
    EXPECT_EQ(source.draws, 1);
    EXPECT_EQ(light.switches, 0) << "the source's own layer switch is not taken";
    EXPECT_EQ(frame.At(28, 12) & 0xFFFFFF, 0xFF0000u) << "the square copied 16 pixels left";
    EXPECT_EQ(frame.At(44, 12), 0xFF3060C0u) << "the square itself is not in the slide";
    EXPECT_EQ(frame.At(10, 30), 0xFF3060C0u) << "the transparent rest of the copy leaves the picture";
}

// A compositor whose picture-so-far is set by hand.
class InputLight : public DS_2D_Light {
public:
    using DS_2D_Light::SetBackgroundInput;
};

TEST_F(PatternCopyBlur, ACopyOfItselfDrawsOnceAndACopyWithoutTargetsUsesThePictureSoFar)
{
    DS_BackgroundCopy copy;
    copy.effectLink = DS_HLSLEffectFile(u"copy.fx", 1);
    // A fresh GUID is given to the copy, which then names itself as its own source.
    CoCreateGuid(&copy.guid);
    copy.sourceLayer.Set(copy.guid, nullptr);
    auto recorder = InstallRecorder(copy.effectLink);
    InputLight light;
    Prepare(light);
    auto object = Build(copy);
    light.SetBackgroundInput(picture.Get());
    DrawOnce(object, light, *recorder.Get());
    EXPECT_EQ(recorder->passesDrawn, 1) << "the copy draws itself as a source no second time";
    EXPECT_EQ(recorder->TextureName("Background"), "?") << "its private target";

    auto& effect = static_cast<DS_BackgroundCopy&>(EffectOf(object));
    // Releasing device objects drops the private targets, so the next draw has to fall back to the
    // picture set by SetBackgroundInput.
    object->Description()->ReleaseDeviceObjects();
    EXPECT_FALSE(effect.targets.Current());
    DrawOnce(object, light, *recorder.Get());
    EXPECT_EQ(recorder->TextureName("Background"), "picture");
    object->Description()->RestoreDeviceObjects();
    EXPECT_TRUE(effect.targets.Current()) << "made again after a reset";
}

TEST_F(PatternCopyBlur, EraseModulatesTheMaskByTheLevelInItsDirection)
{
    struct Case {
        std::int32_t direction;
        float level;
        std::vector<float> mod;
    };
    // Direction 0 gives (1, -level); direction 1 and -2 give (0, level).
    const Case cases[] = {{0, 0.3f, {1, -0.3f}}, {1, 0.3f, {0, 0.3f}}, {-2, 1.0f, {0, 1}}, {0, 0.0f, {1, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " at " << c.level);
        DS_EraseLayerFX erase;
        erase.effectLink = DS_HLSLEffectFile(u"erase.fx", 1);
        erase.direction.Set(c.direction, nullptr);
        auto recorder = InstallRecorder(erase.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(erase);
        EffectOf(object).timing.Current()->level = c.level;
        DrawOnce(object, light, *recorder.Get());
        ExpectFloats(recorder->floats["mask_mod"], c.mod);
        EXPECT_EQ(recorder->technique, "MainFX");
        // The effect reports that it uses the object below it.
        EXPECT_TRUE(object->UsesObjectBelow()) << "the compositor opens the layer first";
    }
}

TEST_F(PatternCopyBlur, TheBlurRadiusPulsesWithTheLevelAndEveryPassRuns)
{
    struct Case {
        std::int32_t pulse, blend;
        float t, level, radius;
        const char* blurTechnique;
    };
    // Blend mode 0 picks BlurPassBG and modes 1 and 2 pick BlurPass; pulse 0 keeps half of radius
    // 20, while pulses 1 and 2 swing it between 0 and 20 with the time, all scaled by the level.
    const Case cases[] = {
        {0, 0, 1.0f, 1.0f, 10.0f, "BlurPassBG"},       {1, 1, 0.0f, 1.0f, 10.0f, "BlurPass"},
        {1, 0, kPi / 2, 1.0f, 20.0f, "BlurPassBG"},    {2, 0, 3 * kPi / 2, 1.0f, 0.0f, "BlurPassBG"},
        {0, 2, 1.0f, 0.0f, 0.0f, "BlurPass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pulse " << c.pulse << " at " << c.t << " level " << c.level);
        DS_BlureFX blur;
        blur.effectLink = DS_HLSLEffectFile(u"blur.fx", 1);
        blur.radius.Set(20u, nullptr);
        blur.pulseType.Set(c.pulse, nullptr);
        blur.blendMode.Set(c.blend, nullptr);
        auto recorder = InstallRecorder(blur.effectLink);
        DS_2D_Light light;
        Prepare(light);
        auto object = Build(blur);
        // The effect's clock is set directly to the case's time.
        EffectOf(object).speed.total = c.t;
        EffectOf(object).timing.Current()->level = c.level;
        DrawOnce(object, light, *recorder.Get());
        ExpectFloats(recorder->floats["Radius"], {c.radius}, 1e-4f);
        // Three passes run under two techniques: the blur technique and then FinalPass.
        EXPECT_EQ(recorder->passesDrawn, 3);
        std::vector<std::string> techniques;
        for (const std::string& call : recorder->order)
            if (call.rfind("technique ", 0) == 0) techniques.push_back(call.substr(10));
        EXPECT_EQ(techniques, (std::vector<std::string>{c.blurTechnique, "FinalPass"}));
        // The horizontal pass last.
        ExpectFloats(recorder->floats["PixelSize"], {1.0f / 64.0f, 0.0f});
        EXPECT_EQ(recorder->TextureName("Background"), "?") << "the final pass reads the private result";
        // The effect's speed scale is expected to be 0.04 in every case.
        EXPECT_EQ(EffectOf(object).speed.scale, 0.04f);
    }
}

// Max minus min of the green channel over the inner part of the frame.
int Contrast(const d3d9gl::Image& image)
{
    // Only the inner pixels 8..55 by 8..39 are scanned, so edge sampling does not count.
    int lo = 255, hi = 0;
    for (UINT y = 8; y < 40; ++y)
        for (UINT x = 8; x < 56; ++x) {
            const int g = int(image.At(x, y) >> 8 & 0xFF);
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return hi - lo;
}

TEST_F(PatternCopyBlur, TheBlurSourceLowersACheckerboardsContrastAndARadiusOfZeroKeepsIt)
{
    const ComPtr<IDirect3DTexture9> board = CheckerboardTexture();
    for (std::uint32_t radius : {0u, 6u}) {
        SCOPED_TRACE(radius);
        DS_BlureFX blur;
        blur.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1214);
        blur.radius.Set(radius * 2, nullptr);  // pulse type 0 halves it
        InstallModuleEffect(blur.effectLink, "blur_passes.fx");
        DS_2D_Light light;
        ShowPicture(light, board);
        auto object = Build(blur);
        const d3d9gl::Image frame = Frame(light, {object});
        // A radius of 0 keeps the checkerboard's contrast above 240, while radius 6 must bring it
        // below 120.
        if (radius == 0)
            EXPECT_GT(Contrast(frame), 240);
        else
            EXPECT_LT(Contrast(frame), 120);
        // The blurred frame stays opaque.
        EXPECT_EQ(frame.At(20, 20) >> 24, 0xFFu);
    }
}

}  // namespace
