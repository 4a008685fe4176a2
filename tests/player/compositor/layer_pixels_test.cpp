// Whole frames of a slide composed by the real slide and compositor, judged by the pixels
// they show and the layer count the compositor receives. Stand-ins paint: a sprite fills a
// rectangle with one colour; an effect draws its input over the canvas (a lens over the
// sprite's rectangle only) with the colour channels turned (red takes green, green blue, blue
// red), so a pixel's colour tells how many effects it went through and whose input each
// read. Every render target of the chain starts a frame holding a colour nobody paints, as an
// earlier frame would have left it.
#include <gtest/gtest.h>

#include "player/compositor/compositor_fixture.h"
#include "player/render/vertex_formats.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/slide_container.h"

namespace {

using namespace compositortest;

const char kPaintEffect[] = R"(
float4 Colour = float4(1, 1, 1, 1);
texture Input;
sampler Below = sampler_state { Texture = <Input>; MinFilter = Point; MagFilter = Point; AddressU = Clamp; AddressV = Clamp; };
float4 Fill() : COLOR { return Colour; }
float4 Turn(float2 uv : TEXCOORD0) : COLOR { float4 c = tex2D(Below, uv); return float4(c.g, c.b, c.r, c.a); }
technique Fill { pass P0 { PixelShader = compile ps_2_0 Fill(); } }
technique Turn { pass P0 { PixelShader = compile ps_2_0 Turn(); } }
)";

constexpr D3DCOLOR kPicture = 0xFF3060C0;
constexpr D3DCOLOR kSprite = 0xFFFF8000;
constexpr D3DCOLOR kLeftOver = 0xFFFFFF00;  // what an earlier frame left in the chain

// The colour with its channels turned n times.
constexpr D3DCOLOR Turned(D3DCOLOR c, int n)
{
    for (; n > 0; --n) c = (c & 0xFF000000) | (c & 0xFFFF) << 8 | (c >> 16 & 0xFF);
    return c;
}

enum class Kind { Sprite, Effect, Lens, Reader };

// A sprite (no layer), a blend-1 effect (switches to a fresh layer itself and redraws the
// picture so far from its input), a lens (the same over the sprite's rectangle alone, leaving
// the rest of its fresh layer as it was) or a blend-2 effect (the compositor switches for it; it
// reads the one object below, drawn alone, and draws over the picture under that object).
class PaintingObject : public DS_ABObj {
public:
    PaintingObject(Kind kind, ID3DXEffect* effect)
        : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()), kind_(kind), effect_(effect)
    {
        if (kind_ != Kind::Sprite && kind_ != Kind::Lens) return;
        // The sprite covers x 16..48, y 12..36.
        sprite_.CreateVertexBuffer();
        auto* v = sprite_.vertices.Lock<PositionUVVertex>(4);
        if (!v) return;
        v[0] = {16, 36, 0, 0, 1};
        v[1] = {16, 12, 0, 0, 0};
        v[2] = {48, 36, 0, 1, 1};
        v[3] = {48, 12, 0, 1, 0};
        sprite_.vertices.Unlock();
    }

    void Update(float) override {}
    int LayerCount() override { return enabled && kind_ != Kind::Sprite ? 1 : 0; }
    bool UsesObjectBelow() override { return kind_ == Kind::Reader; }
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override
    {
        if (kind_ == Kind::Effect || kind_ == Kind::Lens) renderer.SwitchLayer(layersLeft, true);
        Draw(renderer);
    }
    void Draw(DS_ABRender& renderer) override
    {
        DS_2D_Light& light = Compositor(renderer);
        IDirect3DDevice9* d = GetRenderDevice();
        d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        ID3DXEffect* e = effect_;
        if (kind_ == Kind::Sprite) {
            const float c[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
            e->SetFloatArray("Colour", c, 4);
            e->SetTechnique("Fill");
            light.DrawQuadWithEffect(sprite_, &e);
        } else {
            e->SetTexture("Input", light.GetBackgroundInput());
            e->SetTechnique("Turn");
            if (kind_ == Kind::Lens)
                light.DrawQuadWithEffect(sprite_, &e);
            else
                light.DrawQuadWithEffect(light.GetBackgroundQuad(), &e);
        }
        d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    }

private:
    Kind kind_;
    ID3DXEffect* effect_;
    LightBackgroundQuad sprite_;
};

