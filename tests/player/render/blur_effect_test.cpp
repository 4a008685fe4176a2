// Gaussian blur objects: work sizes, rebuilding, the pass sequence, and the blur itself on
// the headless device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/d3d9/draw_hook.h"
#include "player/render/blur_surface.h"
#include "player/render/blur_test_support.h"
#include "player/render/gaussian_blur_effect.h"
#include "player/render/inner_glow_effect.h"
#include "player/render/prerender_surface.h"
#include "player/render/render_context.h"
#include "player/render/render_device_fixture.h"
#include "player/render/render_target_chain.h"

namespace {

using rendertest::FakeDrawer;
using rendertest::RecordingEffect;

struct WorkSizeCase {
    UINT fullW, fullH, percent;
    UINT workW, workH;
};

TEST(BlurWorkSizeTest, ReducedByThePercentUpToEightyAndNeverBelowOne)
{
    const WorkSizeCase cases[] = {
        {1000, 600, 25, 750, 450},
        {1000, 600, 90, 200, 120},  // above 80 counts as 80: one fifth
        {1000, 600, 80, 200, 120},
        {3, 3, 80, 1, 1},           // 0.6 truncates to 0, raised to 1
        {1000, 600, 0, 1000, 600},
        {1000, 600, 50, 500, 300},
        {999, 7, 50, 499, 3},
        {0, 0, 10, 1, 1},
    };
    for (const WorkSizeCase& c : cases) {
        ZQI_BlurEffect blur;
        blur.fullWidth = c.fullW;
        blur.fullHeight = c.fullH;
        blur.reductionPercent.Assign(c.percent);
        blur.ComputeWorkSize();
        EXPECT_EQ(blur.workWidth, c.workW) << c.fullW << "x" << c.fullH << " at " << c.percent;
        EXPECT_EQ(blur.workHeight, c.workH) << c.fullW << "x" << c.fullH << " at " << c.percent;
    }
}

class BlurDeviceTest : public rendertest::RenderDeviceTest {
protected:
    static UINT WidthOf(IDirect3DTexture9* texture)
    {
        D3DSURFACE_DESC desc{};
        if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return 0;
        return desc.Width;
    }

    // Names A and B (textures and their level-0 surfaces) and the back buffer.
    void NameTargets(const ZQI_BlurEffect& blur)
    {
        auto name = [this](IDirect3DTexture9* texture, const std::string& n) {
            names[texture] = n;
            ComPtr<IDirect3DSurface9> level;
            texture->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
            names[level.Get()] = n;
        };
        name(blur.WorkTextureA(), "A");
        name(blur.WorkTextureB(), "B");
        ComPtr<IDirect3DSurface9> back;
        device->GetRenderTarget(0, back.ReleaseAndGetAddressOf());
        names[back.Get()] = "back buffer";
    }

    // A 32 x 32 picture blurred at half its size, its targets named.
    void HalveSquare(ZQI_BlurSurface& blur)
    {
        blur.fullWidth = 32;
        blur.fullHeight = 32;
        blur.reductionPercent.Set(50, nullptr);
        NameTargets(blur);
    }

    std::string CurrentTargetName()
    {
        ComPtr<IDirect3DSurface9> target;
        device->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        return names[target.Get()];
    }

