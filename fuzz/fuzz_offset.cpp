// Offsets, loops and cursors over points taken from arbitrary bytes: nothing may crash,
// hang or read past its tables, whatever the coordinates (NaN, infinities, repeats).
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/curves/curve_sample.h"
#include "geometry/curves/spline_math.h"
#include "geometry/offset/loop_line.h"
#include "geometry/offset/onion_offseter.h"
#include "geometry/offset/straight_skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input is taken as floats, four bytes each, and trailing bytes short of a float are
  // ignored; memcpy avoids unaligned reads, so 13 bytes give 3 floats.
  std::vector<float> values(size / 4);
  if (!values.empty()) std::memcpy(values.data(), data, values.size() * 4);
  // The first two floats are the offset distance and the query position, so fewer than two leave
  // nothing to run.
  if (values.size() < 2) return 0;
  const float distance = values[0];
  const float query = values[1];
  std::vector<D3DXVECTOR3> points;
  // The rest pair into x,y points with z zero, at most 200; with 7 floats, values 2 to 5 make two
  // points and value 6 is dropped.
  for (size_t i = 2; i + 1 < values.size() && points.size() < 200; i += 2) points.emplace_back(values[i], values[i + 1], 0.0f);
  const int count = static_cast<int>(points.size());
  // The offseters pull points through this by index, which goes straight into points, so indices
  // must stay below count.
  auto source = [&](int i) { return points[static_cast<size_t>(i)]; };
  D3DXVECTOR3 p, d;
  uint32_t it = 0;

  ZQI_OnionOffseter onion;
  onion.SetPoints(count, source);
  onion.Build(distance);
  DS_SafePtr<ZQI_StripeTracer> tracer = onion.MakeTracer();
  tracer->WalkAt(query, distance * 0.5f, &p, &d);
  tracer->WalkAt(query, -distance * 0.5f, &p, &d);
  // The body is empty; the loop ends only when NextPositiveSidePoint returns false.
  while (tracer->NextPositiveSidePoint(it, &p)) {
  }

  ZQI_StraightSkeletonOffset skeleton;
  skeleton.SetPoints(count, source);
  skeleton.Build(distance);
  std::vector<D3DXVECTOR3> out;
  for (int i = 0; i < count; ++i) {
    skeleton.OffsetPointsAt(false, i, query, out);
    skeleton.OffsetPointsAt(true, i, query, out);
  }

  ZQI_LoopZerroLine loop;
  loop.SetPoints(count, source);
  loop.MakeTracer()->WalkAt(query, 0.0f, &p, &d);

  // The same points also feed the polyline table, with query and distance reused as position,
  // offset and nearest-point target.
  const CurveTable table = TessellatePolyline(points);
  CurveCursor cursor{&table, 0, 0.0f};
  for (int k = 0; k < 4; ++k) cursor.AdvanceOffset(query, distance, &p, &d);
  CurveTablePointAt(table, query, distance, &p, &d);
  CurveTableTangentAt(table, query, &d);
  CurveTableNearestPoint(table, D3DXVECTOR3(query, distance, 0.0f), &p, &d);
  TessellateCubicSpline(points, 4);
  return 0;
}
