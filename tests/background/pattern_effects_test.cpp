// The effects that draw patterns of their own over the picture: falling water, fire, clouds
// and bump lighting. Their stored levels and older versions, the values they upload, and
// what their module sources draw.
#include <gtest/gtest.h>

#include "background/distortion_fixture.h"
#include "background/effects/bump_fx.h"
#include "background/effects/cloud_fx.h"
#include "background/effects/fire_fx.h"
#include "background/effects/waterfall_fx.h"
#include "player/render/vertex_formats.h"

namespace {

using namespace fxtest;

using Pattern = DistortionTest;

// The waterfall level with the given wave count, noise slider and mode.
Bytes WaterfallBytes(std::uint32_t waves, std::uint32_t noise, std::int32_t mode, std::uint32_t scale = 50)
{
    // The scale slider travels in the common effect level that DirectionLevel appends last. The
    // scale-0 test below passes 0 here to reach the infinite aspect.
    FxLevel base;
    base.scale = scale;
    // Fields go in stored order after the class name and version 1: the wave count, the noise
    // slider, a picture name with its id, the base colour 0x00804020, the mode, then the direction
    // level 100, 0. The uploaded base_color lists the low byte first: 0x20, 0x40, 0x80, each over
    // 255.
    return Cat({WStr("DS_WaterfallFX"), Le32(1), Le32(0), Le32(waves), Le32(noise), Le32(4), Le32(0), WStr("noise.png"),
                Le32(9), Le32(0), Le32(0x00804020u), Le32(std::uint32_t(mode)), DirectionLevel(100, 0, base)});
}

// The record is read back into a waterfall and the frames run on a copy of it, so every later
// check reads that copy, never the record itself.
TEST_F(Pattern, WaterfallWavePhasesAndPasses)
{
    auto fx = ReadRecord<DS_WaterfallFX>(WaterfallBytes(3, 0, 0));
    ASSERT_TRUE(fx);
    fx->translucency.Set(40u, nullptr);  // factor 0.6
    // Uploads runs one frame per listed clock and hands back the recorder that saw the effect's
    // uploads. The frames act on the copy held by the fixture's object.
    auto recorder = Uploads(*fx, {0.0f});
    // Wave state is read from the copy that was drawn, not from fx, which Uploads leaves
    // untouched.
    DS_WaterfallFX& clone = static_cast<DS_WaterfallFX&>(EffectOf(object));
    ASSERT_EQ(clone.waves.size(), 3u);
    // Effect time 0: phases 0, 1/3, 2/3; the amount 0.4 against direction 0.
    const float phases[] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The first two shift components are compared: x is minus the amount times the phase and y
        // stays 0 for direction 0. For example, wave 1 gets -0.4 / 3, about -0.1333.
        ExpectFloats({clone.waves[k].shift, clone.waves[k].shift + 2}, {-0.4f * phases[k], 0.0f}, 1e-5f);
        // Each wave's translucency is a triangle over its phase times the factor. Phase 0 gives 0,
        // and phase 1/3 gives (1 - 1/3) x 0.6 = 0.4.
        EXPECT_NEAR(clone.waves[k].translucency, (1.0f - std::fabs(2.0f * phases[k] - 1.0f)) * 0.6f, 1e-5f);
    }
    EXPECT_EQ(recorder->passesDrawn, 3) << "one pass per wave, no noise pass";
    EXPECT_EQ(recorder->technique, "ColorWaves");
    ExpectFloats(recorder->floats["base_color"], {0x20 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f});
    ExpectFloats(recorder->floats["treshold"], {1.0f});
    // Effect time 0.5: the first wave at mid-cycle, fully the factor.
    clone.speed.total = 0.5f;
    clone.speed.last = 1.0f;
    object->Update(1.0f);
    EXPECT_NEAR(clone.waves[0].translucency, 0.6f, 1e-5f);

