// Distortions across a line and on a tilted plane: the tipped, stretched and turned picture,
// caustic light and heat shimmer. Their stored levels and older versions, the values they
// upload, the caustic's layer answers, and finite pictures from their sources where the
// plane is untilted or seen from distance 0.
#include <gtest/gtest.h>

#include "background/distortion_fixture.h"
#include "background/effects/caustic_fx.h"
#include "background/effects/heat_distortion_fx.h"
#include "background/effects/line_distortions_fx.h"

namespace {

using namespace fxtest;

using Plane = DistortionTest;

TEST_F(Plane, PerspectiveTipByMotionType)
{
    struct Case {
        std::int32_t type;
        std::uint32_t forward, back;
        float level;
        float x;  // the tip angle
        float m;  // the larger tilt
    };
    // Tilts are the value x 0.002: forward 200 is 0.4 and back 50 is 0.1. Type 0 tips forward at
    // angle 1 with the forward tilt, and types 1 and -2 tip back at -1 with the back tilt. Level
    // 0.5 halves the angle.
    const Case cases[] = {
        {0, 200, 50, 1.0f, 1.0f, 0.4f},
        {0, 200, 50, 0.5f, 0.5f, 0.4f},
        {1, 200, 50, 1.0f, -1.0f, 0.1f},
        {-2, 200, 50, 1.0f, -1.0f, 0.1f},
        {0, 0, 0, 1.0f, 1.0f, 0.0f},  // no tilt: nothing to divide by, nothing uploaded but 0
        {2, 200, 100, 1.0f, 0.25f, 0.4f},  // the triangle at 0: midway between -0.5 and 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        DS_PerspectiveFX tip;
        tip.motionType.value = c.type;
        tip.forwardTilt.Set(c.forward, nullptr);
        tip.backTilt.Set(c.back, nullptr);
        tip.depthAmplitude.Set(1u, nullptr);
        auto recorder = Uploads(tip, {0.0f}, c.level);
        // The amplitude is (|cos x| - 1) times the tilt. At angle -1 with 0.1 it gives (0.5403 -
        // 1) x 0.1, about -0.046.
        ExpectFloats(recorder->floats["amplitude"], {(std::fabs(std::cos(c.x)) - 1.0f) * c.m}, 1e-4f);
        // With depth amplitude 1, p_amplitude is sin x x 10 x the tilt x 10.
        ExpectFloats(recorder->floats["p_amplitude"], {std::sin(c.x) * 10.0f * c.m * 10.0f}, 1e-4f);
        EXPECT_EQ(recorder->floats["Ln"].size(), 3u);
        EXPECT_EQ(recorder->technique, "Main");
    }
    // (cos 1 - 1) x 0.4 at level 1.
    DS_PerspectiveFX tip;
    tip.forwardTilt.Set(200u, nullptr);
    tip.backTilt.Set(50u, nullptr);
    // The depth amplitude is left at its default here. cos 1 = 0.5403, and 0.5403 - 1 = -0.4597;
    // times 0.4 this is -0.1839.
    EXPECT_NEAR(Uploads(tip, {0.0f})->floats["amplitude"].at(0), -0.1839f, 1e-4f);
}

TEST_F(Plane, PerspectiveOlderVersions)
{
    struct Case {
        std::int32_t which;
        std::uint32_t forward, back;
    };
    // Version 1 stores one tilt, 70, and a selector: 0 sets only the forward tilt, 1 only the
    // back, and 2 both.
    for (const Case& c : {Case{0, 70, 0}, Case{1, 0, 70}, Case{2, 70, 70}}) {
        SCOPED_TRACE(c.which);
        auto v1 = ReadRecord<DS_PerspectiveFX>(
            Cat({WStr("DS_PerspectiveFX"), Le32(1), Le32(70), Le32(3), Le32(std::uint32_t(c.which)), LineLevel(10, 1, 2)}));
        ASSERT_TRUE(v1);
        EXPECT_EQ(v1->forwardTilt.value, c.forward);
        EXPECT_EQ(v1->backTilt.value, c.back);
        // The back tilt's result is its value x 0.002, so 70 gives 0.14 and 0 gives 0.
        EXPECT_FLOAT_EQ(v1->backTilt.result, float(c.back) * 0.002f);
        EXPECT_EQ(v1->motionType.value, 3);
    }
    auto v2 = ReadRecord<DS_PerspectiveFX>(
        Cat({WStr("DS_PerspectiveFX"), Le32(2), Le32(70), Le32(3), Le32(1), LineLevel(10, 1, 2)}));
    EXPECT_EQ(v2->backTilt.value, 0u);
    EXPECT_EQ(v2->motionType.value, 1);
    ExpectStoredForm<DS_PerspectiveFX>(
        Cat({WStr("DS_PerspectiveFX"), Le32(3), Le32(70), Le32(3), Le32(1), Le32(20), LineLevel(10, 1, 2)}));
}

TEST_F(Plane, StretchAndTurnAmounts)
{
    struct Case {
        std::int32_t type;
        float stretch;
        float turn;
    };
    // Stretch 0.5, compress 0.25; turns forward 0.2, back 0.1; the sine at 0.
    for (const Case& c : {Case{0, -0.25f, -0.1f}, Case{1, 0.5f, 0.2f}, Case{-1, 0.5f, 0.2f}, Case{3, 0.125f, 0.05f}}) {
        SCOPED_TRACE(c.type);
        DS_StretchFX stretch;
        stretch.motionType.value = c.type;
        stretch.stretch.Set(50u, nullptr);
        stretch.compress.Set(25u, nullptr);
        ExpectFloats(Uploads(stretch, {0.0f}, 0.5f)->floats["amplitude"], {c.stretch * 0.5f});
        DS_TurnFX turn;
        turn.motionType.value = c.type;
        turn.backTurn.Set(25u, nullptr);
        turn.forwardTurn.Set(50u, nullptr);
        auto recorder = Uploads(turn, {0.0f}, 0.5f);
        // The default distance uploads 1 as the second component.
        ExpectFloats(recorder->floats["PerspectivePrm"], {c.turn * 0.5f, 1.0f});
    }
    // The defaults swing between -0.2 and 0.2 with the sine; distance 0 uploads 0.
    DS_TurnFX turn;
    turn.distance.Set(0u, nullptr);
    turn.speed.total = 3.1415927f / 2.0f;
    // A clock of pi / 2 puts the sine at 1, giving the full 0.2. No frames are listed, so the
    // hand-set clock is the one drawn.
    ExpectFloats(Uploads(turn, {})->floats["PerspectivePrm"], {0.2f, 0.0f});

    ExpectStoredForm<DS_StretchFX>(Cat({WStr("DS_StretchFX"), Le32(1), Le32(2), Le32(50), Le32(25), LineLevel(10, 1, 2)}));
    const Bytes turnBytes = Cat({WStr("DS_TurnFX"), Le32(1), PerspectiveLevel(30, 50, 45, 1, 2)});
    ExpectStoredForm<DS_TurnFX>(turnBytes);
    auto read = ReadRecord<DS_TurnFX>(turnBytes);
    EXPECT_EQ(read->motionType.value, 3);
    EXPECT_FLOAT_EQ(read->forwardTurn.result, 0.2f);
    EXPECT_FLOAT_EQ(read->distance.result, 0.5f);
}

TEST_F(Plane, CausticUploadsAndLayerAnswers)
{
    DS_CausticFX caustic;
    caustic.tilt.Set(30u, nullptr);
    caustic.speed.total = 2.5f;
    // The level is 0.5 and no frames are listed, so the hand-set clock 2.5 reaches fTime
    // unchanged.
    auto recorder = Uploads(caustic, {}, 0.5f);
    ExpectFloats(recorder->floats["cauScale"], {2.0f, 2.0f});
    ExpectFloats(recorder->floats["fTime"], {2.5f});
    ExpectFloats(recorder->floats["fBrightness"], {12.5f});
    ExpectFloats(recorder->floats["fPower"], {7.0f});
    ExpectFloats(recorder->floats["BlendColor"], {1, 1, 1, 1});
    EXPECT_EQ(recorder->technique, "Blend_Normal");
    EXPECT_EQ(recorder->matrices.count("WorldViewProj"), 1u);
    EXPECT_EQ(recorder->floats.count("Scale"), 0u);
    EXPECT_EQ(recorder->textures.count("Background"), 1u);
    EXPECT_EQ(recorder->textures.count("Mask"), 1u);

    // Blend style 5 keeps the current technique.
    caustic.blendStyle.value = 5;
    recorder = Uploads(caustic, {});
    // The technique is overwritten by hand after the first upload. The next Draw can then be seen
    // not to set one.
    recorder->technique = "kept";
    object->Draw(Light());
    EXPECT_EQ(recorder->technique, "kept");

    struct Case {
        std::int32_t mode;
        bool itself, before;
    };
    // Modes other than 0 and 1 switch by themselves, as 0 does: a layer announced is switched.
    for (const Case& c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, false}, Case{-1, true, false}}) {
        SCOPED_TRACE(c.mode);
        DS_CausticFX fx;
        fx.layerMode.value = c.mode;
        fx.blendMode.value = 0;
        // Every mode uses a layer; the modes differ only in who switches it.
        EXPECT_TRUE(fx.UsesLayer());
        EXPECT_EQ(fx.SwitchesLayerItself(), c.itself);
        EXPECT_EQ(fx.LayerBeforeDraw(), c.before);
        EXPECT_EQ(int(c.itself) + int(c.before), 1) << "exactly one switch";
    }

    // These seven fields are shared by versions 1 and 2.
    const Bytes fields = Cat({Le32(80), Le32(150), Le32(250), Le32(0x00336699u), Le32(2), Le32(1), Le32(50)});
    // Version 1 ends in a line level, whose direction 45 is taken. The tilt stays 0 and the
    // distance reads 1.0.
    auto v1 = ReadRecord<DS_CausticFX>(Cat({WStr("DS_CausticFX"), Le32(1), fields, LineLevel(45, 3, 4)}));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->lineDirection.value, 45u);
    EXPECT_EQ(v1->tilt.value, 0u);
    EXPECT_FLOAT_EQ(v1->distance.result, 1.0f);
    EXPECT_EQ(v1->colour.value, 0x00336699u);
    ExpectStoredForm<DS_CausticFX>(Cat({WStr("DS_CausticFX"), Le32(2), fields, PerspectiveLevel(20, 50, 45, 3, 4)}));
}

