// Effects drawn on the headless 64 x 48 device and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3dx9/effects/d3dx9_effect.h"

namespace {

using d3d9test::kHeight;
using d3d9test::kWidth;

// Reads the whole fixture as bytes from the effects subfolder of MORVELIN_FIXTURES_DIR; a file
// that cannot be opened yields an empty string rather than an error here.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR) + "/effects/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The field order must match kQuadFvf: three position floats, then one pair of texture
// coordinates, 20 bytes in all.
struct QuadVertex {  // XYZ | TEX1
    float x, y, z, u, v;
};
// One texture coordinate set with no size bits given, so it is read as two floats, which are the u
// and v fields.
constexpr DWORD kQuadFvf = D3DFVF_XYZ | (1u << D3DFVF_TEXCOUNT_SHIFT);

// Clip-space quad over the whole target, v = 0 at the top.
const QuadVertex kQuad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};

// Fixture for the draw tests; each test builds its own effects and reads back the device's target.
class EffectDrawTest : public d3d9test::DeviceTest {
protected:
    // Compiles HLSL effect source with no defines, include handler, pool or error buffer; on
    // failure the EXPECT records it and the returned pointer is null, so callers ASSERT on it.
    ComPtr<ID3DXEffect> Create(const std::string& source)
    {
        ComPtr<ID3DXEffect> effect;
        HRESULT hr = D3DXCreateEffect(device.Get(), source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, 0,
                                      nullptr, effect.ReleaseAndGetAddressOf(), nullptr);
        EXPECT_EQ(hr, D3D_OK);
        return effect;
    }

    // Identity transforms, so the quad's positions are clip positions.
    void IdentityTransforms()
    {
        // Zero-initialised, so setting the four diagonal entries to 1 gives the identity.
        D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i) identity.m[i][i] = 1;
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
    }

    // Every pass of the current technique over the full-target quad.
    void DrawQuad(ID3DXEffect* effect, D3DCOLOR clear = 0xFF000000)
    {
        // Only the colour target is cleared, so each probe sees this draw alone over the clear
        // colour.
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        // Without a vertex shader, passes transform the quad by these matrices; identity keeps its
        // corners on the target's corners.
        IdentityTransforms();
        DrawEveryPass(effect, kQuadFvf, kQuad, sizeof(QuadVertex));
    }

    // A four-vertex strip through every pass of the current technique, in one scene.
    void DrawEveryPass(ID3DXEffect* effect, DWORD fvf, const void* strip, UINT stride)
    {
        // An ASSERT failing here returns from this helper only, so the calling test carries on to
        // its own checks.
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->SetFVF(fvf);
        UINT passes = 0;
        // Begin reports how many passes the current technique has; flags 0.
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_EQ(effect->BeginPass(p), D3D_OK) << "pass " << p;
            // Four strip vertices make two triangles, hence the primitive count of 2.
            EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, stride), D3D_OK);
            // EndPass must come before the next BeginPass, and End only after the last pass.
            ASSERT_EQ(effect->EndPass(), D3D_OK);
        }
        ASSERT_EQ(effect->End(), D3D_OK);
        device->EndScene();
    }

    // A 2 x 2 texture: red, green / blue, white.
    ComPtr<IDirect3DTexture9> Checker() { return Filled({0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}); }

    // A 2 x 2, single-level managed A8R8G8B8 texture filled row by row from texels.
    ComPtr<IDirect3DTexture9> Filled(const std::array<std::uint32_t, 4>& texels)
    {
        ComPtr<IDirect3DTexture9> tex;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, tex.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(tex->LockRect(0, &locked, nullptr, 0), D3D_OK);
        // Each row is two 32-bit texels, 8 bytes; rows start Pitch bytes apart, which can exceed
        // 8, so the offset uses Pitch, not the row width.
        for (int y = 0; y < 2; ++y) std::memcpy(static_cast<char*>(locked.pBits) + y * locked.Pitch, &texels[2 * y], 8);
        tex->UnlockRect(0);
        return tex;
    }

    // A pixel to read back and the colour it should hold.
    struct Probe {
        UINT x, y;
        D3DCOLOR expected;
    };

    // One draw: which fixture file and technique to use, an optional setup run on the effect
    // before drawing, and the pixels to check.
    struct DrawCase {
        const char* name;
        const char* file;
        const char* technique;
        std::function<void(ID3DXEffect*, IDirect3DTexture9*)> setup;
        std::vector<Probe> probes;
    };

    // Each case: a fresh effect from its file, its technique, the setup (handed texture),
    // every pass over the full-target quad, then the probed pixels.
    void CheckCases(const std::vector<DrawCase>& cases, IDirect3DTexture9* texture)
    {
        for (const DrawCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh effect per case, so values set by one case's setup cannot leak into the
            // next.
            ComPtr<ID3DXEffect> effect = Create(ReadFixture(c.file));
            ASSERT_TRUE(effect);
            ASSERT_EQ(effect->SetTechnique(c.technique), D3D_OK);
            // setup may be empty (nullptr in the table), in which case the effect's initial
            // parameter values are drawn.
            if (c.setup) c.setup(effect.Get(), texture);
            DrawQuad(effect.Get());
            d3d9gl::Image image = ReadBack();
            // Each probe is compared through Near with 3, and on a mismatch both colours are
            // printed in hex.
            for (const Probe& p : c.probes)
                EXPECT_TRUE(d3d9test::Near(image.At(p.x, p.y), p.expected, 3))
                    << "at " << p.x << "," << p.y << ": " << d3d9test::Hex(image.At(p.x, p.y)) << " expected "
                    << d3d9test::Hex(p.expected);
        }
    }

    // White texture used by the device-stage case; the lambda reads it through this when
    // CheckCases runs it, so it must be filled before then.
    ComPtr<IDirect3DTexture9> white_;
};

