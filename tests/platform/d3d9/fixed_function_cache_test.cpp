// Fixed-function programs shared between states that do not change them, and the unlit
// specular sum, which a draw may leave out only where it adds nothing.
#include <functional>

#include "platform/d3d9/device_fixture.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/fixed_function.h"

namespace d3d9test {
namespace {

using d3d9gl::FixedFunctionCache;
using d3d9gl::FixedFunctionKey;

TEST_F(DeviceTest, FixedFunctionKeysShareAProgramOnlyWhereTheCodeIsTheSame)
{
    // The cache calls below run only after the device's context has been made current.
    ASSERT_TRUE(d3d9gl::MakeDeviceContextCurrent(device.Get()));
    // Lit, one light, a diffuse vertex colour and a textured stage.
    FixedFunctionKey base;
    base.diffuse = true;
    base.texCoordCount = 1;
    base.texCoordSize[0] = 2;
    base.lighting = true;
    base.lightCount = 1;
    base.stageCount = 1;
    // Colour modulates the texture by the current colour; alpha selects the texture's alpha alone.
    base.stages[0] = {D3DTOP_MODULATE, 0, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_SELECTARG1, 0, D3DTA_TEXTURE, 0,
                      0, 0, 0, 0, 0, 1};
    struct Case {
        const char* name;
        std::function<void(FixedFunctionKey&)> change;
        // Whether the changed key is expected to reach the same program as the reference key.
        bool shared;
    };
    // Each state appears twice, with and without what makes it matter: normalizing without
    // normals, an alpha function with the test off, and a material source while unlit are all
    // expected to share.
    const Case cases[] = {
        {"normalizing normals the vertices lack", [](FixedFunctionKey& k) { k.normalizeNormals = true; }, true},
        {"normalizing normals the vertices have",
         [](FixedFunctionKey& k) {
             k.normal = true;
             k.normalizeNormals = true;
         },
         false},
        {"an alpha function with the test off", [](FixedFunctionKey& k) { k.alphaFunc = D3DCMP_GREATER; }, true},
        {"an alpha function with the test on",
         [](FixedFunctionKey& k) {
             k.alphaTest = true;
             k.alphaFunc = D3DCMP_GREATER;
         },
         false},
        {"a material source unlit",
         [](FixedFunctionKey& k) {
             // A material source is set here with lighting off, so the key also drops its light
             // count.
             k.lighting = false;
             k.lightCount = 0;
             k.diffuseSource = D3DMCS_COLOR1;
         },
         true},
        {"the specular sum", [](FixedFunctionKey& k) { k.specularEnable = true; }, false},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh cache, so the reference's program cannot come from an earlier
        // case.
        FixedFunctionCache cache;
        FixedFunctionKey changed = base;
        c.change(changed);
        FixedFunctionKey reference = base;
        // The unlit case compares with the unlit key that names no material source.
        if (!changed.lighting) {
            reference.lighting = false;
            reference.lightCount = 0;
        }
        const d3d9gl::FixedFunctionProgram* a = cache.Get(reference);
        const d3d9gl::FixedFunctionProgram* b = cache.Get(changed);
        ASSERT_TRUE(a && b) << c.name;
        // Compares the program names rather than the entries, since two entries may hold one
        // program.
        EXPECT_EQ(a->program == b->program, c.shared) << c.name;
        // Asked again, each key finds the program it found the first time.
        EXPECT_EQ(cache.Get(changed), b) << c.name;
        cache.Clear();
    }
}

// Fields follow the FVF order, so an array of these can go to DrawPrimitiveUP as it stands.
struct SpecularVertex { // XYZRHW | DIFFUSE | SPECULAR
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
};

TEST_F(FlatDeviceTest, UnlitSpecularAddsOnlyTheVertexSpecularColour)
{
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // Edges sit half a pixel back so the quad covers whole pixels; with a width of 64, r is 63.5.
    const float r = float(kWidth) - 0.5f, b = float(kHeight) - 0.5f;
    auto draw = [&](DWORD fvf, D3DCOLOR diffuse, D3DCOLOR specular) {
        const SpecularVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, diffuse, specular},
                                        {r, -0.5f, 0.5f, 1, diffuse, specular},
                                        {-0.5f, b, 0.5f, 1, diffuse, specular},
                                        {r, b, 0.5f, 1, diffuse, specular}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(fvf);
        // Without D3DFVF_SPECULAR the vertex has no specular field, so both the stride and the
        // data switch to ScreenVertex, copied from the quad without its specular colour.
        const UINT stride = fvf & D3DFVF_SPECULAR ? sizeof(SpecularVertex) : sizeof(ScreenVertex);
        ScreenVertex plain[4];
        for (int i = 0; i < 4; ++i) plain[i] = {quad[i].x, quad[i].y, quad[i].z, quad[i].rhw, quad[i].diffuse};
        const void* data = fvf & D3DFVF_SPECULAR ? static_cast<const void*>(quad) : plain;
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, data, stride), D3D_OK);
        return ReadBack().At(32, 24);
    };
    const DWORD withSpecular = kScreenFvf | D3DFVF_SPECULAR;
    struct Case {
        const char* name;
        DWORD fvf;
        D3DCOLOR diffuse, specular;
        std::uint32_t expected;
    };
    // Per channel, 0x40 + 0x10 = 0x50, 0x20 + 0x30 = 0x50 and 0x10 + 0x50 = 0x60, while alpha
    // stays 0x80; in the second case 0xF0 + 0x20 = 0x110 clamps to 0xFF.
    const Case cases[] = {
        // Colour channels add; alpha is the diffuse alpha.
        {"specular colour added", withSpecular, 0x80402010, 0x30103050, 0x80505060},
        {"the sum saturates", withSpecular, 0xFFF0F0F0, 0x00202020, 0xFFFFFFFF},
        {"no specular colour adds nothing", kScreenFvf, 0x80402010, 0, 0x80402010},
    };
    for (const Case& c : cases) {
        std::uint32_t got = draw(c.fvf, c.diffuse, c.specular);
        EXPECT_TRUE(Near(got, c.expected, 1)) << c.name << ": " << Hex(got);
    }
    // With the sum off, the same specular vertices must give the diffuse colour alone.
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    std::uint32_t got = draw(withSpecular, 0x80402010, 0x30103050);
    EXPECT_TRUE(Near(got, 0x80402010, 1)) << "specular off: " << Hex(got);
}

} // namespace
} // namespace d3d9test
