// The lake light: its stored versions, where it lays the lake, its tint and haze, the
// wobble of its bump offsets, its reflection and bump textures, and what it draws on the
// headless device.
#include <gtest/gtest.h>

#include <cmath>

#include "background/background_readers.h"
#include "background/light_layer_fixture.h"
#include "background/lights/fake_lake.h"
#include "platform/win32/resources.h"
#include "player/player_readers.h"
#include "player/resources/resource_fixtures.h"

namespace {

using namespace lighttest;

class Lake : public FxTest {
protected:
    // Registers the player and background readers once, before any test in the suite reads a
    // stored record by its class name.
    static void SetUpTestSuite()
    {
        RegisterPlayerReaders();
        RegisterBackgroundReaders();
    }
};

// The bump texture GUID is written into both stored records below, and parsed again to give the
// expected value for the version 2 checks.
const char* const kGuid = "{00000031-0002-0003-0405-060708090A0B}";

TEST_F(Lake, StoredVersions)
{
    // Version 2 stores ten 32-bit values after the version, then the bump GUID, the bump name and
    // a flag byte. The sliders scale differently: bump tiling 150 reads as 1.5, speed 100 as 2.0,
    // horizon 0 as 0.5 and tint 40 as 0.32. Amplitude, haze, reflection size and colour keep their
    // raw numbers.
    const Bytes v2 = Cat({WStr("FakeLake2D"), Le32(2), Le32(150), Le32(100), Le32(0), Le32(50), Le32(40), Le32(20),
                          Le32(60), Le32(12), Le32(3), Le32(0x00102030), WStr(kGuid), WStr("ripples"), Bytes{0},
                          BaseLevel()});
    auto lake = ReadLight<FakeLake2D>(v2);
    ASSERT_TRUE(lake);
    EXPECT_FLOAT_EQ(lake->bumpTiling.result, 1.5f);
    EXPECT_FLOAT_EQ(lake->speed.result, 2.0f);
    EXPECT_FLOAT_EQ(lake->horizon.result, 0.5f);
    EXPECT_FLOAT_EQ(lake->bumpFade.result, 0.5f);
    EXPECT_FLOAT_EQ(lake->tint.result, 0.32f);
    EXPECT_FLOAT_EQ(lake->tintFade.result, 0.2f);
    EXPECT_EQ(lake->bumpAmplitude.value, 60u);
    EXPECT_EQ(lake->hazeHeight.value, 12u);
    EXPECT_EQ(lake->reflectionSize.value, 3);
    EXPECT_EQ(lake->colour.value, 0x00102030u);
    GUID stored{};
    // The expected GUID is parsed from the same text with CLSIDFromString. Casting the char16_t
    // literal to LPCWSTR relies on wchar_t being 16 bits, as on Windows.
    CLSIDFromString(reinterpret_cast<LPCWSTR>(u"{00000031-0002-0003-0405-060708090A0B}"), &stored);
    EXPECT_TRUE(lake->bumpGuid == stored);
    EXPECT_EQ(lake->bumpName, u"ripples");
    EXPECT_FALSE(lake->bumpFlag);
    ExpectStoredFormHolds(v2, *lake);

    // Version 1: only the bump texture's names; every parameter keeps its default.
    const Bytes v1 = Cat({WStr("FakeLake2D"), Le32(1), WStr(kGuid), WStr("old"), Bytes{1}, BaseLevel()});
    // The default horizon of 0.375 is what slider 25 gives in the layout test below. Reflection
    // size 1 means a 256-pixel reflection in the clamp test.
    auto old = ReadLight<FakeLake2D>(v1);
    ASSERT_TRUE(old);
    EXPECT_FLOAT_EQ(old->horizon.result, 0.375f);
    EXPECT_FLOAT_EQ(old->tint.result, 0.248f);
    EXPECT_EQ(old->hazeHeight.value, 7u);
    EXPECT_EQ(old->reflectionSize.value, 1);
    EXPECT_EQ(old->colour.value, 0x408000u);
    EXPECT_EQ(old->bumpName, u"old");
    ExpectStoredFormHolds(v1, *old);
}

TEST_F(Lake, LayoutFollowsTheHorizon)
{
    struct Case {
        std::uint32_t slider;
        float y0, topV, bottomV, tintH, hazeK;
    };
    // 1920 x 1080, haze 7: slider 0 mirrors the upper half into the lower; slider 100 leaves
    // no lake, and its haze keeps the 7 pixels.
    for (const Case& c : {Case{0, 540.0f, 0.5f, 0.0f, 540.0f, 7.0f}, Case{25, 675.0f, 0.625f, 0.25f, 405.0f, 7.0f},
                          Case{100, 1080.0f, 1.0f, 1.0f, 0.0f, 7.0f}}) {
        SCOPED_TRACE(c.slider);
        FakeLake2D lake;
        lake.horizon.Set(c.slider, nullptr);
        // Traced for slider 25: the horizon result is 0.375, so horizonY is 1080 x (1 - 0.375) =
        // 675. The plane's top samples v = 675 / 1080 = 0.625 and its bottom samples v = 0.625 -
        // 405 / 1080 = 0.25. Each lake row therefore shows the row as far above the horizon as it
        // lies below it.
        const LakeLayout l = ComputeLakeLayout(1920.0f, 1080.0f, lake.horizon.result, 7);
        EXPECT_NEAR(l.horizonY, c.y0, 1e-3f);
        // The plane is two triangles of (x, y, u, v): (0,y0)-(0,1080)-(1920,1080) and
        // (0,y0)-(1920,1080)-(1920,y0), with u running from 0 to 1 across the width.
        const float want[6][4] = {{0, c.y0, 0, c.topV},    {0, 1080, 0, c.bottomV}, {1920, 1080, 1, c.bottomV},
                                  {0, c.y0, 0, c.topV},    {1920, 1080, 1, c.bottomV}, {1920, c.y0, 1, c.topV}};
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(l.plane[i][j], want[i][j], 1e-3f) << i << "," << j;
        EXPECT_NEAR(l.tint.y, c.y0, 1e-3f);
        EXPECT_NEAR(l.tint.h, c.tintH, 1e-3f);
        EXPECT_EQ(l.tint.w, 1920.0f);
        EXPECT_NEAR(l.haze.y, c.y0, 1e-3f);
        // The haze height is negative because the haze rises above the horizon by the haze pixels.
        // The tint instead covers the 1080 - y0 rows below the horizon.
        EXPECT_EQ(l.haze.h, -c.hazeK);
    }
    // With a zero-sized picture, the haze height still comes straight from the 9 haze pixels.
    EXPECT_EQ(ComputeLakeLayout(0.0f, 0.0f, 0.375f, 9).haze.h, -9.0f) << "no picture: no 0 / 0";
}

TEST_F(Lake, TintAndHazeFadeTowardsTheHorizon)
{
    SizedLight<FakeLake2D> lake;
    lake.InitDeviceObjects();
    // Defaults: 0.248 at the bottom, 0.248 x 0.42 = 0.10416 at the horizon, 0 at the haze's top.
    const auto tint = rendertest::ReadVertices<ColoredVertex>(lake.tintQuad.vertices);
    const auto haze = rendertest::ReadVertices<ColoredVertex>(lake.hazeQuad.vertices);
    ASSERT_EQ(tint.size(), 4u);
    ASSERT_EQ(haze.size(), 4u);
    const D3DCOLOR rgb = 0x00008040;  // COLORREF 0x408000 as a vertex colour
    // The alphas are truncated: 0.248 x 255 = 63.24 gives 63, and 0.10416 x 255 = 26.56 gives 26.
    // The haze starts at the tint's horizon alpha and fades to 0 at its top, so the two quads meet
    // without a step.
    const D3DCOLOR bottom = (63u << 24) | rgb, horizon = (26u << 24) | rgb, clear = rgb;
    EXPECT_EQ(std::vector<D3DCOLOR>({tint[0].colour, tint[1].colour, tint[2].colour, tint[3].colour}),
              std::vector<D3DCOLOR>({bottom, horizon, bottom, horizon}));
    EXPECT_EQ(std::vector<D3DCOLOR>({haze[0].colour, haze[1].colour, haze[2].colour, haze[3].colour}),
              std::vector<D3DCOLOR>({clear, horizon, clear, horizon}));
    // 800 x 600, horizon at 375: the haze reaches 7 pixels above it.
    EXPECT_FLOAT_EQ(haze[0].y, 368.0f);
    EXPECT_FLOAT_EQ(haze[1].y, 375.0f);
    EXPECT_FLOAT_EQ(tint[0].y, 600.0f);
    EXPECT_FLOAT_EQ(tint[1].y, 375.0f);
    const auto plane = rendertest::ReadVertices<PositionTwoUVVertex>(lake.plane.vertices);
    ASSERT_EQ(plane.size(), 6u);
    EXPECT_FLOAT_EQ(plane[1].v0, 1.0f) << "bump tiling A";
    EXPECT_FLOAT_EQ(plane[0].u0, 0.01f);
}

TEST_F(Lake, TheWobbleTurnsAtAConstantSize)
{
    FakeLake2D lake;
    // The first call only starts the clock, so the angle is 0 and the matrix is 0.04 times the
    // identity.
    lake.UpdateCamera(1.0f);
    EXPECT_FLOAT_EQ(lake.wobble._11, 0.04f) << "the first advance starts the clock";
    struct Step {
        float t, wobbleTime;
    };
    // Speed 1: a gap longer than 0.2 s counts as 0.2.
    for (const Step& s : {Step{1.1f, 0.1f}, Step{1.2f, 0.2f}, Step{3.0f, 0.4f}}) {
        SCOPED_TRACE(s.t);
        // Traced gaps: 1.0 to 1.1 adds 0.1, 1.1 to 1.2 adds 0.1, and 1.2 to 3.0 is 1.8 clamped to
        // 0.2, giving 0.4 in total.
        lake.UpdateCamera(s.t);
        EXPECT_NEAR(lake.speed.total, s.wobbleTime, 1e-5f);
        // The wobble is a rotation by total x 4.5 radians, scaled by 0.04. At a total of 0.4 the
        // angle is 1.8 and _11 is about -0.0091. The hypot check confirms the length stays 0.04.
        const float a = s.wobbleTime * 4.5f;
        EXPECT_NEAR(lake.wobble._11, std::cos(a) * 0.04f, 1e-6f);
        EXPECT_NEAR(lake.wobble._22, std::cos(a) * 0.04f, 1e-6f);
        EXPECT_NEAR(lake.wobble._21, std::sin(a) * 0.04f, 1e-6f);
        EXPECT_NEAR(lake.wobble._12, -std::sin(a) * 0.04f, 1e-6f);
        EXPECT_NEAR(std::hypot(lake.wobble._11, lake.wobble._21), 0.04f, 1e-6f);
    }
}

TEST_F(Lake, ReflectionSizesStayWithinTheClamp)
{
    struct Case {
        std::int32_t stored;
        UINT edge;
    };
    // The edge is 128 shifted left by the stored size clamped to 0..4. So 1 gives 256 and 4 gives
    // 2048, while 9 clamps to 2048 and -3 clamps to 128.
    for (const Case& c : {Case{0, 128}, Case{1, 256}, Case{4, 2048}, Case{9, 2048}, Case{-3, 128}}) {
        SCOPED_TRACE(c.stored);
        FakeLake2D lake;
        lake.reflectionSize.value = c.stored;
        Prepare(lake);
        lake.CopyReflection();
        ASSERT_TRUE(lake.reflection.texture);
        D3DSURFACE_DESC desc{};
        lake.reflection.texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, c.edge);
        EXPECT_EQ(desc.Height, c.edge);
        EXPECT_FALSE(lake.NeedsClear());
    }
}

