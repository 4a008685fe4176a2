// File links: path classification, keys, the process-wide counter of resource entries, the
// image link's undo history, and modification-time ids.
#include "player/resources/file_link.h"

#include <gtest/gtest.h>

#include <chrono>

#include "framework/params/recording_control.h"
#include "platform/win32/text_encoding.h"
#include "player/resources/resource_fixtures.h"

namespace {

TEST(FileLink, LowerExtensionAndFileName)
{
    struct Case { const char16_t* path; const char16_t* extension; const char16_t* fileName; };
    // The extension runs from the last dot to the end, lowercased, even across a backslash
    // ("dir.old\\image" gives ".old\\image"). In every case here the file name is empty when the
    // path has no backslash. IsNotDll agrees with the extension test in each case.
    const Case cases[] = {
        {u"C:\\Plugins\\Clip.DLL", u".dll", u"Clip.DLL"},
        {u"C:\\dir.old\\image", u".old\\image", u"image"},
        {u"noextension", u"", u""},
        {u".x", u".x", u""},
        {u"vantorix.dll", u".dll", u""},
        {u"a\\b\\Photo.JpG", u".jpg", u"Photo.JpG"},
        {u"trailing\\", u"", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        DS_FileLink3 link(c.path, 0);
        SCOPED_TRACE(Utf16ToUtf8(c.path));
        EXPECT_EQ(link.GetLowerExtension(), c.extension);
        EXPECT_EQ(link.GetFileName(), c.fileName);
        EXPECT_EQ(link.IsNotDll(), link.GetLowerExtension() != u".dll");
    }
}

TEST(FileLink, KeysOrderByPathThenSignedId)
{
    // Keys compare by path first and then by signed id, so -3 sorts before 5.
    EXPECT_LT((FileLinkKey{u"a.png", -3}), (FileLinkKey{u"a.png", 5}));
    EXPECT_LT((FileLinkKey{u"a", 100}), (FileLinkKey{u"a.png", -100}));  // a proper prefix first
    // Paths compare by UTF-16 code unit, so "A" (0x41) sorts before "a" (0x61).
    EXPECT_LT((FileLinkKey{u"A", 0}), (FileLinkKey{u"a", 0}));             // code units, case kept
    EXPECT_NE((FileLinkKey{u"a", 0}), (FileLinkKey{u"a", 1}));
    EXPECT_EQ((FileLinkKey{u"a", 7}), (DS_FileLink3(u"a", 7).Key()));
}

TEST(FileLink, ResourceEntriesOfIdZeroTakeConsecutiveNumbers)
{
    // A record with resource id 0 keeps its path and takes its id from a process-wide counter, one
    // more on each call. The first id is read as a baseline because earlier calls may already have
    // moved the counter.
    ResourceFileRecord plain;
    plain.SetPath(u"C:\\pics\\a.png");
    const std::int64_t first = DS_FileLink3::FromResourceEntry(plain).id;
    for (std::int64_t i = 1; i <= 2; ++i) {
        const DS_FileLink3 next = DS_FileLink3::FromResourceEntry(plain);
        EXPECT_EQ(next.path, u"C:\\pics\\a.png");
        EXPECT_EQ(next.id, first + i);
    }

    // A module record uses the module name as the path and the resource id as the id, and leaves
    // its own path aside.
    ResourceFileRecord module;
    module.resourceId = 2000;
    module.moduleName = u"vantorix.dll";
    module.SetPath(u"ignored.png");
    const DS_FileLink3 fromModule = DS_FileLink3::FromResourceEntry(module);
    EXPECT_EQ(fromModule.path, u"vantorix.dll");
    EXPECT_EQ(fromModule.id, 2000);
    // A module entry does not move the counter.
    EXPECT_EQ(DS_FileLink3::FromResourceEntry(plain).id, first + 3);
}

TEST(FileLink, IdOfAFileIsItsModificationTime)
{
    resfix::TempDir dir;
    const auto file = dir.Write("a.png", {1, 2, 3});
    // 1600000000 seconds after the Unix epoch, converted to the file clock, so the id read back is
    // that same count of seconds.
    const auto when = std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1600000000)));
    std::filesystem::last_write_time(file, when);
    EXPECT_EQ(DS_FileLink3(resfix::U16(file)).id, 1600000000);
    // A file that does not exist gets id 0.
    EXPECT_EQ(DS_FileLink3(resfix::U16(dir.Path() / "missing.png")).id, 0);
}

