// The embedded show's slide of builder-tree pictures, played alone by the headless player with
// a fixed step: the pictures show over the slide's picture, and two runs write the same frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "particles/trees/builder_tree.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_loading.h"
#include "player/slides/project_writing.h"
#include "scene/scene_readers.h"
#include "test_support/captured_frames.h"
#include "test_support/unique_temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kDemoShow = MORVELIN_BINARY_DIR "/resources/pictures/demo_show.kvt";
const std::filesystem::path kPlayer = MORVELIN_BINARY_DIR "/src/morvelin";
constexpr int kFrames = 50;

bool HoldsTreePictures(DS_SlideContainer& slide)
{
    for (auto& description : slide.visualDescriptions)
        if (dynamic_cast<ZQI_PtclSys_Builder*>(description.get()) && description->name == u"tree pictures") return true;
    return false;
}

// The show's tree-pictures slide as a project of its own, with or without its objects.
void WriteSlideProject(const std::filesystem::path& path, bool withObjects)
{
    RegisterSceneReaders();
    LoadedProject project = LoadProjectFile(kDemoShow.u16string());
    auto& slides = project.show->slides;
    auto kept = std::find_if(slides.begin(), slides.end(), [](auto& s) { return HoldsTreePictures(*s); });
    ASSERT_NE(kept, slides.end()) << "the embedded show holds the tree pictures";
    auto slide = std::move(*kept);
    slides.clear();
    if (!withObjects) slide->visualDescriptions.clear();
    slides.push_back(std::move(slide));
    project.show->playlist.clear();
    const OffscreenBuild build(*project.resources);
    project.show->BuildSlides();
    const Bytes bytes = SaveProjectBytes(*project.show, *project.resources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Plays the project into frames/ of folder; false when the player failed.
bool Play(const std::filesystem::path& project, const std::filesystem::path& frames)
{
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 MORVELIN_HEADLESS=1 MORVELIN_STEP=0.04 MORVELIN_FRAMES=" +
                                std::to_string(kFrames) + " MORVELIN_CAPTURE='" + frames.string() + "' '" +
                                kPlayer.string() + "' '" + project.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string FrameName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", i);
    return name;
}

TEST(TreePicturesBinary, ThePicturesShowAndTwoRunsWriteTheSameFrames)
{
    ASSERT_TRUE(std::filesystem::exists(kDemoShow) && std::filesystem::exists(kPlayer));
    const UniqueTempFolder folder("morvelin_tree_pictures");
    const auto withTree = folder / "pictures.kvt", alone = folder / "alone.kvt";
    WriteSlideProject(withTree, true);
    WriteSlideProject(alone, false);
    ASSERT_TRUE(Play(withTree, folder / "first"));
    ASSERT_TRUE(Play(withTree, folder / "second"));
    ASSERT_TRUE(Play(alone, folder / "alone"));
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const Bytes first = ReadCapturedFile(folder / "first" / FrameName(i));
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, ReadCapturedFile(folder / "second" / FrameName(i)));
    }
    const std::string last = FrameName(kFrames - 1);
    EXPECT_GT(DifferingPixels(folder / "first" / last, folder / "alone" / last), 500)
        << "the pictures show over the slide's picture";
}

}  // namespace
