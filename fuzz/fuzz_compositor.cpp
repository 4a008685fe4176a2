// Root layers read from hostile bytes: every read ends in a layer or a DS_Error, never reads
// past the bytes it was given, and what was read moves its camera a few frames and saves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"
#include "player/render/render_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), true);
    (void)registered;
    static RenderContext context;
    SetThreadRenderContext(&context);
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    try {
        std::unique_ptr<DS_2D_Light> light = reader.Archive().ReadObjectByName<DS_2D_Light>();
        light->RestartCamera(true);
        for (int frame = 0; frame < 6; ++frame) light->UpdateCamera(static_cast<float>(frame) * 0.3f);
        SaveToBytes(*light);
    } catch (const DS_Error&) {
    }
    SetThreadRenderContext(nullptr);
    return 0;
}
