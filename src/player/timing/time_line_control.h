#pragma once
// The time-line record of descriptions stored before the time lines existed; the description
// reader turns it into a time line of the timing block.
#include "framework/archive/item.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "player/timing/manual_time_line.h"
#include "player/timing/random_time_line.h"

class ZQI_SmartTiming;

class DS_TimeLineControl : public DS_IOF_Item {
public:
    DS_TimeLineControl();

    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 has no cycle.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    MediaParamT<std::int32_t> type{0};
    MediaParamT<std::int32_t> mode{0};
    // Off and on ranges and the two fades, as the random time line keeps them.
    TimeLineRanges ranges;
    TimeLineSegmentSet segments;
    TimeParam cycle;
};

// Installs the time line the control describes (continuous, random or manual) in the block and
// takes its type and mode. A type outside 0..3 fails the load; type 3 installs nothing.
void ConvertLegacyTimeLine(const DS_TimeLineControl& control, ZQI_SmartTiming& block);
