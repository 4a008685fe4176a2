#include "player/timing/depended_time_line.h"

#include "framework/archive/archive.h"
#include "player/app/guid_object_map.h"
#include "player/objects/render_obj.h"
#include "player/timing/smart_timing.h"

namespace {
// Sets a flag for the span of one question to the leader.
class AskingGuard {
public:
    explicit AskingGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~AskingGuard() { flag_ = false; }
    AskingGuard(const AskingGuard&) = delete;
    AskingGuard& operator=(const AskingGuard&) = delete;

private:
    bool& flag_;
};
}  // namespace

ZQI_DependedTimeLine::ZQI_DependedTimeLine()
{
    delayMin().Assign(0u);
    delayMax().Assign(0u);
    onLeaderChanged.Watch(&leaderGuid);
}

bool ZQI_DependedTimeLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_DependedTimeLine", 2);
    ar.WriteGuid(leaderGuid.value);
    ar.WriteInt(dependMode.value);
    WriteTimeLineRanges(ar, ranges);
    return ZQI_Timing::Save(ar);
}

bool ZQI_DependedTimeLine::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ar.ReadGuid(leaderGuid.value);
    if (version < 2) {
        dependMode.Assign(0);
    } else {
        dependMode.value = ar.ReadInt();
        ReadTimeLineRanges(ar, ranges);
    }
    ReadBaseLevel(ar);
    return true;
}

void ZQI_DependedTimeLine::BindAfterBuild()
{
    leader = nullptr;
    if (GuidObjectMap* map = TheGuidObjectMap()) {
        const auto it = map->find(leaderGuid.value);
        if (it != map->end() && it->second) leader = &it->second->GetTiming();
    }
    running = false;
    leaderState = kOff;
}

const ZQI_Timing* ZQI_DependedTimeLine::LeaderTimeLine() const
{
    if (!leader || asking_) return nullptr;
    return leader->Current();
}

float ZQI_DependedTimeLine::Advance(float slideTime)
{
    if (dependMode.value != 1 || !leader) return slideTime;
    lastTime = slideTime;
    const ZQI_Timing* followed = leader->Current();
    const int nowState = followed ? followed->GetState() : kOff;
    if (!running) {
        if (nowState != kOff && leaderState == kOff) {
            running = true;
            const float delay = static_cast<float>(PickHundredths(delayMin().value, delayMax().value));
            t1 = delay * 0.01f + slideTime;
            t2 = t1 + ranges.fadeIn.result;
            t3 = t2 + static_cast<float>(PickHundredths(ranges.onMin.value, ranges.onMax.value)) * 0.01f;
            t4 = t3 + ranges.fadeOut.result;
        }
    } else if (slideTime > t4) {
        running = false;
    }
    leaderState = nowState;
    return slideTime;
}

int ZQI_DependedTimeLine::GetState() const
{
    if (!leader) return kOff;
    if (dependMode.value == 0) {
        const ZQI_Timing* followed = LeaderTimeLine();
        if (!followed) return kOff;
        AskingGuard guard(asking_);
        return followed->GetState();
    }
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
        const ZQI_Timing* followed = LeaderTimeLine();
        if (!followed) return 0.0f;
        AskingGuard guard(asking_);
        return followed->GetLevel();
    }
    // Each fade branch is reached only when its fade has a length.
    const float a = lastTime;
    if (a > t4) return 0.0f;
    if (a > t3) return 1.0f - (a - t3) / (t4 - t3);
    if (a > t2) return 1.0f;
    if (a > t1) return (a - t1) / (t2 - t1);
    return 0.0f;
}
