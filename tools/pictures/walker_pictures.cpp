#include "pictures/walker_pictures.h"

#include <algorithm>
#include <cmath>

#include "pictures/shapes.h"

namespace pictures {
namespace {

constexpr float kTau = 6.2831853f;

// Distance from (u, v) to a limb of two segments hanging from (x, y): upper part at angle a,
// lower part bent by b further, each of length l (angles from straight down).
float Limb(float u, float v, float x, float y, float a, float b, float l)
{
    const float kx = x + l * std::sin(a), ky = y + l * std::cos(a);
    const float fx = kx + l * std::sin(a + b), fy = ky + l * std::cos(a + b);
    return std::min(SegmentDistance(u, v, x, y, kx, ky), SegmentDistance(u, v, kx, ky, fx, fy));
}

}  // namespace

Canvas WalkerFrame(int frame)
{
    // Picture units: u across -1..1 (64 px), v down -1..1 (96 px); y below keeps them square.
    const float phase = kTau * float(frame) / float(kWalkerFrames);
    const float swing = 0.45f * std::sin(phase);
    const float bob = 0.03f * std::fabs(std::cos(phase));
    Canvas c(64, 96);
    c.Fill([&](float u, float v) {
        const float y = v * 1.5f;  // 96 / 64
        const float hipY = 0.25f - bob, shoulderY = -0.55f - bob;
        float d = Radius(u - 0.05f, y - (-0.95f - bob)) - 0.22f;                       // head
        d = std::min(d, SegmentDistance(u, y, 0.0f, shoulderY, 0.0f, hipY) - 0.1f);   // body
        d = std::min(d, Limb(u, y, 0.0f, hipY, swing, -0.25f - 0.2f * std::max(0.0f, std::sin(phase)), 0.58f) - 0.08f);
        d = std::min(d, Limb(u, y, 0.0f, hipY, -swing, -0.25f - 0.2f * std::max(0.0f, -std::sin(phase)), 0.58f) - 0.08f);
        d = std::min(d, Limb(u, y, 0.0f, shoulderY + 0.08f, -0.8f * swing, 0.5f, 0.38f) - 0.06f);
        d = std::min(d, Limb(u, y, 0.0f, shoulderY + 0.08f, 0.8f * swing, 0.5f, 0.38f) - 0.06f);
        const float shade = 0.75f + 0.25f * Clamp01(-u * 2.0f);
        return Rgba{0.95f * shade, 0.55f * shade, 0.2f * shade, Coverage(d, 0.05f)};
    });
    return c;
}

Canvas WalkerStrip()
{
    Canvas strip(64 * kWalkerFrames, 96);
    for (int f = 0; f < kWalkerFrames; ++f) {
        const Canvas frame = WalkerFrame(f);
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 64; ++x) strip.At(64 * f + x, y) = frame.At(x, y);
    }
    return strip;
}

Canvas Bubble()
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        const float r = Radius(u, v);
        if (r >= 1.0f) return Rgba{1, 1, 1, 0};
        const float rim = std::pow(r, 6.0f) * 0.8f + 0.08f;
        const float glint = std::exp(-((u + 0.4f) * (u + 0.4f) + (v + 0.45f) * (v + 0.45f)) * 30.0f);
        const float edge = Coverage(r - 0.97f, 0.04f);
        // A faint sheen of colour that shifts around the rim.
        const float hue = std::atan2(v, u);
        const Rgba tint{0.75f + 0.25f * std::sin(hue), 0.85f + 0.15f * std::sin(hue + 2.1f),
                        0.95f + 0.05f * std::sin(hue + 4.2f), 1};
        const Rgba colour = Mix(tint, Rgba{1, 1, 1, 1}, Clamp01(glint));
        return Rgba{colour.r, colour.g, colour.b, Clamp01((rim + glint) * edge)};
    });
    return c;
}

}  // namespace pictures
