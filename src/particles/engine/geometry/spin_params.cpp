/*
 * Sets the spin block's slider scales and stores its fields after a version integer, in the same
 * order for reading and writing.
 */
#include "particles/engine/geometry/spin_params.h"

#include "framework/params/param_io.h"
#include "particles/engine/geometry/shared_param_readers.h"
#include "particles/engine/geometry/slider_setup.h"

SpinParams::SpinParams()
{
    // A speed slider of 50 at scale 0.05 gives 2.5. The angle's jitter slider is unscaled.
    SetUpSlider(speed, 0.05f, 0.0f, 50);
    SetUpSlider(angle.jitter, 1.0f, 0.0f, 0);
}

DS_IOF_Archive& ReadSpinParams(DS_IOF_Archive& ar, SpinParams& block)
{
    (void)ar.ReadInt();
    ReadParamDirect(ar, block.direction);
    ReadJitterPairValues(ar, block.speed);
    ReadParamDirect(ar, block.mode);
    ReadJitterPairValues(ar, block.angle);
    return ar;
}

void WriteSpinParams(DS_IOF_Archive& ar, const SpinParams& block)
{
    ar.WriteInt(1);
    WriteParam(ar, block.direction);
    WriteJitterPairValues(ar, block.speed);
    WriteParam(ar, block.mode);
    WriteJitterPairValues(ar, block.angle);
}
