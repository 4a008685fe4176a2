/*
 * Holds the range set shared by the random and dependent time lines, and runs the random blink.
 * phaseEnd is the clock time at which the current phase ends. When Advance finds the clock past
 * it, the line moves to the next phase, adding that phase's length to phaseEnd. Each off phase
 * draws a fresh off length and the next on length.
 */
#include "player/timing/random_time_line.h"

#include "framework/archive/archive.h"
#include "player/timing/smart_timing.h"

TimeLineRanges::TimeLineRanges()
{
    // Both fades default to 50 hundredths, with fade-in taken from fade-out's value.
    fadeOut.Set(50u, nullptr);
    fadeIn.Set(fadeOut.value, nullptr);
}

void ReadTimeLineRanges(DS_IOF_Archive& ar, TimeLineRanges& r)
{
    // The four ranges are stored directly; the fades are announced so their seconds follow.
    for (MediaParamT<std::uint32_t>* p : {&r.firstMin, &r.firstMax, &r.onMin, &r.onMax}) p->value = ar.ReadUInt();
    StoreAndAnnounce(r.fadeIn, ar.ReadUInt());
    StoreAndAnnounce(r.fadeOut, ar.ReadUInt());
}

void WriteTimeLineRanges(DS_IOF_Archive& ar, const TimeLineRanges& r)
{
    for (const MediaParamT<std::uint32_t>* p : {&r.firstMin, &r.firstMax, &r.onMin, &r.onMax}) ar.WriteUInt(p->value);
    ar.WriteUInt(r.fadeIn.value);
    ar.WriteUInt(r.fadeOut.value);
}

ZQI_RandomTimeLine::ZQI_RandomTimeLine()
{
    state = kOff;
    // Drawn here so the first on phase has a length even before any Reset.
    onTime = static_cast<float>(PickHundredths(ranges.onMin.value, ranges.onMax.value)) * 0.01f;
}

bool ZQI_RandomTimeLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_RandomTimeLine", 1);
    WriteTimeLineRanges(ar, ranges);
    return ZQI_Timing::Save(ar);
}

bool ZQI_RandomTimeLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadTimeLineRanges(ar, ranges);
    ReadBaseLevel(ar);
    return true;
}

float ZQI_RandomTimeLine::Advance(float slideTime)
{
    ZQI_Timing::Advance(slideTime);
    const float total = speed.total;
    // Lengths are added to phaseEnd rather than counted from the clock, so the phase timing does
    // not drift with the frame rate.
    if (phaseEnd < total) {
        // Each case either stops or falls into the next phase of the chain.
        switch (state) {
        case kFadingIn:
            state = kOn;
            level = 1.0f;
            rate = 0.0f;
            phaseEnd += onTime;
            // The on phase reaches past the clock, so the line stays on; otherwise it goes
            // straight into the fade-out in this call.
            if (phaseEnd > total) break;
            [[fallthrough]];
        case kOn:
            state = kFadingOut;
            level = 1.0f;
            // Example: on ends at 10, clock 10.2, fade-out 0.5 s gives phaseEnd 10.5, rate 2 and
            // level 0.6 below.
            phaseEnd += ranges.fadeOut.result;
            if (ranges.fadeOut.result != 0.0f) rate = 1.0f / ranges.fadeOut.result;
            break;
        case kFadingOut:
            state = kOff;
            level = 0.0f;
            rate = 0.0f;
            phaseEnd += static_cast<float>(PickHundredths(offMin().value, offMax().value)) * 0.01f;
            // Each cycle draws its own on length here; GetCycleLength reports it.
            onTime = static_cast<float>(PickHundredths(ranges.onMin.value, ranges.onMax.value)) * 0.01f;
            if (phaseEnd > total) break;
            [[fallthrough]];
        // Off and any other state start a fade-in; after Reset this comes first, so the line fades
        // in at once.
        default:
            state = kFadingIn;
            level = 0.0f;
            phaseEnd += ranges.fadeIn.result;
            if (ranges.fadeIn.result != 0.0f) rate = 1.0f / ranges.fadeIn.result;
            break;
        }
    }
    // A zero-length fade keeps rate 0: fading in stays at 1, fading out at 0.
    if (state == kFadingIn) level = 1.0f - (phaseEnd - total) * rate;
    else if (state == kFadingOut) level = (phaseEnd - total) * rate;
    return total;
}

void ZQI_RandomTimeLine::Reset()
{
    ZQI_Timing::Reset();
    // With phaseEnd 0, the first Advance with a clock above 0 ends the phase.
    phaseEnd = 0.0f;
    rate = 0.0f;
    state = kOff;
    onTime = static_cast<float>(PickHundredths(ranges.onMin.value, ranges.onMax.value)) * 0.01f;
}

float ZQI_RandomTimeLine::GetOnFraction() const
{
    if (state != kOn || onTime <= 0.0f) return 0.0f;
    // Example: on length 2 s, 0.5 s left gives 0.75.
    return 1.0f - (phaseEnd - speed.total) / onTime;
}

// The off phase is not counted.
float ZQI_RandomTimeLine::GetCycleLength() const { return ranges.fadeOut.result + ranges.fadeIn.result + onTime; }

void ZQI_RandomTimeLine::ApplyTimingDefaults(ZQI_SmartTiming& block)
{
    // Seconds to hundredths, truncated: 0.5 gives 50. With equal on bounds, every on phase has the
    // block's length.
    ranges.fadeIn.Set(static_cast<std::uint32_t>(block.fadeInSeconds * 100.0f), nullptr);
    ranges.fadeOut.Set(static_cast<std::uint32_t>(block.fadeOutSeconds * 100.0f), nullptr);
    ranges.onMax.Assign(static_cast<std::uint32_t>(block.onSeconds * 100.0f));
    ranges.onMin.Assign(ranges.onMax.value);
}
