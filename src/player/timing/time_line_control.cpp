/*
 * Writes and reads the time-line record of old descriptions and turns it into a time line inside a
 * timing block. Save writes version 2 in the order type, mode, ranges, segments, cycle, and Read
 * takes them back in that order. ConvertLegacyTimeLine runs after Read; it picks the time line
 * from the type and copies over only the fields that kind of time line uses.
 */
#include "player/timing/time_line_control.h"

#include "framework/archive/archive.h"
#include "player/timing/smart_timing.h"

namespace {
// Value, scale and offset, announced so the derived seconds follow.
void CopyScaled(UINTSclaleTo<float>& to, const UINTSclaleTo<float>& from)
{
    to.value = from.value;
    to.scale = from.scale;
    to.offset = from.offset;
    // The notification comes after all three fields are in place, so the derived seconds are
    // computed from the new value with its own scale and offset.
    to.NotifyChanged(nullptr);
}

}  // namespace

DS_TimeLineControl::DS_TimeLineControl()
{
    // Version-1 records store no cycle, so Read leaves this 1000 in place for them.
    cycle.Set(1000u, nullptr);
}

bool DS_TimeLineControl::Save(DS_IOF_Archive& ar)
{
    // Read must take fields in exactly this order; it is handed the version written here.
    ar.WriteClassHeader(u"DS_TimeLineControl", 2);
    ar.WriteInt(type.value);
    ar.WriteInt(mode.value);
    WriteTimeLineRanges(ar, ranges);
    WriteTimeLineSegments(ar, segments);
    ar.WriteUInt(cycle.value);
    return true;
}

bool DS_TimeLineControl::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    type.value = ar.ReadInt();
    mode.value = ar.ReadInt();
    ReadTimeLineRanges(ar, ranges);
    ReadTimeLineSegments(ar, segments);
    // For version 1 the cycle is not read and keeps the constructor's 1000.
    if (version > 1) StoreAndAnnounce(cycle, ar.ReadUInt());
    return true;
}

void ConvertLegacyTimeLine(const DS_TimeLineControl& control, ZQI_SmartTiming& block)
{
    const std::int32_t type = control.type.value;
    // A type out of range throws before the block is touched, so a failed load leaves it
    // unchanged.
    if (type < 0 || type >= ZQI_SmartTiming::kKindCount) throw DS_Error(u"timing type out of range");
    block.value = type;
    if (type == ZQI_SmartTiming::kContinuous) {
        block.SetTimeLine(std::make_unique<ZQI_ContinuesTimeLine>());
    } else if (type == ZQI_SmartTiming::kRandom) {
        auto t = std::make_unique<ZQI_RandomTimeLine>();
        const TimeLineRanges& from = control.ranges;
        // The record's first-range bounds become the random time line's off range.
        t->offMin().Assign(from.firstMin.value);
        t->offMax().Assign(from.firstMax.value);
        t->ranges.onMin.Assign(from.onMin.value);
        t->ranges.onMax.Assign(from.onMax.value);
        CopyScaled(t->ranges.fadeIn, from.fadeIn);
        CopyScaled(t->ranges.fadeOut, from.fadeOut);
        block.SetTimeLine(std::move(t));
    } else if (type == ZQI_SmartTiming::kManual) {
        auto t = std::make_unique<ZQI_ManualTimeLine>();
        t->segments = control.segments;
        CopyScaled(t->cycle, control.cycle);
        block.SetTimeLine(std::move(t));
    }
    // The mode is copied for every accepted type, even one that installs no time line.
    block.mode.Assign(control.mode.value);
}
