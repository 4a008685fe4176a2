// Generators on the headless 64 x 48 compositor: the blend modes' techniques, textures and
// layers, each composite over a known picture worked out by hand, the single picture's flips,
// batches that grow and never shrink and reach past 16 384 quads, and the falling stars'
// passes, layers and pixels.
#include <gtest/gtest.h>

#include "sprites/generators/generator_draw_fixture.h"

namespace {

using namespace genfix;

TEST_F(GeneratorDraw, BlendModesChooseTechniqueTexturesAndLayers)
{
    struct Case {
        int mode;
        const char* technique;
        const char* texture1;
        const char* texture2;
        int layers;
    };
    // Modes 1 and 2 read the picture below, so they announce one layer. Modes 0 and 3, and unknown
    // values such as 4 and -1, use the mask alone.
    const Case cases[] = {
        {0, "CommonTex", "mask", "unset", 0},
        {1, "Blend_ScreenTex", "below", "mask", 1},
        {2, "Blend_ColorDodgeTex", "below", "mask", 1},
        {3, "Blend_SumTex", "mask", "unset", 0},
        {4, "CommonTex", "mask", "unset", 0},
        {-1, "CommonTex", "mask", "unset", 0},
    };
    DS_2D_Light light;
    Prepare(light);
    // The light's background pointer is replaced in place: the texture it held is released, and
    // the test picture gets a reference of its own for the slot.
    IDirect3DTexture9*& below = light.GetBackgroundInput();
    if (below) below->Release();
    below = picture.Get();
    below->AddRef();
    names[picture.Get()] = "below";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // A fresh recorder per case under the module effect's link.
        ComPtr<RecordingEffect> recorder = InstallRecorder(kEffect);
        auto g = Generator(c.mode, true);
        auto object = genfix::Build(*g);
        object->Generator().particles.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
        object->Update(0.0f);
        auto& built = static_cast<TestGenerator&>(object->Generator());
        ASSERT_NE(built.maskTarget, nullptr);
        // The mask target's current texture is named so the recorder can say which slot received
        // it.
        names[built.maskTarget->Current()] = "mask";
        EXPECT_EQ(object->LayerCount(), c.layers);
        // Disabled, the object announces no layer. Draw is still called here, and the recorder
        // still sees both passes.
        object->enabled = false;
        EXPECT_EQ(object->LayerCount(), 0) << "nothing while disabled";
        object->Draw(light);
        EXPECT_EQ(recorder->technique, c.technique);
        EXPECT_EQ(recorder->TextureName("Texture1"), c.texture1);
        EXPECT_EQ(recorder->TextureName("Texture2"), c.texture2);
        EXPECT_EQ(recorder->order.front(), "technique BlendMask") << "the particles go into the mask first";
        EXPECT_EQ(recorder->passesDrawn, 2);
    }
}

TEST_F(GeneratorDraw, WithoutAnEffectOrAMaskNoLayerIsAnnounced)
{
    auto plain = Generator(1, false);
    EXPECT_EQ(genfix::Build(*plain)->LayerCount(), 0) << "no effect";
    InstallRecorder(kEffect);
    auto unmasked = Generator(2, true);
    unmasked->withMask = false;
    EXPECT_EQ(genfix::Build(*unmasked)->LayerCount(), 0) << "no mask target";
}

TEST_F(GeneratorDraw, EachCompositeOverAKnownPicture)
{
    // Picture (0x30, 0x60, 0xC0); an opaque grey 0x80 particle, or half translucent.
    struct Case {
        int mode;
        std::uint32_t translucency;
        Rgb centre;
    };
    // The picture is (48, 96, 192) and grey 0x80 is 0.502. Half translucent in mode 0 gives 0.5 x
    // 128 + 0.5 x 48 = 88, then 112 for 96 and 160 for 192. Mode -3 draws like mode 0.
    const Case cases[] = {
        {0, 0, {128, 128, 128}},
        {0, 50, {88, 112, 160}},    // 0.25 + below x 0.502
        {1, 0, {152, 176, 224}},    // 1 - (1 - below)(1 - 0.502)
        {2, 0, {96, 193, 255}},     // below / (1 - 0.502)
        {3, 0, {176, 224, 255}},    // below + 0.502
        {-3, 0, {128, 128, 128}},
    };
    InstallModuleEffect(kEffect, "generator.fx");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", translucency " << c.translucency);
        DS_2D_Light light;
        Prepare(light);
        auto g = Generator(c.mode, true);
        g->firstColour.colour.Set(0x808080u, nullptr);
        g->firstColour.translucency.Set(c.translucency, nullptr);
        auto object = genfix::Build(*g);
        object->Generator().particles.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
        const d3d9gl::Image image = Show(light, {Share(std::move(object))});
        ExpectNear(image.At(32, 24), c.centre);
        // The 24-pixel quad centred at (32, 24) spans 20 to 44 and 12 to 36, so (3, 3) and (60,
        // 44) keep the picture.
        ExpectNear(image.At(3, 3), {0x30, 0x60, 0xC0});
        ExpectNear(image.At(60, 44), {0x30, 0x60, 0xC0});
    }
}

