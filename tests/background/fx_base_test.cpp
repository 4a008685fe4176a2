// The background effect base: its stored level of every version, its clock and waveforms,
// its common uploads, and the layer answers of its render object for each blend mode as the
// compositor sees them while it composes a slide.
#include <gtest/gtest.h>

#include "background/background_readers.h"
#include "background/fx_fixture.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"

namespace {

using namespace fxtest;

// The smallest concrete effect: the common draw over the full-screen quad.
class PlainFX : public DS_FX_Constructor {
public:
    // Render only forwards to DrawWithEffect, so every draw in these tests runs the base class's
    // common uploads and passes, with nothing of a derived effect added.
    void Render(DS_ABRender& renderer) override { DrawWithEffect(renderer); }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<PlainFX>(*this); }
};

// Reads the class head itself and hands it to Read, so bytes must start with the DS_FX_Constructor
// head that FxLevel::Build writes; unlike ReadRecord it never goes through the item registry.
std::unique_ptr<PlainFX> ReadLevel(const Bytes& bytes)
{
    ArchiveReader reader(bytes.data(), bytes.size());
    auto fx = std::make_unique<PlainFX>();
    fx->Read(reader.Archive(), reader.Archive().ReadClassHeader());
    return fx;
}

class FxBase : public FxTest {
protected:
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
};

