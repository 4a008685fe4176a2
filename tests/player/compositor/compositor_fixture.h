#pragma once
// A compositor on the headless 64 x 48 device with a render context, a picture of its own
// and names for the textures it composes in; recording stand-ins for scene objects.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/render/render_context.h"
#include "player/render/render_device_fixture.h"
#include "player/resources/doc_canvas.h"
#include "player/resources/doc_res_manager.h"

namespace compositortest {

// What a scene object saw while it drew.
struct DrawRecord {
    std::string name;
    std::string target;
    std::string input;
    DWORD flags;
    float parallaxX, parallaxY;
};

// A scene object that announces, switches and reads layers as told and logs its draws.
// layerCount is announced only while enabled, as the background effects do.
class FakeObject : public DS_ABObj {
public:
    struct Behaviour {
        int layerCount = 0;
        bool switchesItself = false;  // a blend-1 effect switches in its own DrawLayered
        bool usesObjectBelow = false;  // a blend-2 effect
        bool premultiplied = false;
        std::uint32_t depth = 100;
    };

    FakeObject(std::string name, Behaviour b, std::function<DrawRecord(DS_ABRender&)> record,
               std::vector<DrawRecord>* log)
        : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()), name_(std::move(name)), b_(b),
          record_(std::move(record)), log_(log)
    {
        Description()->depth.value = b.depth;
    }

    void Update(float) override {}
    int LayerCount() override { return enabled ? b_.layerCount : 0; }
    bool UsesObjectBelow() override { return b_.usesObjectBelow; }
    bool OutputsPremultiplied() override { return b_.premultiplied; }
    void DrawLayered(DS_ABRender& renderer, int& layersLeft) override
    {
        if (b_.switchesItself) renderer.SwitchLayer(layersLeft, true);
        Draw(renderer);
    }
    void Draw(DS_ABRender& renderer) override
    {
        DrawRecord r = record_(renderer);
        r.name = name_;
        log_->push_back(r);
    }

private:
    std::string name_;
    Behaviour b_;
    std::function<DrawRecord(DS_ABRender&)> record_;
    std::vector<DrawRecord>* log_;
};

// A group that hands its members to the compositor unless it is switched off.
class FakeGroup : public DS_ABObj {
public:
    FakeGroup() : DS_ABObj(std::make_unique<DS_ABObj_Constructor>()) {}
    void Update(float) override {}
    int LayerCount() override
    {
        int n = 0;
        for (auto& m : members) n += m->LayerCount();
        return enabled ? n : 0;
    }
    bool FlattenInto(std::vector<DS_ABObj*>& list) override
    {
        if (enabled)
            for (auto& m : members) list.push_back(m.Get());
        return true;
    }
    std::vector<DS_SafePtr<DS_ABObj>> members;
};

// Counts the layer switches made through it.
class CountingLight : public DS_2D_Light {
public:
    void SwitchLayer(int& layersLeft, bool fresh) override
    {
        ++switches;
        DS_2D_Light::SwitchLayer(layersLeft, fresh);
    }
    using DS_2D_Light::DrawCanvasPicture;
    int switches = 0;
};

class CompositorTest : public rendertest::RenderDeviceTest {
protected:
    static constexpr D3DCOLOR kPictureColour = 0xFF3060C0;

    void SetUp() override
    {
        rendertest::RenderDeviceTest::SetUp();
        SetThreadRenderContext(&context);
        picture = SolidTexture(64, 48, kPictureColour);
    }
    void TearDown() override
    {
        SetThreadRenderContext(nullptr);
        // The compositor fills the current document's canvas: without a document, the one
        // process-wide default canvas, which tests run later expect as it was.
        if (!GetCurrentDocResManager()) GetCurrentDocCanvas() = DocCanvas{};
        rendertest::RenderDeviceTest::TearDown();
    }

    // The light made as a slide's build and activation make it, showing picture 1:1.
    void Prepare(DS_2D_Light& light)
    {
        light.InitDeviceObjects();
        TextureRef ref;
        ref.texture = picture;
        ref.width = 64;
        ref.height = 48;
        ref.aspect = 0.75f;
        light.backgroundQuad.pictureRef = ref;
        light.backgroundQuad.FitToImage(ref);
        light.SetDefaultRenderStates();
        QuadGeometry screen;
        screen.SetToBackBuffer();
        light.UpdateViewport(screen);
        names.clear();
        names[picture.Get()] = "picture";
        names[light.chain.Slot(0)] = "A";
        names[light.chain.Slot(1)] = "B";
        names[light.chain.Spare()] = "C";
    }

    // One frame in the slide's order; answers the layers left after Composite.
    int RunFrame(DS_2D_Light& light, const std::vector<DS_SafePtr<DS_ABObj>>& objects)
    {
        int layersLeft = light.NeedsClear() ? 1 : 0;
        for (const auto& o : objects) layersLeft += o->LayerCount();
        device->BeginScene();
        if (layersLeft > 0) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
            light.BeginDraw();
        }
        light.DrawBackground(0);
        light.Composite(objects, layersLeft);
        const int afterComposite = layersLeft;
        light.FinishFrame(0);
        device->EndScene();
        return afterComposite;
    }

    std::string NameOf(IUnknown* texture)
    {
        if (!texture) return "none";
        auto it = names.find(texture);
        return it == names.end() ? "?" : it->second;
    }

    std::string TargetName(DS_2D_Light& light)
    {
        for (IDirect3DTexture9* t : {light.chain.Slot(0), light.chain.Slot(1), light.chain.Spare()})
            if (IsRenderTarget(t)) return NameOf(t);
        return "back buffer";
    }

    // The recorder a FakeObject calls while it draws through light.
    std::function<DrawRecord(DS_ABRender&)> Recorder(DS_2D_Light& light)
    {
        return [this, &light](DS_ABRender& renderer) {
            DS_2D_Light& c = Compositor(renderer);
            return DrawRecord{"", TargetName(light), NameOf(c.GetBackgroundInput()), c.layerFlags,
                              context.parallaxMatrix._41, context.parallaxMatrix._42};
        };
    }

    RenderContext context;
    ComPtr<IDirect3DTexture9> picture;
    std::map<IUnknown*, std::string> names;
    std::vector<DrawRecord> log;
};

}  // namespace compositortest
