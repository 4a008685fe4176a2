#pragma once
// Picture nodes on the headless 64 x 48 compositor with a current document: a population the
// test places particles in, frame sets installed for the pictures' links, recording or module
// effects installed for the module's ids, and a compositor that counts its layer switches and
// can be told that no picture below is available.
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "particles/trees/builder_tree.h"
#include "particles/trees/picture_node.h"
#include "player/compositor/compositor_fixture.h"
#include "player/render/recording_effect.h"
#include "player/resources/doc_res_manager.h"
#include "picture_bytes.h"

namespace picturetest {

using rendertest::RecordingEffect;

// Keeps the particles the test puts in it; never makes any.
class PlacedPopulation : public ZQI_PtclSysPhys_Points {
public:
    ParticleList SpawnFor(const ParticleList*) override { return {}; }
    ParticleList Update(const ParticleList*, float) override { return {}; }
};

// Counts its layer switches; the picture below can be withheld either way.
class SwitchCountingLight : public DS_2D_Light {
public:
    void SwitchLayer(int& layersLeft, bool fresh) override
    {
        ++switches;
        DS_2D_Light::SwitchLayer(layersLeft, fresh);
    }
    bool HasBackgroundTexture() override { return hasBackground; }
    IDirect3DTexture9*& GetBackgroundInput() override
    {
        none_ = nullptr;
        if (nullInput) return none_;
        if (below) return below;
        return DS_2D_Light::GetBackgroundInput();
    }
    int switches = 0;
    // Stands for the picture below when set.
    IDirect3DTexture9* below = nullptr;
    bool hasBackground = true;
    bool nullInput = false;

private:
    IDirect3DTexture9* none_ = nullptr;
};

inline std::string ModuleSource(const char* file)
{
    std::ifstream in(std::string(MORVELIN_FIXTURES_DIR "/../../resources/module/effects/") + file);
    return {std::istreambuf_iterator<char>(in), {}};
}

class PictureTest : public compositortest::CompositorTest {
protected:
    void SetUp() override
    {
        CompositorTest::SetUp();
        treetest::RegisterPictureReaders();
        Prepare(light);
        context.pictureWidth = 64.0f;
        context.pictureHeight = 48.0f;
        document = std::make_unique<DS_DocResManager>();
        SetThreadDocResManager(document.get());
    }
    void TearDown() override
    {
        // The trees' offscreen surfaces leave the document's registry before it goes.
        holder = DS_SafePtr<DS_ABObj>();
        object = nullptr;
        description.reset();
        SetThreadDocResManager(nullptr);
        document.reset();
        CompositorTest::TearDown();
    }

    ComPtr<RecordingEffect> Record(std::int64_t id)
    {
        auto recorder = ComPtr<RecordingEffect>::Attach(new RecordingEffect(&names));
        document->Tables().effects[DS_FileLink3(u"vantorix.dll", id).Key()] = ComPtr<ID3DXEffect>::Share(recorder.Get());
        return recorder;
    }

    ComPtr<ID3DXEffect> Module(std::int64_t id, const char* file)
    {
        const std::string text = ModuleSource(file);
        ComPtr<ID3DXEffect> effect;
        EXPECT_EQ(D3DXCreateEffect(device.Get(), text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                                   effect.ReleaseAndGetAddressOf(), nullptr),
                  D3D_OK)
            << file;
        document->Tables().effects[DS_FileLink3(u"vantorix.dll", id).Key()] = effect;
        return effect;
    }

    // A source whose one link shows texture as a frame set of the given width and aspect.
    DS_SafePtr<ZQI_TextureSRC> Source(const ComPtr<IDirect3DTexture9>& texture, UINT width = 16, float aspect = 1.0f)
    {
        auto* source = new ZQI_ResIDTex();
        TextureFrameSet set;
        set.frames.push_back(texture);
        set.imageWidth = width;
        set.imageHeight = UINT(float(width) * aspect);
        set.aspect = aspect;
        document->frameSets[source->links.front().Key()] = set;
        return DS_SafePtr<ZQI_TextureSRC>(source);
    }

    // A builder with one picture under its root over a placed population.
    ZQI_PtclSysNode_Picture& NewPicture()
    {
        description = std::make_unique<ZQI_PtclSys_Builder>();
        picture = new ZQI_PtclSysNode_Picture();
        picture->physics = DS_SafePtr<ZQI_PtclSysPhys_Points>(new PlacedPopulation());
        description->root->children.value.emplace_back(picture);
        picture->parent = description->root.Get();
        return *picture;
    }

    // The runtime object of the description, with the resources loaded.
    ZQI_PtclSys_Obj& Build()
    {
        object = static_cast<ZQI_PtclSys_Obj*>(description->CreateRenderObject().release());
        holder = DS_SafePtr<DS_ABObj>(object);
        return *object;
    }

    // A particle at (x, y) in the node's population.
    static Particle& Place(ZQI_PtclSysNode_Emitter& node, float x, float y)
    {
        DS_SafePtr<Particle> p(new Particle(D3DXVECTOR3(x, y, 0.0f)));
        node.physics->particles.push_back(p);
        return *p;
    }

    // One step, then a frame of the slide's composition over the fixture's picture.
    int Composite(float t = 0.04f)
    {
        object->Update(t);
        return RunFrame(light, {holder});
    }

    // One step and a draw of the object alone over a clear of colour; the read-back frame.
    d3d9gl::Image Frame(D3DCOLOR clear, float t = 0.04f)
    {
        object->Update(t);
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        int layers = 0;
        object->DrawLayered(light, layers);
        device->EndScene();
        return ReadBack();
    }

    SwitchCountingLight light;
    std::unique_ptr<DS_DocResManager> document;
    std::unique_ptr<ZQI_PtclSys_Builder> description;
    ZQI_PtclSysNode_Picture* picture = nullptr;
    ZQI_PtclSys_Obj* object = nullptr;
    DS_SafePtr<DS_ABObj> holder;
};

}  // namespace picturetest