TEST_F(FxBase, EachVersionReadsWhatItCarries)
{
    struct Case {
        std::uint32_t version;
        float scaleFactor, areaX3, phase;
        std::int32_t extra;
    };
    // Version 1 carries no scale, so the factor stays 1.0; from version 2 the stored 40 reads as
    // 0.8 (40 / 50, as 25 gives 0.5 below). The area, whose corner 3 is (64, 48, 0) in FxLevel,
    // and the extra 7 come from version 3 on, and the phase 25 only in version 4; a version
    // without a field reads it as 0.
    const Case cases[] = {
        {1, 1.0f, 0.0f, 0.0f, 0},
        {2, 0.8f, 0.0f, 0.0f, 0},
        {3, 0.8f, 64.0f, 0.0f, 7},
        {4, 0.8f, 64.0f, 25 * 0.06283186f, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        FxLevel level;
        level.version = c.version;
        // These values are the same in every case, so only the version decides which later fields
        // differ; a speed of 3 reads both as the value 3 and as the factor 3.0.
        level.speed = 3;
        level.blend = 2;
        level.scale = 40;
        level.effectPath = "vantorix.dll";
        level.effectId = 77;
        const Bytes bytes = level.Build();
        auto fx = ReadLevel(bytes);
        EXPECT_EQ(fx->speed.value, 3u);
        EXPECT_EQ(fx->speed.result, 3.0f);
        EXPECT_EQ(fx->blendMode.value, 2);
        EXPECT_EQ(fx->maskGuid, (GUID{0x11, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}));
        EXPECT_EQ(fx->maskName, u"mask");
        EXPECT_EQ(fx->effectLink.path, u"vantorix.dll");
        EXPECT_EQ(fx->effectLink.id, 77);
        EXPECT_FLOAT_EQ(fx->scale.result, c.scaleFactor);
        EXPECT_EQ(fx->area.corners[3].value.x, c.areaX3);
        EXPECT_EQ(fx->extraInt.value, c.extra);
        EXPECT_FLOAT_EQ(fx->phase.result, c.phase);
        EXPECT_EQ(fx->name, u"fx");
        // Each cut of the record must make a fresh PlainFX's read fail, so no version accepts a
        // record that ends before its last field.
        timingfix::ExpectEveryCutFails(bytes, [](DS_IOF_Archive& ar) {
            PlainFX cut;
            cut.Read(ar, ar.ReadClassHeader());
        });
    }
}

TEST_F(FxBase, WritesTheLevelItReads)
{
    FxLevel level;
    level.blend = 1;
    level.effectPath = "vantorix.dll";
    level.effectId = 88;
    const Bytes bytes = level.Build();
    auto fx = ReadLevel(bytes);
    auto writer = std::make_unique<DS_IOF_ByteWriter>();
    // The archive takes ownership of the writer; the raw pointer stays valid while ar lives and is
    // used to fetch the written bytes.
    DS_IOF_ByteWriter* out = writer.get();
    DS_IOF_Archive ar(std::move(writer));
    // WriteBody must give back the whole built record, the class head and the description level
    // included, byte for byte.
    fx->WriteBody(ar);
    EXPECT_EQ(out->Bytes(), bytes);
}

TEST_F(FxBase, TheClockStepsByAtMostAFifthOfASecondTimesTheSpeedAndNeverBack)
{
    PlainFX fx;
    fx.speed.Set(4u, nullptr);
    // With speed 4 each second of clock time adds 4 to the effect time; this first Advance only
    // records 10.0 as the last time.
    fx.Advance(10.0f);
    EXPECT_EQ(fx.EffectTime(), 0.0f) << "the first step is 0";
    // 10.1 - 10.0 = 0.1 s, times 4 gives 0.4.
    fx.Advance(10.1f);
    EXPECT_NEAR(fx.EffectTime(), 0.4f, 1e-5f);
    // The 5 s gap is cut to 0.2 s, so 0.4 + 0.8 = 1.2.
    fx.Advance(15.1f);
    EXPECT_NEAR(fx.EffectTime(), 0.4f + 0.2f * 4.0f, 1e-5f) << "a 5 s gap counts as 0.2 s";
    // Going back to 12.0 adds nothing but still makes 12.0 the last time, as the next step shows.
    fx.Advance(12.0f);
    EXPECT_NEAR(fx.EffectTime(), 1.2f, 1e-5f) << "time going back steps 0";
    fx.Advance(12.1f);
    EXPECT_NEAR(fx.EffectTime(), 1.6f, 1e-4f) << "and the clock runs on from there";
    // Unlike a new effect, a reset one counts its next step from 0 instead of skipping it: 0.1 - 0
    // = 0.1 s gives 0.4.
    fx.ResetTime();
    fx.Advance(0.1f);
    EXPECT_NEAR(fx.EffectTime(), 0.4f, 1e-5f) << "after a reset the next step counts from 0";
}

TEST_F(FxBase, WaveformsOfEachType)
{
    struct Case {
        int type;
        float x;
        float expected;
    };
    const float pi = 3.1415927f;
    // Type 2 follows the sine of the effect time (0, 1, 0, -1 at quarter turns); type 3 matches it
    // at both points tested; type 5 gives 0.6 at 0 and 0.4 at a quarter turn; types 0, 1 and 7
    // give 0.
    const Case cases[] = {
        {2, 0.0f, 0.0f},         {2, pi / 2, 1.0f},  {2, pi, 0.0f},         {2, 3 * pi / 2, -1.0f},
        {3, pi / 2, 1.0f},       {3, 0.0f, 0.0f},    {5, 0.0f, 0.6f},       {5, pi / 2, 0.4f},
        {1, pi / 2, 0.0f},       {0, 1.0f, 0.0f},    {7, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.x);
        PlainFX fx;
        // Setting total directly puts the effect time at x without going through Advance and its
        // 0.2 s cap.
        fx.speed.total = c.x;
        EXPECT_NEAR(fx.Waveform(c.type), c.expected, 1e-5f);
    }
    PlainFX phased;
    phased.phase.Set(25u, nullptr);  // a quarter turn
    EXPECT_NEAR(phased.Waveform(2), 1.0f, 1e-5f) << "the phase adds to the effect time";
    PlainFX noisy;
    noisy.speed.total = 0.3f;
    // Type 4 is only held finite and within 2 either way; no exact value is fixed.
    const float n = noisy.Waveform(4);
    EXPECT_TRUE(std::isfinite(n));
    EXPECT_LE(std::fabs(n), 2.0f);
}

TEST_F(FxBase, CommonUploadsFollowTheOffsetThePictureAndTheScale)
{
    PlainFX description;
    description.effectLink = DS_HLSLEffectFile(u"plain.fx", 1);
    auto recorder = InstallRecorder(description.effectLink);
    DS_2D_Light light;
    Prepare(light);
    description.scale.Set(25u, nullptr);  // factor 0.5
    auto object = Build(description);
    // On the 64 x 48 screen an offset of (16, -12) uploads mask_position (-16 / 64, 12 / 48) =
    // (-0.25, 0.25).
    object->SetOffset(16.0f, -12.0f, 0.0f);
    device->BeginScene();
    object->Draw(light);
    device->EndScene();
    EXPECT_EQ(recorder->technique, "Main");
    ExpectFloats(recorder->floats["mask_position"], {-0.25f, 0.25f});
    // The picture's 64 / 48 aspect over the 0.5 factor gives 2.6667, and 1 / 0.5 gives 2.
    ExpectFloats(recorder->floats["Scale"], {(64.0f / 48.0f) / 0.5f, 2.0f});
    // No mask: a white texel in its place, since a sampler without a texture reads black.
    auto* neutral = static_cast<IDirect3DTexture9*>(recorder->textures["Mask"]);
    ASSERT_NE(neutral, nullptr);
    D3DSURFACE_DESC desc{};
    neutral->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(PixelOf(neutral, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(EffectOf(object).maskTexture.Get(), nullptr) << "the description still has no mask";
    EXPECT_EQ(recorder->passesDrawn, 1);

    recorder->Clear();
    EffectOf(object).SetCommonParams(light);
    // Called directly it uploads four values: (4/3) / 0.5 = 2.6667, 1 / 0.5 = 2, 0.5 / (4/3) =
    // 0.375 and the factor 0.5.
    ExpectFloats(recorder->floats["Scale"], {(64.0f / 48.0f) / 0.5f, 2.0f, 0.5f / (64.0f / 48.0f), 0.5f});
    EXPECT_EQ(recorder->passesDrawn, 0) << "setting the common parameters draws nothing";

    // No picture and a zero scale upload zeros, never infinities or NaN.
    DS_2D_Light empty;
    // A light with its picture reference emptied, so there is no picture aspect to take.
    empty.InitDeviceObjects();
    empty.backgroundQuad.pictureRef = TextureRef{};
    // The zero scale goes on the render object's own effect, which is what its Draw reads; the
    // description is not touched.
    EffectOf(object).scale.Set(0u, nullptr);
    recorder->Clear();
    device->BeginScene();
    object->Draw(empty);
    device->EndScene();
    ExpectFloats(recorder->floats["mask_position"], {0.0f, 0.0f});
    ExpectFloats(recorder->floats["Scale"], {0.0f, 0.0f});
}

TEST_F(FxBase, TheRenderObjectTakesTheMaskKeptUnderItsGuidAndTheLinkedEffect)
{
    PlainFX description;
    description.effectLink = DS_HLSLEffectFile(u"plain.fx", 1);
    auto recorder = InstallRecorder(description.effectLink);
    ComPtr<IDirect3DTexture9> mask = SolidTexture(4, 4, 0xFFFFFFFF);
    // The mask goes into the document's GUID texture table under the description's mask GUID, the
    // same key shape the default mask test checks.
    document->Tables().guidTextures[GuidImageKey{description.maskGuid, {}, true}] = mask;
    auto object = Build(description);
    // The built object reports kind 4 and holds the recorder as its effect and the kept mask as
    // its texture.
    EXPECT_EQ(object->GetKind(), 4);
    EXPECT_EQ(EffectOf(object).effect.Get(), recorder.Get());
    EXPECT_EQ(EffectOf(object).maskTexture.Get(), mask.Get());
    EXPECT_EQ(description.effect.Get(), nullptr) << "only the clone takes device objects";

    DS_2D_Light light;
    Prepare(light);
    // Naming the mask lets the recorder report the texture bound to "Mask" by name.
    names[mask.Get()] = "mask";
    device->BeginScene();
    object->Draw(light);
    device->EndScene();
    EXPECT_EQ(recorder->TextureName("Mask"), "mask");
}

TEST_F(FxBase, AnEffectThatDoesNotCompileDrawsNothing)
{
    PlainFX description;
    description.effectLink = DS_HLSLEffectFile(u"missing.fx", 1);
    // No effect is installed under this link, so the render object is built with a null effect.
    auto object = Build(description);
    EXPECT_EQ(EffectOf(object).effect.Get(), nullptr);
    DS_2D_Light light;
    Prepare(light);
    device->BeginScene();
    // Draw and SetCommonParams run with the null effect; the test passes if they return without
    // failing.
    object->Draw(light);
    EffectOf(object).SetCommonParams(light);
    device->EndScene();
}

TEST_F(FxBase, BlendModesDecideTheLayersTheSwitchesAndTheTechnique)
{
    struct Case {
        std::int32_t mode;
        int layerCount;
        bool usesObjectBelow;
        int switches;
        const char* technique;
        const char* input;  // what the effect reads as "Background"
    };
    // Mode 0 uses Main on the picture with no layer; modes 1 and 5 take one layer and read layer A
    // through MainFX; mode 2 also takes one layer but reads C, into which the object below is
    // drawn alone; -1 takes no layer yet still uses MainFX on the picture.
    const Case cases[] = {
        {0, 0, false, 0, "Main", "picture"},
        {1, 1, false, 1, "MainFX", "A"},
        {2, 1, true, 1, "MainFX", "C"},
        {5, 1, false, 1, "MainFX", "A"},
        {-1, 0, false, 0, "MainFX", "picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The log belongs to the fixture and would otherwise keep the previous case's draws.
        log.clear();
        PlainFX description;
        description.effectLink = DS_HLSLEffectFile(u"plain.fx", 1);
        description.blendMode.Set(c.mode, nullptr);
        // A fresh recorder per case, so the technique and pass count belong to this mode only.
        auto recorder = InstallRecorder(description.effectLink);
        compositortest::CountingLight light;
        Prepare(light);
        auto effect = Build(description);
        EXPECT_EQ(effect->LayerCount(), c.layerCount);
        EXPECT_EQ(effect->UsesObjectBelow(), c.usesObjectBelow);
        // The effect over a plain object, which the effect of mode 2 reads alone.
        std::vector<DS_SafePtr<DS_ABObj>> objects{
            effect, DS_SafePtr<DS_ABObj>(new compositortest::FakeObject("sprite", {}, Recorder(light), &log))};
        EXPECT_EQ(RunFrame(light, objects), 0);
        EXPECT_EQ(light.switches, c.switches);
        EXPECT_EQ(recorder->technique, c.technique);
        EXPECT_EQ(recorder->TextureName("Background"), c.input);
        EXPECT_EQ(recorder->passesDrawn, 1);
        // The sprite is drawn exactly once whatever the mode.
        ASSERT_EQ(log.size(), 1u);
        if (c.mode == 2) {
            EXPECT_EQ(log[0].target, "C") << "the object below is drawn alone into a layer";
        }
        EXPECT_EQ(TargetName(light), "back buffer");
        effect->enabled = false;
        EXPECT_EQ(effect->LayerCount(), 0) << "a switched-off effect announces no layer";
    }
}

TEST_F(FxBase, AssignTakesEveryValueAndSharesTheDeviceObjects)
{
    PlainFX read;
    // With a speed scale of 0.5 the stored 8 becomes the factor 4, which the assigned copy must
    // reproduce.
    read.speed.scale = 0.5f;
    read.speed.Set(8u, nullptr);
    read.speed.total = 2.0f;
    read.scale.Set(25u, nullptr);
    read.phase.Set(50u, nullptr);
    read.blendMode.value = 2;
    read.maskName = u"m";
    read.effectLink = DS_HLSLEffectFile(u"x.fx", 3);
    // The assigned copy must hold the same timing object, not a copy, and so read the same level
    // of 0.25.
    read.timing.Current()->level = 0.25f;
    read.name = u"stored";
    auto effect = ComPtr<RecordingEffect>::Attach(new RecordingEffect);
    read.effect = ComPtr<ID3DXEffect>::Share(effect.Get());
    PlainFX embedded;
    embedded.Assign(read);
    EXPECT_EQ(embedded.speed.result, 4.0f) << "the factor follows the taken scale";
    EXPECT_EQ(embedded.EffectTime(), 2.0f);
    EXPECT_FLOAT_EQ(embedded.scale.result, 0.5f);
    EXPECT_FLOAT_EQ(embedded.phase.result, 50 * 0.06283186f);
    EXPECT_EQ(embedded.blendMode.value, 2);
    EXPECT_EQ(embedded.maskGuid, read.maskGuid);
    EXPECT_EQ(embedded.maskName, u"m");
    EXPECT_EQ(embedded.effectLink.path, u"x.fx");
    EXPECT_EQ(embedded.effect.Get(), effect.Get());
    EXPECT_EQ(embedded.timing.Current(), read.timing.Current());
    EXPECT_EQ(embedded.Level(), 0.25f);
    EXPECT_EQ(embedded.name, u"stored");
    // Assigning an object to itself must leave the shared effect in place.
    embedded.Assign(embedded);
    EXPECT_EQ(embedded.effect.Get(), effect.Get()) << "assigning itself changes nothing";
}

TEST_F(FxBase, CopiesShareTheEffectAndTheMaskAndKeepTheClock)
{
    PlainFX fx;
    // With the default speed scale the stored 7 is also the factor 7 the copy must keep.
    fx.speed.Set(7u, nullptr);
    fx.speed.total = 3.0f;
    fx.speed.last = 2.0f;
    // Only corner 3 is set; with the other corners as constructed the covered rect is 10 wide and
    // 20 high.
    fx.area.corners[3].value = D3DXVECTOR3(10, 20, 0);
    auto effect = ComPtr<RecordingEffect>::Attach(new RecordingEffect);
    fx.effect = ComPtr<ID3DXEffect>::Share(effect.Get());
    auto copy = fx.Clone();
    EXPECT_EQ(copy->effect.Get(), effect.Get());
    EXPECT_EQ(copy->EffectTime(), 3.0f);
    EXPECT_EQ(copy->speed.result, 7.0f);
    EXPECT_EQ(copy->maskGuid, fx.maskGuid);
    CoveredRectList rects;
    // AddCoveredRect returns false yet still adds one rect to the list.
    EXPECT_FALSE(copy->AddCoveredRect(rects));
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].width, 10.0f);
    EXPECT_EQ(rects[0].height, 20.0f);
}

}  // namespace

namespace {

using namespace fxtest;

// Both techniques copy the Background texture with linear filtering and clamped addressing; the
// source also declares Scale, mask_position and Mask, the names the common uploads set.
const char kPassThrough[] = R"(
float4 Scale;
float2 mask_position;
texture Mask;
texture Background;
sampler Picture = sampler_state { Texture = <Background>; MinFilter = Linear; MagFilter = Linear; AddressU = Clamp; AddressV = Clamp; };
float4 Copy(float2 uv : TEXCOORD0) : COLOR { return tex2D(Picture, uv); }
technique Main { pass P0 { PixelShader = compile ps_2_0 Copy(); } }
technique MainFX { pass P0 { PixelShader = compile ps_2_0 Copy(); } }
)";

class PassThroughFX : public DS_FX_Constructor {
public:
    void Render(DS_ABRender& renderer) override { DrawWithEffect(renderer); }
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<PassThroughFX>(*this); }
};

