// The effect-drawn sprite objects with test controls: the glowing object's passes as a
// recording effect sees them, its layer announcement, and the FX object drawing through a
// fixture effect only when the control lets it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/win32/crt_rand.h"
#include "player/compositor/compositor_fixture.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "sprites/fx_controls.h"
#include "sprites/fx_objects.h"
#include "sprites/sprite_particle.h"

namespace {

using compositortest::CompositorTest;
using d3d9test::Near;

// Logs techniques, textures, the blend colour and where each draw goes; draws one pass.
class RecordingEffect : public ComObject<ID3DXEffect> {
public:
    // Both callbacks run when a call is logged, not when the effect is made, so each log line
    // shows the texture's label and the bound target as they are at that moment.
    explicit RecordingEffect(std::function<std::string(IUnknown*)> name, std::function<std::string()> target)
        : name_(std::move(name)), target_(std::move(target))
    {
    }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_FAIL; }
    // The handle handed back is the name pointer itself, so SetVector and SetTexture can turn the
    // handle straight back into the parameter's name for the log and the vectors map.
    D3DXHANDLE GetParameterByName(D3DXHANDLE, LPCSTR name) override { return name; }
    // As with parameters, the technique handle is its name, which SetTechnique writes into the
    // log.
    D3DXHANDLE GetTechniqueByName(LPCSTR name) override { return name; }
    D3DXHANDLE GetTechnique(UINT) override { return nullptr; }
    D3DXHANDLE GetCurrentTechnique() override { return nullptr; }
    HRESULT SetTechnique(D3DXHANDLE t) override { return Log(std::string("technique ") + t); }
    HRESULT ValidateTechnique(D3DXHANDLE) override { return D3D_OK; }
    HRESULT SetFloat(D3DXHANDLE, FLOAT) override { return D3D_OK; }
    HRESULT GetFloat(D3DXHANDLE, FLOAT*) override { return D3D_OK; }
    HRESULT SetFloatArray(D3DXHANDLE, const FLOAT*, UINT) override { return D3D_OK; }
    HRESULT GetFloatArray(D3DXHANDLE, FLOAT*, UINT) override { return D3D_OK; }
    // The map keeps only the last vector set for each parameter, while the log gets one line per
    // call; the test reads the value from the map and the order from the log.
    HRESULT SetVector(D3DXHANDLE p, const D3DXVECTOR4* v) override
    {
        vectors[p] = *v;
        return Log(std::string(p));
    }
    HRESULT SetInt(D3DXHANDLE, INT) override { return D3D_OK; }
    HRESULT SetBool(D3DXHANDLE, BOOL) override { return D3D_OK; }
    HRESULT SetMatrix(D3DXHANDLE, const D3DXMATRIX*) override { return D3D_OK; }
    // The texture is logged as "parameter=label", with the label chosen by the name callback the
    // test supplies.
    HRESULT SetTexture(D3DXHANDLE p, IDirect3DBaseTexture9* t) override { return Log(std::string(p) + "=" + name_(t)); }
    HRESULT GetTexture(D3DXHANDLE, IDirect3DBaseTexture9**) override { return E_FAIL; }
    // Reporting a single pass means each Begin stands for exactly one draw, and its log line
    // records where that draw lands.
    HRESULT Begin(UINT* passes, DWORD) override
    {
        *passes = 1;
        return Log("draw into " + target_());
    }
    // These pass and device calls succeed without logging, so the code under test can run its pass
    // loop while only technique, texture, vector and draw lines reach the log.
    HRESULT BeginPass(UINT) override { return D3D_OK; }
    HRESULT CommitChanges() override { return D3D_OK; }
    HRESULT EndPass() override { return D3D_OK; }
    HRESULT End() override { return D3D_OK; }
    HRESULT OnLostDevice() override { return D3D_OK; }
    HRESULT OnResetDevice() override { return D3D_OK; }

    // Calls in the order they arrived, compared whole against the expected sequence.
    std::vector<std::string> log;
    std::map<std::string, D3DXVECTOR4> vectors;

private:
    // Every logged call reports success, so the code under test never takes an error path because
    // of this effect.
    HRESULT Log(std::string line)
    {
        log.push_back(std::move(line));
        return D3D_OK;
    }
    std::function<std::string(IUnknown*)> name_;
    std::function<std::string()> target_;
};

// Clone returns a TestGlow copy, and the tests cast the render object's Description() to TestGlow.
class TestGlow : public DS_GlowEffectCtrl {
public:
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<TestGlow>(*this); }
};

