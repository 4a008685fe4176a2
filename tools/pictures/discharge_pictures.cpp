#include "pictures/discharge_pictures.h"

#include <algorithm>
#include <cmath>

#include "pictures/noise.h"
#include "pictures/shapes.h"

namespace pictures {
namespace {

constexpr int kStrandWidth = 256;
constexpr int kBandHeight = 32;
// The part of a strand that inner segments of a chain show.
constexpr float kInnerLeft = 0.195f;
constexpr float kInnerRight = 0.805f;

struct StrandStyle {
    float halfThickness;  // of the core, as a fraction of the band's height
    float haloReach;      // halo falloff, in core half thicknesses
    float wander;         // largest distance from the band's middle
    Rgba core;
    Rgba halo;
};

// A triangle wave in -1..1 of period 1.
float Triangle(float x) { return 4 * std::fabs(x - std::floor(x + 0.5f)) - 1; }

// Offset of the strand's middle from the band's middle at u: zero outside the inner part and
// at both of its ends, jagged in between.
float Wander(float u, float reach, float phase)
{
    if (u <= kInnerLeft || u >= kInnerRight) return 0;
    const float w = (u - kInnerLeft) / (kInnerRight - kInnerLeft);
    const float jag = 0.55f * std::sin(2 * kPi * (2.0f * w + phase)) + 0.3f * std::sin(2 * kPi * (5.3f * w + 2 * phase)) +
                      0.2f * Triangle(13.0f * w + 3 * phase);
    return reach * std::sin(kPi * w) * jag;
}

// 1 in the middle, down to 0 at the strand's pointed ends in the outer fifths.
float Taper(float u) { return SmoothStep(0.02f, 0.2f, u) * (1 - SmoothStep(0.8f, 0.98f, u)); }

Canvas Strands(const StrandStyle& style)
{
    Canvas c(kStrandWidth, 2 * kBandHeight);
    const float phases[2] = {0.13f, 0.61f};
    for (int y = 0; y < c.Height(); ++y) {
        const int band = y / kBandHeight;
        const float v = (float(y % kBandHeight) + 0.5f) / kBandHeight;
        // Halos fade out before the band's edge, so filtering never mixes the two strands.
        const float edge = SmoothStep(0, 0.15f, v) * (1 - SmoothStep(0.85f, 1, v));
        for (int x = 0; x < c.Width(); ++x) {
            const float u = (float(x) + 0.5f) / kStrandWidth;
            const float middle = 0.5f + Wander(u, style.wander, phases[band]);
            // Distance across the strand, in band heights, measured square to its slope.
            const float du = 1.0f / kStrandWidth;
            const float slope = (Wander(u + du, style.wander, phases[band]) - Wander(u - du, style.wander, phases[band])) /
                                (2 * du) * kBandHeight / kStrandWidth;
            const float across = std::fabs(v - middle) / std::sqrt(1 + slope * slope);
            const float taper = Taper(u);
            const float half = style.halfThickness * taper;
            const float core = half > 0 ? Coverage((across - half) * kBandHeight, 1.0f) : 0.0f;
            const float reach = style.halfThickness * style.haloReach;
            const float halo = 0.7f * taper * std::exp(-(across / reach) * (across / reach));
            Rgba colour = Mix(style.halo, style.core, core);
            colour.a = Clamp01(std::max(core, halo) * edge);
            c.At(x, y) = colour;
        }
    }
    return c;
}

}  // namespace

Canvas DischargeThin() { return Strands({0.045f, 3.5f, 0.2f, {0.92f, 0.96f, 1, 1}, {0.45f, 0.65f, 1, 1}}); }

Canvas DischargeThick() { return Strands({0.09f, 2.5f, 0.17f, {0.97f, 0.9f, 1, 1}, {0.6f, 0.3f, 1, 1}}); }

Canvas FireGradient()
{
    const Rgba stops[] = {{1, 1, 1, 1}, {1, 0.93f, 0.35f, 1}, {1, 0.55f, 0.1f, 1}, {0.8f, 0.12f, 0.05f, 0.85f},
                          {0.3f, 0.02f, 0, 0}};
    Canvas c(256, 1);
    c.Fill([&](float u, float) {
        const float at = (u + 1) / 2 * 4;
        const int i = std::min(3, int(at));
        return Mix(stops[i], stops[i + 1], at - float(i));
    });
    return c;
}

Canvas FireNoise()
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        const float g = Clamp01(FractalNoise((u + 1) / 2 * 8, (v + 1) / 2 * 8, 4, 0.55f, 8, 1132));
        return Rgba{g, g, g, 1};
    });
    return c;
}

}  // namespace pictures
