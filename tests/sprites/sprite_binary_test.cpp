// The player, headless with a fixed time step, plays a project of rain or snow written
// through the sprite classes: the sprites move between two frames over a still picture.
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
#include "sprites/flow_constructor.h"
#include "sprites/sprite_readers.h"
#include "test_support/captured_frames.h"
#include "test_support/unique_temp_folder.h"

namespace {

const std::filesystem::path kPlayer = MORVELIN_BINARY_DIR "/src/morvelin";

// One slide over the default picture with the description, or with none.
void WriteProject(const std::filesystem::path& path, std::unique_ptr<DS_ABObj_Constructor> description)
{
    RegisterPlayerReaders();
    RegisterSpriteReaders();
    DS_DocResManager resources;
    const OffscreenBuild build(resources);
    DS_SlideShow_Light show;
    auto slide = std::make_unique<DS_SlideContainer>();
    slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
    if (description) slide->visualDescriptions.push_back(std::move(description));
    show.slides.emplace_back(slide.release());
    // A slide writes the objects it built.
    show.BuildSlides();
    const std::vector<std::uint8_t> bytes = SaveProjectBytes(show, resources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<DS_ABObj_Constructor> Rain()
{
    auto rain = std::make_unique<DS_RainConstructor>();
    rain->count.Assign(200);
    rain->size.Assign(60);
    rain->motionSpeed = 0.5f;
    rain->image = DS_ImageFileLink::FromModuleResource(1100, u"vantorix.dll");
    return rain;
}

std::unique_ptr<DS_ABObj_Constructor> Snow()
{
    auto snow = std::make_unique<DS_FlowConstructor>();
    snow->count.Assign(100);
    snow->size.Assign(30);
    snow->flowSpeed = 80.0f;
    snow->direction.Assign(270u);
    snow->image = DS_ImageFileLink::FromModuleResource(1101, u"vantorix.dll");
    return snow;
}

// Plays the project for three frames a tenth of a second apart; the pixels that differ
// between the second and the third frame, or -1 when the player or its frames failed.
long ChangedPixels(const std::filesystem::path& project, const UniqueTempFolder& folder)
{
    const auto frames = folder / "frames";
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=3 MORVELIN_STEP=0.1 MORVELIN_CAPTURE='" +
                                frames.string() + "' '" + kPlayer.string() + "' '" + project.string() +
                                "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return DifferingPixels(frames / "frame_00001.png", frames / "frame_00002.png");
}

TEST(SpriteBinary, RainAndSnowMoveBetweenTwoFramesOverAStillPicture)
{
    ASSERT_TRUE(std::filesystem::exists(kPlayer)) << "the player is built with the tests";
    struct Case {
        const char* what;
        std::unique_ptr<DS_ABObj_Constructor> (*make)();
        bool moves;
    };
    const Case cases[] = {
        {"the picture alone", [] { return std::unique_ptr<DS_ABObj_Constructor>(); }, false},
        {"rain", Rain, true},
        {"snow", Snow, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UniqueTempFolder folder("morvelin_sprites");
        const auto project = folder / "sprites.kvt";
        WriteProject(project, c.make());
        const long changed = ChangedPixels(project, folder);
        ASSERT_GE(changed, 0) << "the player ran and captured its frames";
        if (c.moves) EXPECT_GT(changed, 200);
        else EXPECT_EQ(changed, 0);
    }
}

}  // namespace
