#pragma once
// The random time line blinks: off, fading in, on, fading out, with on and off phases of
// random length in whole hundredths of a second.
#include "framework/params/media_param_t.h"
#include "player/timing/time_line.h"

// Two ranges and two fades in hundredths of a second; the random time line reads them as off
// and on ranges, the dependent one as delay and on ranges.
struct TimeLineRanges {
    TimeLineRanges();

    MediaParamT<std::uint32_t> firstMin{100u};
    MediaParamT<std::uint32_t> firstMax{100u};
    MediaParamT<std::uint32_t> onMin{100u};
    MediaParamT<std::uint32_t> onMax{100u};
    TimeParam fadeIn;
    TimeParam fadeOut;
};

// The six values in stored order, read (ranges straight, fades announced) and written.
void ReadTimeLineRanges(DS_IOF_Archive& ar, TimeLineRanges& ranges);
void WriteTimeLineRanges(DS_IOF_Archive& ar, const TimeLineRanges& ranges);

class ZQI_RandomTimeLine : public ZQI_Timing {
public:
    ZQI_RandomTimeLine();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Follows at most one chain of phase changes per call; a longer jump continues next time.
    float Advance(float slideTime) override;
    void Reset() override;
    float GetOnFraction() const override;
    float GetCycleLength() const override;
    void ApplyTimingDefaults(ZQI_SmartTiming& block) override;

    MediaParamT<std::uint32_t>& offMin() { return ranges.firstMin; }
    MediaParamT<std::uint32_t>& offMax() { return ranges.firstMax; }

    TimeLineRanges ranges;
    float phaseEnd = 0.0f;
    float rate = 0.0f;
    float onTime = 0.0f;
};
