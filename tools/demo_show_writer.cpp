// Writes the show the player carries in its own resources ("DDS" 107) as OUT_FILE: the slides
// every file of demo_show/ registers, in key order. A slide writes the runtime objects it was
// built into, so the slides are built first, on a headless device as the player builds them;
// a slide whose built objects would not write what its descriptions say stops the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "demo_show/demo_music.h"
#include "demo_show/demo_slides.h"
#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show.h"
#include "platform/win32/guid_sequence.h"
#include "scene/scene_readers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A GUID made from the slide's key and the object's place in it, so that the show's bytes are
// the same from one build to the next (a runtime object draws a random one for a zero GUID).
GUID FixedGuid(const std::string& key, std::uint16_t list, std::uint16_t index)
{
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : key) hash = (hash ^ c) * 16777619u;
    GUID guid;
    guid.Data1 = hash;
    guid.Data2 = list;
    guid.Data3 = index;
    const char tag[8] = {'d', 'e', 'm', 'o', 's', 'h', 'o', 'w'};
    for (int i = 0; i < 8; ++i) guid.Data4[i] = static_cast<BYTE>(tag[i]);
    return guid;
}

void GiveFixedGuids(DS_SlideContainer& slide, const std::string& key)
{
    std::uint16_t index = 0;
    for (auto& description : slide.visualDescriptions) {
        if (description->guid == GUID_NULL) description->guid = FixedGuid(key, 0, index);
        ++index;
    }
    index = 0;
    for (auto& description : slide.nonVisualDescriptions) {
        if (description->guid == GUID_NULL) description->guid = FixedGuid(key, 1, index);
        ++index;
    }
}

template <class Write>
Bytes Written(Write write)
{
    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    write(ar);
    return static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvelin_demo_show OUT_FILE\n");
        return 2;
    }
    // The GUIDs the objects make for themselves (mask targets, texture sources) are written
    // with them: drawn from a fixed sequence, the show's bytes are the same from build to build.
    BeginFixedGuidSequence(0xDE4057);
    RegisterSceneReaders();
    // The resources outlive the show: its objects leave the resources' registries as they go.
    DS_DocResManager resources;
    const OffscreenBuild build(resources);
    if (!build.HasDevice()) std::fprintf(stderr, "morvelin_demo_show: no headless device; building without one\n");

    DS_SlideShow_Light show;
    std::vector<std::string> keys;
    std::vector<Bytes> described;
    for (const DemoSlideEntry& entry : DemoSlidesInOrder()) {
        std::unique_ptr<DS_SlideContainer> slide = entry.make();
        GiveFixedGuids(*slide, entry.key);
        keys.push_back(entry.key);
        described.push_back(Written([&](DS_IOF_Archive& ar) { slide->SaveFromDescriptions(ar); }));
        show.slides.emplace_back(slide.release());
    }
    AddDemoPlaylist(show.playlist);
    show.BuildSlides();
    for (std::size_t i = 0; i < show.slides.size(); ++i) {
        const Bytes built = Written([&](DS_IOF_Archive& ar) { show.slides[i]->Save(ar); });
        if (built != described[i]) {
            std::fprintf(stderr,
                         "morvelin_demo_show: slide %s: its built objects do not write what its descriptions say "
                         "(an object not made, or a clone that loses settings)\n",
                         keys[i].c_str());
            return 1;
        }
    }

    const Bytes bytes = SaveProjectBytes(show, resources);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "morvelin_demo_show: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
