/*
 * Solves cubic splines per coordinate by a tridiagonal sweep, evaluates them piece by piece, and
 * turns Bezier chains, polylines and planar spline curves into CurveTable samples.
 * ParametricSpline2D keeps one NaturalCubicSpline per coordinate over the knot index, so AddKnot
 * calls must be followed by Solve before sampling. The tessellators chain their points through
 * AppendChainedSample. It writes each sample's segment length and cumulative arc end once the next
 * sample arrives, so the last sample of a table keeps both at zero.
 */
#include "geometry/curves/spline_math.h"

#include <cmath>
#include <limits>

void NaturalCubicSpline::Solve(const double* positions, const double* values, unsigned n) {
  knots_.assign(n, Knot{0.0, 0.0, 0.0, 0.0, 0.0});
  for (unsigned i = 0; i < n; ++i) {
    knots_[i].a = values[i];
    knots_[i].x = positions[i];
  }
  // With fewer than two knots only a and x are set, so Evaluate answers NaN for none and the
  // single value for one.
  if (n < 2) return;
  if (n == 2) {
    // Two knots: the straight piece between them.
    const double h = knots_[1].x - knots_[0].x;
    knots_[1].b = h != 0.0 ? (knots_[1].a - knots_[0].a) / h : 0.0;
    return;
  }
  // Forward sweep for the second derivatives c. Index 0 of alpha and beta stays zero, and
  // knots_[0].c is never written, so it stays 0. Positions must strictly increase, since every gap
  // h divides.
  std::vector<double> alpha(n - 1, 0.0), beta(n - 1, 0.0);
  double A = 0.0, M = 0.0, F = 0.0;
  for (unsigned i = 1; i + 1 < n; ++i) {
    const double h0 = knots_[i].x - knots_[i - 1].x;
    const double h1 = knots_[i + 1].x - knots_[i].x;
    A = h0;
    M = 2.0 * (h0 + h1);
    const double B = h1;
    F = 6.0 * ((values[i + 1] - values[i]) / h1 - (values[i] - values[i - 1]) / h0);
    const double z = A * alpha[i - 1] + M;
    alpha[i] = -B / z;
    beta[i] = (F - A * beta[i - 1]) / z;
  }
  // A, M and F still hold the row of the last interior knot (i = n - 2) here.
  knots_[n - 1].c = (F - A * beta[n - 2]) / (M + A * alpha[n - 2]);
  // Back substitution towards the start; the unsigned counter ends after i = 1, because 0 fails
  // the test.
  for (unsigned i = n - 2; i >= 1; --i) knots_[i].c = alpha[i] * knots_[i + 1].c + beta[i];
  // Piece i spans x[i-1]..x[i] and is expanded around its right end. d is the change of c across
  // the piece, and b is the slope at x[i].
  for (unsigned i = n - 1; i >= 1; --i) {
    const double h = knots_[i].x - knots_[i - 1].x;
    knots_[i].d = (knots_[i].c - knots_[i - 1].c) / h;
    knots_[i].b = h * (2.0 * knots_[i].c + knots_[i - 1].c) / 6.0 + (values[i] - values[i - 1]) / h;
  }
}

// Binary search that keeps knots_[low].x < t <= knots_[high].x. With knots at 0, 1, 2, 3 and t =
// 1.5, it narrows from 0..3 through 1..3 to 1..2 and answers 2. Values outside the knots fall back
// to the first or the last piece.
size_t NaturalCubicSpline::PieceAt(double t) const {
  const size_t n = knots_.size();
  if (t <= knots_[0].x) return 1;
  if (t >= knots_[n - 1].x) return n - 1;
  size_t low = 0, high = n - 1;
  while (low + 1 < high) {
    const size_t mid = low + (high - low) / 2;
    if (t <= knots_[mid].x) {
      high = mid;
    } else {
      low = mid;
    }
  }
  return high;
}

double NaturalCubicSpline::Evaluate(double t) const {
  const size_t n = knots_.size();
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  if (n == 1) return knots_[0].a;
  const Knot& s = knots_[PieceAt(t)];
  const double dt = t - s.x;
  // a + b·dt + c/2·dt² + d/6·dt³ in nested form; dt is zero or negative inside the piece, because
  // the piece is anchored at its right knot.
  return s.a + (s.b + (s.c / 2.0 + s.d * dt / 6.0) * dt) * dt;
}

double NaturalCubicSpline::Derivative(double t) const {
  const size_t n = knots_.size();
  if (n == 0) return std::numeric_limits<double>::quiet_NaN();
  if (n == 1) return 0.0;
  const Knot& s = knots_[PieceAt(t)];
  const double dt = t - s.x;
  return s.b + (s.c + s.d * dt / 2.0) * dt;
}