    // Noise on: one noise pass first; mode 1 draws nothing but binds the pictures.
    recorder = Uploads(*ReadRecord<DS_WaterfallFX>(WaterfallBytes(2, 100, 0)), {0.0f});
    // Two waves plus the single noise pass make 3.
    EXPECT_EQ(recorder->passesDrawn, 3);
    ExpectFloats(recorder->floats["noise_amplitude"], {0.01f});
    // At scale 50 the canvas aspect 64/48 and 1 pass through unchanged. At scale 0 both become
    // infinite, as the next test shows.
    ExpectFloats(recorder->floats["bump_scale"], {64.0f / 48.0f, 1.0f});
    recorder = Uploads(*ReadRecord<DS_WaterfallFX>(WaterfallBytes(2, 100, 1)), {0.0f});
    EXPECT_EQ(recorder->passesDrawn, 0);
    EXPECT_EQ(recorder->textures.count("Mask"), 1u);
    EXPECT_EQ(recorder->textures.count("Background"), 1u);
    // Mode 1 sets no technique, so the recorder keeps its empty name.
    EXPECT_EQ(recorder->technique, "");

    // A stored count past the cap draws the cap.
    recorder = Uploads(*ReadRecord<DS_WaterfallFX>(WaterfallBytes(4000000000u, 0, 0)), {0.0f});
    EXPECT_EQ(recorder->passesDrawn, int(DS_WaterfallFX::kMaxWaves));
    ExpectStoredForm<DS_WaterfallFX>(WaterfallBytes(3, 100, 0));
}

TEST_F(Pattern, WaterfallOfScaleZeroDriftsOnlyWhereItMoves)
{
    auto fx = ReadRecord<DS_WaterfallFX>(WaterfallBytes(1, 100, 0, 0));
    auto recorder = Uploads(*fx, {0.0f});
    // Effect time 0: 0 / 0 stays 0. The picture's aspect over scale 0 is infinite, as stored.
    ExpectFloats(recorder->floats["noise_shift"], {0.0f, 0.0f});
    ExpectFloats(recorder->floats["bump_scale"], {INFINITY, INFINITY});
    DS_WaterfallFX& clone = static_cast<DS_WaterfallFX&>(EffectOf(object));
    // Setting the clock by hand moves the effect time to 1 for the drift check.
    clone.speed.total = 1.0f;
    clone.speed.last = 1.0f;
    object->Update(1.0f);
    // Direction 0 drifts along x only, so x runs to minus infinity under the infinite aspect. The
    // y component, which does not move, must not turn into 0 x infinity = NaN.
    EXPECT_EQ(clone.noiseShift[0], -INFINITY);
    EXPECT_FALSE(std::isnan(clone.noiseShift[1]));
}