TEST(FileLink, GuidTextKey)
{
    // The key is the braced, uppercase hex text of the GUID with id 0.
    const GUID guid{0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    const FileLinkKey key = GuidToString(guid);
    EXPECT_EQ(key.path, u"{01234567-89AB-CDEF-0123-456789ABCDEF}");
    EXPECT_EQ(key.id, 0);
}

// A recorder that pushes the control's state as soon as a change is recorded, so NotifyChanged
// leaves an entry in the history.
struct PushingRecorder : UndoRecorder {
    void Record(UndoCtrl* control, MediaControl*) override { control->PushState(); }
};

TEST(ImageFileLink, HistoryKeepsTwentyEntries)
{
    DS_ImageFileLink link;
    // Twenty-five pushes against a history that keeps 20 entries.
    for (int i = 0; i < 25; ++i) {
        link.id = i;
        link.undo.OnChanged(nullptr);
        link.undo.PushState();
    }
    EXPECT_EQ(link.undo.HistorySize(), 20u);
    // The oldest five went: twenty undos reach id 5 and no further.
    for (int i = 0; i < 25; ++i) link.undo.Undo();
    EXPECT_EQ(link.id, 5);
}

TEST(ImageFileLink, UndoAndRedoRestoreAndAnnounce)
{
    PushingRecorder recorder;
    SetUndoRecorder(&recorder);
    DS_ImageFileLink link(u"a.png", 1);
    std::vector<std::string> log;
    // Only the listener is added to the link, so the log shows announcements received, not the
    // sender.
    RecordingControl sender("sender", &log), listener("listener", &log);
    link.AddControl(&listener);

    link.path = u"b.png";
    link.id = 2;
    // The key changed from a.png/1 to b.png/2, so this notification records one history entry
    // holding the new key.
    link.NotifyChanged(&sender);
    EXPECT_EQ(link.undo.HistorySize(), 1u);
    EXPECT_EQ(link.undo.Snapshot(), (FileLinkKey{u"b.png", 2}));

    link.undo.Undo();
    EXPECT_EQ(link.Key(), (FileLinkKey{u"a.png", 1}));
    link.undo.Redo();
    EXPECT_EQ(link.Key(), (FileLinkKey{u"b.png", 2}));
    // Unchanged links make no entry; every undo step is announced, even with nothing to undo.
    link.NotifyChanged(&sender);
    EXPECT_EQ(link.undo.HistorySize(), 1u);
    link.undo.Redo();
    // Five listener entries, one for each of the two NotifyChanged calls, the undo and the two
    // redos.
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "listener", "listener", "listener", "listener"}));
    // The recorder and the listener are removed again so later tests start without them.
    SetUndoRecorder(nullptr);
    link.RemoveControl(&listener);
}

TEST(ImageFileLink, CopiesHaveTheirOwnUndoControl)
{
    DS_ImageFileLink link(u"a.png", 1);
    // A copy makes its own undo control as its only control, with a snapshot of the copied key,
    // instead of sharing the source's.
    DS_ImageFileLink copy(link);
    ASSERT_EQ(copy.ControlCount(), 1u);
    EXPECT_EQ(copy.Controls().front(), &copy.undo);
    EXPECT_EQ(copy.undo.Snapshot(), link.Key());
    // A module resource link is keyed by the module name and the resource id.
    const DS_ImageFileLink fromModule = DS_ImageFileLink::FromModuleResource(2000, u"vantorix.dll");
    EXPECT_EQ(fromModule.Key(), (FileLinkKey{u"vantorix.dll", 2000}));
}

}  // namespace