    std::vector<std::string> log;
    std::map<IUnknown*, std::string> names;
};

TEST_F(BlurDeviceTest, PercentChangesAndDeviceResetsGiveWorkTexturesOfTheWorkSize)
{
    ZQI_BlurSurface blur;
    blur.fullWidth = 64;
    blur.fullHeight = 48;
    blur.reductionPercent.Set(50, nullptr);
    EXPECT_EQ(blur.workWidth, 32u);
    EXPECT_EQ(WidthOf(blur.WorkTextureA()), 32u);
    EXPECT_EQ(WidthOf(blur.WorkTextureB()), 32u);
    blur.reductionPercent.Set(75, nullptr);
    EXPECT_EQ(WidthOf(blur.WorkTextureA()), 16u);

    blur.OnLostDevice();
    EXPECT_EQ(blur.WorkTextureA(), nullptr);
    EXPECT_EQ(blur.WorkTextureB(), nullptr);
    blur.OnResetDevice();
    EXPECT_EQ(WidthOf(blur.WorkTextureB()), 16u);

    // A reset with nothing lost keeps the targets it has: a slide change costs no new ones.
    IDirect3DTexture9* a = blur.WorkTextureA();
    IDirect3DTexture9* b = blur.WorkTextureB();
    blur.OnResetDevice();
    EXPECT_EQ(blur.WorkTextureA(), a);
    EXPECT_EQ(blur.WorkTextureB(), b);

    // Without a full size a reset makes nothing.
    ZQI_BlurSurface unsized;
    unsized.OnResetDevice();
    EXPECT_EQ(unsized.WorkTextureA(), nullptr);
    EXPECT_FALSE(unsized.CreateTargets()) << "no work size yet";
}

TEST_F(BlurDeviceTest, BlursOfOneSizeShareTheirWorkTargetsAndLetGoOfThemOnDeviceLoss)
{
    auto sized = [](UINT w, UINT h) {
        auto blur = std::make_unique<ZQI_BlurSurface>();
        blur->fullWidth = w;
        blur->fullHeight = h;
        blur->reductionPercent.Set(50, nullptr);
        return blur;
    };
    auto first = sized(64, 48), second = sized(64, 48), other = sized(32, 48);
    EXPECT_EQ(first->WorkTextureA(), second->WorkTextureA());
    EXPECT_EQ(first->WorkTextureB(), second->WorkTextureB());
    EXPECT_NE(first->WorkTextureA(), first->WorkTextureB());
    EXPECT_NE(first->WorkTextureA(), other->WorkTextureA()) << "another size, other targets";

    // Every default-pool texture must be gone before a reset: the shared ones too.
    for (ZQI_BlurSurface* blur : {first.get(), second.get(), other.get()}) blur->OnLostDevice();
    EXPECT_EQ(device->Reset(&params), D3D_OK);
    first->OnResetDevice();
    EXPECT_EQ(WidthOf(first->WorkTextureA()), 32u);

    // So must they be once the blurs holding them have gone.
    first.reset();
    second.reset();
    other.reset();
    EXPECT_EQ(device->Reset(&params), D3D_OK);
}

// An effect still holds the last pass's source when its blur goes, so a shared target can
// outlive its device; the next device is often made at the same address. Its blurs must get
// targets of their own that they can draw into, not the storage-less one of the device gone.
TEST_F(BlurDeviceTest, ABlurOnALaterDeviceDrawsIntoTargetsOfItsOwn)
{
    auto sized = [] {
        auto blur = std::make_unique<ZQI_BlurSurface>();
        blur->fullWidth = 30;
        blur->fullHeight = 20;
        blur->ComputeWorkSize();
        EXPECT_TRUE(blur->CreateTargets());
        return blur;
    };
    ComPtr<IDirect3DTexture9> heldByAnEffect;
    {
        auto first = sized();
        heldByAnEffect = ComPtr<IDirect3DTexture9>::Share(first->WorkTextureB());
    }
    SetRenderDevice(nullptr);
    device.Reset();
    d3d.Reset();
    Create();
    SetRenderDevice(device.Get());

    auto later = sized();
    for (IDirect3DTexture9* work : {later->WorkTextureA(), later->WorkTextureB()}) {
        ASSERT_NE(work, nullptr);
        EXPECT_NE(work, heldByAnEffect.Get());
        ComPtr<IDirect3DDevice9> owner;
        EXPECT_EQ(work->GetDevice(owner.ReleaseAndGetAddressOf()), D3D_OK);
        EXPECT_EQ(owner.Get(), device.Get());
        ComPtr<IDirect3DSurface9> level;
        work->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
        EXPECT_EQ(device->ColorFill(level.Get(), nullptr, 0xFF336699), D3D_OK);
        EXPECT_EQ(PixelOf(work, 29, 19), 0xFF336699u);
    }
}

TEST_F(BlurDeviceTest, ResizeToContextTakesThePictureAndTheFrameSize)
{
    ZQI_InnerGlowEffect glow;
    glow.reductionPercent.Assign(50);
    EXPECT_FALSE(glow.ResizeToContext()) << "no render context";

    RenderContext context;
    SetThreadRenderContext(&context);
    EXPECT_FALSE(glow.ResizeToContext()) << "a picture without area";
    EXPECT_EQ(glow.WorkTextureA(), nullptr);

    context.pictureWidth = 200.9f;
    context.pictureHeight = 100.0f;
    context.frameWidth = 80.0f;
    context.frameHeight = 60.0f;
    EXPECT_TRUE(glow.ResizeToContext());
    EXPECT_EQ(glow.fullWidth, 200u);
    EXPECT_EQ(glow.workWidth, 100u);
    EXPECT_EQ(glow.workHeight, 50u);
    EXPECT_EQ(WidthOf(glow.WorkTextureA()), 100u);
    EXPECT_EQ(WidthOf(glow.FrameTarget()), 80u);

    // Every default-pool texture goes on device loss.
    glow.OnLostDevice();
    EXPECT_EQ(glow.WorkTextureA(), nullptr);
    EXPECT_EQ(glow.FrameTarget(), nullptr);
    SetThreadRenderContext(nullptr);
}

TEST_F(BlurDeviceTest, PrerenderSurfaceHasATargetAtItsSizeAfterEveryReset)
{
    ZQI_PrerenderSurface surface;
    surface.OnResetDevice();
    EXPECT_EQ(surface.Texture(), nullptr) << "no size yet";
    surface.width = 24;
    surface.height = 16;
    surface.OnResetDevice();
    EXPECT_EQ(WidthOf(surface.Texture()), 24u);
    IDirect3DTexture9* made = surface.Texture();
    surface.OnResetDevice();
    EXPECT_EQ(surface.Texture(), made) << "nothing was lost: the target is kept";
    surface.width = 32;
    surface.OnResetDevice();
    EXPECT_EQ(WidthOf(surface.Texture()), 32u);
    surface.width = 0;
    surface.OnResetDevice();
    EXPECT_EQ(surface.Texture(), nullptr) << "no size, no target";
    surface.width = 24;
    surface.OnResetDevice();
    surface.OnLostDevice();
    EXPECT_EQ(surface.Texture(), nullptr);
}

struct PassCase {
    int extraPairs;
    std::vector<std::string> passes;  // technique, destination
};

TEST_F(BlurDeviceTest, ApplyRunsVerticalFirstThenPairsAndEndsWithAHorizontalPassIntoA)
{
    const std::vector<std::string> first = {"Texture=A", "technique GaussianBlurVFirst", "draw into B held",
                                            "Texture=B", "technique GaussianBlurH",      "draw into A held"};
    const std::vector<std::string> pair = {"Texture=A", "technique GaussianBlurV", "draw into B held",
                                           "Texture=B", "technique GaussianBlurH", "draw into A held"};
    for (int extraPairs : {0, 1, 2, -3}) {
        SCOPED_TRACE(extraPairs);
        log.clear();
        ZQI_BlurSurface blur;
        blur.fullWidth = 64;
        blur.fullHeight = 48;
        blur.reductionPercent.Set(75, nullptr);  // 16 x 12
        NameTargets(blur);
        blur.effect = ComPtr<ID3DXEffect>::Attach(new RecordingEffect(&log, &names));
        FakeDrawer drawer(device.Get(), &log, &names);
        drawer.flags = 1;

        blur.BeginRenderToSource(drawer);
        EXPECT_EQ(CurrentTargetName(), "A");
        const D3DRECT dot{7, 5, 8, 6};
        device->Clear(1, &dot, D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        blur.Apply(drawer, extraPairs);

        std::vector<std::string> expected = {"push 16x12 mode 3", "TexW=16", "TexH=12"};
        expected.insert(expected.end(), first.begin(), first.end());
        for (int n = 0; n < extraPairs; ++n) expected.insert(expected.end(), pair.begin(), pair.end());
        expected.push_back("pop");
        EXPECT_EQ(log, expected);
        EXPECT_EQ(drawer.flags, 1u) << "only the targets-held flag is cleared";
        EXPECT_EQ(CurrentTargetName(), "back buffer");
        ComPtr<IDirect3DSurface9> depth;
        device->GetDepthStencilSurface(depth.ReleaseAndGetAddressOf());
        EXPECT_TRUE(depth) << "the depth surface is back";
    }
}

TEST_F(BlurDeviceTest, ASourceThatDrewNothingNeedsNoPass)
{
    ZQI_BlurSurface blur;
    HalveSquare(blur);
    blur.effect = ComPtr<ID3DXEffect>::Attach(new RecordingEffect(&log, &names));
    FakeDrawer drawer(device.Get(), &log, &names);
    blur.BeginRenderToSource(drawer);
    blur.Apply(drawer, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"push 16x16 mode 3", "TexW=16", "TexH=16", "pop"}));
    EXPECT_EQ(CurrentTargetName(), "back buffer");
}

