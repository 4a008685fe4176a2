#pragma once
// The embedded demo show loaded on a headless 1280 x 720 device and played frame by frame as
// the player plays it: the show's update, the clear, the slide, the present.
#include <cstdint>
#include <vector>

#include "demo_show_file.h"
#include "headless_device.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/deferred_textures.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/draw_rehearsal.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/process_heap.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/slides/project_loading.h"
#include "scene/scene_readers.h"

struct DemoShowPlayer {
    static constexpr UINT kWidth = 1280;
    static constexpr UINT kHeight = 720;

    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    LoadedProject project;
    // Show time from the first slide to the end of the last slide's fade-out.
    float loopLength = 0.0f;

    DemoShowPlayer()
    {
        // The player's back-buffer format and device states: without them the draws would
        // differ from the player's in what they write, and the renderer would build other
        // shader variants than the player's.
        device = CreateHeadlessBenchDevice(d3d, kWidth, kHeight, D3DFMT_X8R8G8B8);
        if (!device) return;
        SetPlayerDeviceStates(device.Get());
        RegisterSceneReaders();
        // The module lies beside the player in the build tree.
        win32::SetProjectFolder(BuildTree() / "src");
        const std::vector<std::uint8_t> bytes = DemoShowBytes();
        if (bytes.empty()) return;
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        project = ReadProjectFromMemory(bytes.data(), bytes.size());
        SetThreadDocResManager(project.resources.get());
        project.show->BuildSlides();
        loopLength = ShowLength(*project.show);
    }

    // The thread's slots must not keep this show's objects for a player made after it (one
    // reading its project finds the document through them).
    ~DemoShowPlayer()
    {
        project.show.reset();
        if (GetThreadDocResManager() == project.resources.get()) SetThreadDocResManager(nullptr);
        project.resources.reset();
        if (GetThreadRenderContext() == &context) SetThreadRenderContext(nullptr);
    }
    DemoShowPlayer(const DemoShowPlayer&) = delete;
    DemoShowPlayer& operator=(const DemoShowPlayer&) = delete;

    bool Ready() const { return device && project.show; }

    // The embedded show stays on its closing slide; as a show made to loop, every slide
    // (the closing one too) ends and hands over to the next, the last to the first.
    void MakeLoop()
    {
        for (auto& slide : project.show->slides) slide->mode.Assign(0);
    }
    DS_SlideShow_Light& Show() { return *project.show; }

    // One frame at show time t; with finish, returns only once the device has drawn it.
    void PlayFrame(float t, bool finish)
    {
        project.show->Update(t);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        if (const int slide = project.show->CurrentIndex(); slide >= 0) d3d9gl::SetDrawScope(device.Get(), std::uint32_t(slide));
        project.show->Render(0);
        device->EndScene();
        if (finish) {
            d3d9gl::MakeDeviceContextCurrent(device.Get());
            glFinish();
        }
        device->Present(nullptr, nullptr, nullptr, nullptr);
    }

    // The work the player does ahead in the idle time after a frame on a 60 Hz display, a
    // quarter of a frame's time each: the pictures and render targets still waiting go to the
    // driver, the heap's new pages are written, and the draws a record of an earlier play
    // holds for the slide playing and the next are rehearsed. Kept apart from PlayFrame so that a
    // frame's measured time is the frame's own work, as a user sees it.
    void UseSpareTime()
    {
        constexpr double kSlice = 1.0 / 60.0 / 4.0;
        if (texturesWaiting) texturesWaiting = !d3d9gl::SendDeferredTextures(device.Get(), kSlice);
        win32::PrepareHeapGrowth(kSlice);
        d3d9gl::RehearseComingDraws(device.Get(), project.show->CurrentIndex(), int(project.show->slides.size()), kSlice);
    }

private:
    bool texturesWaiting = true;
};
