#pragma once
// A slide on the headless device for frame benchmarks: a root layer showing a picture of the
// back buffer's size, a current document whose canvas matches it and which finds the module
// the build writes beside the player, and one frame of objects finished on the GPU.
#include <memory>
#include <vector>

#include "headless_device.h"
#include "platform/d3d9/draw_hook.h"
#include "platform/d3d9/gl_api.h"
#include "platform/win32/windows_paths.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"

struct BenchSlideScene {
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    std::unique_ptr<DS_DocResManager> document;
    DS_2D_Light light;
    ComPtr<IDirect3DTexture9> picture;

    BenchSlideScene(UINT width, UINT height)
    {
        device = CreateHeadlessBenchDevice(d3d, width, height);
        if (!device) return;
        win32::SetProjectFolder(win32::ExecutableFolder().parent_path() / "src");
        SetRenderDevice(device.Get());
        SetThreadRenderContext(&context);
        document = std::make_unique<DS_DocResManager>();
        document->Canvas().width = static_cast<std::int32_t>(width);
        document->Canvas().height = static_cast<std::int32_t>(height);
        SetThreadDocResManager(document.get());
        device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, picture.ReleaseAndGetAddressOf(),
                              nullptr);
        light.InitDeviceObjects();
        TextureRef ref;
        ref.texture = picture;
        ref.width = width;
        ref.height = height;
        ref.aspect = float(height) / float(width);
        light.backgroundQuad.pictureRef = ref;
        light.backgroundQuad.FitToImage(ref);
        light.SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light.UpdateViewport(screen);
    }

    // The objects updated at t, then one frame of the picture and the objects, finished.
    void Frame(const std::vector<DS_SafePtr<DS_ABObj>>& objects, float t)
    {
        for (const auto& o : objects) o->Update(t);
        Draw(objects);
    }

    // One frame of the picture and the objects as they stand, finished on the device.
    void Draw(const std::vector<DS_SafePtr<DS_ABObj>>& objects)
    {
        int layersLeft = 0;
        for (const auto& o : objects) layersLeft += o->LayerCount();
        device->BeginScene();
        if (layersLeft > 0) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
            light.BeginDraw();
        }
        light.DrawBackground(0);
        light.Composite(objects, layersLeft);
        light.FinishFrame(0);
        device->EndScene();
        d3d9gl::MakeDeviceContextCurrent(device.Get());
        glFinish();
    }
};
