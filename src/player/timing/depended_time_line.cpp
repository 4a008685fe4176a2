/*
 * Implements the dependent time line in its two modes. In mode 0 it mirrors the state and level of
 * whatever time line the leader's block currently holds, following a chain of mirrors to the first
 * time line that is not one. In mode 1 it watches the leader and, when the leader comes on,
 * schedules one delay, fade-in, on, fade-out cycle on the slide clock. BindAfterBuild finds the
 * leader by GUID and runs again whenever the GUID changes. Chain ends are cached per value of the
 * global chains count. In mode 1, Advance must run each frame before GetState and GetLevel,
 * because they read the times it stores.
 */
#include "player/timing/depended_time_line.h"

#include "framework/archive/archive.h"
#include "player/app/guid_object_map.h"
#include "player/objects/render_obj.h"
#include "player/timing/smart_timing.h"

namespace {
// Gives each ChainEnd walk its own mark, so a mirror met twice in one walk is recognised without
// clearing old marks.
std::uint64_t chainWalks = 0;

// The mirror (mode-0 dependent) that t is, or null.
const ZQI_DependedTimeLine* AsMirror(const ZQI_Timing* t)
{
    const auto* d = dynamic_cast<const ZQI_DependedTimeLine*>(t);
    return d && d->dependMode.value == 0 ? d : nullptr;
}
}  // namespace

ZQI_DependedTimeLine::ZQI_DependedTimeLine()
{
    // A delay of 0 lets a mode-1 cycle start in the frame the leader comes on, unless stored
    // ranges replace it; the shared ranges otherwise default to 100.
    delayMin().Assign(0u);
    delayMax().Assign(0u);
    // A new leader GUID reruns BindAfterBuild; a new mode only moves the chains count, since a
    // mirror stops or starts being one.
    onLeaderChanged.Watch(&leaderGuid);
    onModeChanged_.Watch(&dependMode);
}

ZQI_DependedTimeLine::~ZQI_DependedTimeLine()
{
    // Moving the count here drops every mirror's cached end that could still point at this line.
    TimingChainsChanged();
}

bool ZQI_DependedTimeLine::Save(DS_IOF_Archive& ar)
{
    // Version 2 layout: leader, mode, the six range values, then the base level.
    ar.WriteClassHeader(u"ZQI_DependedTimeLine", 2);
    ar.WriteGuid(leaderGuid.value);
    ar.WriteInt(dependMode.value);
    WriteTimeLineRanges(ar, ranges);
    return ZQI_Timing::Save(ar);
}

bool ZQI_DependedTimeLine::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadGuid(leaderGuid.value);
    // Version 1 records hold no mode or ranges, so they load as mirrors and keep the constructor's
    // ranges.
    if (version < 2) {
        dependMode.Assign(0);
    } else {
        dependMode.value = ar.ReadInt();
        ReadTimeLineRanges(ar, ranges);
    }
    ReadBaseLevel(ar);
    // Mode and leader were stored without being announced, so the cached chain ends are dropped
    // here.
    TimingChainsChanged();
    return true;
}

void ZQI_DependedTimeLine::BindAfterBuild()
{
    // Cleared first, so an unknown GUID or an empty map entry leaves no leader behind.
    leader = nullptr;
    if (GuidObjectMap* map = TheGuidObjectMap()) {
        const auto it = map->find(leaderGuid.value);
        if (it != map->end() && it->second) leader = &it->second->GetTiming();
    }
    // With leaderState off, a leader that is already on counts as coming on at the next Advance
    // and starts a cycle.
    running = false;
    leaderState = kOff;
    TimingChainsChanged();
}

const ZQI_Timing* ZQI_DependedTimeLine::ChainEnd() const
{
    // One above the count, so the initial stamp of 0 never matches, even while the count is still
    // 0.
    const std::uint64_t stamp = TimingChainsGeneration() + 1;
    if (chainStamp_ == stamp) return chainEnd_;
    // First pass: follow the mirrors until a time line that answers by itself, a mirror whose
    // end is already known, a missing time line, or a mirror this walk has passed (a ring).
    const std::uint64_t walk = ++chainWalks;
    const ZQI_Timing* end = nullptr;
    for (const ZQI_DependedTimeLine* at = this;;) {
        at->walkMark_ = walk;
        const ZQI_Timing* next = at->leader ? at->leader->Current() : nullptr;
        if (!next) break;
        const ZQI_DependedTimeLine* mirror = AsMirror(next);
        if (!mirror) {
            end = next;
            break;
        }
        if (mirror->chainStamp_ == stamp) {
            end = mirror->chainEnd_;
            break;
        }
        // A ring leaves end null, so every mirror in it answers off at level 0.
        if (mirror->walkMark_ == walk) break;
        at = mirror;
    }
    // Second pass: every mirror the first one passed shares that end.
    for (const ZQI_DependedTimeLine* at = this; at && at->chainStamp_ != stamp;) {
        at->chainEnd_ = end;
        at->chainStamp_ = stamp;
        at = AsMirror(at->leader ? at->leader->Current() : nullptr);
    }
    return end;
}

float ZQI_DependedTimeLine::Advance(float slideTime)
{
    // Mode 0 keeps no times of its own; GetState and GetLevel answer from the chain instead.
    if (dependMode.value != 1 || !leader) return slideTime;
    lastTime = slideTime;
    const ZQI_Timing* followed = leader->Current();
    const int nowState = followed ? followed->GetState() : kOff;
    if (!running) {
        // Starts a cycle only on the leader's change from off to any other state, not while it
        // simply stays on.
        if (nowState != kOff && leaderState == kOff) {
            running = true;
            // Example: delay 150, slide time 10, fades of 0.5 s and an on draw of 100 give t1
            // 11.5, t2 12, t3 13, t4 13.5.
            const float delay = static_cast<float>(PickHundredths(delayMin().value, delayMax().value));
            t1 = delay * 0.01f + slideTime;
            t2 = t1 + ranges.fadeIn.result;
            t3 = t2 + static_cast<float>(PickHundredths(ranges.onMin.value, ranges.onMax.value)) * 0.01f;
            t4 = t3 + ranges.fadeOut.result;
        }
    } else if (slideTime > t4) {
        // leaderState is still updated during a cycle, so a leader that stays on after t4 starts
        // no new cycle until it has gone off.
        running = false;
    }
    leaderState = nowState;
    return slideTime;
}

int ZQI_DependedTimeLine::GetState() const
{
    if (!leader) return kOff;
    if (dependMode.value == 0) {
        const ZQI_Timing* followed = ChainEnd();
        return followed ? followed->GetState() : kOff;
    }
    // The comparisons are strict, so a time exactly at t1 is still off and one exactly at t4 is
    // still fading out.
    const float a = lastTime;
    if (a > t4) return kOff;
    if (a > t3) return kFadingOut;
    if (a > t2) return kOn;
    if (a > t1) return kFadingIn;
    return kOff;
}

float ZQI_DependedTimeLine::GetLevel() const
{
    if (!leader) return 0.0f;
    if (dependMode.value == 0) {
        const ZQI_Timing* followed = ChainEnd();
        return followed ? followed->GetLevel() : 0.0f;
    }
    // Each fade branch is reached only when its fade has a length.
    const float a = lastTime;
    if (a > t4) return 0.0f;
    if (a > t3) return 1.0f - (a - t3) / (t4 - t3);
    if (a > t2) return 1.0f;
    if (a > t1) return (a - t1) / (t2 - t1);
    return 0.0f;
}
