// Project loading: the file checks (extension, signature) and their messages, the missing
// source, the embedded form, shows without slides, playlist entries, and a project cut short.
#include "player/slides/project_loading.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/win32/windows_paths.h"
#include "player/slides/slide_fixtures.h"
#include "test_support/unique_temp_folder.h"

namespace {

using namespace slidefix;
using timingfix::ExpectEveryCutFails;

// Each test gets a unique temporary folder that project files are written into.
class ProjectLoading : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSlideTestClasses(); }

    // Writes the bytes as a binary file in the test folder and returns its path as a UTF-16 string
    // for LoadProjectFile.
    zqi_string Write(const std::string& name, const Bytes& bytes)
    {
        const std::filesystem::path path = folder_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.u16string();
    }

    UniqueTempFolder folder_;
};

// Built once and reused: a show with one slide that holds one object.
const Bytes& OneSlideShow()
{
    static const Bytes show = ShowRecord({SlideRecord({}, {ObjectRecord()})});
    return show;
}

// The extension is checked before the signature, and the check ignores case. A .qlx file is
// refused as unsupported even when its signature is valid or garbage. Any other name, including
// one with no extension, is read only when the signature is exactly "KVT v 5.0.0": a trailing
// space or a missing digit counts as outdated.
TEST_F(ProjectLoading, FilesAreCheckedByExtensionThenSignature)
{
    const std::u16string unsupported = u"Cannot open file: Format is not supported.";
    const std::u16string outdated =
        u"Cannot open file: Outdated file format.\nPlease resave the project file with Quillorn 3.4.21";
    struct Case {
        const char* name;
        const char* signature;
        // An empty error means the file is expected to load; any other value is the exact message
        // the DS_Error must carry.
        std::u16string error;  // empty: read
    };
    const Case cases[] = {
        {"show.kvt", "KVT v 5.0.0", u""},
        {"noextension", "KVT v 5.0.0", u""},
        {"show.qlx.kvt", "KVT v 5.0.0", u""},
        {"show.qlx", "KVT v 5.0.0", unsupported},
        {"SHOW.QLX", "KVT v 5.0.0", unsupported},
        {"show.Qlx", "garbage", unsupported},
        {"show.kvt", "KVT v 5.0.1", outdated},
        {"show.kvt", "KVT v 5.0.0 ", outdated},
        {"show.kvt", "KVT v 5.0.", outdated},
        {"show.kvt", "", outdated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.signature);
        const zqi_string path = Write(c.name, Project(c.signature, OneSlideShow()));
        if (c.error.empty()) {
            LoadedProject project = LoadProjectFile(path);
            ASSERT_TRUE(project.show && project.resources);
            EXPECT_EQ(project.show->slides.size(), 1u);
        } else {
            try {
                LoadProjectFile(path);
                ADD_FAILURE() << "read";
            } catch (const DS_Error& e) {
                EXPECT_EQ(e.message, c.error);
            }
        }
    }
}

TEST_F(ProjectLoading, StoredRelativePathsResolveBesideTheProjectFile)
{
    // Loading a project makes stored relative paths resolve against its folder, matching names
    // without regard to case: pictures\SKY.png finds Pictures/sky.png.
    std::filesystem::create_directories(folder_ / "Pictures");
    std::ofstream(folder_ / "Pictures" / "sky.png") << "x";
    LoadProjectFile(Write("show.kvt", Project("KVT v 5.0.0", OneSlideShow())));
    const auto found = win32::ResolveStoredPath(u"pictures\\SKY.png");
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(std::filesystem::equivalent(*found, folder_ / "Pictures" / "sky.png"));
}

// A missing file, a null buffer or a zero size throws a bare unsigned int code instead of
// DS_Error.
TEST_F(ProjectLoading, NothingToReadThrowsTheSourceCode)
{
    try {
        LoadProjectFile((folder_ / "absent.kvt").u16string());
        ADD_FAILURE() << "read";
    } catch (unsigned int code) {
        EXPECT_EQ(code, 0x8200000Bu);
    }
    const Bytes project = Project("KVT v 5.0.0", OneSlideShow());
    EXPECT_THROW(ReadProjectFromMemory(nullptr, 10), unsigned int);
    EXPECT_THROW(ReadProjectFromMemory(project.data(), 0), unsigned int);
}

// The in-memory form accepts any signature, even an empty one.
TEST_F(ProjectLoading, TheEmbeddedFormReadsWhateverItsSignature)
{
    for (const char* signature : {"", "anything", "KVT v 5.0.0"}) {
        SCOPED_TRACE(signature);
        Bytes bytes = Project(signature, OneSlideShow());
        bytes.shrink_to_fit();
        LoadedProject project = ReadProjectFromMemory(bytes.data(), bytes.size());
        EXPECT_EQ(project.show->slides.size(), 1u);
    }
}

TEST_F(ProjectLoading, AShowWithoutSlidesIsRefused)
{
    const zqi_string path = Write("empty.kvt", Project("KVT v 5.0.0", ShowRecord({})));
    EXPECT_THROW(LoadProjectFile(path), DS_Error);
}

// A version-1 playlist entry has no stored volume and gets a factor of 1.0. The version-2 entry
// stores 250, which gives 2.5.
TEST_F(ProjectLoading, PlaylistEntriesOfBothVersionsAreKept)
{
    const Bytes show = ShowRecord({SlideRecord({})}, {AudioRecord(1, "first", 0), AudioRecord(2, "second", 250)});
    const Bytes bytes = Project("KVT v 5.0.0", show);
    LoadedProject project = ReadProjectFromMemory(bytes.data(), bytes.size());
    ASSERT_EQ(project.show->playlist.size(), 2u);
    const DS_AudioFile& first = *project.show->playlist[0];
    EXPECT_EQ(first.name, u"first");
    EXPECT_FLOAT_EQ(first.VolumeFactor(), 1.0f);
    EXPECT_EQ(first.file.Size(), 3u);
    EXPECT_EQ(first.file.Path(), u"c:\\music\\a.mp3");
    EXPECT_FLOAT_EQ(project.show->playlist[1]->VolumeFactor(), 2.5f);
}

// The lambda reads the same layout that Project writes: signature, a dword, the show and then the
// resources. Every cut of those bytes must fail.
TEST_F(ProjectLoading, AProjectCutAnywhereFails)
{
    const Bytes show = ShowRecord({SlideRecord({}, {ObjectRecord()}), SlideRecord({})}, {AudioRecord(2, "a", 50)});
    ExpectEveryCutFails(Project("KVT v 5.0.0", show), [](DS_IOF_Archive& ar) {
        ar.ReadWString();
        ar.ReadDword();
        ReadSlideShow(ar);
        ReadDocResManager(ar);
    });
}

// The first show claims 0x40000000 slides, and the second has one slide followed by a playlist
// count of 0xFFFFFFF0. Both counts go past the bytes that are left, and both must end in DS_Error.
TEST_F(ProjectLoading, ACountPastTheEndFailsBeforeAnythingIsMade)
{
    for (const Bytes& show : {Cat({WStr("DS_SlideShow_Light"), Le32(2), Le32(0x40000000)}),
                              Cat({WStr("DS_SlideShow_Light"), Le32(2), Records({SlideRecord({})}), Le32(0xFFFFFFF0)})}) {
        const Bytes bytes = Cat({WStr("KVT v 5.0.0"), Le32(1), show});
        EXPECT_THROW(ReadProjectFromMemory(bytes.data(), bytes.size()), DS_Error);
    }
}

}  // namespace
