#include "geometry/offset/straight_skeleton.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>

#include "geometry/offset/corner_fan.h"

using geom::Vec2;

namespace {

using Vertex = DS_SafePtr<ZQI_SkeletonEdge>;

Vertex NewVertex(Vec2 q, Vec2 velocity, Vec2 back, Vec2 next) {
  return Vertex(new ZQI_SkeletonEdge(q, velocity, back, next));
}

int Append(ZQI_StraightSkeletonOffset::Side& side, Vertex v) {
  side.push_back(std::move(v));
  return static_cast<int>(side.size()) - 1;
}

// One over the sine between a unit direction and an edge direction, held finite.
float SpeedAlong(Vec2 velocity, Vec2 edge) {
  const float sine = std::fabs(velocity.x * edge.y - velocity.y * edge.x);
  return std::fmin(1.0f / sine, geom::kMaxWavefrontSpeed);
}

Vertex BisectorVertex(Vec2 q, Vec2 back, Vec2 next) {
  const Vec2 v = geom::Normalize(back + next);
  Vertex vertex = NewVertex(q, v, back, next);
  vertex->onBisector = true;
  vertex->speed = SpeedAlong(v, next);
  return vertex;
}

void ComputeEvent(ZQI_SkeletonEdge& r, const ZQI_SkeletonEdge& t) {
  SkeletonEvent none{0.0f, 0.0f, FLT_MAX};
  if (geom::SameOrigin(r.origin, t.origin)) {
    r.event = none;
    return;
  }
  const double F = static_cast<double>(r.velocity.x) * t.velocity.y - static_cast<double>(r.velocity.y) * t.velocity.x;
  const double wx = static_cast<double>(t.origin.x) - r.origin.x;
  const double wy = static_cast<double>(t.origin.y) - r.origin.y;
  const double a = F != 0.0 ? (t.velocity.y * wx - t.velocity.x * wy) / F : -1.0;
  const double b = F != 0.0 ? (r.velocity.y * wx - r.velocity.x * wy) / F : -1.0;
  if (!(a >= 0.0) || !(b >= 0.0)) {
    r.event = none;
    return;
  }
  const float px = static_cast<float>(r.origin.x + r.velocity.x * a);
  const float py = static_cast<float>(r.origin.y + r.velocity.y * a);
  const SkeletonLine& e = r.edgeB;
  const float distance = std::fabs(e.direction.y * (px - e.start.x) - e.direction.x * (py - e.start.y));
  r.event = SkeletonEvent{px, py, distance};
}

Vertex Merge(ZQI_SkeletonEdge& r, ZQI_SkeletonEdge& t) {
  const SkeletonEvent& ev = *r.event;
  Vertex w(new ZQI_SkeletonEdge(Vec2{ev.x, ev.y}));
  w->edgeA = r.edgeA;
  w->edgeB = t.edgeB;
  w->onBisector = true;
  r.deathDistance = t.deathDistance = ev.distance;
  const Vec2 A = w->edgeA.direction;
  const Vec2 B = w->edgeB.direction;
  const bool open = geom::IsZero(A) || geom::IsZero(B);
  auto alongBisector = [&] {
    w->velocity = geom::Normalize(A + B);
    w->speed = SpeedAlong(w->velocity, B);
  };
  if (r.onBisector && t.onBisector) {
    if (open) {
      w->velocity = r.velocity;
      w->speed = r.speed;
    } else {
      alongBisector();
    }
    return w;
  }
  if (open) {
    w->velocity = r.onBisector ? r.velocity : t.velocity;
    return w;
  }
  // Which side of edgeA's line the merge point lies on.
  const float s = A.x * (w->origin.y - w->edgeA.start.y) - A.y * (w->origin.x - w->edgeA.start.x);
  float k = B.x * A.y - B.y * A.x;
  if (s < 0.0f) k = -k;
  if (k < -1e-6f) {
    alongBisector();
  } else if (t.onBisector) {
    w->velocity = s >= 0.0f ? Vec2{B.y, -B.x} : Vec2{-B.y, B.x};
  } else {
    w->velocity = s >= 0.0f ? Vec2{-A.y, A.x} : Vec2{A.y, -A.x};
  }
  return w;
}

// Merges neighbours of one side in order of their collisions, up to maxDistance: always the
// nearest collision first, the first in the side's order among equal ones. The collisions wait in
// a heap (one stamp per vertex marks the ones a merge made stale), so a side of many thousand
// vertices takes n log n steps, not n squared.
void RunEvents(float maxDistance, const ZQI_StraightSkeletonOffset::Side& side) {
  const size_t count = side.size();
  if (count < 2) return;
  // The side's vertices by their place in it; a merged vertex takes the place of the left one.
  std::vector<Vertex> at = side;
  std::vector<size_t> previous(count), next(count), stamp(count, 0);
  constexpr size_t kNone = SIZE_MAX;
  for (size_t i = 0; i < count; ++i) {
    previous[i] = i == 0 ? kNone : i - 1;
    next[i] = i + 1 < count ? i + 1 : kNone;
  }
  struct Pending {
    float distance;
    size_t place;
    size_t stamp;
    bool operator>(const Pending& other) const {
      return distance != other.distance ? distance > other.distance : place > other.place;
    }
  };
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> pending;
  auto schedule = [&](size_t place) {
    ZQI_SkeletonEdge& r = *at[place];
    if (!r.event) ComputeEvent(r, *at[next[place]]);
    // Only collisions ahead count (never one at distance 0, never one that is no number).
    if (0.0f < r.event->distance) pending.push({r.event->distance, place, stamp[place]});
  };
  for (size_t i = 0; i + 1 < count; ++i) schedule(i);
  while (!pending.empty()) {
    const Pending top = pending.top();
    if (top.stamp != stamp[top.place]) {
      pending.pop();
      continue;
    }
    if (!(top.distance < maxDistance)) break;
    pending.pop();
    const size_t place = top.place;
    const size_t right = next[place];
    const Vertex r = at[place];
    const Vertex t = at[right];
    const Vertex w = Merge(*r, *t);
    r->successor = w;
    t->successor = w;
    // The vertices just left of the merge that started where r did now face w's first edge
    // (the side's first vertex keeps its edge).
    for (size_t j = place; previous[j] != kNone; j = previous[j]) {
      ZQI_SkeletonEdge& e = *at[j];
      if (!geom::SameOrigin(e.origin, r->origin)) break;
      e.edgeB = SkeletonLine{w->edgeA.start, -w->edgeA.direction};
    }
    // w takes r's place, t leaves the side; the collisions of w and of its left neighbour are
    // new, t's is gone.
    at[place] = w;
    ++stamp[place];
    ++stamp[right];
    next[place] = next[right];
    if (next[right] != kNone) previous[next[right]] = place;
    if (next[place] != kNone) schedule(place);
    if (previous[place] != kNone) {
      const size_t left = previous[place];
      at[left]->event.reset();
      ++stamp[left];
      schedule(left);
    }
  }
}

}  // namespace

