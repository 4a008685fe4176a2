#pragma once
// The show the build embeds, as the benchmarks find it in the build tree, and how long it
// plays once through.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/windows_paths.h"
#include "player/slides/slide_show.h"

// The build tree the benchmark programs run from.
inline std::filesystem::path BuildTree() { return win32::ExecutableFolder().parent_path(); }

// The written show's bytes; none when it is not there.
inline std::vector<std::uint8_t> DemoShowBytes()
{
    std::ifstream in(BuildTree() / "resources" / "pictures" / "demo_show.kvt", std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Seconds from the first slide (which starts with its fade-in over) to the end of the last
// slide's fade-out, were it to have one.
inline float ShowLength(const DS_SlideShow_Light& show)
{
    float length = 0.0f;
    for (std::size_t i = 0; i < show.slides.size(); ++i) {
        const DS_SlideContainer& slide = *show.slides[i];
        length += (i == 0 ? 0.0f : slide.FadeIn()) + slide.Hold() + slide.FadeOut();
    }
    return length;
}
