// Classic particles on the headless 64 x 48 device through the compositor: both blend
// techniques, the glow over the picture below, the batches' growth and wide indices, and
// what is drawn (nothing) without a picture or an effect.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "particles/classic/brown_animation.h"
#include "particles/classic/burst_presets.h"
#include "particles/classic/particle_system_ctrl.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/splash_presets.h"
#include "player/compositor/compositor_fixture.h"
#include "player/render/blur_surface.h"
#include "player/resources/effect_report.h"

namespace {

using namespace compositortest;
using d3d9test::Near;

std::string EffectSource(const char* file)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/") + file);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A system whose particles the test places; it never emits.
class PlacedSystem : public ZQI_ParticleSystemCtrl {
public:
    std::unique_ptr<ZQI_ParticleSystemCtrl> Clone() const override { return std::make_unique<PlacedSystem>(*this); }
    CtrlParticleList Emit(float) override { return {}; }
    float GetPreRollTime() override { return 0.0f; }
};

class ClassicDraw : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        Prepare(light);
        auto owned = std::make_unique<PlacedSystem>();
        system = owned.get();
        mech = DS_SafePtr<DS_ABObj>(new ZQI_ParticleSystemMech(std::move(owned)));
        system->mech = static_cast<ZQI_ParticleSystemMech*>(mech.Get());
        system->mech->EnsureBatches(1);
        effect = Compile("classic_particles.fx");
        ASSERT_TRUE(effect);
        system->params.effect = effect;
        TextureFrameSet white;
        white.frames.push_back(SolidTexture(4, 4, 0xFFFFFFFF));
        system->params.sets.push_back(white);
        system->params.particleSize.Assign(32);
        system->params.colour.colours.Assign({0x0000FF});  // red
    }

    ComPtr<ID3DXEffect> Compile(const char* file)
    {
        const std::string source = EffectSource(file);
        ComPtr<ID3DXEffect> e;
        D3DXCreateEffect(device.Get(), source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr,
                         e.ReleaseAndGetAddressOf(), nullptr);
        return e;
    }

    // A particle with its quad centred at (x, y), fully opaque.
    void Place(float x, float y)
    {
        CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(x, y, 0)));
        p->colour = system->params.colour.colours.value.front();
        system->particles.push_back(p);
    }

    // Builds the quads (unless built), clears to blue, draws the system alone; the read-back frame.
    d3d9gl::Image DrawAlone(bool build = true)
    {
        if (build)
            system->params.BuildQuads(system->particles, *system->mech, float(system->params.particleSize.value), 0);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        int layers = 0;
        system->Draw(light, &layers);
        device->EndScene();
        return ReadBack();
    }

    // Plays a system of the test's own from its restart for frames of 0.1 s, with the
    // fixture's picture, effect, size and colour, then draws it alone; the read-back frame.
    d3d9gl::Image PlayAlone(ZQI_ParticleSystemCtrl& description, int frames)
    {
        description.params.effect = effect;
        description.params.sets = system->params.sets;
        description.params.particleSize.Assign(8);
        description.params.colour.colours.Assign({0x0000FF});
        std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
        auto& played = static_cast<ZQI_ParticleSystemMech&>(*object).System();
        played.params.effect = effect;
        played.params.sets = system->params.sets;
        for (int f = 1; f <= frames; ++f) object->Update(0.1f * float(f));
        played.params.BuildQuads(played.particles, *played.mech, 8.0f, 0);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        object->Draw(light);
        device->EndScene();
        return ReadBack();
    }

    // The block's glow blur at the full 64 x 48, through the module's blur source.
    void MakeGlowBlur()
    {
        auto& blur = system->params.blur;
        blur = std::make_unique<ZQI_BlurSurface>();
        blur->fullWidth = 64;
        blur->fullHeight = 48;
        blur->reductionPercent.Assign(0);
        blur->ComputeWorkSize();
        ASSERT_TRUE(blur->CreateTargets());
        blur->effect = Compile("gaussian_blur.fx");
    }

    CountingLight light;
    PlacedSystem* system = nullptr;
    DS_SafePtr<DS_ABObj> mech;
    ComPtr<ID3DXEffect> effect;
};

TEST_F(ClassicDraw, BothTechniquesDrawTheQuadOverOrOntoThePicture)
{
    Place(16, 24);  // covers x 0..32
    system->params.colour.translucency.Set(50, nullptr);  // alpha byte 127
    struct Case {
        int technique;
        D3DCOLOR covered;
    };
    for (const Case& c : {Case{0, 0xFF7F0080}, Case{1, 0xFF7F00FF}}) {
        system->params.technique.Assign(c.technique);
        const d3d9gl::Image image = DrawAlone();
        EXPECT_TRUE(Near(image.At(16, 24), c.covered, 3, false)) << c.technique << " " << d3d9test::Hex(image.At(16, 24));
        EXPECT_EQ(image.At(48, 24), 0xFF0000FFu);
    }
}