// One sprite of its size at the centre of the canvas, drawn when allowed.
class TestStatFX : public DS_StatBaseFXCtrl {
public:
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<TestStatFX>(*this); }
    // The sprite sits at the centre control's value with half-sizes of half the size control: size
    // 16 gives half-width 8, so the sprite spans x 24 to 40 around the sampled centre x 32.
    void InitSprite(SpriteParticle& s) override
    {
        s.position = centre.value;
        s.halfWidth = s.halfHeight = static_cast<float>(size.value) * 0.5f;
        s.colour = SpriteColour(1.0f);
    }
    // Counts each time the object asks and answers with allow; false lets the test see the object
    // decline to draw after consulting the control.
    bool SetShaderParams(DS_ABRender&, ParticleGeomArray&) override
    {
        ++asked;
        return allow;
    }
    // Set per case by the test to accept or refuse drawing.
    bool allow = true;
    // Reset per case; the test expects it to reach 1 only when an effect is present.
    int asked = 0;
};

class EffectSprites : public CompositorTest {
protected:
    // Registration happens once for the whole suite, before any test reads objects by name.
    static void SetUpTestSuite() { RegisterPlayerReaders(); }
    // The base setup runs first, then the thread's document manager is pointed at this test's
    // document before Prepare, and the random seed is fixed so sprite setup repeats from run to
    // run.
    void SetUp() override
    {
        CompositorTest::SetUp();
        SetThreadDocResManager(&document);
        Prepare(light);
        crt::srand(5);
    }
    // The thread's manager pointer is cleared before the base teardown, so nothing on the thread
    // keeps pointing at the member document.
    void TearDown() override
    {
        SetThreadDocResManager(nullptr);
        CompositorTest::TearDown();
    }

    // The compositor's textures by name, the back buffer, or a target of the object's own.
    std::string Target()
    {
        // A name other than "back buffer" comes straight from the compositor. Otherwise the
        // surface actually bound decides: the real back buffer keeps the name, and any other
        // surface is reported as "own target".
        const std::string name = TargetName(light);
        if (name != "back buffer") return name;
        // ReleaseAndGetAddressOf empties each ComPtr before the device fills it, so the references
        // the getters add are released when these go out of scope.
        ComPtr<IDirect3DSurface9> bound, back;
        device->GetRenderTarget(0, bound.ReleaseAndGetAddressOf());
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.ReleaseAndGetAddressOf());
        // Surfaces are compared by pointer identity, not by content.
        return bound.Get() == back.Get() ? name : "own target";
    }

    // Installed as the thread's manager in SetUp and removed in TearDown.
    DS_DocResManager document;
    // Prepared in SetUp; the tests also read its switch count and pass it to RunFrame and Draw.
    compositortest::CountingLight light;
};

TEST_F(EffectSprites, AGlowingObjectGlowsAloneThenCompositesThenDrawsItsSprites)
{
    // Both textures are registered in the fixture's names map so the log shows "glow" and "sprite"
    // instead of pointers.
    const auto glowTexture = SolidTexture(4, 4, 0xFFFFFFFF), spriteTexture = SolidTexture(4, 4, 0xFF00FF00);
    names[glowTexture.Get()] = "glow";
    names[spriteTexture.Get()] = "sprite";
    struct Case {
        int blend;
        const char* composite;
    };
    // Blend 0 is expected to select Blend_Normal for the composite and blend 1 Blend_Screen;
    // nothing else in the log changes between the two cases.
    for (const Case& c : {Case{0, "technique Blend_Normal"}, Case{1, "technique Blend_Screen"}}) {
        SCOPED_TRACE(c.blend);
        TestGlow glow;
        glow.blend.Assign(c.blend);
        glow.glowColour.Assign(0x00FF8000);  // blue 255, green 128, red 0
        // A stored 50 becomes a strength of 0.5, which the alpha check below multiplies by the
        // level of 0.5.
        glow.glowStrength.Set(50, nullptr);
        std::unique_ptr<DS_ABObj> object = glow.CreateRenderObject();
        // The effect, textures and level are set on the render object's description, not on the
        // glow declared above.
        auto& clone = static_cast<TestGlow&>(*object->Description());
        // Without its effect it announces no layer.
        EXPECT_EQ(object->LayerCount(), 0);
        // Attach adopts the reference from new, and Share gives the description a second one, so
        // the recorder is still alive to be read once the object has been handed to RunFrame.
        ComPtr<RecordingEffect> effect = ComPtr<RecordingEffect>::Attach(new RecordingEffect(
            [this](IUnknown* t) { return NameOf(t); }, [this] { return Target(); }));
        clone.effect = ComPtr<ID3DXEffect>::Share(effect.Get());
        clone.glowTexture = glowTexture;
        clone.spriteTexture = spriteTexture;
        // Sets the 0.5 level that the blend colour's alpha later reflects.
        clone.timing.Current()->level = 0.5f;
        // The same object that announced no layer now announces one, because the description now
        // holds an effect.
        EXPECT_EQ(object->LayerCount(), 1);
        object->Update(0.1f);
        // The count is zeroed here so that it covers only this frame.
        light.switches = 0;
        // Ownership passes to the safe pointer, so the test keeps only the recorder and the clone
        // reference, and does not use the clone again.
        RunFrame(light, {DS_SafePtr<DS_ABObj>(object.release())});
        EXPECT_EQ(light.switches, 1);
        const std::vector<std::string> expected = {
            "Texture1=glow", "technique Blend_Max", "draw into own target",
            // Its one layer is the frame's last: the picture so far comes in as A.
            c.composite, "BlendColor", "Texture1=A", "Texture2=?", "draw into back buffer",
            "technique Common", "Texture1=sprite", "draw into back buffer",
        };
        EXPECT_EQ(effect->log, expected);
        // The last vector set under "BlendColor". Tracing 0x00FF8000 through it, red comes from
        // the low byte as 0, green from 0x80 as 128/255 and blue from 0xFF as 1.
        const D3DXVECTOR4 colour = effect->vectors["BlendColor"];
        EXPECT_FLOAT_EQ(colour.x, 0.0f);
        EXPECT_NEAR(colour.y, 128.0f / 255.0f, 1e-6f);
        EXPECT_FLOAT_EQ(colour.z, 1.0f);
        EXPECT_FLOAT_EQ(colour.w, 0.25f);  // strength 0.5 x level 0.5
    }
}