// With row vectors, x' = 0.5x + 0.5: the quad's x from -1 to 1 maps to 0 to 1, the right half of
// the target, pixels 32 to 63 of 64.
D3DXMATRIX HalfWidthOnTheRight()
{
    // Row-vector convention: scale x by 0.5, then move right by 0.5 (the translation row).
    return D3DXMATRIX(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
}

TEST_F(EffectDrawTest, EachTechniqueDrawsWhatItsHlslComputes)
{
    // In the matrix cases the left half stays the black clear colour (probe at x = 16) and the
    // right half carries the gradient.
    const std::vector<DrawCase> cases = {
        {"pixel shader only", "solid_ps.fx", "Solid", nullptr, {{5, 5, 0xFF0000FF}, {60, 40, 0xFF0000FF}}},
        {"partial SetFloatArray sets the leading values", "solid_ps.fx", "Solid",
         [](ID3DXEffect* e, IDirect3DTexture9*) {
             // Only two of Color's values are given; the expected 0xFFFF80FF keeps the 0xFF blue
             // and alpha of the solid 0xFF0000FF, while red becomes 1 and green 0.5, read as 0x80.
             const float rg[2] = {1.0f, 0.5f};
             EXPECT_EQ(e->SetFloatArray("Color", rg, 2), D3D_OK);
         },
         {{10, 10, 0xFFFF80FF}}},
        {"vertex and pixel shader with a row-vector matrix", "gradient_vs_ps.fx", "Gradient",
         [](ID3DXEffect* e, IDirect3DTexture9*) {
             // The same matrix goes to a plain and a row_major parameter, and both cases expect
             // identical pixels.
             D3DXMATRIX m = HalfWidthOnTheRight();
             EXPECT_EQ(e->SetMatrix("WorldViewProj", &m), D3D_OK);
         },
         {{16, 24, 0xFF000000}, {48, 1, 0xFF800500}, {48, 47, 0xFF80FA00}}},
        {"row_major matrix parameter", "row_major.fx", "Gradient",
         [](ID3DXEffect* e, IDirect3DTexture9*) {
             // The effect must account for the row_major layout itself; SetMatrix is called
             // exactly as in the case above.
             D3DXMATRIX m = HalfWidthOnTheRight();
             EXPECT_EQ(e->SetMatrix("WorldViewProj", &m), D3D_OK);
         },
         {{16, 24, 0xFF000000}, {48, 1, 0xFF800500}, {48, 47, 0xFF80FA00}}},
        {"multi-pass additive", "multipass.fx", "Additive", nullptr, {{32, 24, 0xFF808000}}},
        {"multi-pass blend MAX", "multipass.fx", "Maximum", nullptr, {{32, 24, 0xFF408000}}},
        {"sampler state WRAP", "sampler_states.fx", "Wrap",
         [](ID3DXEffect* e, IDirect3DTexture9* t) { EXPECT_EQ(e->SetTexture("Tex", t), D3D_OK); },
         {{8, 4, 0xFFFF0000}, {40, 4, 0xFFFF0000}, {56, 4, 0xFF00FF00}}},
        {"SetTexture with null unbinds the texture", "sampler_states.fx", "Wrap",
         [](ID3DXEffect* e, IDirect3DTexture9* t) {
             // Binding and then unbinding checks that null replaces the earlier texture; the
             // probes expect opaque black where the checker would otherwise show.
             EXPECT_EQ(e->SetTexture("Tex", t), D3D_OK);
             EXPECT_EQ(e->SetTexture("Tex", nullptr), D3D_OK);
         },
         {{8, 4, 0xFF000000}, {56, 40, 0xFF000000}}},
        {"sampler state CLAMP", "sampler_states.fx", "Clamp",
         [](ID3DXEffect* e, IDirect3DTexture9* t) { EXPECT_EQ(e->SetTexture("Tex", t), D3D_OK); },
         {{8, 4, 0xFFFF0000}, {40, 4, 0xFF00FF00}, {40, 40, 0xFFFFFFFF}}},
        {"VPOS counts pixels from the top-left", "vpos.fx", "Vpos", nullptr, {{0, 0, 0xFF000000}, {16, 24, 0xFF408000}}},
        {"samplers without a texture read the device's stages", "device_stage.fx", "FromDevice",
         [this](ID3DXEffect*, IDirect3DTexture9* t) {
             // Stages 0 and 1 are set on the device directly, not through the effect, since this
             // effect's samplers carry no texture of their own.
             device->SetTexture(0, t);
             device->SetTexture(1, white_.Get());
         },
         {{8, 4, 0xFFFF8080}, {56, 40, 0xFFFFFFFF}}},
        {"states naming parameters take their initial values", "bound_states.fx", "Bound", nullptr, {{32, 24, 0xFF408000}}},
        {"states naming parameters follow SetBool and SetInt", "bound_states.fx", "Bound",
         [](ID3DXEffect* e, IDirect3DTexture9*) {
             // The states in bound_states.fx that name these parameters must change with them;
             // SetInt takes the blend op as its numeric enum value.
             EXPECT_EQ(e->SetBool("Blend", TRUE), D3D_OK);
             EXPECT_EQ(e->SetInt("Op", D3DBLENDOP_MAX), D3D_OK);
         },
         {{32, 24, 0xFF808000}}},
        {"a parameter-bound state keeps the other fixed states", "bound_states.fx", "Bound",
         [](ID3DXEffect* e, IDirect3DTexture9*) { EXPECT_EQ(e->SetBool("Blend", TRUE), D3D_OK); },
         {{32, 24, 0xFFBFBF00}}},
        {"uniform arguments given and defaulted", "bound_states.fx", "DefaultArgument", nullptr, {{32, 24, 0xFF00FF00}}},
    };
    // Filled before CheckCases, which is where the lambda above reads white_.
    white_ = Filled({0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF});
    // Every case is handed the same 2 x 2 checker; cases that never bind it ignore it.
    CheckCases(cases, Checker().Get());
}

TEST_F(EffectDrawTest, PublicStyleFeaturesComputeWhatTheirHlslSays)
{
    // The two Lod and Bias cases expect green, the level-1 colour, while tex2D in Keywords reads
    // level 0, the red one.
    const std::vector<DrawCase> cases = {
        {"static const computed from a parameter", "public_features.fx", "StaticFromParameter", nullptr, {{32, 24, 0xFF800000}}},
        {"static const follows SetFloat of its parameter", "public_features.fx", "StaticFromParameter",
         [](ID3DXEffect* e, IDirect3DTexture9*) { EXPECT_EQ(e->SetFloat("Scale", 0.125f), D3D_OK); },
         {{32, 24, 0xFF400000}}},
        {"loop over an array with a struct input", "public_features.fx", "LoopOverStructInput", nullptr, {{32, 24, 0xFF800000}}},
        {"frac, saturate and lerp", "public_features.fx", "Intrinsics", nullptr, {{32, 24, 0xFFBF8066}}},
        {"tex2Dlod in ps_3_0 reads the level asked for", "public_features.fx", "Lod",
         [](ID3DXEffect* e, IDirect3DTexture9* t) { EXPECT_EQ(e->SetTexture("Picture", t), D3D_OK); },
         {{8, 8, 0xFF00FF00}, {56, 40, 0xFF00FF00}}},
        {"tex2Dbias in ps_3_0 moves to a smaller level", "public_features.fx", "Bias",
         [](ID3DXEffect* e, IDirect3DTexture9* t) { EXPECT_EQ(e->SetTexture("Picture", t), D3D_OK); },
         {{8, 8, 0xFF00FF00}, {56, 40, 0xFF00FF00}}},
        {"texCUBE without a cube texture reads black", "public_features.fx", "Cube", nullptr, {{32, 24, 0xFF000080}}},
        {"identifiers GLSL reserves; tex2D reads level 0", "public_features.fx", "Keywords",
         [](ID3DXEffect* e, IDirect3DTexture9* t) { EXPECT_EQ(e->SetTexture("Picture", t), D3D_OK); },
         {{32, 24, 0xFF804000}}},
    };
    // Level 0 red, level 1 green.
    ComPtr<IDirect3DTexture9> levels;
    // 2 x 2 with two levels: level 0 is 2 x 2, level 1 is 1 x 1.
    ASSERT_EQ(device->CreateTexture(2, 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, levels.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    for (UINT level = 0; level < 2; ++level) {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(levels->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // 2 >> level gives each level's side: 2 for level 0, 1 for level 1.
        UINT side = 2 >> level;
        for (UINT y = 0; y < side; ++y)
            for (UINT x = 0; x < side; ++x)
                reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = level ? 0xFF00FF00 : 0xFFFF0000;
        levels->UnlockRect(level);
    }
    // The same two-level texture goes to every case in this table.
    CheckCases(cases, levels.Get());
}

// Field order must match D3DFVF_XYZRHW | D3DFVF_DIFFUSE | one texture set: screen position with
// rhw, colour, then u and v.
struct ScreenVertex {  // XYZRHW | DIFFUSE | TEX1
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};

TEST_F(EffectDrawTest, PreTransformedVerticesReachAPixelShaderTexelExact)
{
    const std::string source =
        "float4 PS(float2 uv : TEXCOORD0, float4 c : COLOR0) : COLOR { return float4(uv, c.b, 1); }\n"
        "technique Screen { pass { PixelShader = compile ps_2_0 PS(); } }";
    // The shader writes u to red, v to green and the vertex colour's blue to blue, so each pixel
    // shows the interpolated values it received.
    ComPtr<ID3DXEffect> effect = Create(source);
    ASSERT_TRUE(effect);
    // The usual screen quad: corners half a pixel up and left so that texel centres meet
    // pixel centres.
    const float l = -0.5f, t = -0.5f, r = kWidth - 0.5f, b = kHeight - 0.5f;
    // Every corner carries blue 0x80, so blue stays 0x80 at every pixel; rhw 1 for each.
    const ScreenVertex quad[4] = {{l, t, 0.5f, 1, 0xFF000080, 0, 0}, {r, t, 0.5f, 1, 0xFF000080, 1, 0},
                                  {l, b, 0.5f, 1, 0xFF000080, 0, 1}, {r, b, 0.5f, 1, 0xFF000080, 1, 1}};
    // Clears to 0, so pixels the quad misses would read fully transparent black and fail the
    // checks.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // No transforms are set: XYZRHW positions are already in pixels.
    DrawEveryPass(effect.Get(), D3DFVF_XYZRHW | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT), quad, sizeof(ScreenVertex));
    d3d9gl::Image image = ReadBack();
    // Pixel (x, y) sees u = (x + 0.5) / W and v = (y + 0.5) / H.
    for (UINT x : {0u, 31u, kWidth - 1}) {
        for (UINT y : {0u, 20u, kHeight - 1}) {
            // Rounds to the nearest byte: for x = 31 of 64, 31.5 / 64 × 255 = 125.5, plus 0.5
            // truncates to 126; for y = 20 of 48, 108.9 + 0.5 gives 109.
            auto channel = [](UINT i, UINT n) { return static_cast<std::uint32_t>((i + 0.5) / n * 255.0 + 0.5); };
            // Red from u and green from v over the fixed blue and alpha; a tolerance of 1 allows
            // only a rounding step.
            D3DCOLOR expected = 0xFF000080u | channel(x, kWidth) << 16 | channel(y, kHeight) << 8;
            EXPECT_TRUE(d3d9test::Near(image.At(x, y), expected, 1))
                << x << "," << y << ": " << d3d9test::Hex(image.At(x, y)) << " expected " << d3d9test::Hex(expected);
        }
    }
}

TEST_F(EffectDrawTest, EndRestoresTheStatesThePassesChanged)
{
    // Two effects: one changes blend states in its passes, the other sampler state and a texture
    // binding at stage 0.
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("multipass.fx"));
    ComPtr<ID3DXEffect> sampled = Create(ReadFixture("sampler_states.fx"));
    ASSERT_TRUE(effect && sampled);
    ComPtr<IDirect3DTexture9> checker = Checker();
    // Known values set before either effect runs, each different from what the passes are expected
    // to set, so a leftover would show.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    // Stage 0 starts empty; the sampled effect binds the checker while drawing, and after End the
    // stage must be empty again.
    device->SetTexture(0, nullptr);
    ASSERT_EQ(effect->SetTechnique("Maximum"), D3D_OK);
    DrawQuad(effect.Get());
    // Return value unchecked; a failure would show in the later checks instead.
    sampled->SetTexture("Tex", checker.Get());
    DrawQuad(sampled.Get());

    struct {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } expected[] = {{D3DRS_ALPHABLENDENABLE, FALSE},
                    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
                    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                    {D3DRS_BLENDOP, D3DBLENDOP_SUBTRACT}};
    for (const auto& e : expected) {
        DWORD value = 0;
        device->GetRenderState(e.state, &value);
        EXPECT_EQ(value, e.value) << e.state;
    }
    // The sampler state must also come back to MIRROR after the sampled effect ends.
    DWORD address = 0;
    device->GetSamplerState(0, D3DSAMP_ADDRESSU, &address);
    EXPECT_EQ(address, static_cast<DWORD>(D3DTADDRESS_MIRROR));
    ComPtr<IDirect3DBaseTexture9> bound;
    device->GetTexture(0, bound.ReleaseAndGetAddressOf());
    EXPECT_FALSE(bound);
    // After both End calls, d3d9gl::GetDrawProgramSource on the device must give null.
    EXPECT_EQ(d3d9gl::GetDrawProgramSource(device.Get()), nullptr);
}

TEST_F(EffectDrawTest, TechniquesAreChosenByNameOrHandle)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("multipass.fx"));
    ASSERT_TRUE(effect);
    // Kept so the effect can be set back to its first technique by handle further down.
    D3DXHANDLE first = effect->GetTechnique(0);
    EXPECT_STREQ(effect->GetCurrentTechnique(), "Additive");  // a new effect's current is its first
    D3DXHANDLE max = effect->GetTechniqueByName("Maximum");
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(effect->SetTechnique(max), D3D_OK);
    // Setting by handle makes the current technique that same handle.
    EXPECT_EQ(effect->GetCurrentTechnique(), max);
    EXPECT_NE(effect->SetTechnique("NoSuchTechnique"), D3D_OK);
    EXPECT_EQ(effect->GetCurrentTechnique(), max);  // an unknown name leaves the current one
    EXPECT_EQ(effect->SetTechnique(first), D3D_OK);
    EXPECT_EQ(effect->GetTechniqueByName("NoSuchTechnique"), nullptr);

    // A null parent looks the name up among the effect's top-level parameters.
    D3DXHANDLE p = effect->GetParameterByName(nullptr, "Second");
    ASSERT_NE(p, nullptr);
    const float value[4] = {1, 2, 3, 4};
    // Set through the handle, read back through the name: both must reach the same four floats.
    EXPECT_EQ(effect->SetFloatArray(p, value, 4), D3D_OK);
    float back[4] = {};
    EXPECT_EQ(effect->GetFloatArray("Second", back, 4), D3D_OK);
    EXPECT_EQ(back[3], 4.0f);
    // An unknown parameter name is refused rather than ignored.
    EXPECT_NE(effect->SetFloat("Missing", 1.0f), D3D_OK);
    EXPECT_NE(effect->SetTexture("First", nullptr), D3D_OK);  // not a texture
}

