// Builder-tree and preset-tree descriptions and nodes read by class name from hostile bytes:
// every read ends in DS_Error or in a tree that builds its runtime object, steps, draws into a
// recording compositor, restarts and saves without a read past the end, an unchecked allocation
// or undefined arithmetic. The first byte chooses a description (even) or a node (odd), which
// goes under a default root of its own tree unless it is a root itself. Groups build their
// members and play as a slide would.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/ds_error.h"
#include "particles/engine/particle/live_particle_count.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/group_object.h"
#include "particles/trees/preset_tree.h"
#include "player/compositor/ds_2d_light.h"
#include "player/render/render_context.h"
#include "scene/scene_readers.h"

namespace {

// Counts the layer switches the tree asks for and the quads it would draw through effects.
class RecordingRender : public DS_2D_Light {
public:
    void SwitchLayer(int& layersLeft, bool) override
    {
        ++switches;
        if (layersLeft > 0) --layersLeft;
    }
    void DrawQuadWithEffect(SimpleMesh&, ID3DXEffect**) override { ++effectDraws; }
    int switches = 0;
    int effectDraws = 0;
};

void Run(DS_ABObj_Constructor& description)
{
    std::unique_ptr<DS_ABObj> made = description.CreateRenderObject();
    RecordingRender render;
    for (float t : {0.0f, 0.05f, 0.3f, 0.1f, 1.5f}) {
        made->Update(t);
        int layers = made->LayerCount();
        made->DrawLayered(render, layers);
    }
    made->SetOffset(5.0f, -6.0f, 0.5f);
    made->Update(1.6f);
    description.Restart();
    made->Update(1.7f);
    (void)SaveToBytes(description);
}

// A group as a slide builds and plays it: its object and members, then frames of offsets,
// advances and the composition's walks.
void RunGroup(ZQI_Group_Constructor& description)
{
    RenderObjectVector objects;
    BuildGuidMap made;
    description.GetOrCreateRenderObject(objects, made);
    RecordingRender render;
    for (float t : {0.0f, 0.05f, 0.3f}) {
        for (const auto& object : objects) {
            object->Advance(t);
            int layers = object->LayerCount();
            std::vector<DS_ABObj*> flat;
            if (!object->FlattenInto(flat)) flat.push_back(object.Get());
            for (DS_ABObj* drawn : flat) drawn->DrawLayered(render, layers);
        }
    }
    for (const auto& object : objects) object->SetEnabled(false);
    (void)SaveToBytes(description);
}

// Particles one input may have alive. The player's budget is far larger, and a tree that fills it
// only repeats the same steps on more records, so most of it is taken here before any input
// runs: every input still meets the budget's limit, at a size that keeps each run short.
constexpr std::int64_t kFuzzParticles = 8192;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterSceneReaders(), true);
    (void)registered;
    static const std::vector<LiveParticleToken> taken(kMaxLiveParticles - kFuzzParticles);
    (void)taken;
    // Pictures take their stage-1 coordinates against the render context's picture.
    static RenderContext context;
    context.pictureWidth = 64.0f;
    context.pictureHeight = 48.0f;
    SetThreadRenderContext(&context);
    if (size < 1) return 0;
    const bool node = (data[0] & 1) != 0;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> body(data + 1, data + size);
    ArchiveReader reader(body.data(), body.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        if (!node) {
            std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
            if (auto* description = dynamic_cast<ZQI_PtclSys_Constructor*>(item.get())) Run(*description);
            if (auto* preset = dynamic_cast<ZQI_PSTree_Root*>(item.get())) Run(*preset);
            if (auto* group = dynamic_cast<ZQI_Group_Constructor*>(item.get())) RunGroup(*group);
            return 0;
        }
        std::unique_ptr<ZQI_IOF_Item> item = ar.ReadObjectByName<ZQI_IOF_Item>();
        if (auto* presetNode = dynamic_cast<ZQI_PSTree_Node*>(item.get())) {
            ZQI_PSTree_Root description;
            description.topNodes.value.emplace_back(presetNode);
            item.release();
            presetNode->SetParent(&description);
            Run(description);
            return 0;
        }
        auto* node = dynamic_cast<ZQI_PtclSys_Node*>(item.get());
        if (!node) return 0;
        item.release();
        std::unique_ptr<ZQI_PtclSys_Node> read(node);
        ZQI_PtclSys_Builder description;
        if (auto* root = dynamic_cast<ZQI_PtclSysNode_Root*>(read.get())) {
            read.release();
            description.root = DS_SafePtr<ZQI_PtclSysNode_Root>(root);
        } else {
            read->parent = description.root.Get();
            description.root->children.value.emplace_back(read.release());
        }
        Run(description);
    } catch (const DS_Error&) {
    }
    return 0;
}