TEST_F(GeneratorDraw, GeneratorsShareOneMaskAndEachCompositeShowsOnlyItsOwnParticles)
{
    InstallModuleEffect(kEffect, "generator.fx");
    DS_2D_Light light;
    Prepare(light);
    // Half translucent grey: a particle laid over the picture twice would come out darker.
    auto made = [](auto g, float x) {
        g->firstColour.colour.Set(0x808080u, nullptr);
        g->firstColour.translucency.Set(50u, nullptr);
        auto object = genfix::Build(*g);
        object->Generator().particles.emplace_back(D3DXVECTOR3(x, 24.0f, 0.0f));
        return object;
    };
    auto left = made(Generator(0, true), 16.0f);
    auto right = made(Generator(0, true), 48.0f);
    // Both generators get the same mask target, yet each composite must bring out only its own
    // particle.
    EXPECT_EQ(static_cast<TestGenerator&>(left->Generator()).maskTarget,
              static_cast<TestGenerator&>(right->Generator()).maskTarget)
        << "one mask for both";
    const d3d9gl::Image image = Show(light, {Share(std::move(left)), Share(std::move(right))});
    ExpectNear(image.At(16, 24), {88, 112, 160});
    ExpectNear(image.At(48, 24), {88, 112, 160});
    // The quads span 4 to 28 and 36 to 60, so x = 32 lies between them and keeps the picture.
    ExpectNear(image.At(32, 24), {0x30, 0x60, 0xC0});
}

TEST_F(GeneratorDraw, WithoutAnEffectParticlesDrawAsPlainQuadsAndABatchReachesPast16384Quads)
{
    DS_2D_Light light;
    Prepare(light);
    auto g = Generator(1, false);
    // 0x0000FF is a COLORREF, so the particle is red. Without an effect the screen blend mode has
    // no say and the quad lands opaque.
    g->firstColour.colour.Set(0x0000FFu, nullptr);
    auto object = genfix::Build(*g);
    GeneratorParticleList& particles = object->Generator().particles;
    // 16 384 quads off screen fill the batch up to that count. The visible particle is the 16
    // 385th, so its red shows only if the batch reaches past that count.
    for (int i = 0; i < 16384; ++i) particles.emplace_back(D3DXVECTOR3(-500.0f, -500.0f, 0.0f));
    particles.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    const d3d9gl::Image image = Show(light, {Share(std::move(object))});
    ExpectNear(image.At(32, 24), {255, 0, 0});
    ExpectNear(image.At(3, 3), {0x30, 0x60, 0xC0});
}

TEST_F(GeneratorDraw, BatchesGrowButNeverShrink)
{
    auto g = Generator(0, false);
    auto object = genfix::Build(*g);
    object->SetQuadCount(0, 10);
    IDirect3DVertexBuffer9* buffer = object->Batch(0).vertices.buffer.Get();
    ASSERT_NE(buffer, nullptr);
    // Shrinking to 2 keeps the buffer, so going back to 10 finds the same one.
    object->SetQuadCount(0, 2);
    EXPECT_EQ(object->QuadCount(0), 2u);
    object->SetQuadCount(0, 10);
    EXPECT_EQ(object->Batch(0).vertices.buffer.Get(), buffer) << "the buffer was kept";
    // Four vertices a quad: 10 quads hold 40, and 11 grows the count to 44.
    EXPECT_EQ(object->Batch(0).vertices.count, 40u);
    object->SetQuadCount(0, 11);
    EXPECT_EQ(object->Batch(0).vertices.count, 44u);
}