TEST_F(Pattern, FireGridLevelAndStoredVersions)
{
    DS_FireFX fire;
    fire.stretch.Set(50u, nullptr);
    // The area spans the whole 64 x 48 canvas around its middle.
    fire.area.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
    // The third argument sets the level to 0 for this frame.
    auto recorder = Uploads(fire, {0.0f}, 0.0f);
    DS_FX_Constructor& clone = EffectOf(object);
    EXPECT_EQ(clone.quadMesh.cols, 8);
    // Stretch 50: u runs 0 to 2 across, v 0 to 1 down.
    {
        // The vertex buffer is locked for reading its u and v. It must be unlocked before the mesh
        // is drawn again.
        const UINT count = clone.quadMesh.vertices.count;
        const PositionUVVertex* v = clone.quadMesh.vertices.Lock<PositionUVVertex>(count);
        ASSERT_NE(v, nullptr);
        float maxU = 0, maxV = 0;
        for (UINT i = 0; i < count; ++i) {
            maxU = std::max(maxU, v[i].u);
            maxV = std::max(maxV, v[i].v);
        }
        clone.quadMesh.vertices.Unlock();
        EXPECT_FLOAT_EQ(maxU, 2.0f);
        EXPECT_FLOAT_EQ(maxV, 1.0f);
    }
    // Level 0: no brightness, density -1.
    ExpectFloats(recorder->floats["Brightness"], {0.0f});
    ExpectFloats(recorder->floats["Density"], {-1.0f});
    // These are the defaults: ColorK1 {1, 0, 0} and ColorK2 {0, 1, 0}, distinct colours that make
    // a ramp.
    ExpectFloats(recorder->floats["ColorK1"], {1.0f, 0.0f, 0.0f});
    ExpectFloats(recorder->floats["ColorK2"], {0.0f, 1.0f, 0.0f});
    ExpectFloats(recorder->floats["c12"], {0.0f, 0.0f});
    EXPECT_EQ(recorder->technique, "Main");
    EXPECT_EQ(recorder->passesDrawn, 1);
    // Without a level argument the level gives brightness 0.3 and density 0. The c13 y component
    // grows with the clock: 2.3 x 0.1 = 0.23 at clock 0.1.
    recorder = Uploads(fire, {0.0f, 0.1f});
    ExpectFloats(recorder->floats["Brightness"], {0.3f});
    ExpectFloats(recorder->floats["Density"], {0.0f});
    ExpectFloats(recorder->floats["c13"], {0.0f, 2.3f * 0.1f});
    EXPECT_EQ(recorder->matrices.count("WorldViewProj"), 1u);
    EXPECT_EQ(recorder->matrices.count("ViewProj"), 1u);

    // Stretch 0 draws nothing.
    fire.stretch.Set(0u, nullptr);
    EXPECT_EQ(Uploads(fire, {0.0f})->passesDrawn, 0);

    // These fields are shared by versions 2 and 3: two equal colours 0xFF, the pattern picture
    // p.png with id 1, and the noise picture n.png with id 2.
    const Bytes own = Cat({Le32(0x000000FFu), Le32(0x000000FFu), Le32(5), WStr("p.png"), Le32(1), Le32(0),
                           WStr("n.png"), Le32(2), Le32(0)});
    // A version-1 fire stores only the level. Its pattern picture keeps id 93 and its brightness
    // 0.3.
    auto v1 = ReadRecord<DS_FireFX>(Cat({WStr("DS_FireFX"), Le32(1), FxLevel().Build()}));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->patternImage.id, 93);
    EXPECT_FLOAT_EQ(v1->brightness.result, 0.3f);
    Bytes area;
    // Twelve floats give four corners of x, y and z.
    for (float f : {1.0f, 2.0f, 0.0f, 3.0f, 4.0f, 0.0f, 5.0f, 6.0f, 0.0f, 7.0f, 8.0f, 0.0f}) area = Cat({area, F32(f)});
    FxLevel v2base;
    v2base.version = 2;  // carries no area of its own: the fire's stays
    auto v2 = ReadRecord<DS_FireFX>(
        Cat({WStr("DS_FireFX"), Le32(2), area, own, Le32(9), Le32(100), Le32(50), Le32(100), v2base.Build()}));
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->area.corners[3].value, D3DXVECTOR3(7, 8, 0));
    EXPECT_EQ(v2->extraInt.value, 9);
    EXPECT_EQ(v2->noiseImage.id, 2);
    // The version-2 fields lift the brightness to 1.0, above the default 0.3.
    EXPECT_FLOAT_EQ(v2->brightness.result, 1.0f);
    // Equal colours make no ramp.
    recorder = Uploads(*v2, {0.0f});
    ExpectFloats(recorder->floats["ColorK2"], {0.0f, 0.0f, 0.0f});
    // Version 3 drops the area and extraInt. It stores the shared fields, the three values, then
    // the level.
    ExpectStoredForm<DS_FireFX>(Cat({WStr("DS_FireFX"), Le32(3), own, Le32(100), Le32(50), Le32(100), FxLevel().Build()}));

    // A fire taken over in place draws as the one it took.
    DS_FireFX taken;
    // Assign takes over every stored field, so the saved bytes match and the computed brightness
    // comes along too.
    taken.Assign(*v2);
    EXPECT_EQ(SaveToBytes(taken), SaveToBytes(*v2));
    EXPECT_FLOAT_EQ(taken.brightness.result, 1.0f);
}