TEST_F(BlurDeviceTest, WithoutAnEffectTheTargetsAreStillGivenBack)
{
    ZQI_BlurSurface blur;
    HalveSquare(blur);
    FakeDrawer drawer(device.Get(), &log, &names);
    blur.BeginRenderToSource(drawer);
    blur.Apply(drawer, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"push 16x16 mode 3", "pop"}));
    EXPECT_EQ(drawer.flags, 0u);
    EXPECT_EQ(CurrentTargetName(), "back buffer");
}

// Reads the effect sources of the resource module from the source tree.
class SourceTreeLoader : public EffectSourceLoader {
public:
    std::optional<std::string> LoadEffectSource(std::string_view name) override
    {
        std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/../../resources/module/" + std::string(name),
                         std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

struct LimitedPassCase {
    const char* name;
    std::vector<D3DRECT> drawn;
    int extraPairs;
    D3DCOLOR background;  // of the source, around what is drawn
};

// The module's blur drawn as the player draws: its colour mask writes red, green and blue
// only, and the compositor's quad goes through a pixel-mapping projection.
class ModuleBlurTest : public BlurDeviceTest {
protected:
    static constexpr DWORD kPlayerColourMask = D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                               D3DCOLORWRITEENABLE_BLUE;

    void SetUp() override
    {
        BlurDeviceTest::SetUp();
        device->SetRenderState(D3DRS_COLORWRITEENABLE, kPlayerColourMask);
        blur.effect = CreateGaussianBlurEffect(loader);
        ASSERT_TRUE(blur.effect);
        blur.fullWidth = 33;
        blur.fullHeight = 25;
        blur.ComputeWorkSize();  // percent 0: the full size
        ASSERT_TRUE(blur.CreateTargets());
        ASSERT_EQ(WidthOf(blur.WorkTextureA()), 33u);
        NameTargets(blur);
        drawer = std::make_unique<FakeDrawer>(device.Get(), &log, &names);
        drawer->draw = true;
    }

    // Blurs white rectangles drawn into A with 2 + 2 x extraPairs passes; the result is in A.
    // Without a known extent they are put there by fills, which the device does not bound,
    // so that the passes must cover the whole targets.
    void BlurWhite(const std::vector<D3DRECT>& rects, int extraPairs, bool extentKnown = true)
    {
        blur.BeginRenderToSource(*drawer);
        if (extentKnown) {
            device->Clear(DWORD(rects.size()), rects.data(), D3DCLEAR_TARGET, 0xFFFFFFFF, 1.0f, 0);
        } else {
            ComPtr<IDirect3DSurface9> level;
            blur.WorkTextureA()->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
            for (const D3DRECT& r : rects) {
                const RECT fill{r.x1, r.y1, r.x2, r.y2};
                EXPECT_EQ(device->ColorFill(level.Get(), &fill, 0xFFFFFFFF), D3D_OK);
            }
        }
        blur.Apply(*drawer, extraPairs);
        DWORD mask = 0;
        device->GetRenderState(D3DRS_COLORWRITEENABLE, &mask);
        EXPECT_EQ(mask, kPlayerColourMask) << "the passes put the player's mask back";
        image = ReadTarget(blur.WorkTextureA());
    }

    // The case's source drawn into A over its background, then blurred by passes limited to
    // its reach or over the whole targets; A and B first hold something else.
    d3d9gl::Image Run(const LimitedPassCase& c, bool limited)
    {
        for (IDirect3DTexture9* work : {blur.WorkTextureA(), blur.WorkTextureB()}) {
            ComPtr<IDirect3DSurface9> level;
            work->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
            device->ColorFill(level.Get(), nullptr, 0x7F3A91C4);
        }
        const D3DCOLOR ink = c.background == 0 ? 0xFFFFFFFF : 0x00000000;
        if (c.background == 0) {
            blur.BeginRenderToSource(*drawer);
        } else {
            blur.SaveCurrentTargets(*drawer);
            SetTextureAsRenderTarget(device.Get(), blur.WorkTextureA());
            device->SetDepthStencilSurface(nullptr);
            drawer->PushViewport(blur.workWidth, blur.workHeight, 3);
            ClearTargetColour(device.Get(), c.background);
            d3d9gl::BeginDrawnExtent(device.Get());
        }
        if (!c.drawn.empty()) device->Clear(DWORD(c.drawn.size()), c.drawn.data(), D3DCLEAR_TARGET, ink, 1.0f, 0);
        if (limited && c.background == 0) {
            blur.Apply(*drawer, c.extraPairs);
        } else {
            RECT extent{};
            EXPECT_TRUE(d3d9gl::EndDrawnExtent(device.Get(), &extent));
            blur.ApplyWithin(*drawer, c.extraPairs, limited ? &extent : nullptr, c.background);
        }
        return ReadTarget(blur.WorkTextureA());
    }

    int Channel(LONG x, LONG y, int shift) const { return int((image.At(UINT(x), UINT(y)) >> shift) & 0xFF); }
    int Red(LONG x, LONG y) const { return Channel(x, y, 16); }

    SourceTreeLoader loader;
    ZQI_BlurSurface blur;
    std::unique_ptr<FakeDrawer> drawer;  // made once the device is
    d3d9gl::Image image;
};

TEST_F(ModuleBlurTest, OneWhitePixelSpreadsSymmetricallyInEveryColourChannel)
{
    constexpr LONG cx = 16, cy = 12;
    BlurWhite({{cx, cy, cx + 1, cy + 1}}, 0);
    const int centre = Red(cx, cy);
    EXPECT_GT(centre, 0);
    EXPECT_LT(centre, 64) << "spread out, not kept";
    EXPECT_NEAR(Channel(cx, cy, 8), centre, 1) << "green filtered as red";
    EXPECT_NEAR(Channel(cx, cy, 0), centre, 1) << "blue filtered as red";
    for (LONG d = 1; d <= 4; ++d) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(Red(cx - d, cy), Red(cx + d, cy), 1);
        EXPECT_NEAR(Red(cx, cy - d), Red(cx, cy + d), 1);
        EXPECT_NEAR(Red(cx - d, cy), Red(cx, cy - d), 1) << "the same both ways";
        EXPECT_NEAR(Red(cx - d, cy - d), Red(cx + d, cy + d), 1);
        EXPECT_NEAR(Red(cx + d, cy - d), Red(cx - d, cy + d), 1);
        EXPECT_LE(Red(cx + d, cy), Red(cx + d - 1, cy)) << "falls off from the centre";
    }
    EXPECT_GT(Red(cx + 3, cy), 0);
    EXPECT_EQ(Red(cx + 5, cy), 0) << "nothing beyond the kernel";
    EXPECT_EQ(Red(cx, cy + 5), 0);
    int total = 0;
    for (std::uint32_t pixel : image.pixels) total += int((pixel >> 16) & 0xFF);
    EXPECT_NEAR(total, 255, 40) << "the blur keeps the dot's weight";
}

TEST_F(ModuleBlurTest, ADotStaysWhereItWasOverSixPasses)
{
    constexpr LONG cx = 13, cy = 10;
    BlurWhite({{cx, cy, cx + 1, cy + 1}}, 2);
    double sum = 0, sx = 0, sy = 0;
    for (UINT y = 0; y < image.height; ++y)
        for (UINT x = 0; x < image.width; ++x) {
            const double v = Red(LONG(x), LONG(y));
            sum += v;
            sx += v * x;
            sy += v * y;
        }
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, cx, 0.1) << "each pass moved the picture sideways";
    EXPECT_NEAR(sy / sum, cy, 0.1) << "each pass moved the picture up or down";
}

