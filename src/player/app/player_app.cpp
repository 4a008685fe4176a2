#include "player/app/player_app.h"

#include "player/app/draw_state_key.h"

#include "framework/chrono/chrono.h"
#include "platform/d3d9/draw_rehearsal.h"
#include "platform/win32/resources.h"
#include "platform/win32/shell.h"
#include "platform/win32/win_user.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/render/render_target_multiplier.h"

namespace {

// Process-wide objects of the player.
RenderContext g_mainRenderContext;
ChronoClock g_chronoClock;

// The application, its project and the framework are never torn down at exit: the
// project's objects refer to the render context, the clock and the GUID map, which the
// exit handlers destroy in an order of their own.
union NeverDestroyed {
    PlayerApp app;
    NeverDestroyed() : app() {}
    ~NeverDestroyed() {}
} g_app;
PlayerApp* g_callbackApp = nullptr;  // set as Init's last step
HWND g_mainWindow = nullptr;
IDirect3DDevice9* g_device = nullptr;
UINT g_backBufferWidth = 0;
UINT g_backBufferHeight = 0;
int g_renderTargetMultiplier = 0;

}  // namespace

PlayerApp& ThePlayerApp() { return g_app.app; }
RenderContext& PlayerMainRenderContext() { return g_mainRenderContext; }
HWND PlayerMainWindow() { return g_mainWindow; }
IDirect3DDevice9* PlayerDevice() { return g_device; }
UINT PlayerBackBufferWidth() { return g_backBufferWidth; }
UINT PlayerBackBufferHeight() { return g_backBufferHeight; }
int PlayerRenderTargetMultiplier() { return g_renderTargetMultiplier; }

bool PlayerApp::Start(HINSTANCE, HWND window, LPCWSTR projectPath)
{
    g_mainWindow = window;
    try {
        return StartProject(projectPath);
    } catch (...) {
        // What went wrong is not told: every failure to open a project looks alike.
        MessageBoxW(nullptr, u"Cannot open file: Wrong file format.", u"Sarnavel", MB_ICONERROR);
        return false;
    }
}

bool PlayerApp::StartProject(LPCWSTR projectPath)
{
    const bool fileExists = PathFileExistsW(projectPath) != FALSE;
    SetThreadRenderContext(&g_mainRenderContext);
    SetCurrentChronoClock(&g_chronoClock);
    if (!Init(g_mainWindow, g_mainWindow, !fileExists)) return false;
    if (fileExists) {
        if (subsystems_) {
            std::unique_ptr<PlayerProject> loaded = subsystems_->LoadProjectFile(projectPath);
            project_ = std::move(loaded);
            drawStateKey_ = DrawStateKeyOfFile(std::filesystem::path(projectPath));
            StartPlayback();
        }
    } else {
        LoadEmbeddedProject(kEmbeddedProjectId);
    }
    // Once, here: a device reset reads the embedded show again but keeps what this play found.
    if (project_ && !drawStateKey_.empty()) d3d9gl::LoadDrawStateCache(DXUTGetD3DDevice(), drawStateKey_);
    fitMode_ = 1;
    if (project_) project_->ResizeSlides(fitMode_);
    SetVolume(100, false);
    ShowWindow(g_mainWindow, SW_SHOW);
    return true;
}

bool PlayerApp::Init(HWND window, HWND deviceWindow, bool windowed)
{
    window_ = window;
    // Callbacks the framework runs while it makes the device must find no application:
    // they only keep the device and the back-buffer size.
    g_callbackApp = nullptr;
    if (subsystems_) subsystems_->CreateTextureCache();
    DXUTSetCallbackFrameMove(OnFrameMove);
    DXUTSetCallbackDeviceCreated(OnDeviceCreated);
    DXUTSetCallbackFrameRender(OnFrameRender);
    DXUTSetCallbackModifyDeviceSettings(ModifyDeviceSettings);
    DXUTSetCallbackDeviceReset(::OnDeviceReset);
    DXUTSetCallbackDeviceLost(OnDeviceLost);
    DXUTSetCallbackDeviceAcceptable(IsDeviceAcceptable);
    if (DXUTInit(false, false) != S_OK) return false;
    DXUTSetCursorSettings(true, true);
    if (FAILED(DXUTSetWindow(window, window, deviceWindow, false))) return false;
    if (FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, windowed, 0, 0)) || !DXUTGetD3DDevice()) return false;
    // Alpha never reaches the back buffer.
    SetPlayerDeviceStates(DXUTGetD3DDevice());
    if (subsystems_) subsystems_->CreateMusicGraph(window);
    g_callbackApp = this;
    return true;
}

