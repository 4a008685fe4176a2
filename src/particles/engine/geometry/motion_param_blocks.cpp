/*
 * Constructors give each motion block its slider scales, offsets and defaults. The readers restore
 * a block in the exact field order of its stream, each starting with a block version. The track,
 * swarm and flow readers discard that version. The spiral, velocity-field and loop readers use it
 * to gate fields added in version 2, and older streams leave those fields at their constructor
 * defaults. Only the loop block has a writer here.
 */
#include "particles/engine/geometry/motion_param_blocks.h"

#include "framework/params/param_io.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"

TrackMotionParams::TrackMotionParams()
{
    // SetUpSlider takes scale, offset and stored default: depth's stored 50 gives 50 x 0.1 + 0 =
    // 5.0.
    SetUpSlider(speed, 1.0f, 0.0f, 50);
    SetUpSlider(depth, 0.1f, 0.0f, 50);
    SetUpSlider(holdPosition, 0.01f, 0.0f, 0);
}

DS_IOF_Archive& ReadTrackMotionParams(DS_IOF_Archive& ar, TrackMotionParams& block)
{
    (void)ar.ReadInt();
    // Speed goes through ReadParam; the three switches are stored directly and read with
    // ReadParamDirect.
    ReadParam(ar, block.speed);
    ReadParamDirect(ar, block.backAndForth);
    ReadParamDirect(ar, block.easing);
    ReadParamDirect(ar, block.orientation);
    return ar;
}

SwarmMotionParams::SwarmMotionParams()
{
    SetUpSlider(speed, 0.02f, 0.0f, 100);
    SetUpSlider(verticalScale, 0.01f, 0.0f, 100);
    // The stored 50 gives 50 x 0.02 + 0.1 = 1.1.
    SetUpSlider(turnRate, 0.02f, 0.1f, 50);
    SetUpSlider(reactionTime, 0.02f, 0.02f, 20);
}

DS_IOF_Archive& ReadSwarmMotionParams(DS_IOF_Archive& ar, SwarmMotionParams& block)
{
    (void)ar.ReadInt();
    ReadParam(ar, block.speed);
    ReadParam(ar, block.verticalScale);
    ReadParam(ar, block.turnRate);
    ReadParam(ar, block.reactionTime);
    return ar;
}

FlowMotionParams::FlowMotionParams()
{
    SetUpSlider(speed, 1.0f, 0.0f, 100);
    SetUpSlider(spread, 0.01f, 0.0f, 0);
}

DS_IOF_Archive& ReadFlowMotionParams(DS_IOF_Archive& ar, FlowMotionParams& block)
{
    (void)ar.ReadInt();
    ReadJitterPairValues(ar, block.speed);
    ReadParam(ar, block.direction);
    ReadParam(ar, block.spread);
    return ar;
}

SpiralLawFields::SpiralLawFields()
{
    // Angular speed starts at 100.
    angularSpeed.Set(100, nullptr);
}

DS_IOF_Archive& ReadSpiralLawFields(DS_IOF_Archive& ar, SpiralLawFields& block)
{
    const int32_t version = ar.ReadInt();
    ReadJitterPairValues(ar, block.angularSpeed);
    ReadJitterPairValues(ar, block.radialSpeed);
    ReadParamDirect(ar, block.axisOffset);
    ReadParamDirect(ar, block.rotationMode);
    // Streams of version 1 leave `inward` at 0.
    if (version > 1) ReadParamDirect(ar, block.inward);
    return ar;
}

VelocityFieldParams::VelocityFieldParams()
{
    SetUpSlider(noiseStrength, 1.0f, 0.0f, 100);
    SetUpSlider(spatialScale, 0.005f, 0.0f, 100);
    SetUpSlider(timeScale, 0.01f, 0.0f, 100);
}

DS_IOF_Archive& ReadVelocityFieldParams(DS_IOF_Archive& ar, VelocityFieldParams& block)
{
    const int32_t version = ar.ReadInt();
    ReadParam(ar, block.noiseStrength);
    ReadParam(ar, block.spatialScale);
    ReadParam(ar, block.timeScale);
    // The cast reads only the slider part of the base speed; its jitter exists only from version
    // 2.
    ReadParam(ar, static_cast<UINTSclaleTo<float>&>(block.baseSpeed));
    if (version > 1) ReadParam(ar, block.baseSpeed.jitter);
    ReadParam(ar, block.direction);
    return ar;
}

LoopMotionParams::LoopMotionParams()
{
    // The speed graph's slider: the stored 100 gives 100 x 0.0001 = 0.01.
    SetUpSlider(speed.pair.value, 0.0001f, 0.0f, 100);
}

DS_IOF_Archive& ReadLoopMotionParams(DS_IOF_Archive& ar, LoopMotionParams& block)
{
    const int32_t version = ar.ReadInt();
    ReadJitterGraphBlock(ar, block.speed);
    ReadParam(ar, block.direction);
    if (version > 1) ReadParamDirect(ar, block.edgeMode);
    return ar;
}

void WriteLoopMotionParams(DS_IOF_Archive& ar, const LoopMotionParams& block)
{
    // Always version 2, so ReadLoopMotionParams reads the edge mode back; the writes mirror that
    // reader's order.
    ar.WriteInt(2);
    WriteJitterGraphBlock(ar, block.speed);
    WriteParam(ar, block.direction);
    WriteParam(ar, block.edgeMode);
}

EmissionCycleParams::EmissionCycleParams()
{
    // Defaults: a duration of 1 with no pause or delay.
    duration.Assign(1.0f);
    pause.Assign(0.0f);
    delay.Assign(0.0f);
}