TEST_F(Pattern, CloudProjectionAndUploads)
{
    struct Case {
        std::int32_t flip;
        std::vector<float> texShift;
    };
    // Flip 0 leaves the second and fourth components at 1 and 0. Any non-zero flip, 1 or -7, turns
    // them to -1 and 1. Shift 30 gives -0.3 in the third.
    for (const Case& c : {Case{0, {1, 1, -0.3f, 0}}, Case{1, {1, -1, -0.3f, 1}}, Case{-7, {1, -1, -0.3f, 1}}}) {
        SCOPED_TRACE(c.flip);
        CloudProjectionParams projection;
        projection.flip.value = c.flip;
        projection.shift.Set(30u, nullptr);
        projection.height.Set(8u, nullptr);  // 2
        // Attach takes ownership of the new recorder without an extra reference.
        auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect);
        // The projection uploads on its own, with no effect object or frame around it.
        projection.Upload(recorder.Get());
        ExpectFloats(recorder->floats["tex_shift"], c.texShift);
        ExpectFloats(recorder->floats["PX_Transform"], {0.0f});
        ExpectFloats(recorder->floats["PY_TransformH"], {3.0f});
        ExpectFloats(recorder->floats["PY_TransformZ"], {2.0f});
    }
    DS_CloudFX cloud;
    // At slant 2, PX_Transform reads 0.5, while the default slant left it at 0.
    cloud.projection.slant.Set(50u, nullptr);  // 2
    cloud.firstColour.value = 0x000000FFu;
    // The area is half the canvas each way, centred on its middle.
    cloud.area.SetFromCentre(32, 24, D3DXVECTOR3(32, 24, 0));
    auto recorder = Uploads(cloud, {0.0f, 0.1f});
    ExpectFloats(recorder->floats["PX_Transform"], {0.5f});
    // Velocity follows the clock: -0.1 x 0.001 at clock 0.1.
    ExpectFloats(recorder->floats["Velocity"], {-0.1f * 0.001f, 0.0f});
    // Both components carry 1 / 0.4 = 2.5, and the first is also multiplied by the canvas aspect
    // 64/48.
    ExpectFloats(recorder->floats["Scale"], {64.0f / 48.0f / 0.4f, 2.5f});
    ExpectFloats(recorder->floats["ColorK1"], {1, 0, 0});
    ExpectFloats(recorder->floats["mask_tex_shift"], {0.5f, 0.25f, 0.5f, 0.25f});
    EXPECT_EQ(recorder->textures.count("Background"), 0u) << "no cloud picture, nothing bound";

    // The version-1 cloud stores two colours, cloud.png with id 3, spare.png with id 4, then eight
    // projection values, and last a direction level.
    const Bytes bytes = Cat({WStr("DS_CloudFX"), Le32(1), Le32(0x112233u), Le32(0x445566u), WStr("cloud.png"), Le32(3),
                             Le32(0), WStr("spare.png"), Le32(4), Le32(0), Le32(10), Le32(20), Le32(30), Le32(40),
                             Le32(50), Le32(1), Le32(60), Le32(70), DirectionLevel(5, 180)});
    ExpectStoredForm<DS_CloudFX>(bytes);
    auto read = ReadRecord<DS_CloudFX>(bytes);
    EXPECT_EQ(read->spareImage.id, 4);
    // A clone keeps the last stored projection value, 70.
    EXPECT_EQ(static_cast<DS_CloudFX&>(*read->Clone()).projection.spare2.value, 70u);
}

