#include "geometry/offset/onion_offseter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "geometry/offset/corner_fan.h"

using geom::Vec2;

namespace {

struct OnionVertex {
  Vec2 origin;
  Vec2 velocity;
  float speed;
  float deathDistance;
};

struct WorkingOutline {
  std::vector<OutlineSegment> outline;
  float remaining;
  std::vector<OnionVertex> vertices;
};

// Unit directions closer than this are one direction.
constexpr float kStraightJoint = 1e-4f;

OnionVertex MakeVertex(Vec2 q, Vec2 velocity) { return OnionVertex{q, velocity, 1.0f, FLT_MAX}; }

void BuildVertices(WorkingOutline& w) {
  std::vector<OnionVertex>& v = w.vertices;
  const std::vector<OutlineSegment>& seg = w.outline;
  v.clear();
  const Vec2 u0 = seg.front().direction;
  v.push_back(MakeVertex(seg.front().start, Vec2{u0.y, -u0.x}));
  for (size_t k = 1; k < seg.size(); ++k) {
    const Vec2 q = seg[k].start;
    const Vec2 up = seg[k - 1].direction;
    const Vec2 u = seg[k].direction;
    const float turn = seg[k].turn;
    if (turn > 0.0f && geom::Dot(u, up) < 0.99f) {
      const Vec2 na{up.y, -up.x};
      const Vec2 nb{u.y, -u.x};
      v.push_back(MakeVertex(q, na));
      geom::AddFan(na, nb, [&](Vec2 m) { v.push_back(MakeVertex(q, m)); });
      v.push_back(MakeVertex(q, nb));
      continue;
    }
    // Both segments run the same way (up to the rounding of their unit directions, which
    // the bisector would blow up into a direction along the line): the joint moves with
    // their common normal.
    if (geom::Length(u - up) < kStraightJoint) {
      v.push_back(MakeVertex(q, Vec2{u.y, -u.x}));
      continue;
    }
    const Vec2 b = geom::Normalize(u - up);
    OnionVertex vertex = MakeVertex(q, b);
    if (turn < 0.0f) {
      vertex.speed = std::min(1.0f / std::fabs(u.y * b.x - b.y * u.x), geom::kMaxWavefrontSpeed);
    } else {
      vertex.velocity = -b;
    }
    v.push_back(vertex);
  }
  const OutlineSegment& last = seg.back();
  const Vec2 end = last.start + last.direction * last.length;
  v.push_back(MakeVertex(end, Vec2{last.direction.y, -last.direction.x}));
}

// Where a vertex's ray ends, in double precision so that huge death distances neither
// overflow nor turn into NaN.
void Reach(const OnionVertex& v, double& x, double& y) {
  double along = static_cast<double>(v.deathDistance) * static_cast<double>(v.speed);
  if (!(along < 1e300)) along = 1e300;
  x = v.origin.x + v.velocity.x * along;
  y = v.origin.y + v.velocity.y * along;
}

bool BoxesOverlap(const OnionVertex& r, const OnionVertex& t) {
  double rx, ry, tx, ty;
  Reach(r, rx, ry);
  Reach(t, tx, ty);
  const double r0x = std::min<double>(r.origin.x, rx), r1x = std::max<double>(r.origin.x, rx);
  const double r0y = std::min<double>(r.origin.y, ry), r1y = std::max<double>(r.origin.y, ry);
  const double t0x = std::min<double>(t.origin.x, tx), t1x = std::max<double>(t.origin.x, tx);
  const double t0y = std::min<double>(t.origin.y, ty), t1y = std::max<double>(t.origin.y, ty);
  return r0x < t1x && t0x < r1x && r0y < t1y && t0y < r1y;
}

// The smallest offset s <= remaining at which two neighbouring vertices collide, and the
// index of the left one (-1 when none does).
float NextEvent(const WorkingOutline& w, int& e) {
  float s = w.remaining;
  e = -1;
  const std::vector<OnionVertex>& v = w.vertices;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    const OnionVertex& r = v[i];
    const OnionVertex& t = v[i + 1];
    if (geom::SameOrigin(r.origin, t.origin)) continue;
    if (!BoxesOverlap(r, t)) continue;
    const double F = static_cast<double>(r.velocity.x) * t.velocity.y - static_cast<double>(t.velocity.x) * r.velocity.y;
    if (F == 0.0) continue;
    const double wx = static_cast<double>(t.origin.x) - r.origin.x;
    const double wy = static_cast<double>(t.origin.y) - r.origin.y;
    const double a = (wx * t.velocity.y - wy * t.velocity.x) / F;
    const double b = (wx * r.velocity.y - wy * r.velocity.x) / F;
    if (!(a >= 0.0 && b >= 0.0)) continue;
    const float h = static_cast<float>(a / r.speed);
    if (s > h) {
      s = h;
      e = static_cast<int>(i);
    }
  }
  return s;
}

