// The player, headless with a fixed time step, plays a two-slide project written through the
// scene classes: the first slide at full picture, half faded at t0 + 10.5, black at t0 + 11
// and on the first frame of the second slide.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/win32/png_files.h"
#include "player/player_readers.h"
#include "player/resources/doc_res_manager.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show.h"
#include "test_support/unique_temp_folder.h"

namespace {

void WriteTwoSlideProject(const std::filesystem::path& path)
{
    RegisterPlayerReaders();
    DS_SlideShow_Light show;
    for (int i = 0; i < 2; ++i) {
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        show.slides.emplace_back(slide.release());
    }
    DS_DocResManager resources;
    const std::vector<std::uint8_t> bytes = SaveProjectBytes(show, resources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Mean of the red, green and blue values over the frame.
double MeanLevel(const std::filesystem::path& png)
{
    std::ifstream in(png, std::ios::binary);
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    win32::RgbaImage image;
    if (!win32::DecodePng(data, image) || image.pixels.empty()) return -1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
    return sum / (3.0 * static_cast<double>(image.pixels.size() / 4));
}

TEST(SlideFadeBinary, TheFirstChangeFadesThroughBlack)
{
    const UniqueTempFolder folder("morvelin_fade");
    const auto project = folder / "two.kvt";
    WriteTwoSlideProject(project);
    const auto frames = folder / "frames";
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=24 MORVELIN_STEP=0.5 MORVELIN_CAPTURE='" +
                                frames.string() + "' '" MORVELIN_BINARY_DIR "/src/morvelin' '" + project.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto level = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frame);
        return MeanLevel(frames / name);
    };
    const double full = level(0);
    ASSERT_GT(full, 40.0) << "the picture is drawn";
    EXPECT_NEAR(level(20), full, 1.0);         // t = 10: the fade-out has not begun
    EXPECT_NEAR(level(21), full * 0.5, 3.0);   // t = 10.5: half way to black
    EXPECT_LT(level(22), 1.0);                 // t = 11: black
    EXPECT_LT(level(23), 1.0);                 // the second slide's first frame, black
}

}  // namespace
