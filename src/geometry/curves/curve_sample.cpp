/*
 * Answers curve queries on an arc-length table. CurveCursor keeps a segment index and a distance
 * into it. Walk carries a step across segments, and Advance and AdvanceOffset interpolate between
 * the segment's two samples. SeekOffset binary-searches arcEnd to place the cursor before
 * evaluating, and the table functions reuse the cursor or the same search.
 */
#include "geometry/curves/curve_sample.h"

namespace {

D3DXVECTOR3 PositionOf(const CurveSample& s) { return D3DXVECTOR3(s.x, s.y, s.z); }

int SampleCount(const CurveTable* table) { return table ? static_cast<int>(table->size()) : 0; }

}  // namespace

float CurveCursor::Fraction() const {
  const float length = (*samples)[segment].segmentLength;
  // A zero-length segment has no inside: its start stands for all of it.
  return length > 0.0f ? distance / length : 0.0f;
}

bool CurveCursor::Walk(float step) {
  const int n = SampleCount(samples);
  if (segment < 0) {
    segment = 0;
    distance = 0.0f;
  }
  while (segment < n - 1) {
    distance += step;
    // The step is added only once; later passes carry just what overran the segments before.
    step = 0.0f;
    const float length = (*samples)[segment].segmentLength;
    // Zero-length segments are passed over unless nothing follows them.
    const bool empty = !(length > 0.0f) && segment < n - 2;
    // A distance equal to the length stays at this segment's end instead of moving to the next at
    // zero. For example, lengths 2 and 3 with step 4 pass the first segment and stop 2 into the
    // second.
    if (!empty && length >= distance) return true;
    distance -= length;
    ++segment;
  }
  // Past the end, the cursor is clamped to the end of the last real segment, so Fraction gives 1.
  segment = n - 2;
  distance = (*samples)[segment].segmentLength;
  return false;
}

bool CurveCursor::Advance(float step, D3DXVECTOR3* outPosition, D3DXVECTOR3* outTangent) {
  if (SampleCount(samples) < 2) return false;
  const bool inside = Walk(step);
  const CurveSample& a = (*samples)[segment];
  const CurveSample& b = (*samples)[segment + 1];
  const float t = Fraction();
  *outPosition = D3DXVECTOR3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
  *outTangent = D3DXVECTOR3(a.tx + t * (b.tx - a.tx), a.ty + t * (b.ty - a.ty), a.tz + t * (b.tz - a.tz));
  return inside;
}

bool CurveCursor::AdvanceOffset(float step, float lateral, D3DXVECTOR3* outPosition, D3DXVECTOR3* outDirection) {
  if (SampleCount(samples) < 2) return false;
  const bool inside = Walk(step);
  const CurveSample& a = (*samples)[segment];
  const CurveSample& b = (*samples)[segment + 1];
  const float t = Fraction();
  // The normal (ty, -tx) is scaled by lateral, so tangent (1,0) with lateral 2 shifts the point by
  // (0,-2); z is dropped.
  const float ax = a.x + lateral * a.ty, ay = a.y - lateral * a.tx;
  const float bx = b.x + lateral * b.ty, by = b.y - lateral * b.tx;
  *outPosition = D3DXVECTOR3(ax + t * (bx - ax), ay + t * (by - ay), 0.0f);
  if (outDirection) *outDirection = D3DXVECTOR3(bx - ax, by - ay, 0.0f);
  return inside;
}

bool CurveCursor::SeekOffset(float arc, float lateral, D3DXVECTOR3* outPosition, D3DXVECTOR3* outDirection) {
  *outPosition = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  if (outDirection) *outDirection = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
  if (arc < 0.0f) return false;
  const int n = SampleCount(samples);
  if (n == 0) return false;
  const CurveTable& s = *samples;
  // A single sample answers with its own position and tangent, and lateral is ignored.
  if (n == 1) {
    *outPosition = PositionOf(s[0]);
    if (outDirection) *outDirection = D3DXVECTOR3(s[0].tx, s[0].ty, s[0].tz);
    return true;
  }
  // Beyond the length, the point at the very end is still written, but false is returned.
  if (arc > CurveTableLength(s)) {
    segment = n - 2;
    distance = s[n - 2].segmentLength;
    AdvanceOffset(0.0f, lateral, outPosition, outDirection);
    return false;
  }
  int low = 0, high = n - 1;
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    // Segment i spans [arcEnd - segmentLength, arcEnd]. A break leaves low before the found
    // segment, and Walk carries the rest forward. With lengths 2, 3 and 4 (arcEnd 2, 5, 9), arc 6
    // stops with low 1, and a step of 4 walks into segment 2 at distance 1.
    if (arc > s[mid].arcEnd) {
      low = mid;
    } else if (arc < s[mid].arcEnd - s[mid].segmentLength) {
      high = mid;
    } else {
      break;
    }
  }
  segment = low;
  distance = 0.0f;
  return AdvanceOffset(arc - (s[low].arcEnd - s[low].segmentLength), lateral, outPosition, outDirection);
}

