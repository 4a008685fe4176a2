// The glass-ball light: the textures it builds on the CPU, the ball's geometry, its stored
// versions, the phase every ball shares, the layer it keeps, and what it draws on the
// headless device.
#include <gtest/gtest.h>

#include <cmath>

#include "background/background_readers.h"
#include "background/light_layer_fixture.h"
#include "background/lights/glass_ball_light.h"
#include "player/player_readers.h"

namespace {

using namespace lighttest;

class GlassBall : public FxTest {
protected:
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
    void SetUp() override
    {
        FxTest::SetUp();
        // The phase is static and shared by every ball, so each test starts it afresh; otherwise
        // earlier tests would change the phase later ones expect.
        DS_GlassBallLight::SharedPhase() = GlassBallPhase{};
    }
};

TEST(GlassBallTextures, TheBumpMapSlopesAwayFromTheCentre)
{
    // Heights of the hemisphere of radius 128 over the 256 x 256 map, worked out in double.
    const auto z = [](int r, int c) {
        // d is the squared distance from the centre (128, 128); inside the radius the height is
        // sqrt(16384 - d), outside it is 0.
        const double d = double((r - 128) * (r - 128) + (c - 128) * (c - 128));
        return d <= 16384.0 ? std::sqrt(16384.0 - d) : 0.0;
    };
    // The slope is the arctangent of the rise, scaled and truncated toward zero.
    const auto slope = [](double rise) { return int(std::trunc(std::atan(rise) * 16297.466)); };
    struct Case {
        int row, column;
        int u, v;
    };
    // u compares a texel with its right neighbour and v with the one below; the corner cases lie
    // outside the circle, where both heights are 0.
    for (const Case& c : {Case{128, 200, slope(z(128, 200) - z(128, 201)), slope(z(128, 200) - z(129, 200))},
                          Case{128, 56, slope(z(128, 56) - z(128, 57)), slope(z(128, 56) - z(129, 56))},
                          Case{200, 128, slope(z(200, 128) - z(200, 129)), slope(z(200, 128) - z(201, 128))},
                          Case{0, 0, 0, 0}, Case{255, 255, 0, 0}, Case{5, 250, 0, 0},
                          // The last column compares with itself.
                          Case{128, 255, 0, slope(z(128, 255) - z(129, 255))}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        const BallBump b = BallBumpTexel(c.row, c.column);
        // Each component must lie within 2 of the double-precision value.
        EXPECT_NEAR(b.u, c.u, 2);
        EXPECT_NEAR(b.v, c.v, 2);
    }
    // At (128, 200) the height is sqrt(11200), about 105.83, and falls by about 0.69 to the next
    // column, giving close to 9800.
    EXPECT_NEAR(BallBumpTexel(128, 200).u, 9800, 20) << "right of the centre the height falls to the right";
    EXPECT_LT(BallBumpTexel(128, 56).u, -9000) << "and rises left of it";
    EXPECT_GT(BallBumpTexel(200, 128).v, 9000) << "below the centre it falls downwards";
    // Where the hemisphere meets the flat ground the drop is steep but stays in 16 bits.
    EXPECT_EQ(BallBumpTexel(128, 0).u, slope(-z(128, 1)));
}

TEST(GlassBallTextures, TheMaskCutsACircleOfRadius508)
{
    struct Case {
        int row, column;
        std::uint8_t alpha;
    };
    // Alpha is 0 within 508 of (512, 512) and 255 beyond: (512, 1020) at 508 is inside, (512,
    // 1021) at 509 outside; on the diagonal (871, 871) lies about 507.7 away and (872, 872) about
    // 509.1.
    for (const Case& c : {Case{512, 512, 0}, Case{512, 1020, 0}, Case{512, 4, 0}, Case{512, 1021, 255}, Case{3, 512, 255},
                          Case{0, 0, 255}, Case{1023, 1023, 255}, Case{871, 871, 0}, Case{872, 872, 255}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        EXPECT_EQ(BallMaskAlpha(c.row, c.column), c.alpha);
    }
}

TEST(GlassBallTextures, RampRowsBlendTopIntoBottom)
{
    struct Case {
        COLORREF top, bottom;
        int row;
        D3DCOLOR texel;
    };
    // Top and bottom are COLORREFs with red in the low byte, and the texel is in D3DCOLOR order
    // with alpha 0, so 0x123456 becomes 0x00563412; row 0 gives the top, row 255 the bottom, and
    // row 128 of black into white gives 0x80.
    for (const Case& c : {Case{0x000000, 0xFFFFFF, 0, 0x00000000}, Case{0x000000, 0xFFFFFF, 128, 0x00808080},
                          Case{0x000000, 0xFFFFFF, 255, 0x00FFFFFF}, Case{0x123456, 0x123456, 77, 0x00563412},
                          Case{0x0000FF, 0xFF0000, 255, 0x000000FF}, Case{0x0000FF, 0xFF0000, 0, 0x00FF0000}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(BallRampRow(c.top, c.bottom, c.row), c.texel);
    }
}

TEST(GlassBallTextures, BallGeometryForSizeAndZoom)
{
    struct Case {
        std::uint32_t size, zoom;
        float sy, kx;
        BallGeometry want;
    };
    // 1.5645 is (2 * 0.5525 + 0.385) * 1.05; size 50 or sy 0.5 keep one 0.5525 and sy 0 none. Zoom
    // 40 multiplies depth and swing by 1.2; sy 0.5 doubles the camera distance to -1200 while sy 0
    // leaves -600.
    for (const Case& c : {Case{100, 0, 1.0f, 1.0f, {-600.0f, 1.5645f, 0.125f}},
                          Case{50, 0, 1.0f, 1.0f, {-960.0f, (0.5525f + 0.385f) * 1.05f, 0.125f}},
                          Case{100, 40, 1.0f, 1.0f, {-600.0f, 1.5645f * 1.2f, 0.15f}},
                          Case{100, 0, 0.5f, 1.0f, {-1200.0f, (0.5525f + 0.385f) * 1.05f, 0.125f}},
                          Case{100, 0, 0.0f, 1.0f, {-600.0f, 0.385f * 1.05f, 0.125f}}}) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.zoom << " " << c.sy);
        const BallGeometry g = ComputeBallGeometry(c.size, c.zoom, c.sy, c.kx);
        EXPECT_NEAR(g.cameraZ, c.want.cameraZ, 1e-2f);
        EXPECT_NEAR(g.depthScale, c.want.depthScale, 1e-4f);
        EXPECT_NEAR(g.swingAmplitude, c.want.swingAmplitude, 1e-6f);
    }
}

Bytes BallRecord(std::uint32_t version, std::uint32_t spin)
{
    // The ball's own level: four links, the spin, the position -20 (as its 32-bit two's
    // complement) and 15, the remaining values and the two colours, followed by the fixture's base
    // level.
    return Cat({WStr("DS_GlassBallLight"), Le32(version), Link("vantorix.dll", 58), Link("spot.png", 0),
                Link("vantorix.dll", 184), Link("back.jpg", 0), Le32(spin), Le32(std::uint32_t(-20)), Le32(15),
                Le32(80), Le32(30), Le32(0), Le32(1), Le32(1), Le32(1), Le32(2), Le32(0x00FF0000), Le32(0x000000FF),
                BaseLevel()});
}

TEST_F(GlassBall, StoredVersions)
{
    struct Case {
        std::uint32_t version, stored, spin;
    };
    // Version 1 spins at another pace: floor(2 v / 3) + 33.
    for (const Case& c : {Case{2, 30, 30}, Case{1, 30, 53}, Case{1, 0, 33}, Case{1, 4000000000u, 2666666699u}}) {
        SCOPED_TRACE(testing::Message() << c.version << " " << c.stored);
        const Bytes bytes = BallRecord(c.version, c.stored);
        auto ball = ReadLight<DS_GlassBallLight>(bytes);
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->spin.value, c.spin);
        EXPECT_EQ(ball->highlightBImage.path, u"spot.png");
        EXPECT_EQ(ball->backgroundImage.path, u"back.jpg");
        EXPECT_EQ(ball->position.value.x, -20);
        EXPECT_EQ(ball->position.value.y, 15);
        EXPECT_EQ(ball->size.value, 80u);
        EXPECT_EQ(ball->zoom.value, 30u);
        EXPECT_EQ(ball->highlightA.value, 0);
        EXPECT_EQ(ball->stand.value, 1);
        EXPECT_EQ(ball->backgroundMode.value, 1);
        EXPECT_EQ(ball->rotationMode.value, 2);
        EXPECT_EQ(ball->topColour.value, 0x00FF0000u);
        EXPECT_EQ(ball->bottomColour.value, 0x000000FFu);
        // layerMode has no place in the record, so it keeps 0.
        EXPECT_EQ(ball->layerMode.value, 0) << "never stored";
        ExpectStoredFormHolds(bytes, *ball);
    }
}

TEST_F(GlassBall, AllBallsShareTheirPhase)
{
    DS_GlassBallLight first, second, still;
    still.rotationMode.value = 0;
    // With rotation mode 0 the ball leaves swing at 0 and never touches the shared phase.
    still.UpdateCamera(5.0f);
    EXPECT_EQ(still.swing, 0.0f);
    EXPECT_FALSE(DS_GlassBallLight::SharedPhase().started) << "a still ball does not start the clock";

    // The first rotating call only records 10.0 as the clock's last time.
    first.UpdateCamera(10.0f);
    EXPECT_EQ(DS_GlassBallLight::SharedPhase().phase, 0.0f) << "the first rotating advance only starts it";
    first.UpdateCamera(12.0f);
    // Two seconds at 0.99 * 0.0625 per second: 0.12375.
    const float afterFirst = 2.0f * 0.99f * 0.0625f;
    EXPECT_NEAR(DS_GlassBallLight::SharedPhase().phase, afterFirst, 1e-6f);
    // A ball on a later slide goes on from there; the same time again adds nothing.
    second.UpdateCamera(13.0f);
    second.UpdateCamera(13.0f);
    EXPECT_NEAR(DS_GlassBallLight::SharedPhase().phase, afterFirst + 0.99f * 0.0625f, 1e-6f);
    // The swing is a triangle wave of the phase between -1 and 1.
    const float p = DS_GlassBallLight::SharedPhase().phase * 0.5f;
    // With the phase 0.185625, p is 0.0928125, 2 p - 1 is -0.814375, and the swing 0.62875.
    EXPECT_NEAR(second.swing, std::fabs(2.0f * (p - std::floor(p)) - 1.0f) * 2.0f - 1.0f, 1e-5f);
    // A still ball leaves the phase as it was even seven seconds later.
    still.UpdateCamera(20.0f);
    EXPECT_NEAR(DS_GlassBallLight::SharedPhase().phase, afterFirst + 0.99f * 0.0625f, 1e-6f);
}

TEST_F(GlassBall, KeepsALayerAndEndsTheCompositionItself)
{
    EndingLight<DS_GlassBallLight> ball;
    ball.rotationMode.value = 0;
    Prepare(ball);
    EXPECT_TRUE(ball.NeedsClear());
    std::vector<DS_SafePtr<DS_ABObj>> objects{
        DS_SafePtr<DS_ABObj>(new compositortest::FakeObject("sprite", {}, Recorder(ball), &log))};
    // RunFrame reports 1 for the ball with its layer and 0 for the ball that is off below.
    EXPECT_EQ(RunFrame(ball, objects), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].target, "A") << "objects draw into the ball's layer";
    // The ball ends the composition once itself, with the flag false.
    EXPECT_EQ(ball.ends, std::vector<bool>{false});
    EXPECT_EQ(TargetName(ball), "back buffer");

