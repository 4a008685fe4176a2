#pragma once
// Cubic splines, Bezier sampling and the tessellators that turn control points into
// arc-length tables. Spline arithmetic is in double precision, samples in single.
#include <vector>

#include "geometry/curves/curve_sample.h"
#include "geometry/vec3.h"

class NaturalCubicSpline {
 public:
  struct Knot {
    double a;  // value at the knot
    double b;  // first derivative of the piece ending here
    double c;  // second derivative
    double d;  // third derivative of the piece ending here
    double x;  // knot position
  };

  // Replaces the knots with ones built from n positions and values.
  void Solve(const double* positions, const double* values, unsigned n);
  // NaN before any Solve; outside the knots the end pieces are extended.
  double Evaluate(double t) const;
  // The first derivative, on the same piece Evaluate uses.
  double Derivative(double t) const;
  const std::vector<Knot>& Knots() const { return knots_; }

 private:
  // The knot whose piece covers t; n must be at least 2.
  size_t PieceAt(double t) const;

  std::vector<Knot> knots_;
};

// A planar curve through knots in order, parameterised by the knot index.
class ParametricSpline2D {
 public:
  void AddKnot(float x, float y);
  void Solve();
  D3DXVECTOR3 PointAt(float fraction) const;
  // The unit direction of travel at the same parameter; zero where the curve stands still.
  D3DXVECTOR3 TangentAt(float fraction) const;
  // Appends the curve in 100 even parameter steps.
  void SampleInto(std::vector<D3DXVECTOR3>& out) const;
  size_t KnotCount() const { return ts_.size(); }

 private:
  float ParameterAt(float fraction) const;

  NaturalCubicSpline x_, y_;
  std::vector<double> xs_, ys_, ts_;
};

// Appends n + 1 points and derivatives of the cubic Bezier P0..P3 (n when positions
// already ends on P0).
void SampleCubicBezier(std::vector<D3DXVECTOR3>& positions, std::vector<D3DXVECTOR3>& derivatives,
                       const D3DXVECTOR3& p0, const D3DXVECTOR3& p1, const D3DXVECTOR3& p2,
                       const D3DXVECTOR3& p3, int n);

// A B-spline point as the chain tessellation reads it.
struct BSplineChainPoint {
  D3DXVECTOR3 position;
  D3DXVECTOR3 outHandle;  // towards the next point
  D3DXVECTOR3 inHandle;   // arriving from the previous point
};

// Bezier segments through the points' handles, n steps each, as a table; the running
// arc length is left in runningTotal.
CurveTable TessellateBSplineChain(const std::vector<BSplineChainPoint>& points, int n, bool reverse,
                                  float& runningTotal);

// One sample per point, straight between them, with smoothed tangents.
CurveTable TessellatePolyline(const std::vector<D3DXVECTOR3>& points);
// A natural cubic spline through the points' x and y, points * n + 1 samples; two
// points or fewer fall back to the polyline.
CurveTable TessellateCubicSpline(const std::vector<D3DXVECTOR3>& points, int n);

// Appends a sample at position, chaining lengths from the previous sample.
void AppendChainedSample(CurveTable& table, const D3DXVECTOR3& position, const D3DXVECTOR3& tangent,
                         float& runningTotal);
