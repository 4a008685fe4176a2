#pragma once
// The dependent time line follows another object's time line: it mirrors it (mode 0), or runs
// one fade cycle, after a random delay, each time the leader comes on (mode 1).
#include "framework/params/media_controls.h"
#include "platform/win32/guid.h"
#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"

class ZQI_DependedTimeLine : public ZQI_Timing {
public:
    ZQI_DependedTimeLine();
    ZQI_DependedTimeLine(const ZQI_DependedTimeLine&) = delete;
    ZQI_DependedTimeLine& operator=(const ZQI_DependedTimeLine&) = delete;
    ~ZQI_DependedTimeLine() override;

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 carries only the leader; later versions (any above 2 read as 2) the rest.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Finds the leader's timing block in the process-wide GUID map.
    void BindAfterBuild() override;
    float Advance(float slideTime) override;
    float GetLevel() const override;
    int GetState() const override;

    MediaParamT<std::uint32_t>& delayMin() { return ranges.firstMin; }
    MediaParamT<std::uint32_t>& delayMax() { return ranges.firstMax; }

    MediaParamT<GUID> leaderGuid{GUID_NULL};
    MediaParamT<std::int32_t> dependMode{0};
    TimeLineRanges ranges;
    float t1 = 0.0f, t2 = 0.0f, t3 = 0.0f, t4 = 0.0f;
    float lastTime = 0.0f;
    ZQI_SmartTiming* leader = nullptr;
    int leaderState = kOff;
    SmartCalbackCtrl<ZQI_DependedTimeLine> onLeaderChanged{&ZQI_DependedTimeLine::BindAfterBuild, this, nullptr};
    bool running = false;

private:
    // The time line a mirror answers from: the first one down its chain of mirrors that is not
    // itself a mirror, or null when the chain meets no time line or closes in a ring. Found by a
    // loop, not by asking down the chain, and kept until a chain anywhere may have changed, so
    // a long chain costs one walk and every question after it one step.
    const ZQI_Timing* ChainEnd() const;
    void ChainChanged() { TimingChainsChanged(); }

    SmartCalbackCtrl<ZQI_DependedTimeLine> onModeChanged_{&ZQI_DependedTimeLine::ChainChanged, this, nullptr};
    mutable const ZQI_Timing* chainEnd_ = nullptr;
    // The chain count plus one for which chainEnd_ holds; 0 before the first walk.
    mutable std::uint64_t chainStamp_ = 0;
    // The walk that last passed here, to know a ring when a walk comes back.
    mutable std::uint64_t walkMark_ = 0;
};