TEST_F(EffectDrawTest, TheEffectHoldsItsDeviceAndCountsReferences)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("solid_ps.fx"));
    ASSERT_TRUE(effect);
    // The ComPtr holds the one reference from creation, so AddRef reports 2 and Release brings it
    // back to 1.
    EXPECT_EQ(effect->AddRef(), 2u);
    EXPECT_EQ(effect->Release(), 1u);
    ComPtr<IDirect3DDevice9> owner;
    ASSERT_EQ(effect->GetDevice(owner.ReleaseAndGetAddressOf()), D3D_OK);
    // GetDevice hands back the very device the effect was created on.
    EXPECT_EQ(owner.Get(), device.Get());
    // Lost and reset in turn with no resource work between; the effect must still draw after both.
    EXPECT_EQ(effect->OnLostDevice(), D3D_OK);
    EXPECT_EQ(effect->OnResetDevice(), D3D_OK);
    DrawQuad(effect.Get());
    // The draw after the reset still gives solid_ps.fx's blue.
    EXPECT_TRUE(d3d9test::Near(ReadBack().At(1, 1), 0xFF0000FF, 3));
}

TEST_F(EffectDrawTest, PassCallsOutOfOrderAreRefused)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("solid_ps.fx"));
    ASSERT_TRUE(effect);
    // BeginPass is refused before Begin.
    EXPECT_NE(effect->BeginPass(0), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    EXPECT_EQ(passes, 1u);
    // Index 1 is past the only pass, so it is refused even inside Begin.
    EXPECT_NE(effect->BeginPass(1), D3D_OK);
    // CommitChanges is refused between Begin and BeginPass; it succeeds only inside a pass.
    EXPECT_NE(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(effect->BeginPass(0), D3D_OK);
    EXPECT_EQ(effect->CommitChanges(), D3D_OK);
    EXPECT_EQ(effect->EndPass(), D3D_OK);
    EXPECT_EQ(effect->End(), D3D_OK);
    // A second End with no Begin in between is refused.
    EXPECT_NE(effect->End(), D3D_OK);
}

// Field order must match D3DFVF_XYZ | D3DFVF_DIFFUSE | one texture set.
struct ColourQuadVertex {  // XYZ | DIFFUSE | TEX1
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

TEST_F(EffectDrawTest, PublicStyleEffectsCompileAndDrawEveryTechnique)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("public_style.fx"));
    ASSERT_TRUE(effect);
    D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_EQ(effect->SetMatrix("WorldViewProj", &identity), D3D_OK);
    ComPtr<IDirect3DTexture9> checker = Checker();
    // Both texture parameters get the same checker; return values unchecked.
    effect->SetTexture("Texture", checker.Get());
    effect->SetTexture("Background", checker.Get());

    // Extra colour targets for the technique that writes COLOR0..COLOR3.
    ComPtr<IDirect3DTexture9> targets[3];
    // Render-target textures of the back buffer's size, in the default pool as render targets
    // need.
    for (auto& t : targets)
        ASSERT_EQ(device->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        t.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
    const ColourQuadVertex quad[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0},
                                      {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1}, {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
    IdentityTransforms();
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    for (const char* technique : {"Blur", "Fancy", "Targets"}) {
        SCOPED_TRACE(technique);
        // Only Targets writes several colours, so only it gets the extra targets bound to slots 1
        // to 3.
        bool mrt = std::strcmp(technique, "Targets") == 0;
        // The && mrt guard skips the loop entirely for the other techniques.
        for (DWORD i = 0; i < 3 && mrt; ++i) {
            ComPtr<IDirect3DSurface9> level;
            targets[i]->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf());
            device->SetRenderTarget(i + 1, level.Get());
        }
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT));
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        for (UINT p = 0; p < passes; ++p) {
            ASSERT_EQ(effect->BeginPass(p), D3D_OK) << "pass " << p;
            EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourQuadVertex)), D3D_OK);
            effect->EndPass();
        }
        effect->End();
        device->EndScene();
        // Unbinding slots 1 to 3 afterwards keeps later draws writing to the back buffer alone.
        for (DWORD i = 0; i < 3 && mrt; ++i) device->SetRenderTarget(i + 1, nullptr);
    }
    // COLOR1 of the last technique is the pixel position over (TexW, TexH), COLOR2 is 0.25
    // everywhere, COLOR3 is 1, COLOR0 is (u, v, 0, 1).
    EXPECT_TRUE(d3d9test::Near(ReadTarget(targets[0].Get()).At(10, 10), 0xFF283500, 3))
        << d3d9test::Hex(ReadTarget(targets[0].Get()).At(10, 10));
    // 0.25 in all four channels, alpha included, reads as 0x40 in every byte.
    EXPECT_TRUE(d3d9test::Near(ReadTarget(targets[1].Get()).At(10, 10), 0x40404040, 3))
        << d3d9test::Hex(ReadTarget(targets[1].Get()).At(10, 10));
    EXPECT_TRUE(d3d9test::Near(ReadTarget(targets[2].Get()).At(10, 10), 0xFFFFFFFF, 3));
    // At the middle pixel u and v are close to 0.5, giving red and green near 0x80 over 0 blue and
    // full alpha.
    EXPECT_TRUE(d3d9test::Near(ReadBack().At(32, 24), 0xFF808000, 3)) << d3d9test::Hex(ReadBack().At(32, 24));
}

