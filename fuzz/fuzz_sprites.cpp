// Sprite descriptions read from hostile bytes: by class name as a project holds them, and the
// sprite, stationary-effect and glow levels by version. Every read ends in an object or a
// DS_Error and never reads past the bytes it was given; what was read builds its runtime
// object, steps a few frames, draws into a compositor that only records, and saves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/objects/render_obj.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"
#include "sprites/flow_constructor.h"
#include "sprites/fx_controls.h"
#include "sprites/sprite_readers.h"

#include "play_object.h"

namespace {

// Counts what it is asked to draw and draws nothing.
class RecordingLight : public DS_2D_Light {
public:
    void DrawSpriteFrame(ZQI_SpriteFrameSource& sprite) override { triangles += 2u * sprite.SpriteCount(); }
    void DrawColoredMeshWithEffect(IndexedMesh&, ID3DXEffect**) override { ++effectDraws; }
    void DrawQuadWithEffect(SimpleMesh&, ID3DXEffect**) override { ++effectDraws; }
    std::uint64_t triangles = 0;
    int effectDraws = 0;
};

class FuzzStatFX : public DS_StatBaseFXCtrl {
public:
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<FuzzStatFX>(*this); }
    bool SetShaderParams(DS_ABRender&, ParticleGeomArray&) override { return true; }
};

class FuzzGlow : public DS_GlowEffectCtrl {
public:
    std::unique_ptr<DS_ParticleSystemCtrl> Clone() const override { return std::make_unique<FuzzGlow>(*this); }
};

void Play(DS_ABObj_Constructor& description)
{
    RecordingLight light;
    PlayObjectFrames(description, light, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), RegisterSpriteReaders(), true);
    (void)registered;
    static RenderContext context;
    SetThreadRenderContext(&context);
    if (size < 2) return 0;
    const std::uint8_t kind = data[0] % 4;
    const std::uint32_t version = data[1] % 9;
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
            DS_FlowConstructor flow;
            flow.DS_BaseSpriteProp::Read(ar, version);
            Play(flow);
            break;
        }
        case 2: {
            FuzzStatFX fx;
            fx.Read(ar, version);
            Play(fx);
            break;
        }
        default: {
            FuzzGlow glow;
            glow.ReadGlowLevel(ar);
            Play(glow);
            break;
        }
        }
    } catch (const DS_Error&) {
    }
    SetThreadRenderContext(nullptr);
    return 0;
}
