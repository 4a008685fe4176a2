// Root layers read from hostile bytes: every read ends in a layer or a DS_Error, never reads
// past the bytes it was given, and what was read plays a few frames as a slide's root layer on
// a small headless device, moving its camera and drawing its picture, and saves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "player/compositor/ds_2d_light.h"
#include "player/player_readers.h"

#include "play_slide.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzslide::WarmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterPlayerReaders(), true);
    (void)registered;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> bytes(data, data + size);
    ArchiveReader reader(bytes.data(), bytes.size());
    try {
        std::unique_ptr<DS_2D_Light> light = reader.Archive().ReadObjectByName<DS_2D_Light>();
        // The record is the whole input, so its length picks the fit the slide takes half-way.
        fuzzslide::PlaySlide(std::move(light), {}, static_cast<int>(size & 3));
    } catch (const DS_Error&) {
    }
    return 0;
}
