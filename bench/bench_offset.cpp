// Offsetting a 1000-point polyline (and, for the straight skeleton, one of 8192 points, as long
// as a stripe's curve gets), reported as a multiple of a plain pass over the same points that
// measures the polyline's length (counter "x_length_pass").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "geometry/offset/onion_offseter.h"
#include "geometry/offset/straight_skeleton.h"
#include "platform/win32/crt_rand.h"

namespace {

std::vector<D3DXVECTOR3> Wiggle(int count) {
  crt::srand(42);
  std::vector<D3DXVECTOR3> points;
  float x = 0.0f, y = 0.0f, heading = 0.0f;
  for (int i = 0; i < count; ++i) {
    points.emplace_back(x, y, 0.0f);
    heading += (static_cast<float>(crt::rand()) / crt::RAND_MAX_VALUE - 0.5f) * 0.8f;
    x += 4.0f * std::cos(heading);
    y += 4.0f * std::sin(heading);
  }
  return points;
}

constexpr int kLine = 1000;
constexpr int kLongLine = 8192;

const std::vector<D3DXVECTOR3>& Points(int count = kLine) {
  static const std::vector<D3DXVECTOR3> line = Wiggle(kLine);
  static const std::vector<D3DXVECTOR3> longLine = Wiggle(kLongLine);
  return count == kLongLine ? longLine : line;
}

float PolylineLength(const std::vector<D3DXVECTOR3>& points) {
  float total = 0.0f;
  for (size_t i = 1; i < points.size(); ++i) total += geom::Length(points[i] - points[i - 1]);
  return total;
}

// Nanoseconds of one length pass, measured now so that both sides see the same machine.
double BaselineNanoseconds(int count) {
  const int rounds = 20000 * kLine / count;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(PolylineLength(Points(count)));
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - start).count() / rounds;
}

template <typename Work>
void RunAgainstBaseline(benchmark::State& state, Work&& work, int count = kLine) {
  const double baseline = BaselineNanoseconds(count);
  int64_t iterations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    work();
    ++iterations;
  }
  const auto end = std::chrono::steady_clock::now();
  const double each = std::chrono::duration<double, std::nano>(end - start).count() / static_cast<double>(iterations);
  state.counters["x_length_pass"] = each / baseline;
}

void BM_PolylineLength(benchmark::State& state) {
  RunAgainstBaseline(state, [] { benchmark::DoNotOptimize(PolylineLength(Points())); });
}

void BM_OnionOffset(benchmark::State& state) {
  ZQI_OnionOffseter maker;
  const std::vector<D3DXVECTOR3>& points = Points();
  maker.SetPoints(static_cast<int>(points.size()), [&](int i) { return points[i]; });
  const float distance = static_cast<float>(state.range(0));
  RunAgainstBaseline(state, [&] {
    maker.Build(distance);
    benchmark::DoNotOptimize(maker.TotalValue());
  });
}

void BM_StraightSkeletonOffset(benchmark::State& state) {
  ZQI_StraightSkeletonOffset maker;
  const int count = static_cast<int>(state.range(1));
  const std::vector<D3DXVECTOR3>& points = Points(count);
  maker.SetPoints(static_cast<int>(points.size()), [&](int i) { return points[i]; });
  const float distance = static_cast<float>(state.range(0));
  std::vector<D3DXVECTOR3> out;
  RunAgainstBaseline(state, [&] {
    maker.Build(distance);
    out.clear();
    for (int i = 0; i < static_cast<int>(points.size()); ++i) maker.OffsetPointsAt(false, i, distance, out);
    benchmark::DoNotOptimize(out.data());
  }, count);
}

}  // namespace

// A 3000-point parabola offset 2 (a ring or two) against the same line offset 5000 (its inside
// losing one vertex a step until the rings reach their bound): "x_near" is the far build's
// time over the near one's, measured in the same run.
std::vector<D3DXVECTOR3> Parabola() {
  std::vector<D3DXVECTOR3> line;
  for (int i = 0; i < 3000; ++i) {
    const float x = 1.5f * static_cast<float>(i - 1500);
    line.emplace_back(x, x * x / 400.0f, 0.0f);
  }
  return line;
}

double OnionBuildNanoseconds(const std::vector<D3DXVECTOR3>& line, float distance, int rounds) {
  ZQI_OnionOffseter maker;
  maker.SetPoints(static_cast<int>(line.size()), [&](int i) { return line[static_cast<size_t>(i)]; });
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    maker.Build(distance);
    benchmark::DoNotOptimize(maker.TotalValue());
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_OnionParabolaOffsetFar(benchmark::State& state) {
  const std::vector<D3DXVECTOR3> line = Parabola();
  const double near = OnionBuildNanoseconds(line, 2.0f, 50);
  double far = 0.0;
  int64_t rounds = 0;
  for (auto _ : state) {
    far += OnionBuildNanoseconds(line, 5000.0f, 1);
    ++rounds;
  }
  state.counters["x_near"] = far / static_cast<double>(rounds) / near;
}

BENCHMARK(BM_PolylineLength);
BENCHMARK(BM_OnionParabolaOffsetFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OnionOffset)->Arg(2)->Arg(10);
BENCHMARK(BM_StraightSkeletonOffset)->Args({2, kLine})->Args({10, kLine})->Args({40, kLongLine});