TEST_F(Pattern, BumpLightAndAnimator)
{
    struct Case {
        std::uint32_t elevation, azimuth;
        std::vector<float> light;
        float ambient;
    };
    // Elevation 90 points the light straight along z with no ambient light. Elevation 0 lays it
    // flat with ambient 1, and azimuth 0 or 90 picks minus x or minus y.
    for (const Case& c : {Case{90, 0, {0, 0, 1}, 0.0f}, Case{0, 0, {-1, 0, 0}, 1.0f}, Case{0, 90, {0, -1, 0}, 1.0f}}) {
        SCOPED_TRACE(c.elevation);
        DS_BumpFX bump;
        bump.elevation.Set(c.elevation, nullptr);
        bump.azimuth.Set(c.azimuth, nullptr);
        auto recorder = Uploads(bump, {0.0f});
        ExpectFloats(recorder->floats["LightDir"], c.light, 1e-6f);
        ExpectFloats(recorder->floats["AmbientLight"], {c.ambient}, 1e-6f);
    }
    struct Anim {
        std::int32_t mode, wave;
        std::vector<float> animator;
    };
    // Level 0.5, strength 10; the triangle at 0 is 0, the pulse (0 + 1) / 2 x 0.5.
    for (const Anim& a : {Anim{0, 0, {5, 0}}, Anim{1, 0, {10, 0.5f}}, Anim{2, 0, {10, 0}}, Anim{0, 1, {2.5f, 0}},
                          Anim{0, 5, {2.5f, 0}}, Anim{1, -1, {10, 0.5f}}}) {
        SCOPED_TRACE(testing::Message() << a.mode << " " << a.wave);
        DS_BumpFX bump;
        bump.animatorMode.value = a.mode;
        bump.waveType.value = a.wave;
        ExpectFloats(Uploads(bump, {0.0f}, 0.5f)->floats["Animator"], a.animator);
    }
    // No bump picture: nothing bound and a step of 0; an area of no width scales by 0.
    DS_BumpFX bump;
    // The area is given zero width at the canvas middle.
    bump.area.SetFromCentre(0, 24, D3DXVECTOR3(16, 12, 0));
    auto recorder = Uploads(bump, {0.0f});
    EXPECT_EQ(recorder->textures.count("Bumpmap1"), 0u);
    ExpectFloats(recorder->floats["BumpStep"], {0, 0});
    // The components that follow the area's width come out 0 instead of dividing by it.
    ExpectFloats(recorder->floats["BumpTexScale"], {0.25f, 0.0f, 0.0f, 2.0f});
    EXPECT_EQ(recorder->technique, "Main");
    bump.blendMode.value = 1;
    // Blend mode 1 switches the technique to MainFX.
    EXPECT_EQ(Uploads(bump, {0.0f})->technique, "MainFX");

    ExpectStoredForm<DS_BumpFX>(Cat({WStr("DS_BumpFX"), Le32(1), Le32(0), Le32(2), Le32(80), WStr("bump.png"), Le32(5),
                                     Le32(0), Le32(30), Le32(120), Le32(40), FxLevel().Build()}));
}

