/*
 * Supplies two value-noise functions that need no seed and a seeded gradient-noise table.
 * OctaveNoise1D and SmoothNoise2D both draw pseudo-random values from LatticeValue and blend
 * neighbours, the first with a cosine weight and the second with SmoothStep over SmoothedLattice.
 * Integer lattice arithmetic goes through AddWrap and Wrap, so it wraps modulo 2^32 instead of
 * overflowing. ImprovedPerlinNoise fills its permutation table in the constructor through Build.
 * Noise3D only reads that table: it hashes the cell through it and mixes eight Grad values with
 * Fade weights.
 */
#include "framework/noise/noise.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

namespace {

// Single-precision pi written as a double, used for the cosine weight in OctaveNoise1D.
constexpr double kPiAsStored = 3.1415927;

// Truncation toward zero as the x86 conversion does it: a value outside the int range
// (or NaN) gives INT_MIN instead of undefined behaviour.
std::int32_t TruncToInt32(double v)
{
    // The lower bound is -2^31 - 1, exclusive, so -2147483648.5 still truncates in range to
    // INT_MIN. NaN fails both tests.
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT_MIN;
    return static_cast<std::int32_t>(v);
}

std::int32_t Wrap(std::uint32_t v) { return static_cast<std::int32_t>(v); }

std::int32_t AddWrap(std::int32_t a, std::int32_t b)
{
    // Adding as unsigned keeps overflow defined, so INT_MAX + 1 gives INT_MIN.
    return Wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// The lattice value smoothed over its eight neighbours (corners / 16, sides / 8, centre / 4).
double SmoothedLattice(std::int32_t x, std::int32_t y)
{
    // Folds the two coordinates into one lattice key, X + 57 Y modulo 2^32.
    auto n = [](std::int32_t X, std::int32_t Y) {
        return LatticeValue(AddWrap(X, Wrap(static_cast<std::uint32_t>(Y) * 57u)));
    };
    const std::int32_t xm = AddWrap(x, -1), xp = AddWrap(x, 1);
    const std::int32_t ym = AddWrap(y, -1), yp = AddWrap(y, 1);
    // The weights sum to one (4/16 + 4/8 + 1/4), so the result stays within the range of the
    // lattice values.
    const double corners = (n(xm, ym) + n(xp, ym) + n(xm, yp) + n(xp, yp)) * 0.0625;
    const double sides = (n(xm, y) + n(xp, y) + n(x, ym) + n(x, yp)) * 0.125;
    return corners + sides + n(x, y) * 0.25;
}

// SmoothStep(u) + SmoothStep(1 - u) is always 1, so each weight pair in SmoothNoise2D sums to one.
// For example, f = 0.25 gives 0.84375 and 0.15625.
double SmoothStep(double u) { return 3.0 * u * u - 2.0 * u * u * u; }

// 6t^5 - 15t^4 + 10t^3 is 0 at t = 0 and 1 at t = 1, with zero first and second derivatives at
// both ends.
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

double Lerp(double t, double a, double b) { return a + t * (b - a); }

double Grad(int hash, double x, double y, double z)
{
    // The low four bits pick u and v from the coordinates, and bits 0 and 1 pick their signs. Hash
    // 5 gives u = x, v = z and the result -x + z.
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

}  // namespace

double LatticeValue(std::int32_t k)
{
    const std::uint32_t u = static_cast<std::uint32_t>(k);
    const std::uint32_t h = u ^ (u << 13);
    // m lies in [0, 2^31 - 1], and dividing by 2^30 gives [0, 2). So m = 0 maps to 1.0 and the
    // largest m to just above -1.
    const std::uint32_t m = (h * (h * h * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return 1.0 - static_cast<double>(m) / 1073741824.0;
}

double OctaveNoise1D(int octaves, double x, double wavelength, double persistence)
{
    double sum = 0.0;
    for (int i = 0; i < octaves; ++i) {
        const double frequency = std::pow(2.0, i);
        const double amplitude = std::pow(persistence, i);
        // With wavelength 0, t is infinite or NaN, n becomes INT_MIN and the sum turns NaN, so the
        // loop ends after the first octave.
        const double t = frequency * x / wavelength;
        const std::int32_t n = TruncToInt32(t);
        const double f = t - n;
        // The cosine weight is 0 at f = 0 and 0.5 at f = 0.5, and it approaches 1 as f approaches
        // 1.
        const double w = (1.0 - std::cos(f * kPiAsStored)) * 0.5;
        sum += amplitude * ((1.0 - w) * LatticeValue(n) + w * LatticeValue(AddWrap(n, 1)));
        // Past about a thousand octaves the frequency overflows and every term is NaN, so
        // a huge octave count ends here instead of spinning with the same result.
        if (std::isnan(sum)) break;
    }
    return sum;
}

double SmoothNoise2D(double x, double y)
{
    const std::int32_t ix = TruncToInt32(x), iy = TruncToInt32(y);
    const double fx = x - ix, fy = y - iy;
    const std::int32_t ix1 = AddWrap(ix, 1), iy1 = AddWrap(iy, 1);
    const double wx0 = SmoothStep(1.0 - fx), wx1 = SmoothStep(fx);
    const double wy0 = SmoothStep(1.0 - fy), wy1 = SmoothStep(fy);
    return (SmoothedLattice(ix, iy) * wx0 + SmoothedLattice(ix1, iy) * wx1) * wy0 +
           (SmoothedLattice(ix, iy1) * wx0 + SmoothedLattice(ix1, iy1) * wx1) * wy1;
}

// Each default-constructed object draws its seed from std::random_device.
ImprovedPerlinNoise::ImprovedPerlinNoise()
{
    std::random_device device;
    Build(device());
}

ImprovedPerlinNoise::ImprovedPerlinNoise(std::uint32_t seed) { Build(seed); }

void ImprovedPerlinNoise::Build(std::uint32_t seed)
{
    // The second half repeats the first so that Noise3D can index up to 511 without masking. X is
    // at most 255, A = p_[X] + Y at most 510, and AA + 1 at most 511.
    p_.resize(512);
    for (int i = 0; i < 256; ++i) p_[i] = i;
    std::mt19937 generator(seed);
    std::shuffle(p_.begin(), p_.begin() + 256, generator);
    for (int i = 0; i < 256; ++i) p_[256 + i] = p_[i];
}

double ImprovedPerlinNoise::Noise3D(double x, double y, double z) const
{
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // Applying & 255 after floor wraps any cell into the table, negatives included, so -1 maps to
    // 255. Coordinates outside the int range truncate to INT_MIN, whose low byte is 0.
    const int X = TruncToInt32(fx) & 255, Y = TruncToInt32(fy) & 255, Z = TruncToInt32(fz) & 255;
    // From here on x, y and z are the offsets within the cell.
    x -= fx;
    y -= fy;
    z -= fz;
    const double u = Fade(x), v = Fade(y), w = Fade(z);
    const int A = p_[X] + Y, AA = p_[A] + Z, AB = p_[A + 1] + Z;
    const int B = p_[X + 1] + Y, BA = p_[B] + Z, BB = p_[B + 1] + Z;
    return Lerp(w,
                Lerp(v, Lerp(u, Grad(p_[AA], x, y, z), Grad(p_[BA], x - 1, y, z)),
                     Lerp(u, Grad(p_[AB], x, y - 1, z), Grad(p_[BB], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(p_[AA + 1], x, y, z - 1), Grad(p_[BA + 1], x - 1, y, z - 1)),
                     Lerp(u, Grad(p_[AB + 1], x, y - 1, z - 1), Grad(p_[BB + 1], x - 1, y - 1, z - 1))));
}
