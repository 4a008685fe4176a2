#pragma once
// The manual time line repeats a cycle of keyframe segments: off before a segment, fading in,
// on, fading out, off after it.
#include <set>

#include "player/timing/time_line.h"

// Seconds from the cycle start.
struct TimeLineSegment {
    float start = 0.0f;
    float end = 0.0f;
    float fadeInEnd = 0.0f;
    float fadeOutStart = 0.0f;
};

// Segments in order along the cycle: a comes before b when a ends before b starts, so the
// set only ever holds segments that do not overlap and do not run backwards.
struct TimeLineSegmentOrder {
    bool operator()(const TimeLineSegment& a, const TimeLineSegment& b) const { return a.end < b.start; }
};
using TimeLineSegmentSet = std::set<TimeLineSegment, TimeLineSegmentOrder>;

// Adds s unless it overlaps a segment of the set, has a value that is not finite, or ends
// before it starts (such a segment would break the order). True when added.
bool AddTimeLineSegment(TimeLineSegmentSet& set, const TimeLineSegment& s);
// A count, then four floats per segment, added as above; the set is not emptied first.
void ReadTimeLineSegments(DS_IOF_Archive& ar, TimeLineSegmentSet& set);
void WriteTimeLineSegments(DS_IOF_Archive& ar, const TimeLineSegmentSet& set);

class ZQI_ManualTimeLine : public ZQI_Timing {
public:
    ZQI_ManualTimeLine();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
    // Moves the position through the cycle and takes state and level from the segment there;
    // a cycle of 0 is off at level 0.
    float Advance(float slideTime) override;
    void Reset() override;
    float GetOnFraction() const override;
    float GetCycleLength() const override { return segmentLength; }
    void SetDuration(std::uint32_t hundredths) override;

    TimeParam cycle;
    TimeLineSegmentSet segments;
    float segmentLength = 0.0f;
    float position = 0.0f;

private:
    // The first segment whose end is not below p, or null.
    const TimeLineSegment* FindSegment(float p) const;
};
