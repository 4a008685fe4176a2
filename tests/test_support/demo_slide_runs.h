#pragma once
// One slide of the embedded show played alone by the headless player with a fixed step: the
// slide that holds an object of a given name is written as a project of its own, with or
// without its objects, and played into captured frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/slides/offscreen_build.h"
#include "player/slides/project_loading.h"
#include "player/slides/project_writing.h"
#include "scene/scene_readers.h"
#include "test_support/captured_frames.h"
#include "test_support/unique_temp_folder.h"

namespace demoslide {

inline const std::filesystem::path kDemoShow = MORVELIN_BINARY_DIR "/resources/pictures/demo_show.kvt";
inline const std::filesystem::path kPlayer = MORVELIN_BINARY_DIR "/src/morvelin";

inline bool Holds(DS_SlideContainer& slide, const std::u16string& name)
{
    for (auto& description : slide.visualDescriptions)
        if (description->name == name) return true;
    return false;
}

// The show's slide holding an object named `name` as a project of its own.
inline void WriteSlideProject(const std::filesystem::path& path, const std::u16string& name, bool withObjects)
{
    RegisterSceneReaders();
    LoadedProject project = LoadProjectFile(kDemoShow.u16string());
    auto& slides = project.show->slides;
    auto kept = std::find_if(slides.begin(), slides.end(), [&](auto& s) { return Holds(*s, name); });
    ASSERT_NE(kept, slides.end()) << "the embedded show holds the slide";
    auto slide = std::move(*kept);
    slides.clear();
    if (!withObjects) slide->visualDescriptions.clear();
    slides.push_back(std::move(slide));
    project.show->playlist.clear();
    const OffscreenBuild build(*project.resources);
    project.show->BuildSlides();
    const std::vector<std::uint8_t> bytes = SaveProjectBytes(*project.show, *project.resources);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Plays frames of the project 0.04 s apart into the folder frames; false when the player failed.
inline bool Play(const std::filesystem::path& project, const std::filesystem::path& frames, int count)
{
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 MORVELIN_HEADLESS=1 MORVELIN_STEP=0.04 MORVELIN_FRAMES=" +
                                std::to_string(count) + " MORVELIN_CAPTURE='" + frames.string() + "' '" +
                                kPlayer.string() + "' '" + project.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string FrameName(int i)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%05d.png", i);
    return name;
}

// Plays the slide holding `name` twice with its objects and once without them: both runs write
// the same frames, and the objects change more than minPixels pixels of the last one.
inline void ExpectRepeatedFramesOverTheSlide(const std::u16string& name, const char* folderName, int frames,
                                             long minPixels)
{
    ASSERT_TRUE(std::filesystem::exists(kDemoShow) && std::filesystem::exists(kPlayer));
    const UniqueTempFolder folder(folderName);
    const auto withObjects = folder / "objects.kvt", alone = folder / "alone.kvt";
    WriteSlideProject(withObjects, name, true);
    WriteSlideProject(alone, name, false);
    ASSERT_TRUE(Play(withObjects, folder / "first", frames));
    ASSERT_TRUE(Play(withObjects, folder / "second", frames));
    ASSERT_TRUE(Play(alone, folder / "alone", frames));
    for (int i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::uint8_t> first = ReadCapturedFile(folder / "first" / FrameName(i));
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first, ReadCapturedFile(folder / "second" / FrameName(i)));
    }
    const std::string last = FrameName(frames - 1);
    EXPECT_GT(DifferingPixels(folder / "first" / last, folder / "alone" / last), minPixels)
        << "the objects show over the slide's picture";
}

}  // namespace demoslide
