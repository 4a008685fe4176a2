#pragma once
// Building slides away from the player (the demo-show writer, tests, benchmarks): a small
// headless device installed as the player's, a render context of its own, and the project's
// resources as the thread's document, the way the player builds them at start-up. The slots
// are emptied again when the build goes.
#include "platform/d3d9/d3d9.h"
#include "player/render/render_context.h"

class DS_DocResManager;

// A back buffer of width x height (A8R8G8B8 unless format says otherwise) with a D24S8 depth
// surface, presenting at once; d3d receives the Direct3D object. An empty device when either
// cannot be made.
ComPtr<IDirect3DDevice9> CreateHeadlessDevice(ComPtr<IDirect3D9>& d3d, UINT width, UINT height,
                                              D3DFORMAT format = D3DFMT_A8R8G8B8);

class OffscreenBuild {
public:
    explicit OffscreenBuild(DS_DocResManager& resources, UINT width = 64, UINT height = 48);
    OffscreenBuild(const OffscreenBuild&) = delete;
    OffscreenBuild& operator=(const OffscreenBuild&) = delete;
    ~OffscreenBuild();

    // False when no device could be made; slides then build without device objects.
    bool HasDevice() const { return static_cast<bool>(device_); }
    IDirect3DDevice9* Device() const { return device_.Get(); }

private:
    ComPtr<IDirect3D9> d3d_;
    ComPtr<IDirect3DDevice9> device_;
    RenderContext context_;
};
