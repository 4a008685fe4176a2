// Masks of the background effects, drawn through the module's sources over the gradient
// picture: with a mask picture an effect changes the picture only where the mask is white,
// blends on grey and leaves it where black, and the mask follows the offset; without one the
// effect changes the whole picture.
#include <functional>
#include <memory>

#include "background/distortion_fixture.h"
#include "background/effects/bend_fx.h"
#include "background/effects/blure_fx.h"
#include "background/effects/bump_fx.h"
#include "background/effects/caustic_fx.h"
#include "background/effects/cloud_fx.h"
#include "background/effects/colour_fx.h"
#include "background/effects/copy_erase_fx.h"
#include "background/effects/expand_fx.h"
#include "background/effects/fire_fx.h"
#include "background/effects/heat_distortion_fx.h"
#include "background/effects/light_fx.h"
#include "background/effects/line_distortions_fx.h"
#include "background/effects/move_fx.h"
#include "background/effects/pattern_brush.h"
#include "background/effects/radial_wave_fx.h"
#include "background/effects/rotation_fx.h"
#include "background/effects/tavrisk_fx.h"
#include "background/effects/water_fx.h"
#include "background/effects/waterfall_fx.h"
#include "background/effects/waves_fx.h"
#include "background/light_layer_fixture.h"
#include "background/lights/fake_undervater.h"
#include "background/lights/flame_light.h"
#include "background/lights/underwater_fx.h"

namespace {

using namespace fxtest;

using CloneSetup = std::function<void(DS_FX_Constructor&)>;

class Masks : public DistortionTest {
protected:
    void SetUp() override
    {
        DistortionTest::SetUp();
        // Grids and masks are placed on the canvas: the picture's 64 x 48.
        document->Canvas().width = 64;
        document->Canvas().height = 48;
    }

    // A 64 x 48 mask: white on columns [from, to), black elsewhere.
    ComPtr<IDirect3DTexture9> BandMask(UINT from, UINT to)
    {
        ComPtr<IDirect3DTexture9> mask = SolidTexture(64, 48, 0xFF000000);
        D3DLOCKED_RECT locked{};
        mask->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < 48; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = from; x < to; ++x) row[x] = 0xFFFFFFFF;
        }
        mask->UnlockRect(0);
        return mask;
    }

    // One frame of description through file, with mask kept in the document under its GUID
    // as a project's mask picture is (none: no mask), the picture plain into plain.
    d3d9gl::Image Drawn(DS_FX_Constructor& description, const char* file, const ComPtr<IDirect3DTexture9>& mask,
                        const CloneSetup& prepare = {})
    {
        const GuidImageKey key{description.maskGuid, description.maskName, description.maskFlag};
        if (mask)
            document->Tables().guidTextures[key] = mask;
        else
            document->Tables().guidTextures.erase(key);
        return DrawnThrough(description, file, &plain, prepare);
    }

    d3d9gl::Image plain;
};

// An effect's quad reads its picture half a texel off the canvas draw's pixel centres, and a
// source that samples the nearest texel may take the neighbouring one: a source that passes
// the gradient picture through shows it within one of its rows.
constexpr int kPassedThrough = 5;
// Changes of the effects themselves are larger.
constexpr int kChanged = 8;

// Pixels of columns [from, to) of a whose red, green or blue differs from b's by more than
// tolerance.
int Differing(const d3d9gl::Image& a, const d3d9gl::Image& b, UINT from, UINT to, int tolerance)
{
    int count = 0;
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = from; x < to; ++x)
            for (int shift : {0, 8, 16})
                if (std::abs(int(a.At(x, y) >> shift & 0xFF) - int(b.At(x, y) >> shift & 0xFF)) > tolerance) {
                    ++count;
                    break;
                }
    return count;
}

// Max minus min of the green channel over rows [8, 40) of columns [from, to).
int Contrast(const d3d9gl::Image& image, UINT from, UINT to)
{
    int lo = 255, hi = 0;
    for (UINT y = 8; y < 40; ++y)
        for (UINT x = from; x < to; ++x) {
            const int g = int(image.At(x, y) >> 8 & 0xFF);
            lo = std::min(lo, g);
            hi = std::max(hi, g);
        }
    return hi - lo;
}

struct PlacedCase {
    const char* base;
    const char* file;
    std::function<std::unique_ptr<DS_FX_Constructor>()> make;
};

