// Text, 3D and path object descriptions read from hostile bytes: by class name as a project
// holds them, and each class's own level by version. Every read ends in an object or a
// DS_Error and never reads past the bytes it was given; what was read builds its runtime
// object, plays a few frames, draws into a compositor that only records, and saves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "objects/butterfly.h"
#include "objects/clock.h"
#include "objects/mesh_array.h"
#include "objects/object_readers.h"
#include "objects/text_3d.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "player/render/textured_mesh_node.h"

#include "play_object.h"

namespace {

// Counts the mesh instances it is asked to draw and draws nothing.
class RecordingLight : public DS_2D_Light {
public:
    void DrawMeshInstances(TexturedMeshNode&, const std::vector<TransformNode*>& list) override
    {
        instances += list.size();
    }
    void DrawMeshChildren(TexturedMeshNode& node) override { instances += node.children.size(); }
    std::uint64_t instances = 0;
};

void Play(DS_ABObj_Constructor& description)
{
    RecordingLight light;
    PlayObjectFrames(description, light, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), RegisterSceneObjectReaders(), true);
    (void)registered;
    static RenderContext context;
    SetThreadRenderContext(&context);
    if (size < 2) return 0;
    const std::uint8_t kind = data[0] % 5;
    const std::uint32_t version = data[1] % 4;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    DS_IOF_Archive& ar = reader.Archive();
    try {
        switch (kind) {
        case 0: {
            std::unique_ptr<DS_IOF_Item> item = ar.ReadObjectByName<DS_IOF_Item>();
            if (auto* description = dynamic_cast<DS_ABObj_Constructor*>(item.get())) Play(*description);
            break;
        }
        case 1: {
            DS_ButterflyConstructor butterfly;
            butterfly.Read(ar, version);
            Play(butterfly);
            break;
        }
        case 3: {
            ZQI_3DTex text;
            text.Read(ar, version);
            Play(text);
            break;
        }
        case 4: {
            DS_3D_in_2D_array_Constructor leaves;
            leaves.Read(ar, version);
            Play(leaves);
            break;
        }
        default: {
            DS_ClockConstructor clock;
            clock.Read(ar, version);
            Play(clock);
            break;
        }
        }
    } catch (const DS_Error&) {
    }
    SetThreadRenderContext(nullptr);
    return 0;
}