// One inset of the working outline. When nothing of length 1 is left, collapse is set to
// where the outline shrank to.
bool Step(WorkingOutline& w, Vec2& collapse) {
  if (!(w.remaining > 0.0f) || w.outline.empty()) return false;
  BuildVertices(w);
  int e = -1;
  const float s = NextEvent(w, e);
  w.outline.clear();
  const std::vector<OnionVertex>& v = w.vertices;
  auto moved = [&](size_t i) { return v[i].origin + v[i].velocity * (v[i].speed * s); };
  Vec2 from = moved(0);
  collapse = from;
  // The end is kept even where it goes straight on, as the base line keeps it: merging it
  // away would cut the ring short of the line's end.
  const size_t last = static_cast<int>(v.size() - 1) == e + 1 ? v.size() - 2 : v.size() - 1;
  for (size_t i = 1; i < v.size(); ++i) {
    if (static_cast<int>(i) == e + 1) continue;
    const Vec2 p = moved(i);
    if (onion::AddSegment(w.outline, from, p, i == last)) from = p;
  }
  w.remaining -= s;
  return true;
}

// Insets the base line in w step by step, recording every non-empty ring. Every ring is a
// full copy of the outline, so a long line offset far would keep (and step through) about
// points squared segments: the side stops where its rings would hold more than
// onion::RingSegmentBound of its base, as it stops after maxSteps. A base line that alone
// passes the bound keeps only itself.
void RecordRings(WorkingOutline& w, std::vector<OnionRing>& rings, size_t maxSteps) {
  if (w.outline.empty()) return;
  rings.push_back(OnionRing{w.outline, w.remaining});
  size_t kept = w.outline.size();
  const size_t bound = onion::RingSegmentBound(kept);
  if (kept >= bound) return;
  Vec2 collapse{0.0f, 0.0f};
  for (size_t steps = 0; steps < maxSteps && Step(w, collapse); ++steps) {
    if (w.outline.empty()) {
      // Nothing of length 1 is left: the side ends in the point it shrank to, and no
      // further step may read the empty outline.
      if (std::isfinite(collapse.x) && std::isfinite(collapse.y)) {
        const OutlineSegment point{collapse, Vec2{0.0f, 0.0f}, 0.0f, 0.0f, 0.0f};
        rings.push_back(OnionRing{{point}, w.remaining});
      }
      break;
    }
    if (w.outline.size() > bound - kept) break;
    kept += w.outline.size();
    rings.push_back(OnionRing{w.outline, w.remaining});
  }
}

}  // namespace

namespace onion {

bool AddSegment(std::vector<OutlineSegment>& outline, Vec2 from, Vec2 to, bool isLast) {
  const Vec2 d = to - from;
  const float length = geom::Length(d);
  if (!(length >= 1.0f) || !std::isfinite(length)) return false;
  const Vec2 direction = d * (1.0f / length);
  if (outline.empty()) {
    outline.push_back(OutlineSegment{from, direction, length, length, 0.0f});
    return true;
  }
  const OutlineSegment& prev = outline.back();
  const float turn = prev.direction.x * direction.y - prev.direction.y * direction.x;
  if (!isLast && turn > -1e-6f && turn < 1e-6f) return false;
  outline.push_back(OutlineSegment{from, direction, length, prev.arcEnd + length, turn});
  return true;
}

bool PointOnOutline(const std::vector<OutlineSegment>& outline, float x, D3DXVECTOR3* outPoint,
                    D3DXVECTOR3* outSecond) {
  if (outline.empty()) return false;
  // The first segment ending at or past x. Arc ends never decrease (every kept segment is at
  // least 1 long), so a binary search finds it; a NaN x is past every end: the last segment.
  auto it = std::isnan(x) ? outline.end()
                          : std::partition_point(outline.begin(), outline.end(),
                                                 [x](const OutlineSegment& s) { return s.arcEnd < x; });
  const OutlineSegment& s = it == outline.end() ? outline.back() : *it;
  x = x - (s.arcEnd - s.length);
  *outPoint = D3DXVECTOR3(s.start.x + s.direction.x * x, s.start.y + s.direction.y * x, 0.0f);
  if (outSecond) *outSecond = D3DXVECTOR3(-s.direction.y, s.direction.x, 0.0f);
  return true;
}

bool NextPoint(const std::vector<OutlineSegment>& outline, uint32_t& iterator, D3DXVECTOR3* outPoint) {
  const size_t n = outline.size();
  if (n == 0 || iterator >= n) return false;
  const OutlineSegment& s = outline[iterator];
  geom::Vec2 p = s.start;
  if (iterator == n - 1) p = s.start + s.direction * s.length;
  *outPoint = D3DXVECTOR3(p.x, p.y, 0.0f);
  ++iterator;
  return true;
}

}  // namespace onion