TEST_F(EffectDrawTest, TheBlurTechniquesKeepAnEvenPictureEven)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("blur.fx"));
    ASSERT_TRUE(effect);
    ComPtr<IDirect3DTexture9> grey;
    // 8 x 8, single level, every texel the same grey.
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, grey.ReleaseAndGetAddressOf(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(grey->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) reinterpret_cast<std::uint32_t*>(static_cast<char*>(locked.pBits) + y * locked.Pitch)[x] = 0xFF808080;
    grey->UnlockRect(0);
    ASSERT_EQ(effect->SetTexture("Texture", grey.Get()), D3D_OK);
    // The texel size given to the effect matches the 8 x 8 texture.
    const float size[2] = {8, 8};
    ASSERT_EQ(effect->SetFloat("TexW", size[0]), D3D_OK);
    ASSERT_EQ(effect->SetFloat("TexH", size[1]), D3D_OK);
    // Each technique is drawn in turn on the same grey texture; each must leave an inner pixel at
    // that grey.
    for (const char* technique : {"GaussianBlurVFirst", "GaussianBlurH", "GaussianBlurV"}) {
        SCOPED_TRACE(technique);
        ASSERT_EQ(effect->SetTechnique(technique), D3D_OK);
        DrawQuad(effect.Get());
        // Pixel (20, 20) sits inside the target, away from its edges.
        EXPECT_TRUE(d3d9test::Near(ReadBack().At(20, 20), 0xFF808080, 3)) << d3d9test::Hex(ReadBack().At(20, 20));
    }
}