// One effect of each placement base, on the full-screen quad and on its own grid.
std::vector<PlacedCase> PlacedCases()
{
    return {
        {"direction", "move.fx",
         [] { auto e = std::make_unique<DS_MoveFX>(); e->amount.Set(500u, nullptr); return e; }},
        {"direction, grid", "tavrisk_linear.fx",
         [] {
             auto e = std::make_unique<DS_TavriskLinear>();
             e->amount.Set(40u, nullptr);
             e->directionDegrees.Set(30u, nullptr);
             e->speed.total = 1.0f;
             return e;
         }},
        {"central", "expand.fx", [] { auto e = std::make_unique<DS_ExpandFX>(); e->forward.Set(150u, nullptr); return e; }},
        {"central, grid", "bend.fx",
         [] { auto e = std::make_unique<DS_BendFX>(); e->bendAngle.Set(300u, nullptr); e->bendStrength.Set(50u, nullptr); return e; }},
        {"line", "stretch.fx",
         [] { auto e = std::make_unique<DS_StretchFX>(); e->motionType.value = 1; e->stretch.Set(60u, nullptr); e->lineDirection.Set(90u, nullptr); return e; }},
        {"perspective", "turn.fx",
         [] { auto e = std::make_unique<DS_TurnFX>(); e->motionType.value = 1; e->forwardTurn.Set(200u, nullptr); return e; }},
    };
}

// The left half white: the effect shows there as it does unmasked, and the right half keeps
// the picture although the unmasked effect changes it.
TEST_F(Masks, EachPlacementBaseChangesThePictureOnlyInsideItsMask)
{
    const ComPtr<IDirect3DTexture9> left = BandMask(0, 32);
    for (const PlacedCase& c : PlacedCases()) {
        SCOPED_TRACE(c.base);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        const d3d9gl::Image unmasked = Drawn(*fx, c.file, nullptr);
        const d3d9gl::Image masked = Drawn(*fx, c.file, left);
        ExpectOpaque(masked);
        EXPECT_GT(Differing(unmasked, plain, 0, 28, kChanged), 100) << "the effect shows inside";
        EXPECT_GT(Differing(unmasked, plain, 36, 64, kChanged), 100) << "and would show outside";
        EXPECT_EQ(Differing(masked, unmasked, 0, 28, 0), 0) << "inside as unmasked";
        EXPECT_EQ(Differing(masked, plain, 36, 64, kPassedThrough), 0) << "outside the picture as it is";
    }
}

// A sampler without a texture reads opaque black; the effect without a mask must still
// change the whole picture, exactly as through a white mask.
TEST_F(Masks, WithoutAMaskTheEffectChangesThePictureEverywhere)
{
    const ComPtr<IDirect3DTexture9> white = BandMask(0, 64);
    for (const PlacedCase& c : PlacedCases()) {
        SCOPED_TRACE(c.base);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        const d3d9gl::Image unmasked = Drawn(*fx, c.file, nullptr);
        EXPECT_EQ(Differing(unmasked, Drawn(*fx, c.file, white), 0, 64, 0), 0);
        EXPECT_GT(Differing(unmasked, plain, 36, 64, kChanged), 100);
    }
}

// A grey mask lays the effect over the picture by its brightness.
TEST_F(Masks, GreyBlendsTheEffectWithThePictureByItsBrightness)
{
    DS_MoveFX move;
    move.amount.Set(500u, nullptr);
    const d3d9gl::Image unmasked = Drawn(move, "move.fx", nullptr);
    const d3d9gl::Image half = Drawn(move, "move.fx", SolidTexture(64, 48, 0xFF808080));
    int blended = 0;
    for (UINT y = 0; y < 48; ++y)
        for (UINT x = 0; x < 64; ++x)
            for (int shift : {0, 8}) {
                const int was = int(plain.At(x, y) >> shift & 0xFF), full = int(unmasked.At(x, y) >> shift & 0xFF);
                const int got = int(half.At(x, y) >> shift & 0xFF);
                ASSERT_NEAR(got, was + (full - was) * 128 / 255, 3) << x << "," << y;
                blended += std::abs(full - was) > 8;
            }
    EXPECT_GT(blended, 500);
}