void ZQI_OnionOffseter::Build(float distance) {
  positiveRings_.clear();
  negativeRings_.clear();
  if (!std::isfinite(distance)) distance = 0.0f;
  builtDistance_ = distance;
  const size_t count = points_.size();
  // Every event removes a vertex, so a side needs about as many steps as it has
  // vertices; the bound keeps degenerate input from stepping for ever.
  const size_t maxSteps = 64 + 8 * count;

  WorkingOutline w{{}, distance, {}};
  size_t from = 0;
  for (size_t c = 1; c < count; ++c) {
    if (onion::AddSegment(w.outline, points_[from], points_[c], c == count - 1)) from = c;
  }
  RecordRings(w, positiveRings_, maxSteps);

  w = WorkingOutline{{}, distance, {}};
  if (count >= 2) {
    from = count - 1;
    for (size_t b = count - 1; b-- > 0;) {
      if (onion::AddSegment(w.outline, points_[from], points_[b], b == 0)) from = b;
    }
  }
  RecordRings(w, negativeRings_, maxSteps);
}

float ZQI_OnionOffseter::TotalValue() const {
  if (positiveRings_.empty() || positiveRings_.front().outline.empty()) return 0.0f;
  return positiveRings_.front().outline.back().arcEnd;
}

DS_SafePtr<ZQI_StripeTracer> ZQI_OnionOffseter::MakeTracer() {
  return DS_SafePtr<ZQI_StripeTracer>(new ZQI_OnionTracer(&positiveRings_, &negativeRings_));
}

bool ZQI_OnionTracer::NextBasePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) {
  if (positive_->empty()) return false;
  return onion::NextPoint(positive_->front().outline, iterator, outPoint);
}

bool ZQI_OnionTracer::NextPositiveSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) {
  if (positive_->empty()) return false;
  return onion::NextPoint(positive_->back().outline, iterator, outPoint);
}

bool ZQI_OnionTracer::NextNegativeSidePoint(uint32_t& iterator, D3DXVECTOR3* outPoint) {
  if (negative_->empty()) return false;
  return onion::NextPoint(negative_->back().outline, iterator, outPoint);
}

bool ZQI_OnionTracer::WalkAt(float arc, float lateral, D3DXVECTOR3* outPoint, D3DXVECTOR3* outSecond) {
  if (positive_->empty() || positive_->front().outline.empty()) return false;
  const float base = positive_->front().outline.back().arcEnd;
  const std::vector<OnionRing>* side = positive_;
  float sign = 1.0f;
  if (lateral < 0.0f) {
    side = negative_;
    lateral = -lateral;
    arc = base - arc;
    sign = -1.0f;
  }
  if (side->empty()) return false;
  const float want = side->front().remaining - lateral;
  if (!(want >= 0.0f)) return false;
  const auto chosen = std::partition_point(side->begin(), side->end(),
                                           [want](const OnionRing& r) { return r.remaining > want; });
  if (chosen == side->end()) return false;
  auto pointOn = [&](const OnionRing& ring, D3DXVECTOR3* p, D3DXVECTOR3* second) {
    const float ringLength = ring.outline.empty() ? 0.0f : ring.outline.back().arcEnd;
    return onion::PointOnOutline(ring.outline, ringLength * arc / base, p, second);
  };
  if (!pointOn(*chosen, outPoint, outSecond)) return false;
  if (chosen == side->begin()) return true;
  const OnionRing& previous = *(chosen - 1);
  D3DXVECTOR3 prevPoint, prevSecond;
  if (!pointOn(previous, &prevPoint, outSecond ? &prevSecond : nullptr)) return false;
  const float l = previous.remaining, r = chosen->remaining;
  const float f = (l - want) / (l - r);
  *outPoint = D3DXVECTOR3(prevPoint.x + (outPoint->x - prevPoint.x) * f, prevPoint.y + (outPoint->y - prevPoint.y) * f,
                          0.0f);
  if (outSecond) {
    *outSecond = D3DXVECTOR3((prevSecond.x + (outSecond->x - prevSecond.x) * f) * sign,
                             (prevSecond.y + (outSecond->y - prevSecond.y) * f) * sign, 0.0f);
  }
  return true;
}
