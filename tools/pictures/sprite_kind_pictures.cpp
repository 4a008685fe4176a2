/*
 * Draws sprite pictures per pixel over u and v in -1..1, mostly by turning distances to shapes
 * into alpha with Coverage. ZigzagDistance builds jagged lines from seeded Wobble offsets, so
 * bolts and discharges come out the same on every run. White wraps an alpha function into a
 * picture whose colour is plain white.
 */
#include "pictures/sprite_kind_pictures.h"

#include <cmath>
#include <functional>
#include <cstdint>
#include <vector>

#include "pictures/shapes.h"

namespace pictures {
namespace {

// A repeatable offset in -1..1 for step i of a zigzag.
float Wobble(std::uint32_t seed, int i)
{
    std::uint32_t x = seed * 747796405u + std::uint32_t(i) * 2891336453u;
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    // x & 0xFFFF lies in 0..65535; dividing by 32767.5 gives 0..2, and subtracting 1 gives -1..1.
    return float(x & 0xFFFF) / 32767.5f - 1.0f;
}

// Distance to a zigzag from (x0, y0) to (x1, y1) in `steps` segments swinging `swing` sideways.
float ZigzagDistance(float u, float v, float x0, float y0, float x1, float y1, int steps, float swing,
                     std::uint32_t seed)
{
    // 10 is larger than any distance inside the -1..1 square, so the first segment replaces it.
    float d = 10, px = x0, py = y0;
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        // The last vertex gets no offset, so the zigzag ends exactly at (x1, y1); inner vertices
        // move along the unit normal (-dy, dx) / length.
        const float side = i == steps ? 0 : Wobble(seed, i) * swing;
        // Sideways to the main line.
        const float dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
        const float nx = x0 + dx * t - dy / length * side, ny = y0 + dy * t + dx / length * side;
        d = std::min(d, SegmentDistance(u, v, px, py, nx, ny));
        px = nx, py = ny;
    }
    return d;
}

Canvas White(int w, int h, const std::function<float(float, float)>& alpha)
{
    Canvas c(w, h);
    c.Fill([&](float u, float v) { return Rgba{1, 1, 1, Clamp01(alpha(u, v))}; });
    return c;
}

}  // namespace

Canvas GodRayBand()
{
    return White(64, 256, [](float u, float v) {
        // The band is a Gaussian across u; along v the smoothstep edges are given high to low, so
        // the band fades out as |v| goes from 0.55 to 1.
        return std::exp(-u * u * 5) * SmoothStep(1.0f, 0.55f, std::fabs(v)) * 0.85f;
    });
}

Canvas FishSide()
{
    Canvas c(128, 64);
    c.Fill([](float u, float v) {
        // Body: an ellipse on the right; tail: a fork on the left.
        const float bx = (u - 0.15f) / 0.68f, by = v / 0.62f;
        const float body = Coverage((std::sqrt(bx * bx + by * by) - 1) * 0.5f, 0.03f);
        const float tx = (u + 0.55f) / 0.4f;
        // The tail is the intersection of three half-planes: a wedge that widens leftward from tx
        // = 0.4 (u = -0.39) to tx = -1 (u = -0.95).
        const float tail = Coverage(std::max({std::fabs(v) - (0.15f + (0.2f - tx) * 0.55f), tx - 0.4f, -1.0f - tx}), 0.04f);
        const float fin = Coverage(std::max(std::fabs(u - 0.05f) - 0.18f + (v + 0.55f), -v - 0.85f), 0.04f);
        const float eye = Coverage(Radius((u - 0.62f) * 2, v + 0.12f) - 0.1f, 0.03f);
        const float cover = std::max({body, tail, fin});
        Rgba colour = Mix(Rgba{1.0f, 0.55f, 0.1f, 1}, Rgba{1.0f, 0.85f, 0.45f, 1}, Clamp01(v * 0.6f + 0.5f));
        colour = Mix(colour, Rgba{0.75f, 0.3f, 0.05f, 1}, std::max(tail, fin) * (1 - body));
        colour = Mix(colour, Rgba{0.05f, 0.05f, 0.1f, 1}, eye);
        colour.a = cover;
        return colour;
    });
    return c;
}

Canvas GhostSheet()
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        // A dome on top, straight sides, a hem of three waves at the bottom.
        const float top = v < -0.2f ? Radius(u / 0.7f, (v + 0.2f) / 0.7f) - 1 : std::fabs(u) / 0.7f - 1;
        const float hem = v - (0.75f + 0.12f * std::cos(u * kPi * 2.1f));
        const float sheet = Coverage(std::max(top * 0.7f, hem), 0.04f);
        const float eyes = std::max(Coverage(Radius((u + 0.25f) / 0.7f, (v + 0.2f)) - 0.14f, 0.04f),
                                    Coverage(Radius((u - 0.25f) / 0.7f, (v + 0.2f)) - 0.14f, 0.04f));
        Rgba colour = Mix(Rgba{0.95f, 0.97f, 1, 1}, Rgba{0.1f, 0.1f, 0.2f, 1}, eyes);
        // The eyes are more opaque than the sheet, and the sheet's alpha falls from full near the
        // top to 0.75 at the hem.
        colour.a = sheet * (0.7f + 0.3f * eyes) * (0.75f + 0.25f * SmoothStep(0.8f, -0.6f, v));
        return colour;
    });
    return c;
}

