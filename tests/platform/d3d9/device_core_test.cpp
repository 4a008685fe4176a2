// Device creation, Clear, read-back, default states, loss and Reset.
#include <cstring>

#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/device_fixture.h"

namespace d3d9test {
namespace {

// The whole target is cleared to FF336699, and then only the rect {0,0,64,10} is cleared to red.
// Its right and bottom edges are exclusive, so red covers x 0..63 and y 0..9. Row 10 keeps the
// first colour. At(x, y) counts y from the top row.
TEST_F(DeviceTest, ClearFillsTheBackBufferAndReadsBackTopRowFirst)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
    D3DRECT top{0, 0, 64, 10};
    ASSERT_EQ(device->Clear(1, &top, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    d3d9gl::Image image = ReadBack();
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_EQ(Hex(image.At(5, 5)), "FFFF0000");
    // (63, 9) is the last red pixel, and (0, 10) is the first one below the rect.
    EXPECT_EQ(Hex(image.At(63, 9)), "FFFF0000");
    EXPECT_EQ(Hex(image.At(0, 10)), "FF336699");
    EXPECT_EQ(Hex(image.At(63, 47)), "FF336699");
}

// With the alpha bit masked out of COLORWRITEENABLE (7 covers red, green and blue only), Clear
// still writes alpha 0x80. It only fills the viewport, though.
TEST_F(DeviceTest, ClearIgnoresColorWriteEnableButHonoursViewport)
{
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0), D3D_OK);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 7);
    // The fields are X, Y, Width and Height, then MinZ and MaxZ. The 16x16 viewport at (8, 8)
    // covers pixels 8..23, so (24, 24) and (7, 8) lie just outside it.
    D3DVIEWPORT9 vp{8, 8, 16, 16, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FFFFFF, 1.0f, 0), D3D_OK);
    d3d9gl::Image image = ReadBack();
    EXPECT_EQ(Hex(image.At(8, 8)), "80FFFFFF");  // alpha written despite COLORWRITEENABLE 7
    EXPECT_EQ(Hex(image.At(23, 23)), "80FFFFFF");
    EXPECT_EQ(Hex(image.At(24, 24)), "00000000"); // outside the viewport
    EXPECT_EQ(Hex(image.At(7, 8)), "00000000");
}

// With no depth surface bound, a clear that names the Z buffer fails as a whole, while a
// target-only clear still succeeds.
TEST_F(DeviceTest, ClearOfDepthWithoutDepthSurfaceFails)
{
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), D3D_OK);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
}

TEST_F(DeviceTest, RenderStatesStartAtDirect3DDefaults)
{
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // Float states such as FOGEND hold the float's bit pattern in the DWORD, so FloatBits gives
    // the value to compare against.
    const Case cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, // the device has an automatic depth buffer
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_DITHERENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
        {D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL},
        {D3DRS_CLIPPLANEENABLE, 0},
        {D3DRS_COLORWRITEENABLE, 0x0F},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_FOGEND, FloatBits(1.0f)},
        {D3DRS_POINTSIZE_MAX, FloatBits(64.0f)},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        // Seeded with a value no case expects, so a call that returns D3D_OK without writing still
        // fails the comparison.
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(device->GetRenderState(c.state, &v), D3D_OK);
        EXPECT_EQ(v, c.value) << "state " << c.state;
    }
    DWORD v = 0;
    // Set and read back a non-default value, which shows the state is stored and not just answered
    // from a fixed table.
    ASSERT_EQ(device->SetRenderState(D3DRS_CLIPPLANEENABLE, 3), D3D_OK);
    ASSERT_EQ(device->GetRenderState(D3DRS_CLIPPLANEENABLE, &v), D3D_OK);
    EXPECT_EQ(v, 3u);
}

