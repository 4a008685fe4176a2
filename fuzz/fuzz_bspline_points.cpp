// Stored B-spline point vectors from arbitrary bytes, then tessellated as a path: a bad
// count or short data must end in DS_Error, never in a crash or a huge allocation.
#include <cstdint>

#include "framework/archive/archive_reader.h"
#include "geometry/curves/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ArchiveReader reader(data, size);
  SplinePath path;
  try {
    ReadBSplinePointVector(reader.Archive(), path.points);
  } catch (const DS_Error&) {
    return 0;
  }
  path.Rebuild();
  D3DXVECTOR3 p, d;
  path.PointAt(path.Length() * 0.5f, 1.0f, &p, &d);
  path.Rebuild();
  path.mode.value = 1;
  ZQI_PathCtrlPoints& base = path;
  base.ZQI_PathCtrlPoints::Rebuild();
  path.walker.travelled = path.Length();
  path.MoveAlongPolyline(p);
  return 0;
}
