#pragma once
// The camera's path: points with the seconds the segment to the next point lasts and the zoom
// percent at the point.
#include <cstdint>

#include "framework/params/ds_safe_ptr.h"
#include "geometry/curves/control_points.h"
#include "geometry/curves/paths.h"

class DX_CamPathPnt : public DX_SmartPnt {
public:
    DX_CamPathPnt() = default;
    // The position and attachment of any point, with the default time and zoom: a point
    // appended to the path starts with those whatever it was made from.
    explicit DX_CamPathPnt(const DX_SmartPnt& source) : DX_SmartPnt(source) {}

    MediaParamT<float> time{5.0f};
    MediaParamT<std::uint32_t> zoom{100u};
};

// Appending copies only the position (time 5 s, zoom 100 %); removing drops one point.
class CameraPath : public SmartPath<DX_CamPathPnt> {};

// Fills the handle (a new point with an empty attachment when it holds none): record version,
// position, time, and the zoom from record version 1.
void ReadCamPathPoint(DS_IOF_Archive& ar, DS_SafePtr<DX_CamPathPnt>& handle);
void WriteCamPathPoint(DS_IOF_Archive& ar, const DX_CamPathPnt& point);