TEST_F(EffectDrawTest, PassesWithoutShadersUseTheFixedFunctionPipeline)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("fixed_function.fx"));
    ASSERT_TRUE(effect);
    D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    effect->SetMatrix("WorldViewProj", &identity);
    // Every vertex is red, so a pass that passes the diffuse colour through draws red.
    const ColourQuadVertex quad[4] = {{-1, 1, 0.5f, 0xFFFF0000, 0, 0}, {1, 1, 0.5f, 0xFFFF0000, 1, 0},
                                      {-1, -1, 0.5f, 0xFFFF0000, 0, 1}, {1, -1, 0.5f, 0xFFFF0000, 1, 1}};
    struct {
        const char* technique;
        D3DCOLOR expected;
    } cases[] = {{"StatesOnly", 0xFFFF0000}, {"VertexOnly", 0xFF0000FF}};
    IdentityTransforms();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    // With lighting off, the fixed function pipeline uses the vertex's diffuse colour instead of a
    // lit one.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.technique);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(effect->SetTechnique(c.technique), D3D_OK);
        device->BeginScene();
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | (1u << D3DFVF_TEXCOUNT_SHIFT));
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourQuadVertex));
        effect->EndPass();
        effect->End();
        device->EndScene();
        // Both techniques draw a single pass, so pass 0 alone is drawn.
        EXPECT_TRUE(d3d9test::Near(ReadBack().At(32, 24), c.expected, 3)) << d3d9test::Hex(ReadBack().At(32, 24));
    }
}

