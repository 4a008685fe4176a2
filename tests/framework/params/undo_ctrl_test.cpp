/*
 * Tests the undo control each MediaParamT carries: it keeps a snapshot of the last value, a
 * history of at most twenty entries with the newest at the front, and a cursor for undo and redo.
 * The recorder set by SetUndoRecorder is told only of changes whose sender is not null and does
 * not skip undo, and it is told before the snapshot moves on.
 */
#include "framework/params/media_param_t.h"

#include <gtest/gtest.h>

#include <cmath>

#include "framework/params/recording_control.h"

namespace {

using Log = std::vector<std::string>;

// Pushes on every record, as an editor without grouping would.
struct PushingRecorder : UndoRecorder {
    std::vector<int> seenSnapshots;
    void Record(UndoCtrl* control, MediaControl*) override
    {
        // Record runs while the snapshot still holds the old value, so pushing here saves the
        // state before the change.
        seenSnapshots.push_back(static_cast<UndoCtrlT<int>*>(control)->Snapshot());
        control->PushState();
    }
};

struct SkippingSender : RecordingControl {
    using RecordingControl::RecordingControl;
    bool SkipsUndo() const override { return true; }
};

}  // namespace

TEST(UndoCtrl, FreshParameterHasItsSnapshotAndUndoRedoDoNothing)
{
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<int> p(7);
    p.AddControl(&c);
    EXPECT_EQ(p.undo.Snapshot(), 7);
    EXPECT_EQ(p.undo.HistorySize(), 0u);
    p.undo.Undo();
    p.undo.Redo();
    EXPECT_EQ(p.value, 7);
    EXPECT_TRUE(log.empty());
    p.RemoveControl(&c);
}

TEST(UndoCtrl, TwentyOnePushesKeepTwentyAndDropTheOldest)
{
    MediaParamT<int> p(0);
    for (int i = 1; i <= 21; ++i) {
        p.Set(i, nullptr);
        p.undo.PushState();
    }
    ASSERT_EQ(p.undo.HistorySize(), 20u);
    EXPECT_EQ(p.undo.History().front(), 21);
    EXPECT_EQ(p.undo.History().back(), 2);  // value 1 was evicted
}

TEST(UndoCtrl, RecorderSeesTheOldSnapshotAndUndoRedoSwapWithTheControlAsSender)
{
    PushingRecorder recorder;
    SetUndoRecorder(&recorder);
    Log log;
    RecordingControl sender("sender", &log), watcher("watcher", &log);
    SkippingSender skipper("skipper", &log);
    MediaParamT<int> p(1);
    p.AddControl(&watcher);
    p.Set(2, &sender);
    p.Set(3, nullptr);    // null sender: never recorded
    p.Set(4, &skipper);   // skips undo: never recorded
    p.Set(5, &sender);
    EXPECT_EQ(recorder.seenSnapshots, (std::vector<int>{1, 4}));
    // Each push goes to the front, so 4 comes before 1.
    EXPECT_EQ(p.undo.History(), (std::list<int>{4, 1}));

    log.clear();
    p.undo.Undo();
    EXPECT_EQ(p.value, 4);
    EXPECT_EQ(log, (Log{"watcher"}));  // the undo control does not hear its own change
    p.undo.Undo();
    EXPECT_EQ(p.value, 1);
    p.undo.Undo();  // nothing older: no change, no announcement
    EXPECT_EQ(log.size(), 2u);
    p.undo.Redo();
    EXPECT_EQ(p.value, 4);
    p.undo.Redo();
    EXPECT_EQ(p.value, 5);
    p.undo.Redo();
    EXPECT_EQ(p.value, 5);
    EXPECT_EQ(log.size(), 4u);

    // A push after an undo drops the redo entries.
    p.undo.Undo();
    EXPECT_EQ(p.value, 4);
    p.Set(9, &sender);
    EXPECT_EQ(p.undo.History(), (std::list<int>{4, 1}));
    // The push dropped the redo entry and saved 4 again, so the history is back to 4, 1 with the
    // cursor at its front, and Redo returns to 9.
    EXPECT_EQ(p.undo.CursorIndex(), 0u);
    p.undo.Redo();
    EXPECT_EQ(p.value, 9);
    SetUndoRecorder(nullptr);
    p.RemoveControl(&watcher);
}

TEST(UndoCtrl, UndoOfANaNFloatAnnouncesEveryTime)
{
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<float> f(std::nanf(""));
    f.AddControl(&c);
    // NaN never equals the restored snapshot, so each undo announces.
    f.undo.Undo();
    f.undo.Undo();
    EXPECT_EQ(log.size(), 2u);
    f.RemoveControl(&c);
}