// Moved by the offset, the mask goes with the effect: on the full-screen quad through
// "mask_position", on a grid with the grid. A white band on columns [16, 32) moved 16 to the
// right shows the effect on [32, 48) only.
TEST_F(Masks, TheMaskFollowsTheOffset)
{
    const ComPtr<IDirect3DTexture9> band = BandMask(16, 32);
    const CloneSetup moved = [](DS_FX_Constructor& clone) { clone.SetOffset(16.0f, 0.0f, 0.0f); };
    for (const PlacedCase& c : PlacedCases()) {
        if (std::string(c.file) != "move.fx" && std::string(c.file) != "bend.fx") continue;
        SCOPED_TRACE(c.base);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        const d3d9gl::Image unmasked = Drawn(*fx, c.file, nullptr, moved);
        const d3d9gl::Image masked = Drawn(*fx, c.file, band, moved);
        EXPECT_GT(Differing(unmasked, plain, 0, 64, kChanged), 500);
        EXPECT_EQ(Differing(masked, plain, 0, 30, kPassedThrough), 0) << "left of the moved band";
        EXPECT_EQ(Differing(masked, unmasked, 34, 46, 0), 0) << "inside the moved band";
        EXPECT_EQ(Differing(masked, plain, 50, 64, kPassedThrough), 0) << "right of it";
    }
}