// Notes the layer count each Composite receives. A light that keeps a layer ends the
// composition in its borders with the finished picture, as the light layers do.
class ReceivingLight : public DS_2D_Light {
public:
    explicit ReceivingLight(bool keeps) : keeps_(keeps) {}
    bool NeedsClear() override { return keeps_; }
    void Composite(const std::vector<DS_SafePtr<DS_ABObj>>& objects, int& layersLeft) override
    {
        received.push_back(layersLeft);
        DS_2D_Light::Composite(objects, layersLeft);
    }
    void DrawBorders(int arg) override
    {
        if (keeps_) DrawCanvasPicture(EndDraw(false));
        DS_2D_Light::DrawBorders(arg);
    }
    std::vector<int> received;

private:
    bool keeps_;
};

struct Entry {
    Kind kind;
    bool enabled = true;
};

class LayerPixels : public CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        ASSERT_EQ(D3DXCreateEffect(device.Get(), kPaintEffect, UINT(sizeof kPaintEffect - 1), nullptr, nullptr, 0,
                                   nullptr, effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
    }

    // A slide whose root layer is light, holding the entries (the first on top).
    void MakeSlide(DS_SlideContainer& slide, ReceivingLight* light, const std::vector<Entry>& entries)
    {
        slide.compositor = std::make_unique<CompositorRootLayer>(std::unique_ptr<DS_2D_Light>(light));
        Prepare(*light);
        for (const Entry& e : entries) {
            slide.visualObjects.emplace_back(new PaintingObject(e.kind, effect.Get()));
            slide.visualObjects.back()->enabled = e.enabled;
        }
    }

    // Fills the chain's three textures with what an earlier frame could have left there.
    void LeaveOldPixels(DS_2D_Light& light)
    {
        ComPtr<IDirect3DSurface9> backBuffer;
        device->GetRenderTarget(0, backBuffer.ReleaseAndGetAddressOf());
        for (IDirect3DTexture9* t : {light.chain.Slot(0), light.chain.Slot(1), light.chain.Spare()}) {
            SetTextureAsRenderTarget(device.Get(), t);
            ClearTargetColour(device.Get(), kLeftOver);
        }
        device->SetRenderTarget(0, backBuffer.Get());
    }

    // One frame as the show renders it: the slide's layers, then the root layer's borders.
    d3d9gl::Image Frame(DS_SlideContainer& slide)
    {
        device->BeginScene();
        slide.RenderLayers(slide.visualObjects, 0);
        slide.RootLayer()->DrawBorders(0);
        device->EndScene();
        return ReadBack();
    }

    ComPtr<ID3DXEffect> effect;
};