TEST_F(ClassicDraw, NoPictureOrNoEffectDrawsNothingAndSaysSoOnce)
{
    Place(16, 24);
    system->params.sets.clear();
    EXPECT_EQ(DrawAlone().At(16, 24), 0xFF0000FFu);
    system->params.sets.push_back(TextureFrameSet{});
    EXPECT_EQ(DrawAlone().At(16, 24), 0xFF0000FFu) << "a set without frames";

    system->params.effect = nullptr;
    system->params.effectLink = DS_HLSLEffectFile(u"c:\\missing-classic.fx", 4242);
    ForgetReportedEffects();
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(DrawAlone().At(16, 24), 0xFF0000FFu);
    const std::string said = testing::internal::GetCapturedStderr();
    std::size_t lines = 0;
    for (std::size_t at = said.find("missing-classic"); at != std::string::npos; at = said.find("missing-classic", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << said;
}

TEST_F(ClassicDraw, BrownianQuadsTakeThePicturesPixelSizeAndTheFirstColour)
{
    system->params.sets.front().imageWidth = 16;
    system->params.sets.front().imageHeight = 8;
    Place(16, 24);
    system->particles.front()->SizeValue() = 2.0f;  // 32 x 16 at scale 1
    system->particles.front()->AlphaValue() = 1.0f;
    ZQI_BrownAnimation::BuildQuads(*system, system->particles, 1.0f);
    const d3d9gl::Image image = DrawAlone(false);
    EXPECT_TRUE(Near(image.At(16, 24), 0xFFFF0000, 2, false)) << d3d9test::Hex(image.At(16, 24));
    EXPECT_EQ(image.At(16, 10), 0xFF0000FFu) << "16 high: rows 16 to 32 only";
    EXPECT_EQ(image.At(40, 24), 0xFF0000FFu);
}

TEST_F(ClassicDraw, BatchesGrowNeverShrinkAndDrawTheirCount)
{
    ZQI_ParticleSystemMech& m = *system->mech;
    const ClassicParticleParams& block = system->params;
    m.SetQuadCount(0, 10, block.FirstSet(), block);
    EXPECT_EQ(m.Batch(0)->indices.primitiveCount, 20u);
    m.SetQuadCount(0, 11, block.FirstSet(), block);
    EXPECT_EQ(m.Batch(0)->indices.primitiveCount, 22u);
    m.SetQuadCount(0, 10, block.FirstSet(), block);
    EXPECT_EQ(m.Batch(0)->indices.primitiveCount, 22u) << "the capacity stays";
    EXPECT_EQ(m.quadCounts[0], 10u) << "20 triangles are drawn";
    EXPECT_EQ(m.Batch(0)->indices.format, D3DFMT_INDEX16);
    m.SetQuadCount(0, std::int64_t(1) << 40, block.FirstSet(), block);
    EXPECT_EQ(m.quadCounts[0], 65536u);
    m.SetQuadCount(7, 10, block.FirstSet(), block);  // no such batch: nothing
    EXPECT_EQ(m.quadCounts.size(), 1u);
}

TEST_F(ClassicDraw, TwentyThousandParticlesReachTheLastThroughWideIndices)
{
    system->params.particleSize.Assign(0);
    for (int i = 0; i < 19999; ++i) Place(16, 24);
    system->params.BuildQuads(system->particles, *system->mech, 0.0f, 0);
    ASSERT_EQ(system->mech->Batch(0)->indices.format, D3DFMT_INDEX32);
    // Only the last particle has a size: written directly after the zero-size ones.
    system->params.particleSize.Assign(32);
    Place(48, 24);
    const d3d9gl::Image image = DrawAlone();
    EXPECT_TRUE(Near(image.At(48, 24), 0xFFFF0000, 2, false)) << d3d9test::Hex(image.At(48, 24));
    EXPECT_TRUE(Near(image.At(16, 24), 0xFFFF0000, 2, false)) << "every quad has the size now";
}

TEST_F(ClassicDraw, GlowWithThePictureBelowSwitchesOnceAndLightsAroundTheParticles)
{
    Place(32, 24);
    system->params.particleSize.Assign(16);
    ClassicParticleParams& block = system->params;
    block.glowMode.Assign(2);
    block.glowColour.Assign(0x00FFFF);  // yellow
    MakeGlowBlur();
    ASSERT_TRUE(block.blur && block.blur->effect);
    block.BuildQuads(system->particles, *system->mech, 16.0f, 0);

    EXPECT_EQ(system->mech->LayerCount(), 1);
    const std::vector<DS_SafePtr<DS_ABObj>> objects{mech};
    EXPECT_EQ(RunFrame(light, objects), 0);
    EXPECT_EQ(light.switches, 1);
    const d3d9gl::Image image = ReadBack();
    // The particle itself, red, on top.
    EXPECT_TRUE(Near(image.At(32, 24), 0xFFFF0000, 2, false)) << d3d9test::Hex(image.At(32, 24));
    // Just outside it the glow lights the picture in yellow; far away the picture is untouched.
    const D3DCOLOR near = image.At(42, 24);
    EXPECT_GT((near >> 16) & 0xFF, (kPictureColour >> 16) & 0xFF) << d3d9test::Hex(near);
    EXPECT_GT((near >> 8) & 0xFF, (kPictureColour >> 8) & 0xFF) << d3d9test::Hex(near);
    EXPECT_TRUE(Near(image.At(2, 2), kPictureColour, 2, false)) << d3d9test::Hex(image.At(2, 2));

    // Without an effect nothing is drawn, but the announced switch is still made.
    block.effect = nullptr;
    light.switches = 0;
    EXPECT_EQ(RunFrame(light, objects), 0);
    EXPECT_EQ(light.switches, 1);
    block.effect = effect;

    // Drawn outside a composition it has no layer counter and switches nothing.
    light.switches = 0;
    mech->Draw(light);
    EXPECT_EQ(light.switches, 0);

    // Switched off, the object announces no layer.
    mech->SetEnabled(false);
    EXPECT_EQ(mech->LayerCount(), 0);
    mech->SetEnabled(true);
    // Without a picture below the glow is drawn over what is there and the switch is kept.
    light.switches = 0;
    block.glowMode.Assign(1);
    EXPECT_EQ(mech->LayerCount(), 0);
    EXPECT_EQ(RunFrame(light, objects), 0);
    EXPECT_EQ(light.switches, 0);
    const D3DCOLOR normal = ReadBack().At(42, 24);
    EXPECT_GT((normal >> 8) & 0xFF, (kPictureColour >> 8) & 0xFF) << d3d9test::Hex(normal);
}

TEST_F(ClassicDraw, AHugeStoredGlowPassCountBlursAsSixteenExtraPairsDo)
{
    // A damaged project's count of a billion pass pairs would stall every frame: the frame
    // comes at once and shows the glow of the sixteen extra pairs the count is held to.
    Place(32, 24);
    ClassicParticleParams& block = system->params;
    block.glowMode.Assign(1);
    block.glowColour.Assign(0x00FFFF);
    MakeGlowBlur();
    ASSERT_TRUE(block.blur && block.blur->effect);
    block.BuildQuads(system->particles, *system->mech, 8.0f, 0);
    auto frameWithPairs = [&](int pairs) {
        block.glowPasses.Assign(pairs);
        EXPECT_EQ(RunFrame(light, {mech}), 0);
        return ReadBack();
    };
    const d3d9gl::Image capped = frameWithPairs(16);
    const d3d9gl::Image huge = frameWithPairs(1 << 30);
    int differing = 0;
    for (std::size_t i = 0; i < capped.pixels.size(); ++i) differing += capped.pixels[i] != huge.pixels[i];
    EXPECT_EQ(differing, 0);
    EXPECT_GT((huge.At(40, 24) >> 8) & 0xFF, (kPictureColour >> 8) & 0xFF) << "the glow is there";
}

// Red pixels of the frame inside and outside the rectangle [x0, x1) x [y0, y1).
std::pair<int, int> RedInsideAndOutside(const d3d9gl::Image& image, int x0, int y0, int x1, int y1)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            if (((image.At(x, y) >> 16) & 0xFF) < 0x80) continue;
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            (in ? inside : outside) += 1;
        }
    return {inside, outside};
}

