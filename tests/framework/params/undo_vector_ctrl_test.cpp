/*
 * Tests UndoVectorCtrl, which snapshots a whole vector owned by its parameter and swaps whole
 * vectors on undo and redo. It announces every step, even with an empty history.
 */
#include "framework/params/undo_vector_ctrl.h"

#include <gtest/gtest.h>

#include "framework/params/ds_safe_ptr.h"
#include "framework/params/recording_control.h"

namespace {

struct Path : MediaParam {
    Path()
    {
        AddControl(&undo);
        // Calling OnChanged once registered takes the first snapshot of points.
        undo.OnChanged(nullptr);
    }
    ~Path() override { RemoveControl(&undo); }
    std::vector<DS_SafePtr<int>> points;
    // Declared after points, so points already exists when undo is built with a pointer to it.
    UndoVectorCtrl<DS_SafePtr<int>, Path> undo{this, &points};
};

}  // namespace

TEST(UndoVectorCtrl, AnnouncesEveryStepAndExchangesWholeVectors)
{
    std::vector<std::string> log;
    RecordingControl watcher("watcher", &log);
    Path path;
    path.AddControl(&watcher);
    path.undo.Undo();  // empty history: still announced
    path.undo.Redo();
    EXPECT_EQ(log.size(), 2u);

    DS_SafePtr<int> a(new int(1)), b(new int(2));
    path.undo.PushState();  // entry: the empty vector
    path.points = {a};
    path.NotifyChanged(nullptr);
    path.undo.PushState();  // entry: {a}
    path.points = {a, b};
    path.NotifyChanged(nullptr);
    EXPECT_EQ(path.undo.Snapshot().size(), 2u);
    EXPECT_EQ(a.UseCount(), 4);  // a, the vector, the snapshot and the entry {a}

    path.undo.Undo();
    EXPECT_EQ(path.points, (std::vector<DS_SafePtr<int>>{a}));
    path.undo.Undo();
    EXPECT_TRUE(path.points.empty());
    path.undo.Redo();
    EXPECT_EQ(path.points, (std::vector<DS_SafePtr<int>>{a}));
    path.undo.Redo();
    EXPECT_EQ(path.points, (std::vector<DS_SafePtr<int>>{a, b}));
    // Two steps on an empty history, two NotifyChanged calls and four undo or redo steps.
    EXPECT_EQ(log.size(), 2u + 2u + 4u);
    path.RemoveControl(&watcher);
}
