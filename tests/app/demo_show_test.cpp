// The show the build embeds: written by the tool, it reads back into the same slides and
// saves to the same bytes; and the player, given a damaged copy as its project file, ends with
// the start-up message and exit code 1, while damage to a name that is read but never
// compared does not matter.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/byte_writer.h"
#include "player/slides/project_loading.h"
#include "scene/scene_readers.h"
#include "test_support/unique_temp_folder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kDemoShow = MORVELIN_BINARY_DIR "/resources/pictures/demo_show.kvt";

Bytes ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The stored UTF-16 form of an ASCII class name, to find it in a file.
Bytes Utf16(const std::string& text)
{
    Bytes out;
    for (char c : text) out.insert(out.end(), {static_cast<std::uint8_t>(c), 0});
    return out;
}

Bytes WithNameByteChanged(Bytes bytes, const std::string& name)
{
    const Bytes needle = Utf16(name);
    auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
    EXPECT_NE(it, bytes.end()) << name;
    if (it != bytes.end()) *(it + 2) ^= 0x01;
    return bytes;
}

int RunPlayer(const std::filesystem::path& project)
{
    const std::string command = "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=3 '" MORVELIN_BINARY_DIR "/src/morvelin' '" +
                                project.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DemoShow, ReadsBackIntoTheSameSlidesAndSavesTheSameBytes)
{
    RegisterSceneReaders();
    const Bytes stored = ReadAll(kDemoShow);
    LoadedProject project = LoadProjectFile(kDemoShow.u16string());
    ASSERT_GE(project.show->slides.size(), 3u);
    EXPECT_EQ(project.show->slides.front()->Mode(), 0);
    EXPECT_EQ(project.show->slides.back()->Mode(), 1);
    EXPECT_NE(project.show->slides[0]->FadeIn(), project.show->slides[1]->FadeIn());

    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    ar.WriteWString(u"KVT v 5.0.0");
    ar.WriteDword(1);
    project.show->Save(ar);
    project.resources->Save(ar);
    EXPECT_EQ(static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes(), stored);
}

TEST(DemoShow, ThePlayerRefusesDamagedCopiesAndPlaysTheWholeOne)
{
    const UniqueTempFolder folder("morvelin_demo_show");
    const Bytes whole = ReadAll(kDemoShow);
    ASSERT_GT(whole.size(), 100u);
    struct Case {
        const char* name;
        Bytes bytes;
        int exitCode;
    };
    const Case cases[] = {
        {"whole.kvt", whole, 0},
        {"whole.QLX", whole, 1},
        {"empty.kvt", {}, 1},
        {"cut_head.kvt", Bytes(whole.begin(), whole.begin() + 10), 1},
        {"cut_middle.kvt", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2)), 1},
        {"cut_tail.kvt", Bytes(whole.begin(), whole.end() - 1), 1},
        {"slide_name.kvt", WithNameByteChanged(whole, "DS_SlideContainer"), 1},
        {"layer_name.kvt", WithNameByteChanged(whole, "DS_2D_Light"), 1},
        {"show_name.kvt", WithNameByteChanged(whole, "DS_SlideShow_Light"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        WriteAll(path, c.bytes);
        EXPECT_EQ(RunPlayer(path), c.exitCode);
    }
}

}  // namespace
