/*
 * Gives the oscillation block its defaults and reads or writes its fields in the order amplitude,
 * frequency, mode. Reading and writing must keep that same order to stay compatible with each
 * other.
 */
#include "particles/engine/transforms/oscillation_block.h"

#include "framework/params/param_io.h"

OscillationBlock::OscillationBlock()
{
    amplitude.scale = 0.005f;
    amplitude.Recompute();
    frequency.scale = 0.1f;
    frequency.Recompute();
    frequency.Set(50, nullptr);
    amplitude.Set(100, nullptr);
}

DS_IOF_Archive& ReadOscillationBlock(DS_IOF_Archive& ar, OscillationBlock& block)
{
    ReadParam(ar, block.amplitude);
    ReadParam(ar, block.frequency);
    ReadParamDirect(ar, block.mode);
    return ar;
}

void WriteOscillationBlock(DS_IOF_Archive& ar, const OscillationBlock& block)
{
    WriteParam(ar, block.amplitude);
    WriteParam(ar, block.frequency);
    WriteParam(ar, block.mode);
}