TEST_F(EffectDrawTest, APassWithoutAVertexShaderTransformsByWorldThenViewThenProjection)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("solid_ps.fx"));
    ASSERT_TRUE(effect);
    // World halves x, view moves right by 0.5, projection halves y: the quad covers the right
    // half of the target and its middle half in height. The other order (view before world)
    // would cover x in [-0.25, 0.75] instead.
    D3DXMATRIX world(0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    // In row-vector form the translation sits in the last row: x moves by 0.5.
    D3DXMATRIX view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    D3DXMATRIX projection(1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    // World 0.5x then view +0.5 puts x at 0 to 1, pixels 32 to 63; projection halves y to -0.5 to
    // 0.5, rows 12 to 36.
    DrawEveryPass(effect.Get(), kQuadFvf, kQuad, sizeof(QuadVertex));
    d3d9gl::Image image = ReadBack();
    // From the ranges above: (28, 24) is left of the quad, (60, 8) above it and (60, 40) below it;
    // the other three lie inside.
    const Probe probes[] = {{28, 24, 0xFF000000}, {36, 24, 0xFF0000FF}, {60, 24, 0xFF0000FF},
                            {60, 8, 0xFF000000}, {60, 16, 0xFF0000FF}, {60, 40, 0xFF000000}};
    for (const Probe& p : probes)
        EXPECT_TRUE(d3d9test::Near(image.At(p.x, p.y), p.expected, 3))
            << "at " << p.x << "," << p.y << ": " << d3d9test::Hex(image.At(p.x, p.y));
}

TEST_F(EffectDrawTest, CommitChangesTakesValuesSetInsideAPass)
{
    ComPtr<ID3DXEffect> effect = Create(ReadFixture("solid_ps.fx"));
    ASSERT_TRUE(effect);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    IdentityTransforms();
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->BeginScene();
    device->SetFVF(kQuadFvf);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    // Set after BeginPass, so it reaches the draw only through the CommitChanges that follows.
    D3DXVECTOR4 green(0, 1, 0, 1);
    ASSERT_EQ(effect->SetVector("Color", &green), D3D_OK);
    ASSERT_EQ(effect->CommitChanges(), D3D_OK);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, kQuad, sizeof(QuadVertex));
    effect->EndPass();
    effect->End();
    device->EndScene();
    // Green, not the effect's initial blue, shows CommitChanges carried the new value to the draw.
    EXPECT_TRUE(d3d9test::Near(ReadBack().At(32, 24), 0xFF00FF00, 3)) << d3d9test::Hex(ReadBack().At(32, 24));
}