    // With the layer mode set the ball is off: no layer, the border bands only.
    EndingLight<DS_GlassBallLight> off;
    off.layerMode.value = 1;
    Prepare(off);
    EXPECT_FALSE(off.NeedsClear());
    EXPECT_EQ(RunFrame(off, {}), 0);
    EXPECT_TRUE(off.ends.empty());
}

TEST_F(GlassBall, WithoutABackgroundPictureTheFrameFillsTheViewport)
{
    DS_GlassBallLight ball;
    ball.backgroundMode.value = 1;
    ball.backgroundImage = DS_ImageFileLink(u"missing.png", 0);
    Prepare(ball);
    // The missing picture leaves the reference 0 wide, every scale and offset at its identity
    // value, and the camera distance finite.
    EXPECT_EQ(ball.backgroundRef.width, 0u);
    EXPECT_EQ(ball.kx, 1.0f);
    EXPECT_EQ(ball.ky, 1.0f);
    EXPECT_EQ(ball.ox, 0.0f);
    EXPECT_EQ(ball.sx, 1.0f);
    EXPECT_EQ(ball.sy, 1.0f);
    EXPECT_TRUE(std::isfinite(ball.geometry.cameraZ));
    const auto frame = rendertest::ReadVertices<TexturedScreenVertex>(ball.frameQuad.vertices);
    ASSERT_EQ(frame.size(), 4u);
    // The frame quad spans the whole 64 x 48 viewport: vertex 2 at x 64, vertex 0 at y 48.
    EXPECT_EQ(frame[2].x, 64.0f);
    EXPECT_EQ(frame[0].y, 48.0f);
    EXPECT_EQ(ball.WholeAspect(), 1);
    // A picture taller than wide still divides by 1.
    SizedLight<DS_GlassBallLight> tall;
    tall.width = 300;
    tall.height = 900;
    EXPECT_EQ(tall.WholeAspect(), 1);
    tall.width = 1920;
    tall.height = 1080;
    EXPECT_EQ(tall.WholeAspect(), 1);
    tall.width = 2400;
    tall.height = 800;
    EXPECT_EQ(tall.WholeAspect(), 3);
    // The frame must also run when there is no picture.
    RunFrame(ball, {});
}