TEST_F(DeviceTest, StageAndSamplerStatesStartAtDirect3DDefaults)
{
    struct Case {
        DWORD stage;
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    };
    // Stage 0 defaults to MODULATE and SELECTARG1, while later stages default to DISABLE.
    // TEXCOORDINDEX defaults to the stage's own number, which is why stage 3 expects 3.
    const Case stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},      {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},    {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
        {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},      {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
        {3, D3DTSS_TEXCOORDINDEX, 3},              {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
        {0, D3DTSS_BUMPENVMAT00, 0},               {2, D3DTSS_RESULTARG, D3DTA_CURRENT},
    };
    for (const Case& c : stages) {
        DWORD v = 0xDEADBEEF;
        EXPECT_EQ(device->GetTextureStageState(c.stage, c.type, &v), D3D_OK);
        EXPECT_EQ(v, c.value) << "stage " << c.stage << " state " << c.type;
    }
    struct SamplerCase {
        D3DSAMPLERSTATETYPE type;
        DWORD value;
    };
    const SamplerCase samplers[] = {
        {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
        {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MINFILTER, D3DTEXF_POINT},
        {D3DSAMP_MIPFILTER, D3DTEXF_NONE},    {D3DSAMP_MAXANISOTROPY, 1},
    };
    for (const SamplerCase& c : samplers) {
        DWORD v = 0xDEADBEEF;
        // Sampler 5 is read, not 0, so the defaults must hold for samplers beyond the first.
        EXPECT_EQ(device->GetSamplerState(5, c.type, &v), D3D_OK);
        EXPECT_EQ(v, c.value) << "sampler state " << c.type;
    }
}

// The back buffer and the default viewport must both match the fixture's kWidth x kHeight, with
// the viewport's depth range running 0..1.
TEST_F(DeviceTest, BackBufferDescriptionAndViewport)
{
    ComPtr<IDirect3DSurface9> back;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.ReleaseAndGetAddressOf()), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
    EXPECT_EQ(desc.Height, kHeight);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    D3DVIEWPORT9 vp;
    ASSERT_EQ(device->GetViewport(&vp), D3D_OK);
    EXPECT_EQ(vp.Width, kWidth);
    EXPECT_EQ(vp.Height, kHeight);
    EXPECT_EQ(vp.MinZ, 0.0f);
    EXPECT_EQ(vp.MaxZ, 1.0f);
}

TEST_F(DeviceTest, GetRenderTargetDataCopiesIntoASystemMemorySurface)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    ComPtr<IDirect3DSurface9> back, copy;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, back.ReleaseAndGetAddressOf()), D3D_OK);
    // A system-memory surface of the back buffer's size and format is the target
    // GetRenderTargetData copies into.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                  copy.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(back.Get(), copy.Get()), D3D_OK);
    D3DLOCKED_RECT lr;
    ASSERT_EQ(copy->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    const BYTE* p = static_cast<const BYTE*>(lr.pBits);
    // A8R8G8B8 is B, G, R, A in memory.
    EXPECT_EQ(p[0], 0x30);
    EXPECT_EQ(p[1], 0x20);
    EXPECT_EQ(p[2], 0x10);
    EXPECT_EQ(p[3], 0xFF);
    // A pitch of exactly kWidth * 4 means rows are packed with no padding.
    EXPECT_EQ(lr.Pitch, INT(kWidth * 4));
    copy->UnlockRect();
}

// After the simulated loss, the first query and Present answer DEVICELOST, and the next query
// answers DEVICENOTRESET. A successful Reset brings back D3D_OK and also undoes the LIGHTING
// change made while lost.
TEST_F(DeviceTest, SimulatedLossAnswersLostThenNotResetUntilReset)
{
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    d3d9gl::SimulateDeviceLoss(device.Get());
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // Reset takes a non-const pointer, so each call gets its own copy and the fixture's params
    // stay as they were.
    D3DPRESENT_PARAMETERS pp = params;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE)); // Reset restores the default states
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(DeviceTest, ResetIsRefusedWhileDefaultPoolResourcesLive)
{
    ComPtr<IDirect3DTexture9> target, managed;
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    target.ReleaseAndGetAddressOf(), nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, managed.ReleaseAndGetAddressOf(),
                                    nullptr),
              D3D_OK);
    D3DPRESENT_PARAMETERS pp = params;
    // A live default-pool render target makes Reset fail. Once it is released, Reset succeeds, and
    // the managed texture still answers GetLevelDesc afterwards.
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
    target.Reset();
    // The copy is refreshed because the refused Reset was handed the same structure.
    pp = params;
    EXPECT_EQ(device->Reset(&pp), D3D_OK); // managed resources survive a reset
    D3DSURFACE_DESC desc;
    EXPECT_EQ(managed->GetLevelDesc(0, &desc), D3D_OK);
}