float CurveTableLength(const CurveTable& table) {
  // The last sample's arcEnd is 0, so the total comes from the one before it: arcEnds 2, 5, 0 give
  // 5.
  return table.size() < 2 ? 0.0f : table[table.size() - 2].arcEnd;
}

bool CurveTableNearestPoint(const CurveTable& table, const D3DXVECTOR3& query, D3DXVECTOR3* outPoint,
                            D3DXVECTOR3* outDirection) {
  if (table.size() < 2) return false;
  D3DXVECTOR3 best{};
  float bestDistance = 0.0f;
  size_t bestSegment = 0;
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    const D3DXVECTOR3 p0 = PositionOf(table[i]);
    const D3DXVECTOR3 p1 = PositionOf(table[i + 1]);
    const float length = table[i].segmentLength;
    D3DXVECTOR3 candidate = p0;
    if (length != 0.0f) {
      const D3DXVECTOR3 d = geom::Sub(p1, p0);
      const D3DXVECTOR3 q = geom::Sub(query, p0);
      // t is the query's projection as a fraction of the segment: p0 (0,0,0), p1 (4,0,0) and query
      // (1,3,0) give t 0.25 and candidate (1,0,0). Below 0, and on zero-length segments, p0 is
      // kept.
      const float t = (q.x * d.x + q.y * d.y + q.z * d.z) / (length * length);
      if (t > 1.0f) {
        candidate = p1;
      } else if (t >= 0.0f) {
        candidate = geom::Add(p0, geom::Scale(d, t));
      }
    }
    const D3DXVECTOR3 off = geom::Sub(query, candidate);
    const float squared = off.x * off.x + off.y * off.y + off.z * off.z;
    // The strict comparison keeps the earliest segment on ties.
    if (i == 0 || squared < bestDistance) {
      best = candidate;
      bestDistance = squared;
      bestSegment = i;
    }
  }
  if (outPoint) *outPoint = best;
  if (outDirection) {
    // The direction is the best segment's chord divided by its stored length, or zero when that
    // length is 0.
    const float length = table[bestSegment].segmentLength;
    const D3DXVECTOR3 d = geom::Sub(PositionOf(table[bestSegment + 1]), PositionOf(table[bestSegment]));
    *outDirection = length != 0.0f ? geom::Scale(d, 1.0f / length) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  }
  return true;
}

bool CurveTablePointAt(const CurveTable& table, float arc, float lateral, D3DXVECTOR3* outPoint,
                       D3DXVECTOR3* outTangent) {
  CurveCursor cursor{&table, 0, 0.0f};
  return cursor.SeekOffset(arc, lateral, outPoint, outTangent);
}

bool CurveTableTangentAt(const CurveTable& table, float arc, D3DXVECTOR3* outDirection) {
  const int n = static_cast<int>(table.size());
  if (arc < 0.0f || n < 2) return false;
  int low = 0, high = n - 1;
  // An arc past the end keeps raising low, so it yields the last segment's chord.
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (arc > table[mid].arcEnd) {
      low = mid;
    } else if (table[mid].arcEnd - table[mid].segmentLength > arc) {
      high = mid;
    } else {
      if (mid + 1 >= n) return false;
      low = mid;
      high = mid + 1;
      break;
    }
  }
  *outDirection = geom::Normalize(geom::Sub(PositionOf(table[high]), PositionOf(table[low])));
  return true;
}

void CurveTableForEachSegment(const CurveTable& table,
                              const std::function<void(const D3DXVECTOR3&, const D3DXVECTOR3&)>& f) {
  // Each consecutive pair is one call, so n samples give n - 1 calls.
  for (size_t i = 1; i < table.size(); ++i) f(PositionOf(table[i - 1]), PositionOf(table[i]));
}

void CurveTableForEachArcInterval(const CurveTable& table, const std::function<void(const float&, const float&)>& f) {
  float previous = 0.0f;
  for (size_t i = 0; i + 1 < table.size(); ++i) {
    // Intervals run from 0 through each arcEnd: arcEnds 2 and 5 give (0,2) and then (2,5).
    f(previous, table[i].arcEnd);
    previous = table[i].arcEnd;
  }
}