TEST_F(LayerPixels, EachStackShowsItsEffectsOverWhatLayBelowThemAndReceivesTheLayersItAnnounces)
{
    const Entry sprite{Kind::Sprite}, effect1{Kind::Effect}, lens{Kind::Lens}, reader{Kind::Reader};
    struct Case {
        const char* what;
        bool keeps;
        std::vector<Entry> stack;  // first entry on top
        int received;
        D3DCOLOR onSprite, elsewhere;
    };
    const Case cases[] = {
        {"no object", false, {}, 0, kPicture, kPicture},
        {"a sprite straight into the back buffer", false, {sprite}, 0, kSprite, kPicture},
        {"an effect turns the picture", false, {effect1}, 1, Turned(kPicture, 1), Turned(kPicture, 1)},
        {"the lower effect's layer is the upper one's input", false, {effect1, effect1}, 2, Turned(kPicture, 2),
         Turned(kPicture, 2)},
        {"a sprite over an effect", false, {sprite, effect1}, 1, kSprite, Turned(kPicture, 1)},
        {"an effect over a sprite", false, {effect1, sprite}, 1, Turned(kSprite, 1), Turned(kPicture, 1)},
        // The last switch clears the back buffer to transparent white, the others clear to
        // transparent black: what a lens leaves out stays so.
        {"a lens alone", false, {lens}, 1, Turned(kPicture, 1), 0x00FFFFFF},
        {"an effect over a lens", false, {effect1, lens}, 2, Turned(kPicture, 2), 0},
        {"a reader reads the sprite alone and draws over the picture", false, {reader, sprite}, 1,
         Turned(kSprite, 1), kPicture},
        {"a reader over a reader: the lower one's fresh layer holds its output alone", false,
         {reader, reader, sprite}, 2, Turned(kSprite, 2), kPicture},
        {"an effect over a reader: the reader draws into the picture it keeps", false, {effect1, reader, sprite}, 2,
         Turned(kSprite, 2), Turned(kPicture, 1)},
        {"a reader over an effect: the effect owns its one layer, none is set apart", false, {reader, effect1}, 2,
         Turned(kPicture, 2), Turned(kPicture, 2)},
        {"a switched-off reader leaves the sprite in the picture", false, {{Kind::Reader, false}, sprite}, 0, kSprite,
         kPicture},
        {"a light that keeps a layer, alone", true, {}, 1, kPicture, kPicture},
        {"a light that keeps a layer, under a sprite", true, {sprite}, 1, kSprite, kPicture},
        {"a light that keeps a layer, under an effect", true, {effect1}, 2, Turned(kPicture, 1),
         Turned(kPicture, 1)},
        {"a light that keeps a layer, under a reader over a sprite", true, {reader, sprite}, 2, Turned(kSprite, 1),
         kPicture},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DS_SlideContainer slide;
        auto* light = new ReceivingLight(c.keeps);
        MakeSlide(slide, light, c.stack);
        // The second frame starts from what the first left in the chain.
        LeaveOldPixels(*light);
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE(frame);
            const d3d9gl::Image image = Frame(slide);
            EXPECT_TRUE(d3d9test::Near(image.At(32, 24), c.onSprite, 2, false)) << d3d9test::Hex(image.At(32, 24));
            for (auto [x, y] : {std::pair{6, 6}, std::pair{58, 42}, std::pair{32, 42}})
                EXPECT_TRUE(d3d9test::Near(image.At(x, y), c.elsewhere, 2, false))
                    << x << ", " << y << ": " << d3d9test::Hex(image.At(x, y));
            EXPECT_EQ(light->LayersOwed(), 0);
        }
        EXPECT_EQ(light->received, std::vector<int>(2, c.received));
    }
}

// At a slide change the entering slide composes in the textures the leaving one drew its
// last frame in: it keeps them as they are and shows the same frame as in new ones.
TEST_F(LayerPixels, ASlideThatTakesTheTargetsOfTheSlideBeforeShowsItsOwnFrameInThem)
{
    const Entry sprite{Kind::Sprite}, effect1{Kind::Effect}, reader{Kind::Reader};
    DS_SlideContainer leaving, entering;
    auto* before = new ReceivingLight(false);
    auto* after = new ReceivingLight(false);
    MakeSlide(leaving, before, {reader, sprite});
    MakeSlide(entering, after, {effect1, sprite});
    (void)Frame(entering);
    const d3d9gl::Image own = Frame(entering);
    (void)Frame(leaving);
    LeaveOldPixels(*before);
    const IDirect3DTexture9* held[3] = {before->chain.Slot(0), before->chain.Slot(1), before->chain.Spare()};

    entering.RootLayer()->TakeRenderTargets(*leaving.RootLayer());
    EXPECT_EQ(before->chain.Current(), nullptr);
    EXPECT_EQ(before->chain.Spare(), nullptr);
    entering.RootLayer()->SetDefaultRenderStates();
    EXPECT_EQ(after->chain.Slot(0), held[0]);
    EXPECT_EQ(after->chain.Slot(1), held[1]);
    EXPECT_EQ(after->chain.Spare(), held[2]);
    const d3d9gl::Image taken = Frame(entering);
    for (auto [x, y] : {std::pair{32, 24}, std::pair{6, 6}, std::pair{58, 42}, std::pair{32, 42}})
        EXPECT_EQ(taken.At(x, y), own.At(x, y)) << x << ", " << y;
    EXPECT_TRUE(d3d9test::Near(taken.At(32, 24), Turned(kSprite, 1), 2, false)) << d3d9test::Hex(taken.At(32, 24));
}

}  // namespace