TEST_F(GeneratorDraw, TheSinglePictureFlips)
{
    struct Case {
        int horizontal, vertical;
        float u[4], v[4];
    };
    const Case cases[] = {
        {0, 0, {0, 0, 1, 1}, {1, 0, 1, 0}},
        {1, 0, {1, 1, 0, 0}, {1, 0, 1, 0}},
        {0, 1, {0, 0, 1, 1}, {0, 1, 0, 1}},
        {1, 1, {1, 1, 0, 0}, {0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical);
        TestSingleRect g;
        // Corner i sits at (i, 10i, 1), so a vertex's x names the corner it came from.
        for (int i = 0; i < 4; ++i) g.quad.corners[i].value = D3DXVECTOR3(float(i), float(10 * i), 1.0f);
        g.horizontalFlip.Set(c.horizontal, nullptr);
        g.verticalFlip.Set(c.vertical, nullptr);
        g.firstColour.colour.Set(0x0000FFu, nullptr);
        g.firstColour.translucency.Set(100u, nullptr);
        auto object = genfix::Build(g);
        ASSERT_TRUE(object->LockBatch(0));
        const DX_V::PCT* v = object->Batch(0).vertices.Locked<DX_V::PCT>(4);
        ASSERT_NE(v, nullptr);
        // The vertices take corners 1, 0, 3, 2. A horizontal flip swaps u and a vertical flip
        // swaps v.
        const float corner[4] = {1, 0, 3, 2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].x, corner[i]);
            EXPECT_EQ(v[i].u, c.u[i]) << i;
            EXPECT_EQ(v[i].v, c.v[i]) << i;
            EXPECT_EQ(v[i].colour, 0x00FF0000u) << "red, fully translucent";
        }
        object->UnlockBatch(0);
    }
}

// Logs the batch draws and screen quads of the falling stars, with the textures and target
// that were current.
class StarsLight : public DS_2D_Light {
public:
    // Keeps references only, so the recorder, the names and the log must outlive the light.
    StarsLight(RecordingEffect& effect, std::map<IUnknown*, std::string>& names, std::vector<std::string>& log)
        : effect_(effect), names_(names), log_(log)
    {
    }
    // Logs the technique, the picture bound to Texture1 and the render target a batch draws into,
    // then draws as the base light does.
    void DrawIndexedQuads(IndexedMesh& mesh, ID3DXEffect** e, int first, int count) override
    {
        log_.push_back(effect_.technique + " " + effect_.TextureName("Texture1") + " into " + Target());
        DS_2D_Light::DrawIndexedQuads(mesh, e, first, count);
    }
    // Logs the composite's technique with its three texture slots before the screen quad draws.
    void DrawQuadWithEffect(SimpleMesh& quad, ID3DXEffect** e) override
    {
        log_.push_back(effect_.technique + " " + effect_.TextureName("Texture1") + " " + effect_.TextureName("Texture2") +
                       " " + effect_.TextureName("Texture3"));
        DS_2D_Light::DrawQuadWithEffect(quad, e);
    }

private:
    // Finds the named texture whose top-level surface is the current render target, or "?" when
    // none matches.
    std::string Target()
    {
        ComPtr<IDirect3DSurface9> target;
        GetRenderDevice()->GetRenderTarget(0, target.ReleaseAndGetAddressOf());
        for (const auto& [texture, name] : names_) {
            auto* t = dynamic_cast<IDirect3DTexture9*>(texture);
            ComPtr<IDirect3DSurface9> level;
            if (t && t->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()) == D3D_OK && level.Get() == target.Get())
                return name;
        }
        return "?";
    }

    RecordingEffect& effect_;
    std::map<IUnknown*, std::string>& names_;
    std::vector<std::string>& log_;
};