TEST_F(FxTest, APassThroughSourceDrawsThePictureUnchangedInEitherTechnique)
{
    // A gradient, so a shift or flip of the picture would change the compared colours.
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    // Mode 0 draws through Main on the picture and mode 1 through MainFX on a layer; both must
    // give the picture back.
    for (std::int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        PassThroughFX copy;
        copy.effectLink = DS_HLSLEffectFile(u"copy.fx", 1);
        copy.blendMode.Set(mode, nullptr);
        ComPtr<ID3DXEffect> effect;
        // The size leaves out the string's terminating zero.
        ASSERT_EQ(D3DXCreateEffect(device.Get(), kPassThrough, UINT(sizeof kPassThrough - 1), nullptr, nullptr, 0,
                                   nullptr, effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        document->Tables().effects[copy.effectLink.Key()] = effect;
        DS_2D_Light light;
        ShowPicture(light, shown);
        auto object = Build(copy);
        const d3d9gl::Image frame = Frame(light, {object});
        // The outermost row and column on each side are left out of the comparison.
        for (UINT y = 1; y < 47; ++y)
            for (UINT x = 1; x < 63; ++x)
                for (int shift : {0, 8, 16}) {
                    // Shifts 0, 8 and 16 pick blue, green and red; alpha is not compared, and each
                    // channel may differ by 4.
                    const int got = int(frame.At(x, y) >> shift & 0xFF), want = int(plain.At(x, y) >> shift & 0xFF);
                    ASSERT_NEAR(got, want, 4) << x << "," << y;
                }
    }
}

}  // namespace

namespace {

using namespace fxtest;

// Render draws nothing; this effect is used only to make its default mask.
class MaskFX : public DS_FX_Constructor {
public:
    void Render(DS_ABRender&) override {}
    std::unique_ptr<DS_FX_Constructor> Clone() const override { return std::make_unique<MaskFX>(*this); }
};

TEST_F(FxTest, TheDefaultMaskIsMadeUnderANewGuidFromTheOneImageKeptUnderTheOld)
{
    // A 2 x 2 BMP kept under the mask's GUID.
    const Bytes bmp = Cat({{'B', 'M'}, Le32(70), Le32(0), Le32(54), Le32(40), Le32(2), Le32(2), {1, 0, 24, 0}, Le32(0),
                           Le32(16), Le32(2835), Le32(2835), Le32(0), Le32(0),
                           {0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0, 0}});
    MaskFX fx;
    const GUID old = fx.maskGuid;
    fx.maskName = u"old";
    ImageEntry image;
    image.bytes.Allocate(std::uint32_t(bmp.size()));
    std::copy(bmp.begin(), bmp.end(), image.bytes.Data());
    // The image is kept under the string form of the GUID the effect had before.
    document->images[GuidToString(old)].push_back(image);
    // The call moves the effect to a new GUID, clears the mask name and builds the texture from
    // the one image kept under the old GUID.
    fx.MakeDefaultMask();
    EXPECT_NE(fx.maskGuid, old);
    EXPECT_EQ(fx.maskName, u"");
    ASSERT_TRUE(fx.maskTexture);
    const GuidImageKey key{fx.maskGuid, {}, true};
    // The new texture is entered in the document's GUID texture table under the new key, the key
    // shape a render object looks up.
    EXPECT_EQ(document->Tables().guidTextures[key].Get(), fx.maskTexture.Get());
    D3DSURFACE_DESC desc{};
    fx.maskTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 2u);

    // Nothing kept under the new GUID: a new slot stays empty.
    fx.MakeDefaultMask();
    EXPECT_FALSE(fx.maskTexture);
}

}  // namespace
