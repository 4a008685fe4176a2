#pragma once
// One entry of a curve's arc-length table, the walker over such a table, and the
// table queries every curve shares.
#include <functional>
#include <vector>

#include "geometry/vec3.h"

struct CurveSample {
  float x, y, z;
  float tx, ty, tz;      // tangent at the sample
  float segmentLength;   // straight distance to the next sample; 0 in the last
  float arcEnd;          // arc length at the end of this sample's segment; 0 in the last
};
static_assert(sizeof(CurveSample) == 32);

using CurveTable = std::vector<CurveSample>;

// Walks one table by arc length. It owns nothing: the table must stay in place while a
// cursor is on it.
struct CurveCursor {
  const CurveTable* samples = nullptr;
  int segment = 0;
  float distance = 0.0f;

  // Both outputs are required. False (and the curve's end) once past the last segment.
  bool Advance(float step, D3DXVECTOR3* outPosition, D3DXVECTOR3* outTangent);
  // As Advance, with the point shifted sideways by lateral along the sample normals
  // (ty, -tx); outDirection (may be null) is the shifted segment's chord.
  bool AdvanceOffset(float step, float lateral, D3DXVECTOR3* outPosition, D3DXVECTOR3* outDirection);
  // Places the cursor at an arc length from the table's start and evaluates there.
  bool SeekOffset(float arc, float lateral, D3DXVECTOR3* outPosition, D3DXVECTOR3* outDirection);

 private:
  // Moves segment/distance forward by step; false when it ran past the end (then it is
  // clamped to the end of the last segment). Needs at least two samples.
  bool Walk(float step);
  float Fraction() const;
};

// The queries of the curve contract, answered on a table.
float CurveTableLength(const CurveTable& table);
bool CurveTableNearestPoint(const CurveTable& table, const D3DXVECTOR3& query, D3DXVECTOR3* outPoint,
                            D3DXVECTOR3* outDirection);
bool CurveTablePointAt(const CurveTable& table, float arc, float lateral, D3DXVECTOR3* outPoint,
                       D3DXVECTOR3* outTangent);
bool CurveTableTangentAt(const CurveTable& table, float arc, D3DXVECTOR3* outDirection);
void CurveTableForEachSegment(const CurveTable& table,
                              const std::function<void(const D3DXVECTOR3&, const D3DXVECTOR3&)>& f);
void CurveTableForEachArcInterval(const CurveTable& table, const std::function<void(const float&, const float&)>& f);
