#pragma once
// The player's application object, its device callbacks and the process-wide objects
// that exist before any project is read.
#include <memory>
#include <string>

#include "platform/d3d9/d3d9.h"
#include "platform/dxut/dxut.h"
#include "player/app/player_subsystems.h"

// Resource id of the show stored in the executable (resource type "DDS").
constexpr int kEmbeddedProjectId = 107;
// Thrown when a project's source cannot be opened.
constexpr unsigned int kCannotOpenProject = 0x8200000Bu;

class PlayerApp {
public:
    // Stores the window and runs StartProject; any exception becomes the one start-up
    // message box and false.
    bool Start(HINSTANCE instance, HWND window, LPCWSTR projectPath);
    // A project file that exists plays full screen; otherwise the embedded show plays in
    // the window.
    bool StartProject(LPCWSTR projectPath);
    // Framework and device on the window.
    bool Init(HWND window, HWND deviceWindow, bool windowed);
    void FrameMove(double time);
    // Replaces the project with the one in resource "DDS" id, built and playing.
    void LoadEmbeddedProject(int id);
    // Builds every slide and starts the music.
    void StartPlayback();
    void SetVolume(int volume, bool muted);
    // The project's part of a device reset: an embedded show is read and built again.
    HRESULT OnDeviceReset();
    // In spare time: the renderer builds, for the slide playing and the next, what an earlier
    // play of the show found their draws needed, until seconds have passed.
    void RehearseComingDraws(double seconds);
    // Keeps what this play found for the next play of the same show.
    void SaveDrawStates();

    // The subsystems that load and play projects (not owned); none until installed.
    void SetSubsystems(PlayerSubsystems* subsystems) { subsystems_ = subsystems; }
    PlayerSubsystems* Subsystems() const { return subsystems_; }
    PlayerProject* Project() const { return project_.get(); }
    HWND Window() const { return window_; }
    int FitMode() const { return fitMode_; }
    int EmbeddedId() const { return embeddedId_; }
    int Volume() const { return volume_; }
    bool Muted() const { return muted_; }

private:
    std::unique_ptr<PlayerProject> project_;
    int fitMode_ = 1;
    int embeddedId_ = 0;
    bool muted_ = true;
    int volume_ = 0;
    HWND window_ = nullptr;
    PlayerSubsystems* subsystems_ = nullptr;
    // Names the show's draw-state record in the cache folder; empty before a project starts.
    std::string drawStateKey_;
};

struct RenderContext;

// The one application object, made by static initialisation and never freed.
PlayerApp& ThePlayerApp();
// The main thread's render context; a file project draws with it.
RenderContext& PlayerMainRenderContext();
// The main window, stored by PlayerApp::Start.
HWND PlayerMainWindow();
// The device the framework made, and the back buffer's size after the last reset.
IDirect3DDevice9* PlayerDevice();
UINT PlayerBackBufferWidth();
UINT PlayerBackBufferHeight();
// Factor by which the compositor sizes its render targets; set at every device reset.
int PlayerRenderTargetMultiplier();

// Framework callbacks, registered by PlayerApp::Init.
void OnFrameMove(IDirect3DDevice9* device, double time, float elapsed, void* userContext);
void OnFrameRender(IDirect3DDevice9* device, double time, float elapsed, void* userContext);
HRESULT OnDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void* userContext);
HRESULT OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void* userContext);
void OnDeviceLost(void* userContext);
bool ModifyDeviceSettings(DXUTDeviceSettings* settings, const D3DCAPS9* caps, void* userContext);
bool IsDeviceAcceptable(D3DCAPS9* caps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool windowed,
                        void* userContext);
