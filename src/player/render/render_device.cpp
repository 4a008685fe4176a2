/*
 * Keeps one process-wide installed device that takes precedence over the framework's device. It
 * also applies the player's fixed render state to a newly made device.
 */
#include "player/render/render_device.h"

#include "platform/dxut/dxut.h"

namespace {

IDirect3DDevice9*& InstalledDevice()
{
    static IDirect3DDevice9* device = nullptr;
    return device;
}

} // namespace

IDirect3DDevice9* GetRenderDevice()
{
    if (IDirect3DDevice9* device = InstalledDevice()) return device;
    return DXUTGetD3DDevice();
}

void SetRenderDevice(IDirect3DDevice9* device) { InstalledDevice() = device; }

void SetPlayerDeviceStates(IDirect3DDevice9* device)
{
    // The mask leaves out alpha.
    device->SetRenderState(D3DRS_COLORWRITEENABLE,
                           D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_BLUE);
}
