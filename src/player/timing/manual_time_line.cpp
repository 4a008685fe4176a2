/*
 * Keeps keyframe segments in a set ordered by non-overlap, stores and loads them, and runs a
 * manual time line whose position wraps around the cycle. On each Advance, the state and level
 * come from the segment at or after the position.
 */
#include "player/timing/manual_time_line.h"

#include <algorithm>
#include <cmath>

#include "framework/archive/archive.h"

namespace {
// Four 4-byte floats per stored segment, passed to CheckCount with the count.
constexpr std::uint64_t kStoredSegmentBytes = 16;
// A segment further ahead than this does not count as coming up.
constexpr float kLookAheadSeconds = 3.0f;
}  // namespace

bool AddTimeLineSegment(TimeLineSegmentSet& set, const TimeLineSegment& s)
{
    // NaN compares false both ways and would break the set's ordering, so it is rejected before
    // any comparison.
    for (float v : {s.start, s.end, s.fadeInEnd, s.fadeOutStart})
        if (!std::isfinite(v)) return false;
    if (s.end < s.start) return false;
    // Finds the first segment whose end is not before s.start. Any segment before it ends before s
    // begins, so this one is the only possible overlap. Example: with [1,2] stored, adding [2,3]
    // finds [1,2]; 1 is not above 3, so the touching segment is refused.
    const auto next = set.lower_bound(TimeLineSegment{s.start, s.start, s.start, s.start});
    if (next != set.end() && !(next->start > s.end)) return false;
    set.insert(next, s);
    return true;
}

void ReadTimeLineSegments(DS_IOF_Archive& ar, TimeLineSegmentSet& set)
{
    const std::uint32_t count = ar.ReadDword();
    ar.CheckCount(count, kStoredSegmentBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        TimeLineSegment s;
        s.start = ar.ReadFloat();
        s.end = ar.ReadFloat();
        s.fadeInEnd = ar.ReadFloat();
        s.fadeOutStart = ar.ReadFloat();
        // A refused segment is dropped without notice, so a load can hold fewer segments than its
        // count.
        AddTimeLineSegment(set, s);
    }
}

void WriteTimeLineSegments(DS_IOF_Archive& ar, const TimeLineSegmentSet& set)
{
    ar.WriteDword(static_cast<std::uint32_t>(set.size()));
    for (const TimeLineSegment& s : set) {
        ar.WriteFloat(s.start);
        ar.WriteFloat(s.end);
        ar.WriteFloat(s.fadeInEnd);
        ar.WriteFloat(s.fadeOutStart);
    }
}

ZQI_ManualTimeLine::ZQI_ManualTimeLine() { cycle.Set(1000u, nullptr); }

bool ZQI_ManualTimeLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ManualTimeLine", 1);
    ar.WriteUInt(cycle.value);
    WriteTimeLineSegments(ar, segments);
    return ZQI_Timing::Save(ar);
}

bool ZQI_ManualTimeLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    // Announced, so the cycle's seconds follow the stored hundredths.
    StoreAndAnnounce(cycle, ar.ReadUInt());
    ReadTimeLineSegments(ar, segments);
    ReadBaseLevel(ar);
    return true;
}

const TimeLineSegment* ZQI_ManualTimeLine::FindSegment(float p) const
{
    // By the comparator, a segment sorts before the point p only when its end is below p.
    const auto it = segments.lower_bound(TimeLineSegment{p, p, p, p});
    return it == segments.end() ? nullptr : &*it;
}

float ZQI_ManualTimeLine::Advance(float slideTime)
{
    ZQI_Timing::Advance(slideTime);
    state = kOff;
    level = 0.0f;
    segmentLength = 0.0f;
    // Also catches NaN; position and state are left unchanged.
    if (!(cycle.result > 0.0f)) return position;
    // Example: cycle 10 s, position 9.5, step 1 gives 0.5.
    position = std::fmod(position + speed.step, cycle.result);

    const TimeLineSegment* s = FindSegment(position);
    // A segment more than 3 s ahead leaves the line off with a length of 0; a nearer one sets the
    // length even while the line is still off before it.
    if (!s || s->start - position > kLookAheadSeconds) return position;
    segmentLength = s->end - s->start;
    const float p = position;
    if (p < s->start || p > s->end) {
        state = kOff;
    } else if (p < s->fadeInEnd) {
        state = kFadingIn;
        // Example: start 2, fadeInEnd 3, position 2.5 gives level 0.5.
        level = (p - s->start) / (s->fadeInEnd - s->start);
    } else if (p < s->fadeOutStart) {
        state = kOn;
        level = 1.0f;
    } else {
        state = kFadingOut;
        // A fade of no length is over: the segment has reached its end.
        level = s->end > s->fadeOutStart ? 1.0f - (p - s->fadeOutStart) / (s->end - s->fadeOutStart) : 0.0f;
    }
    // Segments with their fade points out of order may be stored; keep their level a level.
    level = std::clamp(level, 0.0f, 1.0f);
    return position;
}

void ZQI_ManualTimeLine::Reset()
{
    ZQI_Timing::Reset();
    state = kOff;
    level = 0.0f;
    segmentLength = 0.0f;
    // Back to the cycle start.
    position = 0.0f;
}

float ZQI_ManualTimeLine::GetOnFraction() const
{
    if (state != kOn) return 0.0f;
    const TimeLineSegment* s = FindSegment(position);
    if (!s || !(s->fadeOutStart > s->fadeInEnd)) return 0.0f;
    // Share of the on phase already passed. Example: fadeInEnd 3, fadeOutStart 7, position 4 gives
    // 0.25.
    return 1.0f - (s->fadeOutStart - position) / (s->fadeOutStart - s->fadeInEnd);
}

void ZQI_ManualTimeLine::SetDuration(std::uint32_t hundredths) { cycle.Set(hundredths, nullptr); }
