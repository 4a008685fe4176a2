/*
 * Gives the force block its default sliders and reads and writes it as a versioned record.
 */
#include "particles/engine/transforms/force_params.h"

#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"

ForceParams::ForceParams()
{
    SetUpSlider(gravity, 5.0f, 0.0f, 0);
    SetUpSlider(drag, -0.01f, 0.0f, 50);
}

DS_IOF_Archive& ReadForceParams(DS_IOF_Archive& ar, ForceParams& block)
{
    const int32_t version = ar.ReadInt();
    // Version 1 blocks hold no drag mode and get mode 3, linear drag.
    if (version > 1)
        ReadParam(ar, block.dragMode);
    else
        block.dragMode.Set(3, nullptr);
    ReadParam(ar, block.gravityMode);
    ReadParam(ar, block.gravity);
    ReadParam(ar, block.drag);
    return ar;
}

void WriteForceParams(DS_IOF_Archive& ar, const ForceParams& block)
{
    // Always version 2, so the drag mode is stored.
    ar.WriteInt(2);
    WriteParam(ar, block.dragMode);
    WriteParam(ar, block.gravityMode);
    WriteParam(ar, block.gravity);
    WriteParam(ar, block.drag);
}
