/*
 * Covers parameters holding shared handles, strings, GUIDs and lists. DS_SafePtr values count as
 * equal when they hold the same object, vectors compare element by element in order, and strings
 * and GUIDs compare exactly. Undo snapshots and history entries each hold a reference, so an
 * object lives until the last of them lets go. IntList is a small AListMediaParam whose overrides
 * the list commands drive.
 */
#include "framework/params/shared_params.h"

#include <gtest/gtest.h>

#include "framework/params/recording_control.h"
#include "framework/zqi_string.h"
#include "platform/win32/guid.h"

namespace {

using Log = std::vector<std::string>;

struct Thing {
    explicit Thing(int* deaths = nullptr) : deaths(deaths) {}
    virtual ~Thing()
    {
        // deaths may be null for tests that do not count deletions.
        if (deaths) ++*deaths;
    }
    int* deaths;
};

}  // namespace

TEST(SharedParam, SetWithAHolderOfTheSameObjectChangesNothing)
{
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<DS_SafePtr<Thing>> p;
    p.AddControl(&c);
    // A default value already owns an empty block, as a default DS_SafePtr does.
    EXPECT_TRUE(p.value.HasBlock());
    DS_SafePtr<Thing> a(new Thing);
    p.Set(a, nullptr);
    EXPECT_EQ(a.UseCount(), 3);  // a, the value and the undo snapshot
    DS_SafePtr<Thing> same(a);
    // same holds the object the value holds, so Set sees no change and announces nothing.
    p.Set(same, nullptr);
    EXPECT_EQ(log.size(), 1u);
    p.RemoveControl(&c);
}

TEST(SharedParam, EvictedHistoryEntriesReleaseTheirReference)
{
    int deaths = 0;
    MediaParamT<DS_SafePtr<Thing>> p;
    Thing* first = new Thing(&deaths);
    p.Set(DS_SafePtr<Thing>(first), nullptr);
    // This history entry keeps the first object alive after the value moves on.
    p.undo.PushState();
    for (int i = 0; i < 20; ++i) {
        p.Set(DS_SafePtr<Thing>(new Thing(&deaths)), nullptr);
        EXPECT_EQ(deaths, 0);  // the history still holds the first
        p.undo.PushState();
    }
    // The history holds 20 entries at most: the twenty-first push evicted the oldest, which held
    // the first object.
    EXPECT_EQ(p.undo.HistorySize(), 20u);
    EXPECT_EQ(deaths, 1);  // the first object went with its evicted entry
}

TEST(SharedParam, VectorSetComparesObjectsInOrder)
{
    Log log;
    RecordingControl c("c", &log);
    DS_SafePtr<Thing> a(new Thing), b(new Thing);
    ZQI_SmartVectorPtr<Thing> v;
    EXPECT_EQ(v.selection.value, -1);
    v.AddControl(&c);
    v.Set({a, b}, nullptr);
    v.Set({a, b}, nullptr);
    EXPECT_EQ(log.size(), 1u);
    // The same two objects in another order count as a change.
    v.Set({b, a}, nullptr);
    EXPECT_EQ(log.size(), 2u);
    v.RemoveControl(&c);
}

TEST(SharedParam, SetObjectWithTheHeldObjectKeepsItAlive)
{
    int deaths = 0;
    Log log;
    RecordingControl c("c", &log);
    ZQI_SmartGeom<Thing> g;
    g.AddControl(&c);
    Thing* t = new Thing(&deaths);
    g.SetObject(t);
    EXPECT_EQ(g.value.UseCount(), 2);  // the value and the snapshot: the temporary is gone
    // Passing the held pointer again keeps the same object and the same count and announces
    // nothing.
    g.SetObject(t);
    EXPECT_EQ(g.value.Get(), t);
    EXPECT_EQ(g.value.UseCount(), 2);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(log.size(), 1u);
    g.SetObject(new Thing(&deaths));
    // Replacing the object releases both the value's and the snapshot's references to t, deleting
    // it.
    EXPECT_EQ(deaths, 1);
    g.RemoveControl(&c);
}

TEST(SharedParam, StringAndGuidParametersCompareExactly)
{
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<zqi_string> s;
    s.AddControl(&c);
    s.Set(u"Name", nullptr);
    s.Set(u"Name", nullptr);
    // Only the case differs, and that is already a change.
    s.Set(u"name", nullptr);
    EXPECT_EQ(log.size(), 2u);
    s.RemoveControl(&c);
    MediaParamT<GUID> g(GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}});
    g.AddControl(&c);
    GUID other = g.value;
    g.Set(other, nullptr);
    // Changing a single byte of Data4 is enough to count as a change.
    other.Data4[7] = 12;
    g.Set(other, nullptr);
    EXPECT_EQ(log.size(), 3u);
    g.RemoveControl(&c);
}

namespace {

struct IntList : AListMediaParam {
    std::vector<int> items;
    void AddItem() override { items.push_back(0); }
    void RemoveItem(int i) override { items.erase(items.begin() + i); }
    int MoveItemUp(int i) override
    {
        // Returns 0 when nothing moved and 1 when the item moved.
        if (i <= 0) return 0;
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(i - 1)]);
        return 1;
    }
    int MoveItemDown(int i) override
    {
        if (i >= GetItemCount() - 1) return 0;
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(i + 1)]);
        return 1;
    }
    int GetItemCount() override { return static_cast<int>(items.size()); }
    void ClearItems() override { items.clear(); }
};

}  // namespace

TEST(AListMediaParam, CommandsMoveTheSelectionAndAlwaysNotify)
{
    Log log;
    RecordingControl s("s", &log), other("other", &log);
    IntList list;
    list.items = {10, 11, 12, 13};
    list.AddControl(&s);
    list.AddControl(&other);
    struct Step {
        int code, selected;
        std::vector<int> items;
    } steps[] = {
        {3, 3, {10, 11, 12, 13}},
        {-4, 3, {10, 11, 12, 13}},  // already last
        {-3, 2, {10, 11, 13, 12}},
        {-2, 2, {10, 11, 12}},
        {-2, 1, {10, 11}},          // removed the last: selection follows
        {0, 0, {10, 11}},
        {-3, 0, {10, 11}},          // already first
        {-1, 0, {10, 11, 0}},
        {-9, 0, {10, 11, 0}},
    };
    for (const auto& st : steps) {
        log.clear();
        // Codes 0 and up select that index; -4 moves the selected item down, -3 moves it up, -2
        // removes it, -1 appends an item, and other negative codes do nothing. The sender is
        // skipped, and every other control hears the command even when nothing changed.
        list.Command(st.code, &s);
        EXPECT_EQ(list.selected, st.selected) << st.code;
        EXPECT_EQ(list.items, st.items) << st.code;
        EXPECT_EQ(log, (Log{"other"})) << st.code;
    }
    list.RemoveControl(&s);
    list.RemoveControl(&other);
}