TEST_F(Lake, TheBumpTextureComesWithTheProjectOrIsRebuilt)
{
    // The program's built-in noise, as image 2 of its own resources.
    const Bytes table = resfix::ModuleBuilder().Image(2, resfix::Bmp(64, 32)).Build();
    SetExecutableResources(table);

    FakeLake2D lake;
    lake.InitDeviceObjects();
    EXPECT_FALSE(lake.bumpTexture) << "the first set-up takes only the project's texture";
    lake.InitDeviceObjects();
    ASSERT_TRUE(lake.bumpTexture) << "a later one rebuilds it, and keeps it when the project has none";
    D3DSURFACE_DESC desc{};
    lake.bumpTexture->GetLevelDesc(0, &desc);
    // The rebuilt texture is V8U8 and keeps the source bitmap's 64-pixel width.
    EXPECT_EQ(desc.Format, D3DFMT_V8U8);
    EXPECT_EQ(desc.Width, 64u);

    const ComPtr<IDirect3DTexture9> kept = SolidTexture(8, 8, 0xFF808080);
    // A texture stored in the document's GUID table under the lake's bump key is taken as is, not
    // rebuilt.
    document->Tables().guidTextures[lake.BumpKey()] = kept;
    lake.InitDeviceObjects();
    EXPECT_EQ(lake.bumpTexture.Get(), kept.Get());
    // Emptying the resources keeps the bitmap out of later tests.
    SetExecutableResources({});
}

