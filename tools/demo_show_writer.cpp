// Writes the show the player carries in its own resources ("DDS" 107) as OUT_FILE: the slides
// every file of demo_show/ registers, in key order.
#include <cstdio>
#include <fstream>

#include "demo_show/demo_slides.h"
#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/slide_show.h"
#include "scene/scene_readers.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvelin_demo_show OUT_FILE\n");
        return 2;
    }
    RegisterSceneReaders();
    DS_SlideShow_Light show;
    for (const DemoSlideEntry& entry : DemoSlidesInOrder()) show.slides.emplace_back(entry.make().release());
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
