/*
 * Creates a windowed HAL device with hardware vertex processing. OffscreenBuild installs it,
 * together with a render context and a document, in the player's global and thread slots for the
 * lifetime of the build.
 */
#include "player/slides/offscreen_build.h"

#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"

ComPtr<IDirect3DDevice9> CreateHeadlessDevice(ComPtr<IDirect3D9>& d3d, UINT width, UINT height, D3DFORMAT format)
{
    d3d = ComPtr<IDirect3D9>::Attach(Direct3DCreate9(D3D_SDK_VERSION));
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferFormat = format;
    pp.Windowed = TRUE;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ComPtr<IDirect3DDevice9> device;
    if (!d3d || d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                  device.ReleaseAndGetAddressOf()) != D3D_OK)
        device.Reset();
    return device;
}

OffscreenBuild::OffscreenBuild(DS_DocResManager& resources, UINT width, UINT height)
    : device_(CreateHeadlessDevice(d3d_, width, height))
{
    SetRenderDevice(device_.Get());
    SetThreadRenderContext(&context_);
    SetThreadDocResManager(&resources);
}

OffscreenBuild::~OffscreenBuild()
{
    // The slots are cleared in the reverse of the order in which they were set.
    SetThreadDocResManager(nullptr);
    SetThreadRenderContext(nullptr);
    SetRenderDevice(nullptr);
}
