/*
 * Reads and writes one camera path point as a record version, the position, the segment time and
 * the zoom, always writing version 1.
 */
#include "player/camera/camera_path.h"

#include "framework/archive/archive.h"

void ReadCamPathPoint(DS_IOF_Archive& ar, DS_SafePtr<DX_CamPathPnt>& handle)
{
    // A filled handle is overwritten in place.
    if (!handle) handle = DS_SafePtr<DX_CamPathPnt>(new DX_CamPathPnt());
    DX_CamPathPnt& point = *handle;
    const std::int32_t version = ar.ReadInt();
    ReadSmartPointPosition(ar, point);
    point.time.value = ar.ReadFloat();
    // A version 0 record has no zoom, so the point keeps its current one.
    if (version > 0) point.zoom.value = ar.ReadUInt();
}

void WriteCamPathPoint(DS_IOF_Archive& ar, const DX_CamPathPnt& point)
{
    ar.WriteInt(1);
    WriteSmartPointPosition(ar, point);
    ar.WriteFloat(point.time.value);
    ar.WriteUInt(point.zoom.value);
}