TEST_F(ModuleBlurTest, AWhiteColumnTakesTheGaussianWeightsAtEachDistance)
{
    // Sigma 2 texels over 9 taps, normalised over the taps.
    auto weight = [](int d) {
        if (d < -4 || d > 4) return 0.0;
        double total = 0;
        for (int k = -4; k <= 4; ++k) total += std::exp(-k * k / 8.0);
        return std::exp(-d * d / 8.0) / total;
    };
    constexpr LONG cx = 16;
    // The vertical pass leaves a full-height column as it is; the horizontal one spreads it.
    BlurWhite({{cx, 0, cx + 1, 25}}, 0);
    for (LONG y : {0L, 12L, 24L})
        for (int d = -6; d <= 6; ++d) {
            SCOPED_TRACE(testing::Message() << "row " << y << " distance " << d);
            EXPECT_NEAR(Red(cx + d, y), 255.0 * weight(d), 1.01);
        }
}

struct FarCornerCase {
    const char* name;
    UINT width, height;
    bool extentKnown;
    int extraPairs;
};

// Two dots, one by the origin and one by the far corner of a target wider or taller than
// square, come out of the blur alike: the passes reach the far right and the far bottom,
// whether they are limited to a drawing or must cover the whole targets after fills.
TEST_F(ModuleBlurTest, ADotByTheFarCornerOfANonSquareTargetIsBlurredAsOneByTheOrigin)
{
    const FarCornerCase cases[] = {
        {"wider than tall, drawn", 48, 28, true, 1},
        {"wider than tall, filled", 48, 28, false, 0},
        {"taller than wide, drawn", 28, 48, true, 0},
        {"taller than wide, filled", 28, 48, false, 1},
    };
    // Two passes per pair reach 4 texels each along their own axis.
    constexpr LONG kNear = 9, kReach = 8;
    for (const FarCornerCase& c : cases) {
        SCOPED_TRACE(c.name);
        blur.fullWidth = c.width;
        blur.fullHeight = c.height;
        blur.ComputeWorkSize();
        ASSERT_TRUE(blur.CreateTargets());
        const LONG farX = LONG(c.width) - 10, farY = LONG(c.height) - 10;
        BlurWhite({{kNear, kNear, kNear + 1, kNear + 1}, {farX, farY, farX + 1, farY + 1}}, c.extraPairs,
                  c.extentKnown);
        ASSERT_EQ(image.width, c.width);
        EXPECT_LT(Red(farX, farY), 64) << "spread out, not kept";
        EXPECT_GT(Red(farX + 3, farY + 3), 0);
        for (LONG dy = -kReach; dy <= kReach; ++dy)
            for (LONG dx = -kReach; dx <= kReach; ++dx) {
                const D3DCOLOR got = image.At(UINT(farX + dx), UINT(farY + dy));
                const D3DCOLOR byOrigin = image.At(UINT(kNear + dx), UINT(kNear + dy));
                ASSERT_TRUE(d3d9test::Near(got, byOrigin, 1))
                    << d3d9test::Hex(got) << " by the origin " << d3d9test::Hex(byOrigin) << " at " << dx << ", " << dy;
            }
    }
}

