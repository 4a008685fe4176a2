// Background effects and light layers read from hostile bytes: every read ends in an object
// or a DS_Error, never reads past the bytes it was given, and what was read is copied as a
// slide build copies it, runs its clock a few frames, and saves.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "background/background_readers.h"
#include "background/effects/fx_constructor.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"

namespace {

void RunEffect(DS_FX_Constructor& description)
{
    std::unique_ptr<DS_FX_Constructor> clone = description.Clone();
    for (int frame = 0; frame < 6; ++frame) {
        clone->Advance(static_cast<float>(frame) * 0.3f);
        for (int type = 0; type < 6; ++type)
            if (std::isnan(clone->Waveform(type)) && std::isfinite(clone->EffectTime())) __builtin_trap();
    }
    clone->UsesLayer();
    clone->SwitchesLayerItself();
    SaveToBytes(*clone);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), RegisterBackgroundReaders(), true);
    (void)registered;
    static RenderContext context;
    SetThreadRenderContext(&context);
    if (size < 1) return 0;
    const bool light = data[0] & 1;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data + 1, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    try {
        if (light) {
            std::unique_ptr<DS_2D_Light> layer = reader.Archive().ReadObjectByName<DS_2D_Light>();
            for (int frame = 0; frame < 6; ++frame) layer->UpdateCamera(static_cast<float>(frame) * 0.3f);
            SaveToBytes(*layer);
        } else {
            std::unique_ptr<DS_IOF_Item> item = reader.Archive().ReadObjectByName<DS_IOF_Item>();
            if (auto* effect = dynamic_cast<DS_FX_Constructor*>(item.get())) RunEffect(*effect);
        }
    } catch (const DS_Error&) {
    }
    SetThreadRenderContext(nullptr);
    return 0;
}