TEST_F(Lake, TheLowerBandMirrorsTheBandAbove)
{
    // 64 x 48, horizon at row 30: row y of the lake shows row 60 - y of the picture. No tint.
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    const d3d9gl::Image plain = ReadTarget(shown.Get());
    FakeLake2D lake;
    ServeLink(*document, lake.backgroundLink, shown, 64, 48);
    // Tint 0 keeps the lake's colour overlay out of the comparison.
    lake.tint.Set(0u, nullptr);
    Prepare(lake);
    lake.OnBackgroundLinkChanged();
    const d3d9gl::Image frame = Frame(lake, {});
    for (UINT x = 4; x < 60; x += 5) {
        for (UINT y = 2; y < 28; y += 3) EXPECT_EQ(frame.At(x, y), plain.At(x, y)) << x << "," << y;
        for (UINT y = 33; y < 46; y += 2) {
            // Only green and blue are compared, within 12, to allow for sampling between rows.
            // Horizon row 30 is 48 x 0.625, which is the default horizon.
            const D3DCOLOR got = frame.At(x, y), want = plain.At(x, 60 - y);
            EXPECT_NEAR(int((got >> 8) & 0xFF), int((want >> 8) & 0xFF), 12) << x << "," << y;
            EXPECT_NEAR(int(got & 0xFF), int(want & 0xFF), 12) << x << "," << y;
        }
    }
}

}  // namespace
