/*
 * Exercises how MediaParamT announces changes: Set stores a new value and calls each registered
 * control, with the parameter's own undo control first so its snapshot is current before anyone
 * else runs. The tests pin the order (registration order, duplicates heard twice, the sender
 * skipped), equal values announcing nothing, NaN always counting as a change, removal of every
 * entry, controls appended mid-notification, copy and assignment, destruction callbacks, and
 * MediaControlSet's ownership. RecordingControl appends names to a shared log, so each case
 * compares the whole order at once.
 */
#include "framework/params/media_param_t.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "framework/params/media_controls.h"
#include "framework/params/media_float.h"
#include "framework/params/recording_control.h"

namespace {

using Log = std::vector<std::string>;

// Logs "undo" whenever the undo control of the watched parameter hears a change, by
// checking that its snapshot already equals the value when the next control runs.
struct SnapshotProbe : MediaControl {
    SnapshotProbe(MediaParamT<int>* p, Log* log) : p(p), log(log) {}
    // Compares the undo snapshot with the live value at the moment this control runs; "snapshot
    // current" proves the undo control was called earlier.
    void OnChanged(MediaControl*) override { log->push_back(p->undo.Snapshot() == p->value ? "snapshot current" : "snapshot stale"); }
    MediaParamT<int>* p;
    Log* log;
};

}  // namespace

TEST(MediaParam, UndoControlHearsFirstThenRegistrationOrderSkippingTheSender)
{
    struct Case {
        const char* sender;  // which control sends the change
        Log expected;
    } cases[] = {
        {nullptr, {"snapshot current", "a", "b", "a"}},
        {"a", {"snapshot current", "b"}},  // registered twice: both entries skipped
        {"b", {"snapshot current", "a", "a"}},
    };
    for (const auto& c : cases) {
        Log log;
        MediaParamT<int> p(1);
        SnapshotProbe probe(&p, &log);
        RecordingControl a("a", &log), b("b", &log);
        p.AddControl(&probe);
        p.AddControl(&a);
        p.AddControl(&b);
        p.AddControl(&a);
        // Five entries: the undo control the parameter registers itself, the probe, a, b and a
        // again.
        EXPECT_EQ(p.ControlCount(), 5u);
        // Maps the case's name to the sending control; null means no sender, so every entry hears
        // the change.
        MediaControl* sender = !c.sender ? nullptr : std::string(c.sender) == "a" ? static_cast<MediaControl*>(&a) : &b;
        // With sender a both a entries are skipped, so the log holds only the probe's line and b.
        p.Set(2, sender);
        EXPECT_EQ(log, c.expected) << (c.sender ? c.sender : "null");
        EXPECT_EQ(p.undo.Snapshot(), 2);
        p.RemoveControl(&a);
        p.RemoveControl(&b);
        p.RemoveControl(&probe);
    }
}

TEST(MediaParam, SetWithAnEqualValueAnnouncesNothingAndNaNAlwaysDiffers)
{
    Log log;
    RecordingControl c("c", &log);
    MediaParamT<float> f(1.5f);
    f.AddControl(&c);
    f.Set(1.5f, nullptr);
    EXPECT_TRUE(log.empty());
    // NaN compares unequal to itself, so each NaN Set is a change: two sets, two announcements.
    f.Set(std::nanf(""), nullptr);
    f.Set(std::nanf(""), nullptr);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(std::isnan(f.undo.Snapshot()));
    f.RemoveControl(&c);
}

TEST(MediaParam, RemoveControlTakesEveryEntryAndKeepsTheOrder)
{
    Log log;
    MediaParamTB<int> p(0);
    RecordingControl a("a", &log), b("b", &log), c("c", &log);
    // Registers a three times around b and c; a single RemoveControl then drops all three a
    // entries.
    for (auto* x : {&a, &b, &a, &c, &a}) p.AddControl(x);
    p.RemoveControl(&a);
    p.RemoveControl(&a);  // not registered any more: nothing changes
    EXPECT_EQ(p.ControlCount(), 2u);
    p.Set(5, nullptr);
    EXPECT_EQ(log, (Log{"b", "c"}));
    p.RemoveControl(&b);
    p.RemoveControl(&c);
}

TEST(MediaParam, ControlAppendedDuringANotificationHearsTheSameChange)
{
    Log log;
    MediaParamTB<int> p(0);
    RecordingControl late("late", &log);
    struct Appender : MediaControl {
        MediaParam* p;
        MediaControl* add;
        void OnChanged(MediaControl*) override
        {
            // std::exchange clears add before appending, so late is added only once however often
            // this runs.
            if (add) p->AddControl(std::exchange(add, nullptr));
        }
    } appender;
    appender.p = &p;
    appender.add = &late;
    p.AddControl(&appender);
    p.Set(1, nullptr);
    // late was appended while the loop over controls was running and still hears this change, so
    // the loop must visit entries added during it.
    EXPECT_EQ(log, (Log{"late"}));
    p.RemoveControl(&appender);
    p.RemoveControl(&late);
}

