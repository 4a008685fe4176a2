#pragma once
// What the root-layer fuzzers do with a layer they read: it becomes the root layer of a
// one-slide show over the object descriptions given, on a small headless device, and plays a
// few frames as the player plays them (build, fit, activation, then each frame the camera,
// the objects, the background, the composition, the border bands and the fade), with a
// change of fit on the way; then the device objects go and the show saves.
#include <cstdint>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>

#include "framework/archive/byte_writer.h"
#include "platform/win32/windows_paths.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "player/render/link_texture_set.h"
#include "player/render/render_device.h"
#include "player/resources/doc_res_manager.h"
#include "player/resources/file_link.h"
#include "player/resources/texture_cache.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/slide_show.h"

// Mesa's software driver keeps allocations of its own until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:swrast_dri.so\n"; }

namespace fuzzslide {

using Descriptions = std::list<std::unique_ptr<DS_ABObj_Constructor>>;

// The process's headless device with a 64 x 48 back buffer and its render context, made on
// first use; the shipped module is found where the build writes it, beside the player.
struct HeadlessStage {
    HeadlessStage()
    {
        setenv("MORVELIN_HEADLESS", "1", 0);
        win32::SetProjectFolder(win32::ExecutableFolder().parent_path() / "src");
        device = CreateHeadlessDevice(d3d, 64, 48);
        SetRenderDevice(device.Get());
        if (device) picture = MakePicture(device.Get());
    }

    // A 64 x 48 picture of bands of colour: the slides' default picture in every input's
    // document. The shipped one is large, and a light that copies or scales it would spend
    // seconds of every input doing so under the sanitizers.
    static ComPtr<IDirect3DTexture9> MakePicture(IDirect3DDevice9* device)
    {
        ComPtr<IDirect3DTexture9> texture;
        D3DLOCKED_RECT locked{};
        if (FAILED(device->CreateTexture(kPictureWidth, kPictureHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                         texture.ReleaseAndGetAddressOf(), nullptr)) ||
            FAILED(texture->LockRect(0, &locked, nullptr, 0)))
            return {};
        for (UINT y = 0; y < kPictureHeight; ++y) {
            auto* row = reinterpret_cast<D3DCOLOR*>(static_cast<char*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch);
            for (UINT x = 0; x < kPictureWidth; ++x) row[x] = D3DCOLOR_ARGB(255, (y * 5) & 0xFF, 0x60, (x * 4) & 0xFF);
        }
        texture->UnlockRect(0);
        return texture;
    }

    // The picture every slide shows unless its layer names another.
    void ServePicture(DS_DocResManager& document) const
    {
        if (!picture) return;
        LinkTextureSet& set = document.Tables().linkTextures[DS_FileLink3(u"vantorix.dll", 5).Key()];
        set.frames = {picture};
        set.width = kPictureWidth;
        set.height = kPictureHeight;
        set.aspect = float(kPictureHeight) / float(kPictureWidth);
    }

    static constexpr UINT kPictureWidth = 64, kPictureHeight = 48;
    ComPtr<IDirect3DTexture9> picture;
    ComPtr<IDirect3D9> d3d;
    ComPtr<IDirect3DDevice9> device;
    RenderContext context;
    // Effects compile from the module's sources, the same for every input: each is made once
    // and handed to every input's document, so that an input costs its frames, not a compile.
    // Links that name the module under other paths would each add one; a few are kept.
    static constexpr std::size_t kKeptEffects = 64;
    std::map<FileLinkKey, ComPtr<ID3DXEffect>> effects;
    // Pictures too: the default picture alone takes seconds to scale under the sanitizers.
    // The cache also keeps an entry for every file path an input names, so it starts afresh
    // now and then.
    static constexpr int kInputsPerTextureCache = 4096;
    std::unique_ptr<TextureCache> textures;
    int inputs = 0;
};

// Kept to the end of the process: the driver then stays loaded for the leak check at exit,
// which can name (and pass over) what it keeps.
inline HeadlessStage& Stage()
{
    static HeadlessStage* stage = new HeadlessStage;
    return *stage;
}

// Frames an input plays unless told fewer.
constexpr int kFrames = 6;

// frames: how many the show plays, taking fitMode half-way.
inline void PlayShow(DS_SlideShow_Light& show, DS_SlideContainer& slide, int fitMode, int frames)
{
    IDirect3DDevice9* device = GetRenderDevice();
    show.BuildSlides();
    slide.Resize(1);
    for (int frame = 0; frame < frames; ++frame) {
        show.Update(static_cast<float>(frame) * 0.3f);
        if (frame == frames / 2) slide.Resize(fitMode);
        device->BeginScene();
        show.Render(0);
        device->EndScene();
    }
    show.ReleaseDeviceObjects();
    SaveToBytes(show);
}

// The document of one input, current while it lives: what one input's links resolve to is
// not another's. It starts with the effects made so far and keeps those it makes for the
// next input, taking them out of the document, whose end would put them in the state of a
// lost device; its textures come from the stage's cache.
class InputDocument {
public:
    explicit InputDocument(HeadlessStage& stage) : stage_(stage)
    {
        document_.Tables().effects = stage.effects;
        stage.ServePicture(document_);
        if (!stage.textures || ++stage.inputs % HeadlessStage::kInputsPerTextureCache == 0)
            stage.textures = std::make_unique<TextureCache>();
        SetCurrentTextureCache(stage.textures.get());
        SetThreadRenderContext(&stage.context);
        SetThreadDocResManager(&document_);
    }
    InputDocument(const InputDocument&) = delete;
    InputDocument& operator=(const InputDocument&) = delete;
    ~InputDocument()
    {
        for (const auto& [key, effect] : document_.Tables().effects)
            if (effect && stage_.effects.size() < HeadlessStage::kKeptEffects) stage_.effects.emplace(key, effect);
        document_.Tables().effects.clear();
        SetThreadDocResManager(nullptr);
        SetThreadRenderContext(nullptr);
    }

private:
    HeadlessStage& stage_;
    DS_DocResManager document_;
};

// layer as the root layer of a one-slide show over objects, played a few frames and saved;
// fitMode is the fit the slide takes half-way. Nothing without a device.
inline void PlaySlide(std::unique_ptr<DS_2D_Light> layer, Descriptions objects, int fitMode, int frames = kFrames)
{
    HeadlessStage& stage = Stage();
    if (!stage.device) return;
    InputDocument document(stage);
    DS_SlideShow_Light show;
    DS_SafePtr<DS_SlideContainer> slide(new DS_SlideContainer);
    slide->compositor = std::make_unique<CompositorRootLayer>(std::move(layer));
    slide->visualDescriptions = std::move(objects);
    show.slides.push_back(slide);
    PlayShow(show, *slide, fitMode, frames);
}

// Makes the device and plays a plain slide once before the first input, so that no input is
// charged with starting the driver and compiling its first shaders.
inline void WarmUp() { PlaySlide(std::make_unique<DS_2D_Light>(), {}, 1); }

}  // namespace fuzzslide
