// Textures whose driver storage and pixels wait for their first use: what a draw samples
// from them, stages bound while they are made ready, and sending what waits ahead of use.
#include <functional>
#include <vector>

#include "platform/d3d9/deferred_textures.h"
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

constexpr D3DCOLOR kRed = 0xFF800000;
constexpr D3DCOLOR kGreen = 0xFF008000;

class DeferredTextureTest : public FlatDeviceTest {
protected:
    ComPtr<IDirect3DTexture9> Blank()
    {
        ComPtr<IDirect3DTexture9> texture;
        EXPECT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        texture.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        return texture;
    }

    // Stage 0 shows the texture's colour and alpha, unblended.
    std::uint32_t Sample(IDirect3DTexture9* texture)
    {
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0);
        EXPECT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
        return ReadBack().At(32, 24);
    }
};

TEST_F(DeferredTextureTest, DrawsSampleWhatWasWrittenBeforeAndAfterFirstUse)
{
    struct Case {
        const char* name;
        std::function<void(IDirect3DTexture9*)> before;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"written before any use", [](IDirect3DTexture9* t) { FillTexture(t, kRed); }, kRed},
        {"never written: zero bytes", [](IDirect3DTexture9*) {}, 0x00000000},
        {"written again after a draw used it",
         [this](IDirect3DTexture9* t) {
             FillTexture(t, kRed);
             Sample(t);
             FillTexture(t, kGreen);
         },
         kGreen},
        {"written again after it was sent ahead of use",
         [this](IDirect3DTexture9* t) {
             FillTexture(t, kRed);
             EXPECT_TRUE(d3d9gl::SendDeferredTextures(device.Get(), 1.0));
             FillTexture(t, kGreen);
         },
         kGreen},
    };
    for (const Case& c : cases) {
        ComPtr<IDirect3DTexture9> texture = Blank();
        c.before(texture.Get());
        const std::uint32_t got = Sample(texture.Get());
        EXPECT_TRUE(Near(got, c.expected, 1)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

TEST_F(DeferredTextureTest, TexturesFirstUsedByOneDrawStayOnTheirOwnStages)
{
    // Making the stage-1 texture ready binds it for its upload: stage 0's texture and the
    // active unit must be as the draw left them.
    ComPtr<IDirect3DTexture9> first = MakeTexture(device.Get(), 2, 2, std::vector<std::uint32_t>(4, kRed));
    ComPtr<IDirect3DTexture9> second = MakeTexture(device.Get(), 2, 2, std::vector<std::uint32_t>(4, kGreen));
    device->SetTexture(0, first.Get());
    device->SetTexture(1, second.Get());
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEXTURE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    ASSERT_EQ(DrawQuad(device.Get(), FullScreenQuad()), D3D_OK);
    const std::uint32_t got = ReadBack().At(32, 24);
    EXPECT_TRUE(Near(got, 0xFF808000, 1, false)) << Hex(got);
}

TEST_F(DeferredTextureTest, SendingAheadGoesTextureByTextureRenderTargetsIncluded)
{
    // Pages a fork left behind (the mesh parser's, in this same test program) go first.
    while (!d3d9gl::SendDeferredTextures(device.Get(), 1.0)) {
    }
    ComPtr<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    target.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ComPtr<IDirect3DTexture9> red = Blank(), green = Blank();
    FillTexture(red.Get(), kRed);
    FillTexture(green.Get(), kGreen);
    // No time at all still sends one texture; the others wait for the next calls.
    EXPECT_FALSE(d3d9gl::SendDeferredTextures(device.Get(), 0.0));
    EXPECT_FALSE(d3d9gl::SendDeferredTextures(device.Get(), 0.0));
    EXPECT_TRUE(d3d9gl::SendDeferredTextures(device.Get(), 0.0));
    EXPECT_TRUE(d3d9gl::SendDeferredTextures(device.Get(), 0.0));
    EXPECT_TRUE(d3d9gl::SendDeferredTextures(nullptr, 0.0));
    EXPECT_TRUE(Near(Sample(red.Get()), kRed, 1));
    EXPECT_TRUE(Near(Sample(green.Get()), kGreen, 1));
}

TEST_F(DeferredTextureTest, RenderTargetsGivenStorageAheadReadAsNewTargets)
{
    // Storage made ahead of the first draw must hold what a new target holds, transparent
    // black, and take what is then drawn into it.
    struct Case {
        const char* name;
        bool drawn;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"never drawn into", false, 0x00000000},
        {"cleared after its storage was made", true, kGreen},
    };
    for (const Case& c : cases) {
        ComPtr<IDirect3DTexture9> target;
        ASSERT_EQ(device->CreateTexture(64, 48, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                        target.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK);
        EXPECT_TRUE(d3d9gl::SendDeferredTextures(device.Get(), 1.0)) << c.name;
        if (c.drawn) {
            ComPtr<IDirect3DSurface9> kept, level;
            ASSERT_EQ(device->GetRenderTarget(0, kept.ReleaseAndGetAddressOf()), D3D_OK);
            ASSERT_EQ(target->GetSurfaceLevel(0, level.ReleaseAndGetAddressOf()), D3D_OK);
            device->SetRenderTarget(0, level.Get());
            device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0);
            device->SetRenderTarget(0, kept.Get());
        }
        const std::uint32_t got = Sample(target.Get());
        EXPECT_TRUE(Near(got, c.expected, 1)) << c.name << ": " << Hex(got) << " expected " << Hex(c.expected);
    }
}

}  // namespace
}  // namespace d3d9test
