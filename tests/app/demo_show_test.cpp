// The show the build embeds: written by the tool, it reads back into the same slides, and once
// built every slide writes its objects with the settings it read and the whole show the same
// bytes; an object pushed into a slide before the build is written with it; and the player,
// given a damaged copy as its project file, ends with the start-up message and exit code 1,
// while damage to a name that is read but never compared does not matter.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/archive.h"
#include "framework/archive/archive_reader.h"
#include "framework/archive/byte_writer.h"
#include "framework/archive/registration.h"
#include "player/objects/render_obj.h"
#include "player/slides/compositor_root_layer.h"
#include "player/slides/offscreen_build.h"
#include "player/slides/project_loading.h"
#include "player/slides/project_writing.h"
#include "player/timing/random_time_line.h"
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

// The player's exit code, started in the project's folder. A sanitizer report ends it with a
// code of its own, never with the 1 of the start-up message.
int RunPlayer(const std::filesystem::path& project)
{
    const std::string command = "cd '" + project.parent_path().string() +
                                "' && ASAN_OPTIONS=detect_leaks=0:exitcode=86 "
                                "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87 "
                                "MORVELIN_HEADLESS=1 MORVELIN_FRAMES=3 '" MORVELIN_BINARY_DIR "/src/morvelin' '" +
                                project.string() + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The names of the files in folder.
std::vector<std::string> FilesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The class name a record starts with.
std::string RecordClassName(DS_IOF_Item& item)
{
    const Bytes bytes = SaveToBytes(item);
    ArchiveReader reader(bytes.data(), bytes.size());
    const zqi_string name = reader.Archive().ReadWString();
    return std::string(name.begin(), name.end());
}

template <class Write>
Bytes Written(Write write)
{
    DS_IOF_Archive ar(std::make_unique<DS_IOF_ByteWriter>());
    write(ar);
    return static_cast<DS_IOF_ByteWriter&>(ar.Stream()).Bytes();
}

// The slide bodies of a show not built yet, each written from its descriptions.
std::vector<Bytes> DescribedSlides(DS_SlideShow_Light& show)
{
    std::vector<Bytes> out;
    for (auto& slide : show.slides) out.push_back(Written([&](DS_IOF_Archive& ar) { slide->SaveFromDescriptions(ar); }));
    return out;
}

// After the build each slide writes from its runtime objects what its descriptions said.
void ExpectBuiltSlidesWriteTheirDescriptions(DS_SlideShow_Light& show, const std::vector<Bytes>& described)
{
    ASSERT_EQ(show.slides.size(), described.size());
    for (std::size_t i = 0; i < described.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(show.slides[i]->visualDescriptions.empty());
        EXPECT_EQ(Written([&](DS_IOF_Archive& ar) { show.slides[i]->Save(ar); }), described[i]);
    }
}

TEST(DemoShow, ReadBuiltAndWrittenAgainHoldsEverySlidesObjectsAndTheSameBytes)
{
    RegisterSceneReaders();
    const Bytes stored = ReadAll(kDemoShow);
    LoadedProject project = LoadProjectFile(kDemoShow.u16string());
    DS_SlideShow_Light& show = *project.show;
    ASSERT_GE(show.slides.size(), 3u);
    EXPECT_EQ(show.slides.front()->Mode(), 0);
    EXPECT_EQ(show.slides.back()->Mode(), 1);
    EXPECT_NE(show.slides[0]->FadeIn(), show.slides[1]->FadeIn());

    const OffscreenBuild build(*project.resources);
    const std::vector<Bytes> described = DescribedSlides(show);
    show.BuildSlides();
    ExpectBuiltSlidesWriteTheirDescriptions(show, described);
    EXPECT_EQ(SaveProjectBytes(show, *project.resources), stored);
}

// A description with a setting of its own, stored under its own class name before the base
// levels, whose runtime object does nothing.
class PinnedDescription : public DS_ABObj_Constructor {
public:
    bool Save(DS_IOF_Archive& ar) override
    {
        ar.WriteClassHeader(u"DemoShowPinnedObject", 1);
        ar.WriteUInt(setting);
        return WriteBody(ar);
    }
    bool Read(DS_IOF_Archive& ar, std::uint32_t)
    {
        setting = ar.ReadUInt();
        return DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
    }
    std::unique_ptr<DS_ABObj> CreateRenderObject() override
    {
        return std::make_unique<PinnedObject>(std::make_unique<PinnedDescription>(*this));
    }

    std::uint32_t setting = 0;

private:
    class PinnedObject : public DS_ABObj {
    public:
        using DS_ABObj::DS_ABObj;
        void Update(float) override {}
    };
};

TEST(DemoShow, AnObjectPushedIntoASlideIsWrittenWithItsSettingsAndReadBack)
{
    RegisterSceneReaders();
    RegisterReader<PinnedDescription>(u"DemoShowPinnedObject");
    const GUID guid{0x12345678, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};
    Bytes written;
    {
        DS_DocResManager resources;
        const OffscreenBuild build(resources);
        DS_SlideShow_Light show;
        auto slide = std::make_unique<DS_SlideContainer>();
        slide->compositor = std::make_unique<CompositorRootLayer>(std::make_unique<DS_2D_Light>());
        auto description = std::make_unique<PinnedDescription>();
        description->guid = guid;
        description->name = u"pinned";
        description->depth.value = 40;
        description->setting = 7;
        description->timing.value = ZQI_SmartTiming::kRandom;
        description->timing.NotifyChanged(nullptr);
        slide->visualDescriptions.push_back(std::move(description));
        show.slides.emplace_back(slide.release());
        const std::vector<Bytes> described = DescribedSlides(show);
        show.BuildSlides();
        ExpectBuiltSlidesWriteTheirDescriptions(show, described);
        written = SaveProjectBytes(show, resources);
    }

    LoadedProject project = ReadProjectFromMemory(written.data(), written.size());
    ASSERT_EQ(project.show->slides.size(), 1u);
    DS_SlideContainer& slide = *project.show->slides[0];
    ASSERT_EQ(slide.visualDescriptions.size(), 1u);
    const auto* read = dynamic_cast<PinnedDescription*>(slide.visualDescriptions.front().get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->guid, guid);
    EXPECT_EQ(read->name, u"pinned");
    EXPECT_EQ(read->depth.value, 40u);
    EXPECT_EQ(read->setting, 7u);
    ASSERT_NE(dynamic_cast<ZQI_RandomTimeLine*>(read->timing.Current()), nullptr);
    EXPECT_EQ(RecordClassName(*read->timing.Current()), "ZQI_RandomTimeLine");

    const OffscreenBuild build(*project.resources);
    project.show->BuildSlides();
    EXPECT_EQ(SaveProjectBytes(*project.show, *project.resources), written);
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
        // Nothing is written beside the project, where the player was started.
        EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{c.name});
        std::filesystem::remove(path);
    }
}

TEST(DemoShow, ThePlayerRefusesACopyWithAnObjectsOrItsTimeLinesClassNameChanged)
{
    RegisterSceneReaders();
    LoadedProject project = LoadProjectFile(kDemoShow.u16string());
    DS_ABObj_Constructor* object = nullptr;
    for (auto& slide : project.show->slides) {
        for (auto* list : {&slide->visualDescriptions, &slide->nonVisualDescriptions}) {
            for (auto& description : *list) {
                if (!object && description->timing.Current()) object = description.get();
            }
        }
    }
    if (!object) GTEST_SKIP() << "the embedded show holds no object with a time line yet";

    const UniqueTempFolder folder("morvelin_demo_names");
    const Bytes whole = ReadAll(kDemoShow);
    for (const std::string& name : {RecordClassName(*object), RecordClassName(*object->timing.Current())}) {
        SCOPED_TRACE(name);
        const auto path = folder / "changed.kvt";
        WriteAll(path, WithNameByteChanged(whole, name));
        EXPECT_EQ(RunPlayer(path), 1);
    }
}

}  // namespace