// Each source over the gradient picture changes it and keeps it finite.
TEST_F(Pattern, SourcesDrawOverThePicture)
{
    // One 32 x 32 gradient serves as every pattern, noise and bump picture.
    const ComPtr<IDirect3DTexture9> pattern = GradientTexture(32, 32);
    struct Case {
        const char* file;
        std::function<std::unique_ptr<DS_FX_Constructor>()> make;
        // prepare runs on the drawn copy to hand it pictures before the frame.
        std::function<void(DS_FX_Constructor&)> prepare;
    };
    const Case cases[] = {
        {"waterfall.fx",
         [] {
             auto e = std::make_unique<DS_WaterfallFX>();
             e->waveCount.value = 3;
             e->noiseAmplitude.Set(500u, nullptr);
             e->amount.Set(50u, nullptr);
             e->baseColour.value = 0x00FFFFFFu;
             e->translucency.Set(0u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) {
             auto& w = static_cast<DS_WaterfallFX&>(c);
             // The clock is moved so the waves are not all at phase 0.
             w.noiseTexture = pattern;
             w.speed.total = 0.3f;
         }},
        {"waterfall.fx",  // scale 0: infinite uploads, still a finite picture
         [] {
             auto e = std::make_unique<DS_WaterfallFX>();
             e->waveCount.value = 2;
             e->noiseAmplitude.Set(500u, nullptr);
             e->scale.Set(0u, nullptr);
             e->baseColour.value = 0x00FFFFFFu;
             return e;
         },
         [&](DS_FX_Constructor& c) { static_cast<DS_WaterfallFX&>(c).noiseTexture = pattern; }},
        {"fire.fx",
         [] {
             auto e = std::make_unique<DS_FireFX>();
             e->brightness.Set(50u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) {
             auto& f = static_cast<DS_FireFX&>(c);
             f.noiseTexture = pattern;
             f.patternTexture = pattern;
         }},
        {"clouds.fx",
         [] {
             auto e = std::make_unique<DS_CloudFX>();
             e->firstColour.value = 0x00FFFFFFu;
             e->secondColour.value = 0x00FFFFFFu;
             e->projection.slant.Set(50u, nullptr);
             e->projection.height.Set(4u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) { static_cast<DS_CloudFX&>(c).cloudTexture = pattern; }},
        {"bump.fx",
         [] {
             auto e = std::make_unique<DS_BumpFX>();
             e->animatorMode.value = 2;
             e->elevation.Set(20u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) {
             auto& b = static_cast<DS_BumpFX&>(c);
             b.bumpTexture = pattern;
             // The bump size is set to match the 32 x 32 picture.
             b.bumpWidth = b.bumpHeight = 32;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        d3d9gl::Image plain;
        // DrawnThrough draws the effect through the named module source and fills plain with the
        // frame as it looks without the effect.
        const d3d9gl::Image frame = DrawnThrough(*fx, c.file, &plain, c.prepare);
        ExpectOpaque(frame);
        // Over 150 changed pixels count as the effect having drawn.
        EXPECT_GT(ChangedPixels(frame, plain), 150);
    }
}

// The flame light's two techniques: the fire's flames with its common uniforms alone, and
// the heat distortion of effect 63 through its five parameters.
TEST_F(Pattern, FlameLightTechniquesDraw)
{
    const ComPtr<IDirect3DTexture9> pattern = GradientTexture(32, 32);
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    DS_FireFX fire;
    // The source is installed under the fire's link before AcquireEffect, so that it finds it.
    InstallModuleEffect(fire.effectLink, "fire.fx");
    DS_2D_Light light;
    ShowPicture(light, shown);
    fire.AcquireEffect(nullptr);
    ASSERT_TRUE(fire.effect);
    fire.noiseTexture = pattern;
    fire.patternTexture = pattern;
    fire.speed.total = 0.5f;
    // One frame lays out the light's background quad, which the direct draws below use.
    RunFrame(light, {});
    device->BeginScene();
    // The draw here bypasses the fire's own Draw, so the shared uniforms are set by hand from the
    // quad's world.
    fire.SetCommonParameters(light.GetBackgroundQuad().world);
    EXPECT_EQ(fire.effect->SetTechnique("AsEffect"), D3D_OK);
    ID3DXEffect* flame = fire.effect.Get();
    // DrawQuadWithEffect takes the effect by pointer to pointer.
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &flame);
    device->EndScene();
    EXPECT_GT(ChangedPixels(ReadBack(), plain), 150);

    // The distortion is reached as module effect 63 under the name "module".
    const DS_HLSLEffectFile link(u"module", 63);
    ComPtr<ID3DXEffect> distort = InstallModuleEffect(link, "flame_distort.fx");
    ASSERT_TRUE(distort);
    EXPECT_EQ(distort->SetTechnique("BumpmapDistortLow2"), D3D_OK);
    // The parameter names are looked up exactly as the source spells them, stenght included.
    for (const char* name : {"Background", "Bumpmap", "Offset", "bump_scale", "stenght"})
        EXPECT_NE(distort->GetParameterByName(nullptr, name), nullptr) << name;
    // Drawn over the picture it shifts it.
    distort->SetTexture("Background", shown.Get());
    distort->SetTexture("Bumpmap", pattern.Get());
    // 0.75 is 48 / 64.
    SetFloats(distort.Get(), "bump_scale", {1.0f, 0.75f});
    distort->SetFloat("stenght", 0.1f);
    device->BeginScene();
    ID3DXEffect* e = distort.Get();
    light.DrawQuadWithEffect(light.GetBackgroundQuad(), &e);
    device->EndScene();
    const d3d9gl::Image drawn = ReadBack();
    ExpectOpaque(drawn);
    EXPECT_GT(ChangedPixels(drawn, plain), 150);
}

}  // namespace