// A source that must fail to compile, and a piece of text the stderr line must contain.
struct BadCreate {
    const char* name;
    const char* source;
    const char* reason;
};

TEST_F(EffectDrawTest, ABadSourceGivesANullEffectAndOneLineOnStderr)
{
    // Each case fails in a different stage: parsing, unsupported shader kinds, includes, HLSL
    // errors and pass states.
    const BadCreate cases[] = {
        {"syntax", "float4 PS( : COLOR { return 1; }", "line 1"},
        {"assembly", "technique T { pass P { PixelShader = asm { ps_1_1 mov r0, v0 }; } }", "assembly shaders"},
        {"ps_1_x", "float4 PS() : COLOR { return 1; }\ntechnique T { pass { PixelShader = compile ps_1_1 PS(); } }", "ps_1_1"},
        {"include", "#include \"shared.fxh\"\ntechnique T { pass { } }", "#include"},
        {"hlsl error", "float4 PS() : COLOR { return nope; }\ntechnique T { pass { PixelShader = compile ps_2_0 PS(); } }",
         "nope"},
        {"unknown state", "technique T { pass { Frobnicate = 3; } }", "unknown state Frobnicate"},
        {"bad state value", "technique T { pass { SrcBlend = Sideways; } }", "bad value"},
    };
    for (const BadCreate& c : cases) {
        SCOPED_TRACE(c.name);
        // A non-null value the test never dereferences, so a failed create must actively write
        // null for the check below to pass.
        ID3DXEffect* effect = reinterpret_cast<ID3DXEffect*>(0x1);
        std::string source = c.source;
        // Gtest's internal capture collects what the create writes to stderr, so the number and
        // content of its lines can be checked.
        testing::internal::CaptureStderr();
        HRESULT hr = D3DXCreateEffect(device.Get(), source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, 0,
                                      nullptr, &effect, nullptr);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(FAILED(hr));
        EXPECT_EQ(effect, nullptr);
        // Exactly one newline: the failure is reported on a single line.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // rfind from position 0 returning 0 means the text starts with that prefix.
        EXPECT_EQ(err.rfind("D3DXCreateEffect: effect #", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    ID3DXEffect* effect = nullptr;
    // A null source with a non-zero length is refused with D3DERR_INVALIDCALL.
    EXPECT_EQ(D3DXCreateEffect(device.Get(), nullptr, 10, nullptr, nullptr, 0, nullptr, &effect, nullptr), D3DERR_INVALIDCALL);
}

}  // namespace
