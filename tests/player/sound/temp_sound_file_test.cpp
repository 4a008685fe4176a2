/*
 * Checks how audio entries turn stored bytes into files in the temporary folder. Entries with the
 * same file name but different bytes each get their own file. Equal bytes share one
 * reference-counted file that is deleted when its last handle goes and written again when next
 * acquired. A stored path that already names an existing file is played from there, and its file
 * is left untouched.
 */
#include "player/sound/temp_sound_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "sound_test_support.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> Contents(const zqi_string& path)
{
    std::ifstream in(Utf16ToUtf8(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const zqi_string& path) { return std::filesystem::exists(Utf16ToUtf8(path)); }

TEST(TempSoundFile, TracksThatShareANameEachPlayTheirOwnBytes)
{
    TempFolderForPlayer temp;
    const std::vector<std::uint8_t> first = {1, 2, 3};
    const std::vector<std::uint8_t> second = {4, 5, 6};
    auto a = MakeEntry(u"C:\\one\\a.mp3", first);
    auto b = MakeEntry(u"D:\\two\\a.mp3", second);
    a->PrepareFile();
    b->PrepareFile();
    // Both stored names end in a.mp3, so equal paths here would mean one track's bytes overwrote
    // the other's.
    ASSERT_NE(a->file.Path(), b->file.Path());
    EXPECT_EQ(Contents(a->file.Path()), first);
    EXPECT_EQ(Contents(b->file.Path()), second);
    EXPECT_FALSE(a->file.HasData()) << "the bytes now live in the file";
    const std::filesystem::path written(Utf16ToUtf8(a->file.Path()));
    EXPECT_EQ(written.parent_path(), temp.Folder().Path());
    // The written name keeps the stored file name after a distinguishing prefix.
    EXPECT_TRUE(written.filename().string().ends_with("-a.mp3"));
}

TEST(TempSoundFile, EqualBytesShareOneFileThatGoesWithItsLastHolder)
{
    TempFolderForPlayer temp;
    const std::vector<std::uint8_t> bytes = {9, 8, 7, 6};
    TempSoundFileHandle first = AcquireTempSoundFile(bytes, u"x\\s.mp3");
    TempSoundFileHandle second = AcquireTempSoundFile(bytes, u"y\\s.mp3");
    ASSERT_TRUE(first && second);
    // Different stored paths but equal bytes give the same handle object, so one file serves both.
    EXPECT_EQ(first.get(), second.get());
    const zqi_string path = first->Path();
    first.reset();
    EXPECT_TRUE(Exists(path)) << "still held";
    second.reset();
    EXPECT_FALSE(Exists(path));
    // Held again, it is written again.
    TempSoundFileHandle again = AcquireTempSoundFile(bytes, u"s.mp3");
    EXPECT_EQ(Contents(again->Path()), bytes);
}

TEST(TempSoundFile, AStoredPathThatNamesAFileHereIsPlayedFromThereAndNeverDeleted)
{
    TempFolderForPlayer temp;
    const auto own = temp.Folder() / "mine.wav";
    wave_fixtures::WriteFile(own, {1, 2});
    const zqi_string ownPath = Utf8ToUtf16(own.string());
    {
        auto entry = MakeEntry(ownPath, {5, 5, 5});
        entry->PrepareFile();
        EXPECT_EQ(entry->file.Path(), ownPath);
        EXPECT_FALSE(entry->file.HasData());
        // No temporary file was prepared, because the stored path already names a file.
        EXPECT_FALSE(entry->preparedFile);
    }
    // The entry's own bytes 5, 5, 5 never replaced the existing file's contents.
    EXPECT_EQ(Contents(ownPath), (std::vector<std::uint8_t>{1, 2}));
    // An entry with no bytes and a path naming no file keeps its stored path unchanged.
    auto empty = MakeEntry(u"C:\\gone\\none.mp3", {});
    empty->PrepareFile();
    EXPECT_EQ(empty->file.Path(), u"C:\\gone\\none.mp3");
}

}  // namespace
