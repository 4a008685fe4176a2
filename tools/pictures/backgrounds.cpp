/*
 * Paints two full-frame backgrounds into a Canvas, pixel by pixel, from each pixel's place as s
 * across and t down, both in 0..1. Each picture first fills every pixel by layering Mix calls over
 * a base gradient. It then lays dark silhouettes over that fill with Canvas::Over, one column at a
 * time. Every noise feature has its own fixed seed, so repeated runs paint the same pixels.
 * StarLight and Hash place the night sky's stars from each pixel's cell alone, with no stored
 * state.
 */
#include "pictures/backgrounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pictures/noise.h"
#include "pictures/shapes.h"

namespace pictures {

Canvas Seascape()
{
    const int width = 1280, height = 720;
    // These values are fractions of the picture's size: rows with t below 0.58, which are rows 0
    // to 417 of 720, are sky, and the rest are sea.
    const float horizon = 0.58f, sunX = 0.38f, sunY = 0.47f;
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        const float t = float(y) / float(height);
        for (int x = 0; x < width; ++x) {
            const float s = float(x) / float(width);
            Rgba colour;
            if (t < horizon) {
                // Violet overhead to amber at the horizon, a glow round the sun, thin clouds lit from below.
                colour = Mix(Rgba{0.24f, 0.18f, 0.42f, 1}, Rgba{1.0f, 0.62f, 0.3f, 1}, SmoothStep(0.0f, horizon, t));
                // Scaling the distance across by 1.78, about 1280/720, measures it in the same
                // pixels as the distance down, so the sun and its glow come out round.
                const float toSun = Radius((s - sunX) * 1.78f, t - sunY);
                colour = Mix(colour, Rgba{1, 0.9f, 0.6f, 1}, std::exp(-toSun * 6) * 0.8f);
                colour = Mix(colour, Rgba{1, 0.98f, 0.85f, 1}, Coverage(toSun - 0.055f, 0.004f));
                const float cloud = FractalNoise(s * 5, t * 22, 5, 0.55f, 0, 31);
                colour = Mix(colour, Rgba{0.95f, 0.45f, 0.35f, 1}, SmoothStep(0.58f, 0.72f, cloud) * 0.7f);
            } else {
                // The sea darkens towards the viewer; the sun's path glitters on the waves.
                const float depth = (t - horizon) / (1 - horizon);
                colour = Mix(Rgba{0.85f, 0.5f, 0.32f, 1}, Rgba{0.08f, 0.1f, 0.22f, 1}, SmoothStep(0.0f, 0.7f, depth));
                // The noise's second coordinate grows with depth squared, so it changes slowly per
                // row just below the horizon and fastest near the bottom.
                const float wave = FractalNoise(s * 60, depth * depth * 90 + t * 10, 3, 0.5f, 0, 32);
                // This is a Gaussian across s centred under the sun, with a width that grows from
                // 0.03 at the horizon to 0.15 at the bottom, so the glittering path fans out
                // downwards.
                const float path = std::exp(-std::pow((s - sunX) / (0.03f + depth * 0.12f), 2.0f));
                colour = Mix(colour, Rgba{1, 0.85f, 0.55f, 1}, path * SmoothStep(0.55f, 0.8f, wave));
                colour = Mix(colour, Rgba{0, 0, 0, 1}, (1 - wave) * 0.25f * depth);
            }
            c.At(x, y) = colour;
        }
    }
    // Two islands against the light, sitting on the horizon.
    struct Island {
        float centre, halfWidth, height;
        std::uint32_t seed;
    };
    // Each entry is a centre and half-width as fractions of the width, a peak height as a fraction
    // of the height, and a noise seed; the first island spans s from 0.56 to 0.88.
    const Island islands[] = {{0.72f, 0.16f, 0.07f, 33}, {0.9f, 0.08f, 0.04f, 34}};
    for (const Island& island : islands) {
        for (int x = 0; x < width; ++x) {
            const float s = float(x) / float(width);
            const float across = (s - island.centre) / island.halfWidth;
            if (std::fabs(across) >= 1) continue;
            // The outline is a parabola in across that is highest at the island's centre and meets
            // the horizon at both ends, and noise roughens its height.
            const float top = horizon - island.height * (1 - across * across) *
                                            (0.75f + 0.25f * FractalNoise(s * 40, 0.5f, 3, 0.5f, 0, island.seed));
            for (int y = 0; y < height; ++y) {
                const float t = float(y) / float(height);
                // Each factor is a one-pixel ramp, one at the outline and one at the horizon, so
                // edges are smoothed and nothing is drawn below the horizon; a row whose t equals
                // top gets cover 0.5.
                const float cover = Clamp01((t - top) * float(height) + 0.5f) * Clamp01((horizon - t) * float(height) + 0.5f);
                if (cover > 0) c.Over(x, y, Rgba{0.16f, 0.09f, 0.14f, 1}, cover);
            }
        }
    }
    return c;
}