void ParametricSpline2D::AddKnot(float x, float y) {
  xs_.push_back(static_cast<double>(x));
  ys_.push_back(static_cast<double>(y));
  // The parameter of a knot is its index, so the knots sit at 0, 1, 2, … whatever the spacing of
  // the points.
  ts_.push_back(static_cast<double>(ts_.size()));
}

void ParametricSpline2D::Solve() {
  const unsigned n = static_cast<unsigned>(ts_.size());
  // Both coordinates share the index parameters. A later AddKnot is ignored until Solve runs
  // again.
  x_.Solve(ts_.data(), xs_.data(), n);
  y_.Solve(ts_.data(), ys_.data(), n);
}

float ParametricSpline2D::ParameterAt(float fraction) const {
  const float t0 = static_cast<float>(ts_.front());
  const float t1 = static_cast<float>(ts_.back());
  // Maps a fraction 0..1 onto 0..n-1; with 5 knots, fraction 0.5 gives t = 2.
  return t0 + (t1 - t0) * fraction;
}

D3DXVECTOR3 ParametricSpline2D::PointAt(float fraction) const {
  if (ts_.empty()) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  const float t = ParameterAt(fraction);
  return D3DXVECTOR3(static_cast<float>(x_.Evaluate(t)), static_cast<float>(y_.Evaluate(t)), 0.0f);
}

D3DXVECTOR3 ParametricSpline2D::TangentAt(float fraction) const {
  if (ts_.empty()) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  const float t = ParameterAt(fraction);
  const double dx = x_.Derivative(t), dy = y_.Derivative(t);
  const double length = std::sqrt(dx * dx + dy * dy);
  if (!(length > 0.0) || !std::isfinite(length)) return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
  return D3DXVECTOR3(static_cast<float>(dx / length), static_cast<float>(dy / length), 0.0f);
}

void ParametricSpline2D::SampleInto(std::vector<D3DXVECTOR3>& out) const {
  if (ts_.empty()) return;
  const double t0 = ts_.front(), t1 = ts_.back();
  if (t1 < t0) return;
  const double step = (t1 - t0) / 100.0;
  if (!(step > 0.0)) {
    // A single knot: stepping by zero would never end.
    out.emplace_back(static_cast<float>(x_.Evaluate(t0)), static_cast<float>(y_.Evaluate(t0)), 0.0f);
    return;
  }
  // t grows by repeated addition from t0 and stops once it passes t1.
  double t = t0;
  do {
    out.emplace_back(static_cast<float>(x_.Evaluate(t)), static_cast<float>(y_.Evaluate(t)), 0.0f);
    t = t + step;
  } while (t <= t1);
}

void SampleCubicBezier(std::vector<D3DXVECTOR3>& positions, std::vector<D3DXVECTOR3>& derivatives,
                       const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                       const D3DXVECTOR3& p3, int n) {
  // A segment that starts where the previous one ended skips its t = 0 point, so chained segments
  // share their joint.
  const int first = (!positions.empty() && geom::Equal(positions.back(), p0)) ? 1 : 0;
  if (n < first) return;
  // No steps: only the start point (1/0 steps would evaluate at 0 x inf).
  const float s = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
  // With n = 2 this samples t = 0, 0.5 and 1; when the joint is skipped, only 0.5 and 1 remain.
  for (int i = first; i <= n; ++i) {
    const float t = static_cast<float>(i) * s;
    const float u = 1.0f - t;
    const float b0 = u * u * u, b1 = 3.0f * t * u * u, b2 = 3.0f * t * t * u, b3 = t * t * t;
    positions.emplace_back(b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                           b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y,
                           b0 * p0.z + b1 * p1.z + b2 * p2.z + b3 * p3.z);
    // The derivative 3u²(P1-P0) + 6tu(P2-P1) + 3t²(P3-P2) at the same t.
    const float d0 = 3.0f * u * u, d1 = 6.0f * t * u, d2 = 3.0f * t * t;
    derivatives.emplace_back(d0 * (p1.x - p0.x) + d1 * (p2.x - p1.x) + d2 * (p3.x - p2.x),
                             d0 * (p1.y - p0.y) + d1 * (p2.y - p1.y) + d2 * (p3.y - p2.y),
                             d0 * (p1.z - p0.z) + d1 * (p2.z - p1.z) + d2 * (p3.z - p2.z));
  }
}

void AppendChainedSample(CurveTable& table, const D3DXVECTOR3& position, const D3DXVECTOR3& tangent,
                         float& runningTotal) {
  // The new sample completes the previous one's segment. For example, after (0,0,0), appending
  // (3,4,0) sets the first sample's segmentLength and arcEnd to 5, and the running total becomes
  // 5.
  if (!table.empty()) {
    CurveSample& previous = table.back();
    const float length = geom::Length(geom::Sub(position, D3DXVECTOR3(previous.x, previous.y, previous.z)));
    previous.segmentLength = length;
    runningTotal += length;
    previous.arcEnd = runningTotal;
  }
  table.push_back(CurveSample{position.x, position.y, position.z, tangent.x, tangent.y, tangent.z, 0.0f, 0.0f});
}