void PlayerApp::FrameMove(double time)
{
    if (project_) project_->Update(static_cast<float>(time));
}

void PlayerApp::LoadEmbeddedProject(int id)
{
    embeddedId_ = id;
    project_.reset();
    if (!subsystems_) return;  // nothing here can read a project yet
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC resource = FindResourceW(self, MAKEINTRESOURCEW(static_cast<WORD>(id)), u"DDS");
    if (!resource) throw kCannotOpenProject;
    const DWORD size = SizeofResource(self, resource);
    if (size == 0) throw kCannotOpenProject;
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(self, resource)));
    if (!data) throw kCannotOpenProject;
    project_ = subsystems_->ReadEmbeddedProject(data, size);
    drawStateKey_ = DrawStateKeyOfBytes(data, size);
    StartPlayback();
}

void PlayerApp::StartPlayback()
{
    if (!project_) return;
    project_->BuildSlides();
    if (subsystems_) subsystems_->StartMusic(*project_);
}

void PlayerApp::SetVolume(int volume, bool muted)
{
    volume_ = volume;
    muted_ = muted;
    if (subsystems_) subsystems_->SetMusicVolume(volume, muted);
}

HRESULT PlayerApp::OnDeviceReset()
{
    // Only the player's own window is repainted, never the rest of the desktop.
    InvalidateRect(window_, nullptr, TRUE);
    if (project_ && embeddedId_ != 0) {
        LoadEmbeddedProject(embeddedId_);
        SetVolume(volume_, muted_);
    } else if (project_) {
        // A file project is not read again: what the loss released is made again here.
        project_->RestoreDeviceObjects();
    }
    return S_OK;
}

void PlayerApp::RehearseComingDraws(double seconds)
{
    if (project_)
        d3d9gl::RehearseComingDraws(DXUTGetD3DDevice(), project_->CurrentSlideIndex(), project_->SlideCount(), seconds);
}

void PlayerApp::SaveDrawStates()
{
    if (project_ && !drawStateKey_.empty()) d3d9gl::SaveDrawStateCache(DXUTGetD3DDevice(), drawStateKey_);
}

void OnFrameMove(IDirect3DDevice9*, double time, float, void*)
{
    if (g_callbackApp) g_callbackApp->FrameMove(time);
}

void OnFrameRender(IDirect3DDevice9* device, double, float, void*)
{
    if (!g_callbackApp || !g_callbackApp->Project()) return;
    if (SUCCEEDED(device->BeginScene())) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        // What the renderer builds for this frame's draws belongs to the slide it shows.
        const int slide = g_callbackApp->Project()->CurrentSlideIndex();
        if (slide >= 0) d3d9gl::SetDrawScope(device, static_cast<std::uint32_t>(slide));
        g_callbackApp->Project()->Render(0);
    }
    device->EndScene();
}

HRESULT OnDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*)
{
    g_device = device;
    return S_OK;
}

HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void*)
{
    g_device = device;
    g_backBufferWidth = backBuffer->Width;
    g_backBufferHeight = backBuffer->Height;
    // Three times the back buffer, unless the layer caps it (a software renderer by default).
    g_renderTargetMultiplier = static_cast<int>(RenderTargetMultiplier(device));
    return g_callbackApp ? g_callbackApp->OnDeviceReset() : S_OK;
}

void OnDeviceLost(void*)
{
    if (g_callbackApp && g_callbackApp->Project()) g_callbackApp->Project()->ReleaseDeviceObjects();
}

bool ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9*, void*)
{
    settings->BehaviorFlags |= D3DCREATE_MULTITHREADED;
    settings->pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    settings->pp.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
    return true;
}

bool IsDeviceAcceptable(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT, bool, void*)
{
    if (!(caps->TextureOpCaps & D3DTEXOPCAPS_BUMPENVMAP)) return false;
    IDirect3D9* d3d = DXUTGetD3DObject();
    if (!d3d) return false;
    return SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat,
                                            D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, D3DFMT_A8R8G8B8)) &&
           SUCCEEDED(d3d->CheckDeviceFormat(caps->AdapterOrdinal, caps->DeviceType, adapterFormat, 0,
                                            D3DRTYPE_TEXTURE, D3DFMT_V8U8));
}