namespace {

// Unsigned arithmetic wraps modulo 2^32, so the same cell and seed always give the same hash.
std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed)
{
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// One star in about one cell of 8 x 8 pixels out of ten, at a random spot of its cell, as a
// small soft dot of random brightness.
float StarLight(int x, int y)
{
    const int cell = 8;
    float light = 0;
    // The eight neighbouring cells are searched too, because a star near a cell's edge still
    // lights pixels in the next cell.
    for (int cy = y / cell - 1; cy <= y / cell + 1; ++cy) {
        for (int cx = x / cell - 1; cx <= x / cell + 1; ++cx) {
            if (cx < 0 || cy < 0) continue;
            const std::uint32_t h = Hash(std::uint32_t(cx), std::uint32_t(cy), 43);
            if (h % 10 != 0) continue;
            // Separate bit ranges of h choose the star's x and y offset within its cell (0..7) and
            // its brightness (0.3..1).
            const float sx = float(cx * cell) + float((h >> 8) % cell) + 0.5f;
            const float sy = float(cy * cell) + float((h >> 12) % cell) + 0.5f;
            const float bright = 0.3f + 0.7f * float((h >> 16) % 256) / 255.0f;
            const float dx = float(x) + 0.5f - sx, dy = float(y) + 0.5f - sy;
            // Taking the maximum keeps overlapping stars from adding up; one pixel from a star's
            // centre its light drops to exp(-1.2), about 0.3 of its peak.
            light = std::max(light, bright * std::exp(-(dx * dx + dy * dy) * 1.2f));
        }
    }
    return light;
}

}  // namespace

Canvas NightSky()
{
    const int width = 960, height = 720;
    Canvas c(width, height);
    for (int y = 0; y < height; ++y) {
        const float t = float(y) / float(height);
        for (int x = 0; x < width; ++x) {
            const float s = float(x) / float(width);
            Rgba colour = Mix(Rgba{0.01f, 0.02f, 0.08f, 1}, Rgba{0.06f, 0.1f, 0.22f, 1}, SmoothStep(0.0f, 0.8f, t));
            // A curtain of northern light: a wavy band, streaked upward.
            const float centre = 0.32f + 0.08f * std::sin(s * 7.0f) + 0.05f * (FractalNoise(s * 4, 0.3f, 3, 0.5f, 0, 41) - 0.5f);
            const float below = t - centre;
            // Above centre the band fades slowly (0.1 above gives exp(-0.9) = 0.41), while below
            // it the light cuts off sharply (0.05 below gives exp(-2.25) = 0.11).
            const float curtain = below < 0 ? std::exp(below * 9) : std::exp(-below * below * 900);
            const float streaks = 0.5f + 0.5f * FractalNoise(s * 80, t * 3, 3, 0.5f, 0, 42);
            colour = Mix(colour, Rgba{0.25f, 0.95f, 0.55f, 1}, Clamp01(curtain * streaks * 0.75f));
            // Stars fade out between t = 0.5 and t = 0.75 and are absent below that.
            colour = Mix(colour, Rgba{1, 1, 0.95f, 1}, StarLight(x, y) * (1 - SmoothStep(0.5f, 0.75f, t)));
            // The moon, with a faint halo.
            const float toMoon = Radius((s - 0.78f) * 1.33f, t - 0.16f);
            colour = Mix(colour, Rgba{0.55f, 0.6f, 0.75f, 1}, std::exp(-toMoon * 14) * 0.5f);
            colour = Mix(colour, Rgba{0.96f, 0.95f, 0.88f, 1}, Coverage(toMoon - 0.045f, 0.003f));
            c.At(x, y) = colour;
        }
    }
    for (int x = 0; x < width; ++x) {
        const float s = float(x) / float(width);
        const float peaks = FractalNoise(s * 2.5f, 0.5f, 6, 0.6f, 0, 44);
        const float ridge = 0.86f - 0.38f * peaks * peaks;
        for (int y = 0; y < height; ++y) {
            const float t = float(y) / float(height);
            // Only the upper edge needs a ramp, because the mountains run down to the bottom row.
            const float cover = Clamp01((t - ridge) * float(height) + 0.5f);
            if (cover > 0) c.Over(x, y, Rgba{0.02f, 0.03f, 0.05f, 1}, cover);
        }
    }
    return c;
}

}  // namespace pictures