TEST_F(Plane, HeatUploadsItsShimmerClock)
{
    DS_HeatDistortion heat;
    heat.strength.Set(500u, nullptr);
    heat.bumpScale.Set(100u, nullptr);
    // Steady frames for 10 s at the default shimmer speed, then a gap of 5 s.
    std::vector<float> clocks;
    // There are 101 steady clocks, from 0 to 10 s in steps of 0.1.
    for (int i = 0; i <= 100; ++i) clocks.push_back(float(i) * 0.1f);
    auto recorder = Uploads(heat, clocks);
    ExpectFloats(recorder->floats["Offset"], {0.01f, -0.01f}, 1e-4f);
    // Strength 500 uploads 0.05, and bump scale 100 uploads 0.1, with the second component times
    // 48/64.
    ExpectFloats(recorder->floats["stenght"], {0.05f});
    ExpectFloats(recorder->floats["bump_scale"], {0.1f, 0.1f * 48.0f / 64.0f});
    EXPECT_EQ(recorder->TextureName("Bumpmap"), "none") << "the test document has no module picture";
    EXPECT_EQ(recorder->floats["Ln"].size(), 3u);
    EXPECT_EQ(recorder->floats["Perspective"].size(), 4u);
    // After the jump from 10 s to 15 s the offset reads only 0.0102.
    object->Update(15.0f);
    object->Draw(Light());
    ExpectFloats(recorder->floats["Offset"], {0.0102f, -0.0102f}, 1e-4f);

    ExpectStoredForm<DS_HeatDistortion>(
        Cat({WStr("DS_HeatDistortion"), Le32(3), Le32(2), Le32(500), Le32(100), PerspectiveLevel(20, 50, 45, 3, 4)}));
    // Version 2 ends in a plain effect level with no line level. The line direction falls back to
    // 90.
    auto v2 = ReadRecord<DS_HeatDistortion>(Cat({WStr("DS_HeatDistortion"), Le32(2), Le32(2), Le32(500), Le32(100),
                                                 FxLevel().Build()}));
    ASSERT_TRUE(v2);
    EXPECT_EQ(v2->lineDirection.value, 90u);
    // Build places a drawn copy in the fixture, whose centre is set at that point.
    auto drawn = Build(*v2);
    EXPECT_EQ(static_cast<DS_HeatDistortion&>(EffectOf(drawn)).centre.value, D3DXVECTOR3(32, 24, 0))
        << "a centre never stored is the canvas middle";
}