// A fixture effect that paints its sprites opaque red.
const char kRedEffect[] = R"(
float4 Red() : COLOR { return float4(1, 0, 0, 1); }
technique Main { pass P0 { PixelShader = compile ps_2_0 Red(); } }
)";

TEST_F(EffectSprites, AnFXObjectDrawsThroughItsEffectWhenItsControlAllows)
{
    ComPtr<ID3DXEffect> red;
    // The length leaves out the string's terminating null. Creation is asserted so that the cases
    // below use a real compiled effect.
    ASSERT_EQ(D3DXCreateEffect(device.Get(), kRedEffect, UINT(sizeof kRedEffect - 1), nullptr, nullptr, 0, nullptr,
                               red.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    TestStatFX fx;
    fx.size.Assign(16);
    EXPECT_EQ(fx.centre.value.x, 32.0f);  // the canvas centre
    std::unique_ptr<DS_ABObj> object = fx.CreateRenderObject();
    auto& clone = static_cast<TestStatFX&>(*object->Description());
    // One update before the loop. All three cases then draw this same object, changing only its
    // description's effect and allow flag.
    object->Update(0.1f);
    struct Case {
        const char* what;
        bool effect;
        bool allow;
        D3DCOLOR centre;
    };
    // Grey is the cleared colour, so it stays at the centre unless the sprite is actually drawn
    // red.
    const Case cases[] = {
        {"no effect: nothing, the control not asked", false, true, 0xFF808080},
        {"the control declines", true, false, 0xFF808080},
        {"drawn", true, true, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty ComPtr stands for no effect at all.
        clone.effect = c.effect ? red : ComPtr<ID3DXEffect>();
        clone.allow = c.allow;
        clone.asked = 0;
        // Each case clears to grey first, so red left over from an earlier case cannot satisfy a
        // later one.
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
        object->Draw(light);
        device->EndScene();
        const d3d9gl::Image image = ReadBack();
        // Each channel is allowed a tolerance of 2, and the hex of the pixel is printed when it
        // fails.
        EXPECT_TRUE(Near(image.At(32, 24), c.centre, 2, false)) << d3d9test::Hex(image.At(32, 24));
        // x 20 is 12 pixels left of the centre, beyond the half-width of 8, so the pixel stays
        // grey in every case.
        EXPECT_TRUE(Near(image.At(20, 24), 0xFF808080, 2, false));  // outside the 16 x 16 sprite
        // Without an effect the control must not be asked at all; with one it is asked exactly
        // once per Draw, whether or not it allows.
        EXPECT_EQ(clone.asked, c.effect ? 1 : 0);
    }
}

}  // namespace

namespace {

// A fixture glow effect: the glow pass copies the glow texture, the composite tints the
// picture below by the glow's alpha x the blend colour's strength, the sprite pass blends
// the sprite texture over.
const char kGlowEffect[] = R"(
texture Texture1;
texture Texture2;
float4 BlendColor = float4(1, 1, 1, 1);
sampler First = sampler_state { Texture = <Texture1>; };
sampler Second = sampler_state { Texture = <Texture2>; };
float4 Copy(float2 uv : TEXCOORD0) : COLOR { return tex2D(First, uv); }
float4 Tint(float2 uv : TEXCOORD0) : COLOR
{
    float glow = tex2D(Second, uv).a * BlendColor.a;
    return float4(lerp(tex2D(First, uv).rgb, BlendColor.rgb, glow), 1);
}
technique Blend_Max { pass P0 { PixelShader = compile ps_2_0 Copy(); } }
technique Blend_Normal { pass P0 { PixelShader = compile ps_2_0 Tint(); } }
technique Blend_Screen { pass P0 { PixelShader = compile ps_2_0 Tint(); } }
technique Common
{
    pass P0
    {
        AlphaBlendEnable = TRUE;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
        PixelShader = compile ps_2_0 Copy();
    }
}
)";

// One 16 x 16 sprite at the centre of the canvas.
class CentredGlow : public DS_GlowEffectCtrl {
public:
    // Clone returns a CentredGlow copy, and the test casts the render object's Description() to
    // CentredGlow.
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<CentredGlow>(*this); }
    // The sprite is fixed at (32, 24) with half-sizes of 8, so it covers x 24 to 40 and y 16 to
    // 32.
    void InitSprite(SpriteParticle& s) override
    {
        s.position = {32.0f, 24.0f, 0.0f};
        s.halfWidth = s.halfHeight = 8.0f;
        s.colour = 0xFFFFFFFF;
    }
};

TEST_F(EffectSprites, TheGlowTintsThePictureBelowWhereItsSpritesAre)
{
    ComPtr<ID3DXEffect> effect;
    ASSERT_EQ(D3DXCreateEffect(device.Get(), kGlowEffect, UINT(sizeof kGlowEffect - 1), nullptr, nullptr, 0, nullptr,
                               effect.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    CentredGlow glow;
    glow.glowColour.Assign(0x000000FF);  // red
    std::unique_ptr<DS_ABObj> object = glow.CreateRenderObject();
    auto& clone = static_cast<CentredGlow&>(*object->Description());
    clone.effect = effect;
    // An opaque white glow texture gives the glow target alpha 1 under the sprite once Blend_Max
    // copies it in.
    clone.glowTexture = SolidTexture(4, 4, 0xFFFFFFFF);
    clone.spriteTexture = SolidTexture(4, 4, 0x00000000);  // the sprites themselves invisible
    object->Update(0.1f);
    // Inside the sprite, Tint lerps the picture towards BlendColor.rgb by the glow alpha times
    // BlendColor.a; expecting full red there means that product comes out near 1 with the default
    // strength and level.
    RunFrame(light, {DS_SafePtr<DS_ABObj>(object.release())});
    const d3d9gl::Image image = ReadBack();
    EXPECT_TRUE(Near(image.At(32, 24), 0xFFFF0000, 8, false)) << d3d9test::Hex(image.At(32, 24));
    // (25, 17) is just inside the sprite's corner at (24, 16), so the tint reaches the sprite's
    // edge.
    EXPECT_TRUE(Near(image.At(25, 17), 0xFFFF0000, 8, false)) << d3d9test::Hex(image.At(25, 17));
    // (8, 8) lies far from the sprite and (45, 24) is 5 pixels past its right edge at 40, so both
    // keep the picture's own colour; each channel is allowed 8.
    EXPECT_TRUE(Near(image.At(8, 8), kPictureColour, 8, false)) << d3d9test::Hex(image.At(8, 8));
    EXPECT_TRUE(Near(image.At(45, 24), kPictureColour, 8, false)) << d3d9test::Hex(image.At(45, 24));
}

}  // namespace

namespace {

TEST_F(EffectSprites, WithoutItsPicturesAGlowingObjectOnlyRedrawsThePictureBelow)
{
    // Blend 1 gives the Blend_Screen composite. The description gets only the recorder, with
    // neither the glow nor the sprite texture set.
    TestGlow glow;
    glow.blend.Assign(1);
    std::unique_ptr<DS_ABObj> object = glow.CreateRenderObject();
    auto& clone = static_cast<TestGlow&>(*object->Description());
    ComPtr<RecordingEffect> effect = ComPtr<RecordingEffect>::Attach(
        new RecordingEffect([this](IUnknown* t) { return NameOf(t); }, [this] { return Target(); }));
    clone.effect = ComPtr<ID3DXEffect>::Share(effect.Get());
    object->Update(0.1f);
    // In the expected log below, "draw into own target" is missing after Blend_Max, and there is
    // no Common pass after the composite.
    RunFrame(light, {DS_SafePtr<DS_ABObj>(object.release())});
    // The glow target is cleared but nothing is drawn into it, and no untextured sprites follow
    // the composite, which the cleared layer needs.
    const std::vector<std::string> expected = {
        "Texture1=none", "technique Blend_Max", "technique Blend_Screen", "BlendColor", "Texture1=A",
        "Texture2=?",    "draw into back buffer",
    };
    EXPECT_EQ(effect->log, expected);
}

}  // namespace