class FallingStarsDraw : public GeneratorDraw {
protected:
    std::unique_ptr<DS_FallingStars> Stars()
    {
        // Four white pictures in the order star, trail, star glow, trail glow, named so the log
        // reads by kind.
        auto stars = std::make_unique<DS_FallingStars>();
        const char* kinds[4] = {"star", "trail", "star glow", "trail glow"};
        const D3DCOLOR colours[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
        for (int i = 0; i < 4; ++i) {
            const std::u16string path = u"set" + std::u16string(1, char16_t(u'0' + i)) + u".png";
            stars->images.push_back(Picture(path.c_str(), SolidTexture(8, 8, colours[i]), kinds[i]));
        }
        stars->effectLink = kEffect;
        stars->starSize.Set(16u, nullptr);
        stars->particleSize.Set(50u, nullptr);
        stars->emission.Set(1, nullptr);
        return stars;
    }
};

TEST_F(FallingStarsDraw, FourBatchesIntoTwoLayersThenTheFinalTechnique)
{
    ComPtr<RecordingEffect> recorder = InstallRecorder(kEffect);
    std::vector<std::string> log;
    StarsLight light(*recorder.Get(), names, log);
    Prepare(light);
    auto stars = Stars();
    auto object = genfix::Build(*stars);
    auto& built = static_cast<DS_FallingStars&>(object->Generator());
    ASSERT_NE(built.maskTarget, nullptr);
    // The two slots of the mask target are named for the layers they hold.
    names[built.maskTarget->Slot(0)] = "first layer";
    names[built.maskTarget->Slot(1)] = "glow layer";
    IDirect3DTexture9*& below = light.GetBackgroundInput();
    if (below) below->Release();
    below = picture.Get();
    below->AddRef();
    EXPECT_EQ(object->LayerCount(), 1);
    built.sources.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    built.particles.emplace_back(D3DXVECTOR3(20.0f, 24.0f, 0.0f));
    // BuildQuads fills the quads from the source and the particle without an update.
    built.BuildQuads(*object);
    object->Draw(light);
    // Star and trail draw into the first layer, then trail glow before star glow into the glow
    // layer. The final Main technique reads the picture below and both layers.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "BlendMask_Max star into first layer",
                       "BlendMask_Max trail into first layer",
                       "BlendMask_Max trail glow into glow layer",
                       "BlendMask_Max star glow into glow layer",
                       "Main picture glow layer first layer",
                   }));
}

TEST_F(FallingStarsDraw, APassWithoutItsPictureIsLeftOutAndWithoutAnEffectNothingDraws)
{
    ComPtr<RecordingEffect> recorder = InstallRecorder(kEffect);
    std::vector<std::string> log;
    StarsLight light(*recorder.Get(), names, log);
    Prepare(light);
    auto stars = Stars();
    // Dropping the two glow pictures leaves out their passes; star, trail and the final technique
    // remain.
    stars->images.resize(2);
    auto object = genfix::Build(*stars);
    auto& built = static_cast<DS_FallingStars&>(object->Generator());
    built.sources.emplace_back(D3DXVECTOR3(32.0f, 24.0f, 0.0f));
    built.particles.emplace_back(D3DXVECTOR3(20.0f, 24.0f, 0.0f));
    built.BuildQuads(*object);
    object->Draw(light);
    EXPECT_EQ(log.size(), 3u) << "stars, trails and the final technique";

    log.clear();
    auto plain = Stars();
    // A link with no installed effect: no layer is announced and nothing is drawn.
    plain->effectLink = DS_HLSLEffectFile(u"vantorix.dll", 4321);
    auto without = genfix::Build(*plain);
    EXPECT_EQ(without->LayerCount(), 0) << "no layer announced without an effect";
    without->Draw(light);
    EXPECT_TRUE(log.empty());
}

TEST_F(FallingStarsDraw, StarsShowOverASpriteDrawnBelowThem)
{
    InstallModuleEffect(kEffect, "generator.fx");
    DS_2D_Light light;
    Prepare(light);
    auto stars = Stars();
    // The star is red (COLORREF 0x0000FF) and the second colour is black. The helper draws a green
    // sprite below and checks for red at (40, 24), where the star is.
    stars->firstColour.colour.Set(0x0000FFu, nullptr);
    stars->secondColour.colour.Set(0x000000u, nullptr);
    auto object = genfix::Build(*stars);
    auto& built = static_cast<DS_FallingStars&>(object->Generator());
    GeneratorParticle star(D3DXVECTOR3(40.0f, 24.0f, 0.0f));
    built.sources.push_back(star);
    built.BuildQuads(*object);
    ExpectRedOverGreenSprite(light, std::move(object));
}

}  // namespace
