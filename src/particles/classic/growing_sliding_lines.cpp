/*
 * Drives the two animated ribbons each frame. Update steps the clocks, reads the time line,
 * restarts the head when a run begins, and hands BuildRibbon the arc interval to draw; WidthAt and
 * OpacityAt then shape the ribbon inside that interval. The growing line draws [0, L × level], or
 * the same length ending at L while it retracts during fade-out. The sliding line draws a window
 * of segmentLength that enters at the path's start and leaves past its end as the fraction runs
 * from 0 to 1. Save writes this level's header before the base level, while Read expects the
 * caller to have read it.
 */
#include "particles/classic/growing_sliding_lines.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "particles/classic/ribbon_quads.h"
#include "player/timing/time_line.h"

ZQI_GrovingLine::~ZQI_GrovingLine() = default;

bool ZQI_GrovingLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_GrovingLine", kVersion);
    WriteFadeEnvelope(ar, pathWidthEnvelope);
    WriteFadeEnvelope(ar, pathOpacityEnvelope);
    ar.WriteInt(retract.value);
    return ZQI_StaticLineCtrl::Save(ar);
}

bool ZQI_GrovingLine::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    ReadFadeEnvelope(ar, pathWidthEnvelope);
    ReadFadeEnvelope(ar, pathOpacityEnvelope);
    // Records older than version 2 store no retract value, so retraction is set off for them.
    if (version < 2)
        retract.Set(0, nullptr);
    else
        ReadParamDirect(ar, retract);
    return ZQI_StaticLineCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_GrovingLine::Update(float localTime)
{
    StepClocks(localTime);
    const LineTimeLine line = ReadLineTimeLine(timing);
    // A cycle of no length restarts the head every frame; its age-only life of 0 gives
    // its colour position 0.
    if ((line.cycle == 0.0f && line.state != ZQI_Timing::kOff) ||
        (previousState == ZQI_Timing::kOff && line.state != ZQI_Timing::kOff))
        ResetHead(line.cycle);
    // Kept so that the next frame can see an off-to-on change, which restarts the head.
    previousState = line.state;
    const float L = PathLength();
    // Example: on a path of length 200 at level 0.25, the grown length is 50.
    grownLength = L * line.level;
    // While it fades out with retract set, the grown length is placed at the path's end, so the
    // line withdraws from its start as the level falls; with L 200 and level 0.25 it draws [150,
    // 200].
    if (retract.value != 0 && line.state == ZQI_Timing::kFadingOut)
        BuildRibbon(L - grownLength, L);
    else
        BuildRibbon(0.0f, grownLength);
}

float ZQI_GrovingLine::WidthAt(float x)
{
    const float L = PathLength();
    const float r = width.result * EnvelopeAt(widthEnvelope, LineRatio(x, L));
    // The path envelope is read at grownLength − x, so its position moves with the grown end as
    // the line grows or shrinks.
    return r * EnvelopeAt(pathWidthEnvelope, LineRatio(grownLength - x, L));
}

float ZQI_GrovingLine::OpacityAt(float x)
{
    const float L = PathLength();
    const float r = lineParams.OpacityByte() * EnvelopeAt(opacityEnvelope, LineRatio(x, L));
    return r * EnvelopeAt(pathOpacityEnvelope, LineRatio(grownLength - x, L));
}

ZQI_SlidingLine::~ZQI_SlidingLine() = default;

bool ZQI_SlidingLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SlidingLine", kVersion);
    ar.WriteUInt(segmentLength.value);
    ar.WriteInt(directionMode.value);
    return ZQI_StaticLineCtrl::Save(ar);
}

// The version is not consulted: both fields are read in the order Save writes them.
bool ZQI_SlidingLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadParamDirect(ar, segmentLength);
    ReadParamDirect(ar, directionMode);
    return ZQI_StaticLineCtrl::Read(ar, ar.ReadClassHeader());
}

void ZQI_SlidingLine::Update(float localTime)
{
    StepClocks(localTime);
    const LineTimeLine line = ReadLineTimeLine(timing);
    const float l = float(segmentLength.value);
    // armed is set again only while the time line is not on, so this block runs once at the start
    // of each on run.
    if (armed && line.state == ZQI_Timing::kOn) {
        armed = 0;
        // Mode 1 flips the direction on every run, while any other mode turns a reversed path
        // forward once; the path is tessellated again because the samples carry the direction.
        if (directionMode.value == 1) {
            reverse = reverse ? 0 : 1;
            TessellatePath();
        } else if (reverse) {
            reverse = 0;
            TessellatePath();
        }
        // The head lives for the part of the cycle its leading end spends on the path.
        ResetHead(LineRatio(PathLength() * line.cycle, l + PathLength()));
    }
    if (!armed && line.state != ZQI_Timing::kOn) armed = 1;
    const float L = PathLength();
    // Example: with l 50, L 200 and fraction 0.5, s1 is 125 and s0 is 75; at fraction 1, s1 is 250
    // and s0 is 200, so the window lies past the path's end.
    const float s1 = (l + L) * line.fraction;
    const float s0 = std::max(0.0f, s1 - l);
    // Once the leading end passes the path's end, the head is hidden by zeroing its alpha.
    if (s1 > L && !heads.empty()) heads.front()->AlphaValue() = 0.0f;
    BuildRibbon(s0, s1);
}

// c runs from 0 at the tail to 1 at the leading end; a segment of no length is all end.
float ZQI_SlidingLine::WidthAt(float x)
{
    return width.result * EnvelopeAt(widthEnvelope, 1.0f - LineRatio(x, float(segmentLength.value)));
}

float ZQI_SlidingLine::OpacityAt(float x)
{
    // This is read the same way as WidthAt, but scaled by the look block's opacity byte instead of
    // the width.
    return lineParams.OpacityByte() * EnvelopeAt(opacityEnvelope, 1.0f - LineRatio(x, float(segmentLength.value)));
}