// Passes limited to what the source can reach leave A as passes over the whole targets leave
// it, to the bit, whatever the work targets held before.
TEST_F(ModuleBlurTest, PassesLimitedToTheSourcesReachGiveWhatWholePassesGive)
{
    blur.fullWidth = 96;
    blur.fullHeight = 64;
    blur.ComputeWorkSize();
    ASSERT_TRUE(blur.CreateTargets());
    const LimitedPassCase cases[] = {
        {"a dot in the middle", {{40, 30, 41, 31}}, 0, 0x00000000},
        {"a dot read through the clamped corner", {{1, 0, 3, 2}}, 1, 0x00000000},
        {"two rectangles apart", {{4, 5, 9, 8}, {70, 44, 76, 50}}, 0, 0x00000000},
        {"a column from top to bottom", {{60, 0, 61, 64}}, 2, 0x00000000},
        {"nothing drawn", {}, 1, 0x00000000},
        {"a dark spot on white", {{44, 20, 52, 27}}, 3, 0xFFFFFFFF},
        {"a dark spot by the edge on white", {{90, 60, 96, 64}}, 3, 0xFFFFFFFF},
        // Twelve passes spread a spot well beyond what two reach.
        {"a spot spread far by many passes", {{20, 12, 28, 20}}, 5, 0x00000000},
    };
    for (const LimitedPassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const d3d9gl::Image whole = Run(c, false);
        const d3d9gl::Image limited = Run(c, true);
        ASSERT_EQ(limited.pixels.size(), whole.pixels.size());
        std::size_t differing = 0, first = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i)
            if (whole.pixels[i] != limited.pixels[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "first at x " << first % whole.width << " y " << first / whole.width;
    }
}

} // namespace