// Every other module source of the background effects: inside a left-half mask as unmasked,
// outside the picture as it is, where unmasked the effect changes it.
TEST_F(Masks, EveryModuleSourceKeepsThePictureOutsideItsMask)
{
    const ComPtr<IDirect3DTexture9> tile = GradientTexture(32, 32), board = CheckerboardTexture();
    struct Case {
        const char* file;
        std::function<std::unique_ptr<DS_FX_Constructor>()> make;
        CloneSetup prepare{};
    };
    const auto caustic = [](int style) {
        return [=] {
            auto e = std::make_unique<DS_CausticFX>();
            e->tilt.Set(30u, nullptr);
            e->blendStyle.value = style;
            e->speed.total = 1.0f;
            return std::unique_ptr<DS_FX_Constructor>(std::move(e));
        };
    };
    const auto lightBlend = [](int technique) {
        return [=] {
            auto e = std::make_unique<DS_LightFX_II>();
            e->blendTechnique.value = technique;
            e->intensity.Set(60u, nullptr);
            e->colour.value = 0x0000FFFFu;
            return std::unique_ptr<DS_FX_Constructor>(std::move(e));
        };
    };
    const Case cases[] = {
        {"radial_wave.fx",
         [] { auto e = std::make_unique<DS_RadialWaveFX>(); e->amplitude.Set(200u, nullptr); e->wavelength.Set(500u, nullptr); return e; }},
        {"rotation.fx",
         [] { auto e = std::make_unique<DS_RotationFX>(); e->angleOffset.Set(30u, nullptr); e->squeeze.Set(1000u, nullptr); return e; }},
        {"tavrisk_radial.fx",
         [] { auto e = std::make_unique<DS_TavriskRadial>(); e->amplitude.Set(100u, nullptr); e->speed.total = 1.0f; return e; }},
        {"tavrisk_vortical.fx",
         [] {
             auto e = std::make_unique<DS_TavriskVortical>();
             e->amplitude.Set(100u, nullptr);
             e->axis.value = 30;
             e->ellipseDeform.Set(500u, nullptr);
             e->speed.total = 1.5f;
             return e;
         }},
        {"perspective.fx",
         [] { auto e = std::make_unique<DS_PerspectiveFX>(); e->forwardTilt.Set(300u, nullptr); e->depthAmplitude.Set(2u, nullptr); return e; }},
        {"heat_distortion.fx",
         [] { auto e = std::make_unique<DS_HeatDistortion>(); e->tilt.Set(30u, nullptr); e->strength.Set(500u, nullptr); return e; },
         [&](DS_FX_Constructor& c) { static_cast<DS_HeatDistortion&>(c).bumpTexture = tile; }},
        {"caustic.fx", caustic(0)},
        {"caustic.fx", caustic(1)},
        {"caustic.fx", caustic(2)},
        {"caustic.fx", caustic(3)},
        {"caustic.fx", caustic(4)},
        {"fire.fx", [] { auto e = std::make_unique<DS_FireFX>(); e->brightness.Set(50u, nullptr); return e; },
         [&](DS_FX_Constructor& c) {
             auto& f = static_cast<DS_FireFX&>(c);
             f.noiseTexture = tile;
             f.patternTexture = tile;
         }},
        {"clouds.fx",
         [] {
             auto e = std::make_unique<DS_CloudFX>();
             e->firstColour.value = 0x00FFFFFFu;
             e->secondColour.value = 0x00FFFFFFu;
             e->density.Set(40u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) { static_cast<DS_CloudFX&>(c).cloudTexture = tile; }},
        {"bump.fx",
         [] {
             auto e = std::make_unique<DS_BumpFX>();
             e->animatorMode.value = 2;
             e->elevation.Set(20u, nullptr);
             return e;
         },
         [&](DS_FX_Constructor& c) {
             auto& b = static_cast<DS_BumpFX&>(c);
             b.bumpTexture = board;
             b.bumpWidth = 64;
             b.bumpHeight = 48;
         }},
        {"waterfall.fx",
         [] {
             auto e = std::make_unique<DS_WaterfallFX>();
             e->waveCount.value = 3;
             e->noiseAmplitude.Set(500u, nullptr);
             e->amount.Set(50u, nullptr);
             e->baseColour.value = 0x00FFFFFFu;
             return e;
         },
         [&](DS_FX_Constructor& c) {
             auto& w = static_cast<DS_WaterfallFX&>(c);
             w.noiseTexture = tile;
             w.speed.total = 0.3f;
         }},
        {"light.fx", [] { auto e = std::make_unique<DS_LightFX>(); e->intensity.Set(80u, nullptr); return e; }},
        {"light_blend.fx", lightBlend(0)},
        {"light_blend.fx", lightBlend(1)},
        {"light_blend.fx", lightBlend(2)},
        {"light_blend.fx", lightBlend(3)},
        {"light_blend.fx", lightBlend(4)},
        {"pattern.fx", [] { return std::make_unique<DS_PatternBrush>(); },
         [&](DS_FX_Constructor& c) {
             auto& p = static_cast<DS_PatternBrush&>(c);
             p.frames = {tile};
             p.patternWidth = p.patternHeight = 32;
         }},
        {"colour_shift.fx",
         [] {
             auto e = std::make_unique<DS_ColorShiftFX>();
             e->waveType.Set(0, nullptr);
             e->hueTurn.Set(30u, nullptr);
             return e;
         }},
        {"saturation_wave.fx", [] { auto e = std::make_unique<DS_SaturationFX>(); e->waveType.Set(0, nullptr); return e; }},
        {"day_to_night.fx",
         [] {
             auto e = std::make_unique<DS_DayToNight>();
             e->multiplyColour.Set(0x00808080u, nullptr);
             e->softLight.SetHSB(0, 0, 50);
             return e;
         }},
        {"background_copy.fx",
         [] { auto e = std::make_unique<DS_BackgroundCopy>(); e->areaRectangle.extra1.value = 16; return e; }},
        {"erase_layer.fx", [] { return std::make_unique<DS_EraseLayerFX>(); }},
        {"waves.fx", [] { auto e = std::make_unique<DS_WavesFX>(); e->amplitude.Set(400u, nullptr); return e; }},
        {"water.fx", [] { auto e = std::make_unique<DS_WaterFX>(); e->shadows.Set(50u, nullptr); return e; },
         [&](DS_FX_Constructor& c) {
             static_cast<DS_WaterFX&>(c).bumpTexture = tile;
             c.speed.total = 0.5f;
         }},
        {"underwater.fx", [] { auto e = std::make_unique<DS_UnderwaterFX>(); e->amplitude.Set(4000u, nullptr); return e; }},
    };
    const ComPtr<IDirect3DTexture9> left = BandMask(0, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<DS_FX_Constructor> fx = c.make();
        const d3d9gl::Image unmasked = Drawn(*fx, c.file, nullptr, c.prepare);
        const d3d9gl::Image masked = Drawn(*fx, c.file, left, c.prepare);
        EXPECT_GT(Differing(unmasked, plain, 36, 64, kChanged), 30) << "the effect would show outside";
        EXPECT_EQ(Differing(masked, unmasked, 0, 28, 0), 0) << "inside as unmasked";
        EXPECT_EQ(Differing(masked, plain, 36, 64, kPassedThrough), 0) << "outside the picture as it is";
    }
}

// The blur's last pass puts the picture back unblurred outside the mask.
TEST_F(Masks, TheBlurKeepsThePictureSharpOutsideItsMask)
{
    const ComPtr<IDirect3DTexture9> board = CheckerboardTexture();
    DS_BlureFX blur;
    blur.effectLink = DS_HLSLEffectFile(DS_FX_Constructor::kModule, 1214);
    blur.radius.Set(12u, nullptr);
    InstallModuleEffect(blur.effectLink, "blur_passes.fx");
    const auto frame = [&](const ComPtr<IDirect3DTexture9>& mask) {
        const GuidImageKey key{blur.maskGuid, blur.maskName, blur.maskFlag};
        if (mask) document->Tables().guidTextures[key] = mask;
        DS_2D_Light light;
        ShowPicture(light, board);
        return Frame(light, {Build(blur)});
    };
    const d3d9gl::Image blurred = frame(nullptr);
    const d3d9gl::Image masked = frame(BandMask(0, 32));
    EXPECT_LT(Contrast(blurred, 36, 64), 120) << "the blur would reach outside";
    EXPECT_EQ(Differing(masked, blurred, 0, 28, 0), 0) << "blurred inside";
    EXPECT_GT(Contrast(masked, 36, 64), 240) << "sharp outside";
}

// The underwater light gives its wobble no mask: the whole slide wobbles. A mask given to
// the wobble keeps it inside.
TEST_F(Masks, TheUnderwaterLightWobblesTheSlideEverywhereOrInsideAMaskGivenIt)
{
    const ComPtr<IDirect3DTexture9> shown = GradientTexture(64, 48);
    plain = ReadTarget(shown.Get());
    const auto frame = [&](const ComPtr<IDirect3DTexture9>& mask) {
        FakeUndervater light;
        light.wobble.amplitude.Set(4000u, nullptr);
        InstallModuleEffect(light.wobble.effectLink, "underwater.fx");
        ShowPicture(light, shown);
        if (mask) light.wobble.SetMaskTexture(mask.Get());
        for (int i = 0; i <= 10; ++i) light.UpdateCamera(float(i) * 0.1f);
        return Frame(light, {});
    };
    const d3d9gl::Image everywhere = frame(nullptr);
    EXPECT_GT(Differing(everywhere, plain, 0, 28, kChanged), 200);
    EXPECT_GT(Differing(everywhere, plain, 36, 64, kChanged), 200);
    const d3d9gl::Image inside = frame(BandMask(0, 32));
    EXPECT_EQ(Differing(inside, everywhere, 0, 28, 0), 0);
    EXPECT_EQ(Differing(inside, plain, 36, 64, kPassedThrough), 0);
}

// The flame light takes no mask and its flames read none: a fire of the slide that shares
// its effect and leaves a black mask bound (no flames of its own) does not put the light's
// flames out in the next frame.
TEST_F(Masks, TheFlameLightBurnsEverywhereWhateverMaskAFireLeftBound)
{
    const ComPtr<IDirect3DTexture9> shown = SolidTexture(64, 48, 0xFF102040);
    plain = ReadTarget(shown.Get());
    DS_FlameLight light;
    light.distortionFlag.value = 0;
    InstallModuleEffect(light.distortion.effectLink, "flame_distort.fx");
    const ComPtr<IDirect3DTexture9> white = SolidTexture(16, 16, 0xFFFFFFFF), grey = SolidTexture(16, 16, 0xFF808080);
    lighttest::ServeLink(*document, light.fire.patternImage, white, 16, 16);
    lighttest::ServeLink(*document, light.fire.noiseImage, grey, 16, 16);
    DS_FireFX fire;
    lighttest::ServeLink(*document, fire.patternImage, white, 16, 16);
    fire.brightness.Set(50u, nullptr);
    fire.area.SetFromCentre(64, 16, D3DXVECTOR3(32, 8, 0));  // clear of the light's flames
    InstallModuleEffect(fire.effectLink, "fire.fx");
    document->Tables().guidTextures[GuidImageKey{fire.maskGuid, fire.maskName, fire.maskFlag}] =
        SolidTexture(64, 48, 0xFF000000);
    auto masked = Build(fire);

    DS_2D_Light bare;
    ShowPicture(bare, shown);
    EXPECT_EQ(Differing(Frame(bare, {masked}), plain, 0, 64, kPassedThrough), 0) << "the fire is masked out";

    lighttest::ServeLink(*document, light.backgroundLink, shown, 64, 48);
    ShowPicture(light, shown);
    light.OnBackgroundLinkChanged();  // the flame band follows the picture's size
    for (int i = 0; i <= 10; ++i) light.UpdateCamera(float(i) * 0.1f);
    Frame(light, {masked});
    const d3d9gl::Image burning = Frame(light, {masked});
    int warm[2] = {0, 0};
    for (UINT x = 0; x < 64; ++x)
        if (int(burning.At(x, 44) >> 16 & 0xFF) - int(plain.At(x, 44) >> 16 & 0xFF) > 60) ++warm[x < 32 ? 0 : 1];
    EXPECT_GT(warm[0], 24) << "flames on the left";
    EXPECT_GT(warm[1], 24) << "and on the right";
}

}  // namespace