TEST(MediaParam, CopyHasTheValueOnlyAndAssignAnnouncesNothing)
{
    Log log;
    RecordingControl a("a", &log);
    MediaParamT<int> src(3);
    src.AddControl(&a);
    src.undo.PushState();
    // The copy gets the value and its own undo control only: a stays registered on src alone, and
    // the pushed history is not copied.
    MediaParamT<int> copy(src);
    EXPECT_EQ(copy.value, 3);
    EXPECT_EQ(copy.ControlCount(), 1u);
    EXPECT_EQ(copy.undo.HistorySize(), 0u);
    copy.Set(4, nullptr);
    EXPECT_TRUE(log.empty());
    src = copy;  // assign: value and snapshot only
    EXPECT_EQ(src.value, 4);
    EXPECT_EQ(src.undo.Snapshot(), 4);
    EXPECT_TRUE(log.empty());
    src.RemoveControl(&a);
}

TEST(MediaParam, DestructionTellsRemainingControlsOnceAndTheyForgetTheParameter)
{
    Log log;
    // MediaControlT keeps a pointer back to its parameter in param, which the parameter's
    // destructor must clear.
    auto a = std::make_unique<MediaControlT<MediaParamT<int>>>();
    RecordingControl r("r", &log);
    {
        MediaParamT<int> p(0);
        a->param = &p;
        p.AddControl(a.get());
        p.AddControl(&r);
    }
    // After p is destroyed, a's back pointer is null and r's OnParamDestroyed ran exactly once.
    EXPECT_EQ(a->param, nullptr);
    EXPECT_EQ(r.destroyedCalls, 1);
    a.reset();  // touches no parameter (ASan would catch a use after free)
}

TEST(MediaParam, FunLightControlSeesTheValueAfterTheChange)
{
    struct Owner {
        std::vector<unsigned> seen;
        void OnCount(unsigned v) { seen.push_back(v); }
    } owner;
    MediaParamT<unsigned> p(1u);
    // DS_FunLightCtrl calls the owner's member with the new value; the second Set with 9 is equal
    // and reaches no control.
    DS_FunLightCtrl<unsigned, Owner> ctrl(&Owner::OnCount, &owner, &p);
    p.AddControl(&ctrl);
    p.Set(9u, nullptr);
    p.Set(9u, nullptr);
    EXPECT_EQ(owner.seen, (std::vector<unsigned>{9u}));
}

TEST(MediaParam, MediaFloatCommandStepsByOne)
{
    Log log;
    RecordingControl s("s", &log), other("other", &log);
    ZQI_MediaFloat f(2.5f);
    f.AddControl(&s);
    f.AddControl(&other);
    // Command 0 adds one and Command 1 subtracts one, other codes do nothing; the sender s is
    // skipped, so only other logs here.
    f.Command(0, &s);
    EXPECT_EQ(f.value, 3.5f);
    EXPECT_EQ(log, (Log{"other"}));
    f.Command(1, nullptr);
    EXPECT_EQ(f.value, 2.5f);
    f.Command(7, nullptr);
    EXPECT_EQ(f.value, 2.5f);
    EXPECT_EQ(log.size(), 3u);
    f.value = 1e10f;  // +1 is lost in float: no change, no announcement
    f.Command(0, nullptr);
    EXPECT_EQ(log.size(), 3u);
    f.RemoveControl(&s);
    f.RemoveControl(&other);
}

TEST(MediaControlSet, DeletesControlsThenAnOwnedOwner)
{
    Log log;
    struct Owner {
        Log* log;
        ~Owner() { log->push_back("owner deleted"); }
    };
    MediaParamT<int> p(0);
    struct Noisy : MediaControlT<MediaParamT<int>> {
        Log* log;
        Noisy(MediaParamT<int>* p, Log* log) : MediaControlT(p), log(log) {}
        ~Noisy() override { log->push_back("control deleted"); }
    };
    {
        // The set deletes its controls first and then an owner adopted through AdoptOwner; an
        // owner given to SetOwner is only referred to and survives.
        MediaControlSet set;
        auto owner = std::make_unique<Owner>();
        owner->log = &log;
        set.AdoptOwner(std::move(owner));
        // Add hands back the raw control so it can be registered; once the set deletes it, it is
        // no longer registered on p.
        p.AddControl(set.Add(std::make_unique<Noisy>(&p, &log)));
    }
    EXPECT_EQ(log, (Log{"control deleted", "owner deleted"}));
    EXPECT_EQ(p.ControlCount(), 1u);  // only the undo control is left
    log.clear();
    Owner kept{&log};
    {
        MediaControlSet set;
        set.SetOwner(&kept);
        p.AddControl(set.Add(std::make_unique<Noisy>(&p, &log)));
    }
    // kept outlives the set and is not deleted by it, only the control is.
    EXPECT_EQ(log, (Log{"control deleted"}));
}
