/*
 * Tests DS_NamedFileLink, a parameter that holds a DS_NamedFileLinkData value and a list of
 * attached controls, with its own undo control always first. Set compares only the link lists.
 * When the lists are equal, nothing is taken and no control is told. When they differ, the whole
 * value is replaced and the attached controls are notified. With an undo recorder installed, each
 * Set records one state, so Undo and Redo swap whole values and notify again. Copies get their own
 * undo control but not the original's listeners, and destroying a parameter notifies each
 * remaining control once.
 */
#include "player/resources/named_file_link.h"

#include <gtest/gtest.h>

#include "framework/params/recording_control.h"

namespace {

DS_ImageFileLink Link(const char16_t* path, std::int64_t id)
{
    DS_ImageFileLink link;
    link.path = path;
    link.id = id;
    return link;
}

struct PushingRecorder : UndoRecorder {
    // Pushes the control's state at each recording, so each Set that changes the value leaves
    // exactly one undo step.
    void Record(UndoCtrl* control, MediaControl*) override { control->PushState(); }
};

TEST(NamedFileLink, StartsEmptyWithOnlyItsUndoControl)
{
    DS_NamedFileLink param;
    EXPECT_TRUE(param.value.links.empty());
    EXPECT_TRUE(param.value.name.value.empty());
    EXPECT_EQ(param.value.gridColumns, 1u);
    EXPECT_EQ(param.value.intParam.value, -1);
    EXPECT_EQ(param.value.version, 5);
    // A fresh parameter has exactly one control, its own undo member.
    ASSERT_EQ(param.ControlCount(), 1u);
    EXPECT_EQ(param.Controls().front(), &param.undo);
    EXPECT_TRUE(param.undo.Snapshot().links.empty());
}

TEST(NamedFileLink, SetComparesTheLinksOnly)
{
    struct Case { const char* what; std::vector<DS_ImageFileLink> links; bool announced; };
    const Case cases[] = {
        {"same links, other name", {Link(u"a.png", 1)}, false},
        {"other id", {Link(u"a.png", 2)}, true},
        {"path differs in case", {Link(u"A.png", 1)}, true},
        {"extra link", {Link(u"a.png", 1), Link(u"b.png", 0)}, true},
        {"no link", {}, true},
    };
    for (const Case& c : cases) {
        DS_NamedFileLink param;
        param.value.links = {Link(u"a.png", 1)};
        param.value.name.value = u"old";
        std::vector<std::string> log;
        RecordingControl listener("listener", &log);
        param.AddControl(&listener);

        DS_NamedFileLinkData next;
        next.links = c.links;
        next.name.value = u"new";
        next.gridRows = 4;
        // The sender is null here, so only the attached listener can appear in the log.
        param.Set(next, nullptr);
        EXPECT_EQ(!log.empty(), c.announced) << c.what;
        // Nothing at all is taken when the links are equal.
        EXPECT_EQ(param.value.name.value, c.announced ? u"new" : u"old") << c.what;
        EXPECT_EQ(param.value.gridRows, c.announced ? 4u : 1u) << c.what;
        param.RemoveControl(&listener);
    }
}

TEST(NamedFileLink, UndoBringsBackTheEarlierList)
{
    PushingRecorder recorder;
    // The recorder is installed globally and removed at the end, so other tests do not record undo
    // steps.
    SetUndoRecorder(&recorder);
    DS_NamedFileLink param;
    std::vector<std::string> log;
    RecordingControl sender("sender", &log), listener("listener", &log);
    param.AddControl(&listener);
    DS_NamedFileLinkData next;
    next.links = {Link(u"C:\\pics\\x.png", 7)};
    next.vectorParam.value = D3DXVECTOR3(1, 2, 3);
    param.Set(next, &sender);
    EXPECT_EQ(param.undo.HistorySize(), 1u);
    param.undo.Undo();
    EXPECT_TRUE(param.value.links.empty());
    EXPECT_EQ(param.value.vectorParam.value, D3DXVECTOR3(0, 0, 0));
    param.undo.Redo();
    ASSERT_EQ(param.value.links.size(), 1u);
    EXPECT_EQ(param.value.links[0].id, 7);
    // Set, Undo and Redo each notify the listener once. The sender is not attached, so it never
    // appears in the log.
    EXPECT_EQ(log, (std::vector<std::string>{"listener", "listener", "listener"}));
    SetUndoRecorder(nullptr);
    param.RemoveControl(&listener);
}

TEST(NamedFileLink, CopiesAreIndependentParameters)
{
    DS_NamedFileLink param;
    param.value.links = {Link(u"a.png", 1)};
    param.value.intParam.Set(0, nullptr);
    std::vector<std::string> log;
    RecordingControl listener("listener", &log);
    param.AddControl(&listener);
    DS_NamedFileLink copy(param);
    // The copy has one control: its own undo. The original's listener is not carried over, so the
    // copy's Set below logs nothing and the original keeps its link.
    EXPECT_EQ(copy.ControlCount(), 1u);
    EXPECT_EQ(copy.value.links.size(), 1u);
    EXPECT_EQ(copy.value.intParam.value, 0);
    EXPECT_EQ(copy.value.intParam.ControlCount(), 1u);
    copy.Set(DS_NamedFileLinkData(), nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(param.value.links.size(), 1u);
    param.RemoveControl(&listener);
}

TEST(NamedFileLink, DestructionTellsRemainingControlsOnce)
{
    std::vector<std::string> log;
    RecordingControl listener("listener", &log);
    {
        DS_NamedFileLink param;
        param.AddControl(&listener);
    }
    // Leaving the scope destroys the parameter while the listener is still attached, and the
    // listener is told exactly once.
    EXPECT_EQ(listener.destroyedCalls, 1);
}

}  // namespace