TEST_F(GlassBall, TheBallShowsThePictureAndTheRampOutsideItsCircle)
{
    DS_GlassBallLight ball;
    ball.rotationMode.value = 0;
    // As a COLORREF 0x000000FF is red, so both ramp ends are red.
    ball.topColour.value = 0x000000FF;  // red
    ball.bottomColour.value = 0x000000FF;
    ServeLink(*document, ball.backgroundImage, picture, 64, 48);
    Prepare(ball);
    // With rotation mode 0 this sets the camera once before the frame.
    ball.UpdateCamera(0.0f);
    const d3d9gl::Image frame = Frame(ball, {});
    // The corners lie outside the circle: the ramp shows there.
    for (auto [x, y] : {std::pair{1u, 1u}, std::pair{62u, 1u}, std::pair{1u, 46u}, std::pair{62u, 46u}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const D3DCOLOR got = frame.At(x, y);
        EXPECT_NEAR(int((got >> 16) & 0xFF), 0xFF, 8);
        EXPECT_NEAR(int((got >> 8) & 0xFF), 0, 8);
        EXPECT_NEAR(int(got & 0xFF), 0, 8);
    }
    // Inside it, the slide's picture.
    for (auto [x, y] : {std::pair{32u, 24u}, std::pair{26u, 20u}, std::pair{38u, 28u}}) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        const D3DCOLOR got = frame.At(x, y);
        EXPECT_NEAR(int((got >> 16) & 0xFF), int((kPictureColour >> 16) & 0xFF), 8);
        EXPECT_NEAR(int((got >> 8) & 0xFF), int((kPictureColour >> 8) & 0xFF), 8);
        EXPECT_NEAR(int(got & 0xFF), int(kPictureColour & 0xFF), 8);
    }
}

}  // namespace