TEST_F(ClassicDraw, AFountainAndASplashDrawInsideTheirRegions)
{
    // A fountain at (16, 40) rising 4 px a second for two seconds: its particles stay in a
    // column over the left half, 8 px quads about x 16, y 32..40.
    ZQI_FontainPtclSys fountain;
    fountain.emitter.point.Assign(D3DXVECTOR3(16, 40, 0));
    fountain.counter.rate.Set(100, nullptr);
    fountain.particleSpeed.Set(1, nullptr);
    fountain.distance.Set(8, nullptr);
    fountain.direction.Set(90, nullptr);
    const auto [fountainIn, fountainOut] = RedInsideAndOutside(PlayAlone(fountain, 6), 8, 26, 25, 45);
    EXPECT_GT(fountainIn, 20);
    EXPECT_EQ(fountainOut, 0);

    // A splash over a rectangle in the right half, its particles standing where they are born.
    ZQI_SplashPtclSys splash;
    splash.rectangle.quad.SetFromCentre(12, 12, D3DXVECTOR3(48, 24, 0));
    splash.count.Set(40, nullptr);
    splash.lifetime.Set(500, nullptr);
    const auto [splashIn, splashOut] = RedInsideAndOutside(PlayAlone(splash, 3), 38, 14, 59, 35);
    EXPECT_GT(splashIn, 40);
    EXPECT_EQ(splashOut, 0);
}

}  // namespace
