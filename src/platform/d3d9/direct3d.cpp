// The Direct3D object: adapter questions and device creation.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/d3d9/device.h"
#include "platform/win32/sdl_window_registry.h"

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    // Any other SDK version gets no object, and nothing is created.
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new d3d9gl::Direct3D();
}

namespace d3d9gl {

namespace {

// The only formats offered for the display and the back buffer.
bool IsDisplayFormat(D3DFORMAT f) { return f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8; }

// Reports the desktop of display 0 through SDL. If video cannot start or the query fails, it keeps
// 1280×720 at 60 Hz in X8R8G8B8, and a refresh rate SDL reports as 0 also keeps 60.
D3DDISPLAYMODE DesktopMode()
{
    D3DDISPLAYMODE mode;
    mode.Width = 1280;
    mode.Height = 720;
    mode.RefreshRate = 60;
    mode.Format = D3DFMT_X8R8G8B8;
    if (EnsureSdlVideo()) {
        SDL_DisplayMode dm;
        if (SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
            mode.Width = UINT(dm.w);
            mode.Height = UINT(dm.h);
            if (dm.refresh_rate > 0) mode.RefreshRate = UINT(dm.refresh_rate);
        }
    }
    return mode;
}

} // namespace

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    // Adapter 0 is the only adapter; every other field of the identifier stays zero.
    if (adapter != 0 || !identifier) return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9{};
    std::strcpy(identifier->Driver, "opengl");
    std::strcpy(identifier->Description, "OpenGL 3.3 device");
    std::strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    // Each display format lists exactly one mode, the desktop, and every other format lists none.
    return adapter == 0 && IsDisplayFormat(format) ? 1 : 0;
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode)
{
    // Mode 0 is the desktop mode in whichever display format was asked for, so X8R8G8B8 and
    // A8R8G8B8 report the same size.
    if (adapter != 0 || mode != 0 || !displayMode || !IsDisplayFormat(format)) return D3DERR_INVALIDCALL;
    *displayMode = DesktopMode();
    displayMode->Format = format;
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode) return D3DERR_INVALIDCALL;
    *mode = DesktopMode();
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  BOOL)
{
    // Only the HAL device on adapter 0 exists; the windowed flag is not looked at.
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    if (!IsDisplayFormat(adapterFormat)) return D3DERR_NOTAVAILABLE;
    // D3DFMT_UNKNOWN for the back buffer is accepted alongside the two display formats.
    if (backBufferFormat != D3DFMT_UNKNOWN && !IsDisplayFormat(backBufferFormat)) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // The adapter format is ignored; only the checked format's table entry decides.
    const FormatInfo* f = FindFormat(checkFormat);
    if (!f) return D3DERR_NOTAVAILABLE;
    // Render-target usage needs a format marked renderable, and depth formats pass only with
    // depth-stencil usage, and the reverse. For example, a depth format asked for as a plain
    // texture fails.
    if ((usage & D3DUSAGE_RENDERTARGET) && !f->renderTarget) return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !f->depth) return D3DERR_NOTAVAILABLE;
    if (f->depth && !(usage & D3DUSAGE_DEPTHSTENCIL)) return D3DERR_NOTAVAILABLE;
    // Only textures and surfaces are offered, whatever the format.
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE) return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Only single sampling is offered, and it reports one quality level.
    if (multiSample != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    if (qualityLevels) *qualityLevels = 1;
    return D3D_OK;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT renderTargetFormat,
                                         D3DFORMAT depthStencilFormat)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    const FormatInfo* rt = FindFormat(renderTargetFormat);
    const FormatInfo* ds = FindFormat(depthStencilFormat);
    // Any renderable colour format pairs with any depth format; their sizes and bit depths are not
    // compared.
    return rt && rt->renderTarget && ds && ds->depth ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE, D3DFORMAT source, D3DFORMAT target)
{
    if (adapter != 0) return D3DERR_INVALIDCALL;
    // Conversion is offered only between the two display formats, either way.
    return IsDisplayFormat(source) && IsDisplayFormat(target) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

void Direct3D::FillCaps(D3DCAPS9* caps)
{
    *caps = D3DCAPS9{};
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->AdapterOrdinal = 0;
    caps->Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps->DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW |
                              D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps->ZCmpCaps = 0xFF;
    caps->SrcBlendCaps = 0x1FFF;
    caps->DestBlendCaps = 0x1FFF;
    caps->AlphaCmpCaps = 0xFF;
    caps->TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP;
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MIPFPOINT |
                              D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
    caps->TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP;
    caps->MaxTextureWidth = 8192;
    caps->MaxTextureHeight = 8192;
    caps->MaxTextureRepeat = 8192;
    caps->MaxTextureAspectRatio = 8192;
    caps->MaxAnisotropy = 1;
    caps->MaxVertexW = 1e10f;
    caps->FVFCaps = 8;
    caps->TextureOpCaps = 0x03FFFFFF; // every operation, BUMPENVMAP included
    // Both equal kD3dMaxTextureStages, the number of stages FixedFunctionKeyOf walks and
    // SetFixedFunctionUniforms uploads.
    caps->MaxTextureBlendStages = kD3dMaxTextureStages;
    caps->MaxSimultaneousTextures = kD3dMaxTextureStages;
    caps->VertexProcessingCaps = D3DVTXPCAPS_TEXGEN | D3DVTXPCAPS_DIRECTIONALLIGHTS | D3DVTXPCAPS_LOCALVIEWER;
    // Matches the eight directional lights that the fixed-function key counts and the uniforms
    // carry.
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxPointSize = 64.0f;
    caps->MaxPrimitiveCount = 0xFFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = 4;
    caps->MaxStreamStride = 255;
    caps->VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(3, 0);
    caps->PixelShader1xMaxValue = 8.0f;
    caps->NumberOfAdaptersInGroup = 1;
    // Agrees with the GL caps that renderTargets_ iterates in TargetsAreFixedPoint.
    caps->NumSimultaneousRTs = 4;
    caps->StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                  D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    // A null caps pointer is a call error; a non-HAL type is simply not available.
    if (adapter != 0 || !caps) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** device)
{
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (adapter != 0 || !params) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL) return D3DERR_NOTAVAILABLE;
    // Device::Create does the window and context work; a null result is reported as not available.
    Device* d = Device::Create(this, focusWindow, behaviorFlags, params);
    if (!d) return D3DERR_NOTAVAILABLE;
    *device = d;
    return D3D_OK;
}

} // namespace d3d9gl