CurveTable TessellateBSplineChain(const std::vector<BSplineChainPoint>& points, int n, bool reverse,
                                  float& runningTotal) {
  // The total is reset here, so the caller cannot carry a length over from an earlier table.
  runningTotal = 0.0f;
  CurveTable table;
  if (points.empty()) return table;
  // A lone point has no derivative; it gets the +x tangent.
  if (points.size() == 1) {
    const D3DXVECTOR3& p = points[0].position;
    table.push_back(CurveSample{p.x, p.y, p.z, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    return table;
  }
  std::vector<D3DXVECTOR3> positions, derivatives;
  const size_t count = points.size();
  for (size_t k = 1; k < count; ++k) {
    if (!reverse) {
      const BSplineChainPoint& a = points[k - 1];
      const BSplineChainPoint& b = points[k];
      SampleCubicBezier(positions, derivatives, a.position, geom::Add(a.position, a.outHandle),
                        geom::Add(b.position, b.inHandle), b.position, n);
    } else {
      // Reversed, the segments run from the last point to the first. Each starts at b, leaves
      // along b's inHandle and arrives along a's outHandle.
      const BSplineChainPoint& a = points[count - k - 1];
      const BSplineChainPoint& b = points[count - k];
      SampleCubicBezier(positions, derivatives, b.position, geom::Add(b.position, b.inHandle),
                        geom::Add(a.position, a.outHandle), a.position, n);
    }
  }
  // With 3 points and n = 20, the first segment gives 21 samples and the second gives 20 more when
  // the joint matches, 41 in all.
  table.reserve(positions.size());
  for (size_t k = 0; k < positions.size(); ++k) {
    AppendChainedSample(table, positions[k], geom::Normalize(derivatives[k]), runningTotal);
  }
  return table;
}

CurveTable TessellatePolyline(const std::vector<D3DXVECTOR3>& points) {
  CurveTable table;
  table.reserve(points.size());
  float total = 0.0f;
  // The first pass only chains lengths; the tangents start at zero.
  for (const D3DXVECTOR3& p : points) AppendChainedSample(table, p, D3DXVECTOR3(0.0f, 0.0f, 0.0f), total);
  for (size_t i = 1; i < table.size(); ++i) {
    const CurveSample& a = table[i - 1];
    const D3DXVECTOR3 d(table[i].x - a.x, table[i].y - a.y, table[i].z - a.z);
    // Equal consecutive points give a zero direction, not a division by zero.
    const D3DXVECTOR3 u = a.segmentLength > 0.0f ? geom::Scale(d, 1.0f / a.segmentLength) : D3DXVECTOR3(0, 0, 0);
    table[i - 1].tx = u.x;
    table[i - 1].ty = u.y;
    table[i - 1].tz = u.z;
  }
  // The loop runs downwards, so table[k - 1] still holds its raw segment direction when it is
  // added. For (0,0), (1,0), (1,1), the raw tangents (1,0), (0,1), (0,0) become (1,0),
  // (0.707,0.707), (0,1).
  for (size_t k = table.size(); k-- > 1;) {
    const D3DXVECTOR3 sum(table[k].tx + table[k - 1].tx, table[k].ty + table[k - 1].ty,
                          table[k].tz + table[k - 1].tz);
    const D3DXVECTOR3 t = geom::Normalize(sum);
    table[k].tx = t.x;
    table[k].ty = t.y;
    table[k].tz = t.z;
  }
  return table;
}

CurveTable TessellateCubicSpline(const std::vector<D3DXVECTOR3>& points, int n) {
  // The spline uses only x and y; the samples it produces have z = 0.
  if (points.size() <= 2) return TessellatePolyline(points);
  ParametricSpline2D spline;
  for (const D3DXVECTOR3& p : points) spline.AddKnot(p.x, p.y);
  spline.Solve();
  CurveTable table;
  if (n < 0) n = 0;
  // Three points with n = 10 give 31 samples at fractions i/30, that is, spline parameters 0 to 2.
  // With n = 0 there is one sample at the start.
  const int total = static_cast<int>(points.size()) * n;
  float running = 0.0f;
  for (int i = 0; i <= total; ++i) {
    const float fraction = total > 0 ? static_cast<float>(i) / static_cast<float>(total) : 0.0f;
    // Unit tangents, as the other tessellators leave them, so that lateral offsets and
    // direction queries through the table see the curve's direction.
    AppendChainedSample(table, spline.PointAt(fraction), spline.TangentAt(fraction), running);
  }
  return table;
}
