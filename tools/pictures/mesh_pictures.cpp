/*
 * Draws four fixed pictures by giving Canvas::Fill a per-pixel function of u and v in -1..1. The
 * functions are built from the distance shapes in shapes.h and from FractalNoise. Each lambda
 * keeps no state, so a pixel depends only on its position and on constant seeds.
 */
#include "pictures/mesh_pictures.h"

#include <algorithm>
#include <cmath>

#include "pictures/noise.h"
#include "pictures/shapes.h"

namespace pictures {

Canvas InsectBody()
{
    Canvas c(64, 128);
    c.Fill([](float u, float v) {
        // Fuzz: noise stretched along the length blurs the stripes' edges.
        const float fuzz = FractalNoise((u + 1) * 16, (v + 1) * 4, 3, 0.5f, 32, 68);
        // The noise shifts the sine's phase by up to ±1.5 radians, so stripe edges wobble; over v
        // from -1 to 1 the sine runs 28 radians, about four and a half stripes.
        const float stripes = SmoothStep(-0.3f, 0.3f, std::sin((v + 1) * 14 + (fuzz - 0.5f) * 3));
        const float shade = 0.55f + 0.45f * fuzz;
        const Rgba dark{0.06f, 0.05f, 0.04f, 1}, brown{0.32f, 0.22f, 0.12f, 1};
        Rgba colour = Mix(dark, brown, stripes * shade);
        colour.a = 1;
        return colour;
    });
    return c;
}

Canvas ButterflyWing()
{
    Canvas c(256, 256);
    c.Fill([](float u, float v) {
        // x from the hinge (0) to the tip (1); y from the fore edge (0) to the hind edge (1).
        const float x = (u + 1) / 2, y = (v + 1) / 2;
        // Each ellipse gives its scaled radius minus 1, which is negative inside; the min joins
        // the fore and hind wings into one outline.
        const float fore = Radius((x - 0.5f) / 0.52f, (y - 0.28f) / 0.3f) - 1;
        const float hind = Radius((x - 0.38f) / 0.4f, (y - 0.7f) / 0.3f) - 1;
        const float shape = std::min(fore, hind);
        const float cover = Coverage(shape, 0.03f);
        const float edge = SmoothStep(-0.25f, -0.05f, shape);
        const float spot = Coverage(Radius((x - 0.62f) / 0.09f, (y - 0.26f) / 0.07f) - 1, 0.2f);
        const float veins = std::pow(std::fabs(std::sin(std::atan2(y - 0.5f, x) * 9)), 24.0f) * 0.5f;
        Rgba colour = Mix(Rgba{0.95f, 0.5f, 0.08f, 1}, Rgba{0.1f, 0.06f, 0.05f, 1}, std::max(edge, veins));
        colour = Mix(colour, Rgba{0.98f, 0.96f, 0.85f, 1}, spot);
        colour.a = cover;
        return colour;
    });
    return c;
}

Canvas ClockFace()
{
    Canvas c(512, 512);
    c.Fill([](float u, float v) {
        const float r = Radius(u, v);
        Rgba colour{1, 1, 1, Coverage(r - 0.98f, 0.006f)};
        // Twelve ticks between radii 0.78 and 0.92, and a thin rim.
        const float angle = std::atan2(u, -v);
        // The angle is measured from straight up; its remainder against a twelfth of a turn is the
        // angle to the nearest tick, and multiplying by r turns that into a distance along the
        // arc.
        const float across = std::fabs(std::remainder(angle, kPi / 6)) * r;
        // The max of two distances is their intersection: a strip 0.018 either side of the tick
        // line, cut to the ring from 0.78 to 0.92.
        const float tick = Coverage(std::max(across - 0.018f, std::fabs(r - 0.85f) - 0.07f), 0.006f);
        const float rim = Coverage(std::fabs(r - 0.965f) - 0.012f, 0.006f);
        const float ink = std::max(tick, rim);
        colour.r = colour.g = colour.b = 1 - 0.9f * ink;
        return colour;
    });
    return c;
}

Canvas ClockHand()
{
    Canvas c(16, 16);
    c.Fill([](float, float) { return Rgba{0.08f, 0.08f, 0.12f, 1}; });
    return c;
}

}  // namespace pictures
