#pragma once
// The application framework: one Direct3D 9 device on the application's window (or
// headless), the render step and the device callbacks. The application keeps its own
// window procedure; the framework never takes the window's messages.
//
// Environment switches (of this layer, not of the scene):
//   MORVELIN_FRAMES=N     after N rendered frames the window is asked to close
//   MORVELIN_CAPTURE=DIR  each frame's back buffer is written as DIR/frame_NNNNN.png
//   MORVELIN_STEP=S       time advances by S seconds a frame instead of by the clock
#include "platform/d3d9/d3d9.h"

struct DXUTDeviceSettings {
    UINT AdapterOrdinal = D3DADAPTER_DEFAULT;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = D3DFMT_X8R8G8B8;
    DWORD BehaviorFlags = 0;
    D3DPRESENT_PARAMETERS pp;
};

using LPDXUTCALLBACKISDEVICEACCEPTABLE = bool (*)(D3DCAPS9* caps, D3DFORMAT adapterFormat,
                                                  D3DFORMAT backBufferFormat, bool windowed, void* userContext);
using LPDXUTCALLBACKMODIFYDEVICESETTINGS = bool (*)(DXUTDeviceSettings* settings, const D3DCAPS9* caps,
                                                    void* userContext);
using LPDXUTCALLBACKDEVICECREATED = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer,
                                               void* userContext);
using LPDXUTCALLBACKDEVICERESET = HRESULT (*)(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer,
                                             void* userContext);
using LPDXUTCALLBACKDEVICELOST = void (*)(void* userContext);
using LPDXUTCALLBACKDEVICEDESTROYED = void (*)(void* userContext);
using LPDXUTCALLBACKFRAMEMOVE = void (*)(IDirect3DDevice9* device, double time, float elapsed, void* userContext);
using LPDXUTCALLBACKFRAMERENDER = void (*)(IDirect3DDevice9* device, double time, float elapsed,
                                           void* userContext);

void DXUTSetCallbackDeviceAcceptable(LPDXUTCALLBACKISDEVICEACCEPTABLE callback, void* userContext = nullptr);
void DXUTSetCallbackModifyDeviceSettings(LPDXUTCALLBACKMODIFYDEVICESETTINGS callback, void* userContext = nullptr);
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback, void* userContext = nullptr);
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback, void* userContext = nullptr);
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback, void* userContext = nullptr);
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback, void* userContext = nullptr);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback, void* userContext = nullptr);
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback, void* userContext = nullptr);

// Command-line parsing is not offered; error message boxes go to stderr when asked for.
HRESULT DXUTInit(bool parseCommandLine = true, bool showMsgBoxOnError = true);
void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);
HRESULT DXUTSetWindow(HWND focus, HWND deviceFullScreen, HWND deviceWindowed, bool handleMessages = true);
// Windowed: the back buffer is the suggested size, or the window's client area when
// none is suggested. Full screen: the desktop's size.
HRESULT DXUTCreateDevice(UINT adapterOrdinal = D3DADAPTER_DEFAULT, bool windowed = true, int suggestedWidth = 0,
                         int suggestedHeight = 0);
// One frame: frame move, frame render, present (resetting a lost device first when it can).
void DXUTRender3DEnvironment();
// Releases the device (lost and destroyed callbacks first) and forgets the windows.
void DXUTShutdown();

IDirect3D9* DXUTGetD3DObject();
IDirect3DDevice9* DXUTGetD3DDevice();
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc();
HWND DXUTGetHWND();
bool DXUTIsWindowed();
// Absolute time in seconds since the device was created.
double DXUTGetTime();
float DXUTGetElapsedTime();
// True when time advances by the fixed MORVELIN_STEP a frame rather than by the clock.
bool DXUTIsTimeFixed();
// Frames rendered since the device was created.
UINT DXUTGetFrameCount();
