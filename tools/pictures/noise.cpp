/*
 * Deterministic value noise. Lattice hashes an integer grid point and a seed to 0..1, ValueNoise
 * blends a cell's four corners with the Fade curve, and FractalNoise sums octaves. Wrapping grid
 * indices by the period makes the noise tile.
 */
#include "pictures/noise.h"

#include <cmath>

namespace pictures {
namespace {

float Lattice(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(x) * 0x8DA6B343u ^ std::uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

// Keeps negative indices in range: v = -1 with period 8 gives ((-1 % 8) + 8) % 8 = 7.
int Wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

}  // namespace

float ValueNoise(float x, float y, int period, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    auto at = [&](int dx, int dy) { return Lattice(Wrap(x0 + dx, period), Wrap(y0 + dy, period), seed); };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

float FractalNoise(float x, float y, int octaves, float gain, int period, std::uint32_t seed)
{
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += weight * ValueNoise(x, y, period, seed + std::uint32_t(o) * 7919u);
        total += weight;
        weight *= gain;
        x *= 2;
        y *= 2;
        // The coordinates double, so the period doubles too, and each octave tiles over the same
        // span.
        period *= 2;
    }
    return sum / total;
}

}  // namespace pictures