ZQI_SkeletonEdge::ZQI_SkeletonEdge(Vec2 o)
    : origin(o), edgeA{o, {0.0f, 0.0f}}, edgeB{o, {0.0f, 0.0f}}, velocity{0.0f, 0.0f} {}

ZQI_SkeletonEdge::ZQI_SkeletonEdge(Vec2 o, Vec2 v, Vec2 directionA, Vec2 directionB)
    : origin(o), edgeA{o, directionA}, edgeB{o, directionB}, velocity(v) {}

void ZQI_StraightSkeletonOffset::AddJoint(size_t i, Vec2 back, Vec2 next) {
  const Vec2 q = points_[i];
  const float turn = back.y * next.x - back.x * next.y;
  // The convex side of a corner gets its two edge normals and the fan between them.
  auto convex = [&](Side& side, std::vector<int>& fan, Vec2 na, Vec2 nb) {
    fan.push_back(Append(side, NewVertex(q, na, back, next)));
    geom::AddFan(na, nb, [&](Vec2 m) { fan.push_back(Append(side, NewVertex(q, m, back, next))); });
    Append(side, NewVertex(q, nb, back, next));
  };
  if (turn < -1e-6f) {
    Append(positiveSide_, BisectorVertex(q, back, next));
    convex(negativeSide_, negativeFans_[i], Vec2{back.y, -back.x}, Vec2{-next.y, next.x});
  } else if (turn > 1e-6f) {
    Append(negativeSide_, BisectorVertex(q, back, next));
    convex(positiveSide_, positiveFans_[i], Vec2{-back.y, back.x}, Vec2{next.y, -next.x});
  } else {
    Vertex positive(new ZQI_SkeletonEdge(q));
    Vertex negative(new ZQI_SkeletonEdge(q));
    for (ZQI_SkeletonEdge* v : {positive.Get(), negative.Get()}) {
      v->edgeA = SkeletonLine{q, back};
      v->edgeB = SkeletonLine{q, next};
    }
    if (!geom::IsZero(back)) {
      positive->velocity = Vec2{-back.y, back.x};
      negative->velocity = Vec2{back.y, -back.x};
    } else {
      positive->velocity = Vec2{next.y, -next.x};
      negative->velocity = Vec2{-next.y, next.x};
    }
    Append(positiveSide_, std::move(positive));
    Append(negativeSide_, std::move(negative));
  }
  positiveFans_[i].push_back(static_cast<int>(positiveSide_.size()) - 1);
  negativeFans_[i].push_back(static_cast<int>(negativeSide_.size()) - 1);
}