// Each source over the gradient picture changes it, with finite colours also where the plane
// is untilted (the perspective's further components infinite or NaN) or seen from distance 0.
TEST_F(Plane, SourcesDrawFinitePictures)
{
    struct Case {
        const char* file;
        std::function<std::unique_ptr<DS_FX_Constructor>()> make;
    };
    // Each call gives a maker that captures its arguments by value, so every case builds a fresh
    // effect.
    const auto caustic = [](std::uint32_t tilt, std::uint32_t distance, int style) {
        return [=] {
            auto e = std::make_unique<DS_CausticFX>();
            e->tilt.Set(tilt, nullptr);
            e->distance.Set(distance, nullptr);
            e->blendStyle.value = style;
            e->speed.total = 1.0f;
            // The result is converted to the base pointer so that every case's maker has one
            // return type.
            return std::unique_ptr<DS_FX_Constructor>(std::move(e));
        };
    };
    const auto heat = [](std::uint32_t tilt, std::uint32_t distance) {
        return [=] {
            auto e = std::make_unique<DS_HeatDistortion>();
            e->tilt.Set(tilt, nullptr);
            e->distance.Set(distance, nullptr);
            e->strength.Set(500u, nullptr);
            return std::unique_ptr<DS_FX_Constructor>(std::move(e));
        };
    };
    const Case cases[] = {
        {"perspective.fx",
         [] { auto e = std::make_unique<DS_PerspectiveFX>(); e->forwardTilt.Set(300u, nullptr); e->depthAmplitude.Set(2u, nullptr); return e; }},
        {"stretch.fx", [] { auto e = std::make_unique<DS_StretchFX>(); e->motionType.value = 1; e->stretch.Set(60u, nullptr); return e; }},
        {"turn.fx", [] { auto e = std::make_unique<DS_TurnFX>(); e->motionType.value = 1; e->forwardTurn.Set(200u, nullptr); return e; }},
        {"turn.fx", [] { auto e = std::make_unique<DS_TurnFX>(); e->motionType.value = 1; e->forwardTurn.Set(200u, nullptr); e->distance.Set(0u, nullptr); return e; }},
        {"caustic.fx", caustic(0, 100, 0)},
        {"caustic.fx", caustic(0, 0, 1)},
        {"caustic.fx", caustic(30, 0, 2)},
        {"caustic.fx", caustic(30, 100, 3)},
        {"caustic.fx", caustic(30, 100, 4)},
        {"heat_distortion.fx", heat(0, 100)},
        {"heat_distortion.fx", heat(0, 0)},
        {"heat_distortion.fx", heat(30, 100)},
    };
    const ComPtr<IDirect3DTexture9> bump = GradientTexture(32, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        d3d9gl::Image plain;
        const d3d9gl::Image frame = DrawnThrough(*fx, c.file, &plain, [&](DS_FX_Constructor& clone) {
            // Only heat distortions get the bump picture; dynamic_cast yields null for the rest.
            if (auto* h = dynamic_cast<DS_HeatDistortion*>(&clone)) h->bumpTexture = bump;
        });
        ExpectOpaque(frame);
        EXPECT_GT(ChangedPixels(frame, plain), 150);
    }
}

}  // namespace
