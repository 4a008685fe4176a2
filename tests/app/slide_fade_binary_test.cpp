// The player, headless with a fixed time step, plays projects written through the scene
// classes: a two-slide project shows the first slide at full picture, half faded at t0 + 10.5,
// black at t0 + 11 and on the first frame of the second slide; a one-slide project whose
// picture is taller than the screen shows it fitted to the screen's height with black bars
// beside it.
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
#include "player/slides/offscreen_build.h"
#include "player/slides/project_writing.h"
#include "player/slides/slide_show.h"
#include "test_support/unique_temp_folder.h"

namespace {

// slideCount slides over the default background, or over the picture whose file bytes the
// project carries.
void WriteProject(const std::filesystem::path& path, int slideCount, const std::vector<std::uint8_t>& picture = {})
{
    RegisterPlayerReaders();
    DS_DocResManager resources;
    const OffscreenBuild build(resources);
    DS_SlideShow_Light show;
    for (int i = 0; i < slideCount; ++i) {
        auto light = std::make_unique<DS_2D_Light>();
        if (!picture.empty()) {
            ResourceFileRecord record;
            record.SetPath(u"c:\\pictures\\tall.png");
            record.SetData(picture.data(), static_cast<std::uint32_t>(picture.size()));
            light->backgroundLink = resources.MakeImageLinkFromEntry(record);
        }
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::move(light));
        show.slides.emplace_back(slide.release());
    }
    const std::vector<std::uint8_t> bytes = SaveProjectBytes(show, resources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Runs the player on project and captures its frames into folder/frames; the exit code.
int PlayCaptured(const UniqueTempFolder& folder, const std::filesystem::path& project, int frames)
{
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=" + std::to_string(frames) +
                                " MORVELIN_STEP=0.5 MORVELIN_CAPTURE='" + (folder / "frames").string() +
                                "' '" MORVELIN_BINARY_DIR "/src/morvelin' '" + project.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

win32::RgbaImage Frame(const UniqueTempFolder& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", frame);
    win32::RgbaImage image;
    if (!win32::DecodePng(ReadAll(folder / "frames" / name), image)) image = {};
    return image;
}

// Mean of the red, green and blue values over the frame.
double MeanLevel(const win32::RgbaImage& image)
{
    if (image.pixels.empty()) return -1.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
    return sum / (3.0 * static_cast<double>(image.pixels.size() / 4));
}

TEST(SlideFadeBinary, TheFirstChangeFadesThroughBlack)
{
    const UniqueTempFolder folder("morvelin_fade");
    const auto project = folder / "two.kvt";
    WriteProject(project, 2);
    ASSERT_EQ(PlayCaptured(folder, project, 24), 0);

    auto level = [&](int frame) { return MeanLevel(Frame(folder, frame)); };
    const double full = level(0);
    ASSERT_GT(full, 40.0) << "the picture is drawn";
    EXPECT_NEAR(level(20), full, 1.0);         // t = 10: the fade-out has not begun
    EXPECT_NEAR(level(21), full * 0.5, 3.0);   // t = 10.5: half way to black
    EXPECT_LT(level(22), 1.0);                 // t = 11: black
    EXPECT_LT(level(23), 1.0);                 // the second slide's first frame, black
}

TEST(SlideFitBinary, APictureTallerThanTheScreenIsFittedWithBarsBesideIt)
{
    const UniqueTempFolder folder("morvelin_fit");
    // 3:4, one colour, carried by the project.
    const int pictureWidth = 60, pictureHeight = 80;
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < pictureWidth * pictureHeight; ++i) rgba.insert(rgba.end(), {200, 40, 40, 255});
    ASSERT_TRUE(win32::WritePngRgba((folder / "tall.png").string(), pictureWidth, pictureHeight, rgba.data()));
    const auto project = folder / "one.kvt";
    WriteProject(project, 1, ReadAll(folder / "tall.png"));
    ASSERT_EQ(PlayCaptured(folder, project, 2), 0);

    const win32::RgbaImage image = Frame(folder, 0);
    ASSERT_GT(image.width, image.height) << "a screen wider than the picture";
    auto pixel = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return std::vector<int>{image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
    };
    const std::vector<int> picture{200, 40, 40}, bar{0, 0, 0};
    auto near = [](const std::vector<int>& a, const std::vector<int>& b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(a[i] - b[i]) > 8) return false;
        return true;
    };
    // The picture takes the whole height, centred; its width keeps the picture's shape.
    const int centre = image.width / 2, middle = image.height / 2;
    const int half = image.height * pictureWidth / pictureHeight / 2;
    struct Probe {
        const char* where;
        int x, y;
        const std::vector<int>& expected;
    };
    const Probe probes[] = {
        {"centre", centre, middle, picture},
        {"top edge", centre, 1, picture},
        {"bottom edge", centre, image.height - 2, picture},
        {"inside the left edge", centre - half + 3, middle, picture},
        {"inside the right edge", centre + half - 4, middle, picture},
        {"outside the left edge", centre - half - 4, middle, bar},
        {"outside the right edge", centre + half + 3, middle, bar},
        {"left bar", 1, middle, bar},
        {"right bar", image.width - 2, 1, bar},
    };
    for (const Probe& p : probes) {
        const std::vector<int> got = pixel(p.x, p.y);
        EXPECT_TRUE(near(got, p.expected)) << p.where << " at " << p.x << "," << p.y << ": " << got[0] << " " << got[1]
                                           << " " << got[2];
    }
}

}  // namespace