void ZQI_StraightSkeletonOffset::Build(float distance) {
  negativeSide_.clear();
  positiveSide_.clear();
  negativeFans_.clear();
  positiveFans_.clear();
  const size_t count = points_.size();
  if (count < 2) return;
  negativeFans_.resize(count);
  positiveFans_.resize(count);
  Vec2 back{0.0f, 0.0f};
  for (size_t i = 0; i + 1 < count; ++i) {
    const Vec2 u = geom::Normalize(points_[i + 1] - points_[i]);
    AddJoint(i, back, u);
    back = -u;
  }
  AddJoint(count - 1, back, Vec2{0.0f, 0.0f});
  RunEvents(distance, negativeSide_);
  RunEvents(distance, positiveSide_);
}

void ZQI_StraightSkeletonOffset::OffsetPointsAt(bool side, int pointIndex, float distance,
                                                std::vector<D3DXVECTOR3>& out) {
  const std::vector<std::vector<int>>& fans = side ? negativeFans_ : positiveFans_;
  const Side& vertices = side ? negativeSide_ : positiveSide_;
  if (pointIndex < 0 || static_cast<size_t>(pointIndex) >= fans.size()) return;
  for (int k : fans[static_cast<size_t>(pointIndex)]) {
    const ZQI_SkeletonEdge* r = vertices[static_cast<size_t>(k)].Get();
    float born = 0.0f;
    while (distance > r->deathDistance && r->successor) {
      born = r->deathDistance;
      r = r->successor.Get();
    }
    const float along = (distance - born) * r->speed;
    out.emplace_back(r->origin.x + r->velocity.x * along, r->origin.y + r->velocity.y * along, 0.0f);
  }
}

DS_SafePtr<ZQI_StripeMeshBuilder> ZQI_StraightSkeletonOffset::MakeMeshBuilder(StripeIndexHolder* indexBuffer,
                                                                              StripeVertexHolder* vertexBuffer) {
  return DS_SafePtr<ZQI_StripeMeshBuilder>(new ZQI_PointStripeMeshBuilder(this, indexBuffer, vertexBuffer));
}
