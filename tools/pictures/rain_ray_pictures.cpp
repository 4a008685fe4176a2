#include "pictures/rain_ray_pictures.h"

#include <cmath>

#include "pictures/shapes.h"

namespace pictures {
namespace {

// A drop in the cell's own -1..1 square: an ellipse of radii rx, ry, optionally drawn out
// into a tail towards the top (v < 0).
Rgba DropPixel(float u, float v, float rx, float ry, float tail)
{
    float y = v;
    float width = rx;
    if (tail > 0 && v < 0) {
        // Above the centre the drop narrows into its trail.
        const float t = Clamp01(-v / (ry + tail));
        y = v * ry / (ry + tail);
        width = rx * (1 - 0.75f * t);
    }
    const float d = Radius(u / width, y / ry);
    const float body = Coverage((d - 1) * 0.5f, 0.04f);
    if (body <= 0) return {1, 1, 1, 0};
    // Refraction: dim in the middle, bright along the rim and in a small highlight.
    const float rim = SmoothStep(0.6f, 0.97f, d);
    const float highlight = std::exp(-((u + rx * 0.35f) * (u + rx * 0.35f) + (y + ry * 0.4f) * (y + ry * 0.4f)) * 60);
    const float alpha = Clamp01(0.3f + 0.55f * rim + 0.6f * highlight);
    const float shade = Clamp01(0.75f + 0.25f * rim + highlight);
    return {shade, shade, shade, alpha * body};
}

}  // namespace

Canvas RainDropAtlas()
{
    struct Cell {
        float rx, ry, tail;
    };
    // Cell order of the atlas: (0, 0), (0.5, 0), (0, 0.5), (0.5, 0.5).
    const Cell cells[4] = {{0.42f, 0.42f, 0.5f}, {0.8f, 0.8f, 0}, {0.7f, 0.85f, 0}, {0.85f, 0.65f, 0}};
    Canvas c(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Cell& cell = cells[(x / 64) + 2 * (y / 64)];
            const float u = (2.0f * float(x % 64) + 1) / 64 - 1, v = (2.0f * float(y % 64) + 1) / 64 - 1;
            // The running drop sits low in its cell, its tail above it.
            c.At(x, y) = DropPixel(u, cell.tail > 0 ? v - 0.4f : v, cell.rx, cell.ry, cell.tail);
        }
    }
    return c;
}

Canvas SoftBeam()
{
    Canvas c(64, 256);
    c.Fill([](float u, float) { return Rgba{1, 1, 1, Clamp01(std::exp(-u * u * 4) * (1 - u * u))}; });
    return c;
}

}  // namespace pictures
