// Writes the show the player carries in its own resources ("DDS" 107) as OUT_FILE: slides
// with different fade timings and slide modes over the shipped background picture.
#include <cstdio>
#include <fstream>

#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/slide_show.h"

namespace {

struct DemoSlide {
    float fadeIn, hold, fadeOut;
    int mode;
};

// The show runs through the first two and stays on the last (mode 1).
constexpr DemoSlide kSlides[] = {
    {1.0f, 6.0f, 1.0f, 0},
    {2.0f, 4.0f, 0.5f, 0},
    {0.5f, 3.0f, 2.0f, 1},
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvelin_demo_show OUT_FILE\n");
        return 2;
    }
    RegisterPlayerReaders();
    DS_SlideShow_Light show;
    for (const DemoSlide& d : kSlides) {
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->fadeIn.value = d.fadeIn;
        slide->hold.value = d.hold;
        slide->fadeOut.value = d.fadeOut;
        slide->mode.value = d.mode;
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        show.slides.emplace_back(slide.release());
    }
    DS_DocResManager resources;

    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    ar.WriteWString(u"KVT v 5.0.0");
    ar.WriteDword(1);
    show.Save(ar);
    resources.Save(ar);
    const auto& bytes = static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "morvelin_demo_show: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