TEST_F(DeviceTest, AFailedResetLeavesTheDeviceLostUntilAResetSucceeds)
{
    struct Case {
        const char* name;
        UINT width;
        D3DFORMAT back, depth;
    };
    // Each case breaks Reset in one way: a width of 10000, a back-buffer format of A8, or a depth
    // format that is a colour format.
    const Case cases[] = {
        {"too wide", 10000, D3DFMT_A8R8G8B8, D3DFMT_D24S8},
        {"no such back-buffer format", kWidth, D3DFMT_A8, D3DFMT_D24S8},
        {"no such depth format", kWidth, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DPRESENT_PARAMETERS pp = params;
        pp.BackBufferWidth = c.width;
        pp.BackBufferFormat = c.back;
        pp.AutoDepthStencilFormat = c.depth;
        // The refused Reset leaves the device needing a reset: the query says DEVICENOTRESET and
        // Present says DEVICELOST, until a Reset with the original params succeeds. Clearing with
        // the Z flag then succeeding shows the depth buffer is back. Each pass starts from the
        // device the last pass restored.
        EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);
        EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
        pp = params;
        ASSERT_EQ(device->Reset(&pp), D3D_OK);
        EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
        EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF00FF00, 1.0f, 0), D3D_OK);
        EXPECT_EQ(Hex(ReadBack().At(5, 5)), "FF00FF00");
        EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
}

// A Reset to 32x16 resizes the back buffer, and read-back follows the new size; (31, 15) is its
// last pixel.
TEST_F(DeviceTest, ResetResizesTheBackBuffer)
{
    D3DPRESENT_PARAMETERS pp = params;
    pp.BackBufferWidth = 32;
    pp.BackBufferHeight = 16;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    d3d9gl::Image image = ReadBack();
    EXPECT_EQ(image.width, 32u);
    EXPECT_EQ(image.height, 16u);
    EXPECT_EQ(Hex(image.At(31, 15)), "FF00FF00");
}

TEST(Direct3DTest, AnswersThePlayersAcceptanceQuestions)
{
    // Attach takes ownership of the returned interface without adding a reference. An SDK version
    // of 31 must make creation return null.
    ComPtr<IDirect3D9> d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d);
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_NE(caps.TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP, 0u);
    EXPECT_EQ(d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET,
                                     D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceFormat(caps.AdapterOrdinal, caps.DeviceType, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                     D3DFMT_V8U8),
              D3D_OK);
    // V8U8 can be a texture format but not a render-target surface.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE,
                                     D3DFMT_V8U8),
              D3DERR_NOTAVAILABLE);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode), D3D_OK);
    EXPECT_GT(mode.Width, 0u);
    EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);
}

// The DWORD casts compare the HRESULT bit patterns exactly; with the top bit set, each of these
// counts as a failure code.
TEST(Direct3DTest, ErrorCodesHaveDirect3DValues)
{
    EXPECT_EQ(DWORD(D3DERR_DEVICELOST), 0x88760868u);
    EXPECT_EQ(DWORD(D3DERR_DEVICENOTRESET), 0x88760869u);
    EXPECT_EQ(DWORD(D3DERR_NOTAVAILABLE), 0x8876086Au);
    EXPECT_EQ(DWORD(D3DERR_INVALIDCALL), 0x8876086Cu);
    EXPECT_EQ(DWORD(D3DERR_OUTOFVIDEOMEMORY), 0x8876017Cu);
}

} // namespace
} // namespace d3d9test