Canvas BirdSpread()
{
    Canvas c(128, 64);
    c.Fill([](float u, float v) {
        // Two curved wings meeting at the body.
        const float wing = v + 0.35f - 0.55f * u * u - 0.35f * std::fabs(u) + 0.3f * u * u * u * u;
        // The half thickness is 0.19 at the body and narrows to 0.03 at the tips; |u| - 0.97 trims
        // the tips short of the picture's edge.
        const float thick = 0.16f * (1 - std::fabs(u)) + 0.03f;
        const float wings = Coverage(std::max(std::fabs(wing) - thick, std::fabs(u) - 0.97f), 0.05f);
        const float body = Coverage(Radius(u / 0.16f, (v + 0.2f) / 0.35f) - 1, 0.15f);
        Rgba colour{0.12f, 0.12f, 0.14f, std::max(wings, body)};
        return colour;
    });
    return c;
}

Canvas LightningBolt()
{
    return White(64, 256, [](float u, float v) {
        // Scaling u by 0.25 matches the pixel steps: u moves 2/64 per pixel and v moves 2/256, so
        // distances come out in equal units on both axes.
        const float d = ZigzagDistance(u * 0.25f, v, 0.0f, -1.0f, 0.02f, 1.0f, 11, 0.09f, 1126);
        const float branch = ZigzagDistance(u * 0.25f, v, 0.04f, -0.1f, 0.2f, 0.45f, 5, 0.05f, 2126);
        const float core = Coverage(std::min(d, branch * 1.4f) - 0.004f, 0.006f);
        const float glow = std::exp(-std::min(d, branch) * 45) * 0.55f;
        return core + glow;
    });
}

Canvas GrassBlade()
{
    Canvas c(32, 128);
    c.Fill([](float u, float v) {
        // Full width at the bottom edge (v = 1), a point at the top, bending a little.
        const float along = (v + 1) / 2;
        // along runs from 0 at the top to 1 at the bottom; the centre leans 0.25 right at the tip,
        // and the half width grows from 0 there to 0.85 at the foot.
        const float centre = 0.25f * (1 - along) * (1 - along);
        const float half = 0.85f * std::pow(along, 0.7f);
        const float blade = Coverage((std::fabs(u - centre) - half) * 0.5f, 0.04f);
        Rgba colour = Mix(Rgba{0.55f, 0.85f, 0.3f, 1}, Rgba{0.1f, 0.45f, 0.1f, 1}, along);
        colour = Mix(colour, Rgba{0.08f, 0.35f, 0.08f, 1}, Clamp01(1 - std::fabs(u - centre) / 0.12f) * 0.5f);
        colour.a = blade;
        return colour;
    });
    return c;
}

Canvas FlowerBloom()
{
    Canvas c(64, 128);
    c.Fill([](float u, float v) {
        // The bloom's centre a third of the way down; the stem from it to the bottom centre.
        const float bx = u, by = (v + 0.55f) * 2;
        const float stem = Coverage(SegmentDistance(u, v, 0.0f, -0.4f, 0.0f, 1.0f) - 0.05f, 0.04f);
        const float leaf = Coverage(Radius((u - 0.22f) / 0.25f, (v - 0.45f - u * 0.3f) / 0.08f) - 1, 0.2f);
        const float petals = Coverage(StarDistance(bx, by, 5, 0.85f, 0.45f) * 0.6f, 0.05f);
        const float heart = Coverage(Radius(bx, by) - 0.25f, 0.05f);
        Rgba colour{0.2f, 0.6f, 0.2f, std::max(stem, leaf)};
        colour = Mix(colour, Rgba{0.95f, 0.35f, 0.55f, 1}, petals);
        colour = Mix(colour, Rgba{1.0f, 0.85f, 0.2f, 1}, heart);
        colour.a = std::max({stem, leaf, petals, heart});
        return colour;
    });
    return c;
}

Canvas DischargeStrip()
{
    Canvas c(256, 64);
    c.Fill([](float u, float v) {
        // Which of the four frames, and u across that frame in -1..1.
        const float across = (u + 1) * 2;
        // Four frames sit side by side: u = -0.25 gives across 1.5, frame 1 and fu = 0; the min
        // keeps u = 1 in frame 3.
        const int frame = std::min(3, int(across));
        const float fu = (across - float(frame)) * 2 - 1;
        const std::uint32_t seed = 1129u + std::uint32_t(frame) * 31u;
        // Each frame's seed gives it its own arc, running between random heights within ±0.3 at
        // the frame's sides, and a fork whose direction follows the sign of Wobble(seed, 52).
        const float d = ZigzagDistance(fu, v, -0.95f, Wobble(seed, 0) * 0.3f, 0.95f, Wobble(seed, 99) * 0.3f, 7, 0.35f, seed);
        const float fork = ZigzagDistance(fu, v, Wobble(seed, 50) * 0.4f, 0.0f, Wobble(seed, 51) * 0.6f,
                                          Wobble(seed, 52) > 0 ? 0.9f : -0.9f, 4, 0.25f, seed + 7);
        const float core = Coverage(std::min(d, fork * 1.3f) - 0.03f, 0.04f);
        const float glow = std::exp(-std::min(d, fork) * 9) * 0.6f;
        Rgba colour = Mix(Rgba{0.45f, 0.6f, 1, 1}, Rgba{1, 1, 1, 1}, core);
        colour.a = Clamp01(core + glow);
        return colour;
    });
    return c;
}

}  // namespace pictures
