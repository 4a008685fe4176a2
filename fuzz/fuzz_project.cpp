// Whole projects, slides and playlist entries read from hostile bytes: every read ends in a
// project or a thrown error, never reads past the bytes it was given, and what was read
// builds, plays a few frames without a device and saves.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "player/slides/project_loading.h"
#include "scene/scene_readers.h"

namespace {

void Play(DS_SlideShow_Light& show)
{
    for (auto& slide : show.slides) slide->Build();
    for (int frame = 0; frame < 6; ++frame) show.Update(static_cast<float>(frame) * 3.1f);
    show.SelectSlide(static_cast<unsigned>(show.slides.size() - 1));
    show.Update(20.0f);
    SaveToBytes(show);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = (RegisterSceneReaders(), true);
    (void)registered;
    if (size < 2) return 0;
    const std::uint8_t kind = data[0] % 3;
    const std::uint32_t version = data[1] % 8;
    // An exactly sized copy, so that a read past the end shows under the address sanitizer.
    const std::vector<std::uint8_t> body(data + 2, data + size);
    try {
        switch (kind) {
        case 0: {
            LoadedProject project = ReadProjectFromMemory(body.data(), body.size());
            Play(*project.show);
            break;
        }
        case 1: {
            ArchiveReader reader(body.data(), body.size());
            DS_SlideContainer slide;
            slide.Read(reader.Archive(), version);
            slide.Build();
            SaveToBytes(slide);
            break;
        }
        default: {
            ArchiveReader reader(body.data(), body.size());
            DS_AudioFile entry;
            entry.Read(reader.Archive(), version);
            SaveToBytes(entry);
            break;
        }
        }
    } catch (const DS_Error&) {
    } catch (unsigned int) {
    }
    return 0;
}
