#include "pictures/catalogue.h"

#include <cmath>

#include "pictures/backgrounds.h"
#include "pictures/discharge_pictures.h"
#include "pictures/mesh_pictures.h"
#include "pictures/noise.h"
#include "pictures/picture_text_pictures.h"
#include "pictures/shapes.h"
#include "pictures/rain_ray_pictures.h"
#include "pictures/sprite_kind_pictures.h"
#include "pictures/walker_pictures.h"

namespace pictures {
namespace {

const Rgba kWhite{1, 1, 1, 1};

// White with a shaped alpha: particles and sprites tint their pictures themselves.
Canvas Sprite(int size, const std::function<float(float, float)>& alpha)
{
    Canvas c(size, size);
    c.Fill([&](float u, float v) { return Rgba{1, 1, 1, Clamp01(alpha(u, v))}; });
    return c;
}

Canvas Tinted(int size, Rgba centre, Rgba edge, float falloff)
{
    Canvas c(size, size);
    c.Fill([&](float u, float v) {
        const float r = Radius(u, v);
        Rgba colour = Mix(centre, edge, Clamp01(r));
        colour.a = Clamp01(std::exp(-falloff * r * r) * (1 - SmoothStep(0.8f, 1.0f, r)));
        return colour;
    });
    return c;
}

float SoftDisc(float u, float v, float power)
{
    const float r = Radius(u, v);
    return r >= 1 ? 0 : std::pow(1 - r * r, power);
}

float Rays(float u, float v, int rays, float sharpness)
{
    const float r = Radius(u, v), angle = std::atan2(v, u);
    float best = 0;
    for (int i = 0; i < rays; ++i) {
        const float a = angle - kPi * float(i) / float(rays) * 2;
        const float across = std::fabs(r * std::sin(a));
        const float along = r * std::cos(a);
        if (along < 0) continue;
        best = std::max(best, std::exp(-across * sharpness) * Clamp01(1 - r));
    }
    return Clamp01(best + SoftDisc(u, v, 6) * 0.8f);
}

Canvas Grey(int size, const std::function<float(float, float)>& value)
{
    Canvas c(size, size);
    c.Fill([&](float u, float v) {
        const float g = Clamp01(value(u, v));
        return Rgba{g, g, g, 1};
    });
    return c;
}

// u, v in -1..1 to cell coordinates of a tileable noise of `cells` cells across.
float TiledNoise(float u, float v, int cells, int octaves, float gain, std::uint32_t seed)
{
    return FractalNoise((u + 1) / 2 * float(cells), (v + 1) / 2 * float(cells), octaves, gain, cells, seed);
}

Canvas Smoke(std::uint32_t seed)
{
    return Sprite(128, [seed](float u, float v) {
        const float n = FractalNoise((u + 2) * 3, (v + 2) * 3, 4, 0.55f, 0, seed);
        return SoftDisc(u, v, 1.5f) * SmoothStep(0.3f, 0.75f, n) * 1.3f;
    });
}

// A grey puff for the smoke generator: a soft disc broken up by noise.
Canvas SmokePuff()
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        const float n = FractalNoise((u + 2) * 2.5f, (v + 2) * 2.5f, 5, 0.5f, 0, 1130);
        const float grey = 0.62f + 0.25f * n;
        return Rgba{grey, grey, grey, Clamp01(SoftDisc(u, v, 1.2f) * (0.35f + 0.9f * n))};
    });
    return c;
}

// The lightning's core strip: a bright line along u fading to both edges along v, the same in
// every column so that it tiles along the bolt.
Canvas BoltCore()
{
    Canvas c(64, 64);
    c.Fill([](float, float v) { return Rgba{1, 1, 1, Clamp01(std::exp(-v * v * 40) + 0.35f * std::exp(-v * v * 5))}; });
    return c;
}

Canvas SoundIcon()
{
    Canvas c(128, 128);
    c.Fill([](float u, float v) {
        // A loudspeaker and two sound arcs, light on a dark round badge.
        const float badge = Coverage(Radius(u, v) - 0.95f, 0.04f);
        const float box = Coverage(std::max(std::fabs(u + 0.45f) - 0.12f, std::fabs(v) - 0.18f), 0.03f);
        const float cone = Coverage(std::max({-0.33f - u, u - 0.02f, std::fabs(v) - (0.18f + (u + 0.33f) * 0.77f)}),
                                    0.03f);
        float arcs = 0;
        for (float radius : {0.38f, 0.6f}) {
            const float ring = std::fabs(Radius(u + 0.1f, v) - radius) - 0.045f;
            const float wedge = std::fabs(std::atan2(v, u + 0.1f)) - 0.75f;
            arcs = std::max(arcs, Coverage(std::max(ring, wedge * 0.3f), 0.03f));
        }
        const float mark = std::max({box, cone, arcs});
        Rgba colour = Mix(Rgba{0.12f, 0.16f, 0.24f, 1}, Rgba{0.95f, 0.97f, 1, 1}, mark);
        colour.a = badge;
        return colour;
    });
    return c;
}

Canvas Snowflake()
{
    return Sprite(128, [](float u, float v) {
        float d = 10;
        for (int arm = 0; arm < 6; ++arm) {
            const float a = kPi / 3 * float(arm), ca = std::cos(a), sa = std::sin(a);
            d = std::min(d, SegmentDistance(u, v, 0, 0, 0.9f * ca, 0.9f * sa));
            for (float at : {0.4f, 0.65f}) {
                for (float side : {-1.0f, 1.0f}) {
                    const float b = a + side * kPi / 4;
                    d = std::min(d, SegmentDistance(u, v, at * ca, at * sa, at * ca + 0.25f * std::cos(b),
                                                    at * sa + 0.25f * std::sin(b)));
                }
            }
        }
        return Coverage(d - 0.04f, 0.03f);
    });
}

Canvas Heart()
{
    return Sprite(128, [](float u, float v) {
        const float x = u * 1.45f, y = -v * 1.45f + 0.15f;
        const float f = std::pow(x * x + y * y - 1, 3.0f) - x * x * y * y * y;
        return Coverage(f * 4, 0.15f);
    });
}

Canvas Highlight(bool rim)
{
    return Sprite(256, [rim](float u, float v) {
        if (!rim) {
            // A glossy spot up and to the left, as a light above the viewer's shoulder gives.
            const float x = (u + 0.35f) / 0.45f, y = (v + 0.45f) / 0.3f;
            return std::exp(-2.5f * (x * x + y * y)) * 0.95f;
        }
        // Light caught along the lower rim.
        const float r = Radius(u, v);
        const float band = std::exp(-std::pow((r - 0.86f) / 0.07f, 2.0f));
        return band * SmoothStep(-0.1f, 0.7f, v) * 0.8f;
    });
}

Canvas WaterBump()
{
    return Grey(256, [](float u, float v) {
        const float x = (u + 1) * kPi, y = (v + 1) * kPi;  // whole periods across the tile
        const float waves = 0.5f + 0.18f * std::sin(3 * x + 2 * y) + 0.12f * std::sin(5 * x - 4 * y) +
                            0.08f * std::sin(-7 * x + 6 * y);
        return waves * 0.7f + 0.3f * TiledNoise(u, v, 8, 4, 0.5f, 89);
    });
}

// Sky, sun, clouds, three ranges of hills fading into haze, and a meadow.
Canvas Landscape()
{
    const int width = 1280, height = 720;
    Canvas c(width, height);
    const float horizon = 0.62f;
    for (int y = 0; y < height; ++y) {
        const float t = float(y) / float(height);
        for (int x = 0; x < width; ++x) {
            const float s = float(x) / float(width);
            Rgba sky = Mix(Rgba{0.22f, 0.42f, 0.78f, 1}, Rgba{0.86f, 0.9f, 0.95f, 1}, SmoothStep(0, horizon, t));
            const float sunDistance = Radius((s - 0.72f) * 1.78f, t - 0.22f);
            sky = Mix(sky, Rgba{1, 0.96f, 0.82f, 1}, std::exp(-sunDistance * 9) * 0.9f);
            const float cloud = FractalNoise(s * 6, t * 14, 5, 0.5f, 0, 11);
            sky = Mix(sky, Rgba{1, 1, 1, 1}, SmoothStep(0.55f, 0.75f, cloud) * (1 - SmoothStep(0.2f, 0.5f, t)) * 0.8f);
            c.At(x, y) = sky;
        }
    }
    struct Range {
        float base, height, frequency, haze;
        Rgba colour;
        std::uint32_t seed;
    };
    const Range ranges[] = {
        {0.5f, 0.18f, 3, 0.6f, {0.38f, 0.45f, 0.58f, 1}, 21},
        {0.58f, 0.12f, 5, 0.35f, {0.25f, 0.38f, 0.33f, 1}, 22},
        {0.7f, 0.1f, 4, 0.0f, {0.3f, 0.52f, 0.22f, 1}, 23},
    };
    for (const Range& range : ranges) {
        for (int x = 0; x < width; ++x) {
            const float s = float(x) / float(width);
            const float ridge = range.base - range.height * FractalNoise(s * range.frequency, 0.5f, 5, 0.5f, 0, range.seed);
            for (int y = 0; y < height; ++y) {
                const float t = float(y) / float(height);
                const float cover = Clamp01((t - ridge) * float(height) + 0.5f);
                if (cover <= 0) continue;
                const float shade = 0.85f + 0.3f * FractalNoise(s * 40, t * 40, 3, 0.5f, 0, range.seed + 100);
                Rgba colour = range.colour;
                colour.r *= shade, colour.g *= shade, colour.b *= shade;
                colour = Mix(colour, Rgba{0.8f, 0.86f, 0.92f, 1}, range.haze);
                c.Over(x, y, colour, cover);
            }
        }
    }
    return c;
}

Canvas FlamePattern()
{
    return Grey(256, [](float u, float v) {
        // Bright at the foot, thinning into tongues towards the top; tileable across.
        const float n = TiledNoise(u, v, 6, 5, 0.55f, 93);
        const float rise = (v + 1) / 2;
        return Clamp01(rise * 1.3f - (1 - n) * 0.8f);
    });
}

// The falling-code light's glyphs, stacked in one column: a picture w wide and h high holds
// h / w + 2 glyph rows, so 32 x 960 gives 32 bands of 30 pixels. Each glyph is a few strokes
// on a 3 x 5 grid in white, its coverage in alpha, so the light's colours tint it and the
// cell around it stays clear.
Canvas GlyphRows()
{
    const int width = 32, glyphs = 32, band = width * (glyphs - 2) / glyphs;
    Canvas c(width, band * glyphs);
    c.Fill([](float, float) { return Rgba{1, 1, 1, 0}; });
    for (int g = 0; g < glyphs; ++g) {
        std::uint32_t bits = std::uint32_t(g + 1) * 2654435761u;
        const int oy = g * band;
        for (int y = 0; y < band; ++y) {
            for (int x = 0; x < width; ++x) {
                const float gx = (float(x) + 0.5f - 6) / 10, gy = (float(y) + 0.5f - 3) / 6;  // grid units
                float d = 10;
                for (int s = 0; s < 6; ++s) {
                    if (!((bits >> (s * 5)) & 1)) continue;
                    const int a = int((bits >> (s * 5 + 1)) % 15), b = int((bits >> (s * 5 + 3)) % 15);
                    d = std::min(d, SegmentDistance(gx, gy, float(a % 3), float(a / 3), float(b % 3), float(b / 3)));
                }
                c.At(x, oy + y) = Rgba{1, 1, 1, Coverage(d - 0.12f, 0.1f)};
            }
        }
    }
    return c;
}

Canvas Fern()
{
    // A fern frond: a stem curving from the middle of the bottom row to the top, with
    // leaflets on both sides that shorten towards the tip.
    Canvas c(128, 256);
    auto stemX = [](float t) { return 0.25f * t * t; };  // t: 0 at the base, 1 at the tip
    c.Fill([&](float u, float v) {
        const float t = (1 - v) / 2;
        float d = std::fabs(u - stemX(t)) - 0.035f * (1 - t) - 0.01f;
        for (int i = 1; i < 14; ++i) {
            const float ti = float(i) / 14.0f;
            const float ax = stemX(ti), ay = 1 - 2 * ti;
            const float reach = 0.75f * (1 - ti) + 0.08f;
            for (float side : {-1.0f, 1.0f}) {
                const float bx = ax + side * reach, by = ay - 0.25f * reach;
                d = std::min(d, SegmentDistance(u, v, ax, ay, bx, by) - 0.06f * (1 - ti) - 0.02f);
            }
        }
        const float shade = 0.55f + 0.45f * t;
        return Rgba{0.15f * shade, 0.6f * shade, 0.2f * shade, Coverage(d, 0.03f)};
    });
    return c;
}

Canvas Stand()
{
    Canvas c(256, 128);
    c.Fill([](float u, float v) {
        // A short pedestal seen from the front: a bright top ellipse over a shaded foot.
        const float top = Coverage(Radius(u / 0.7f, (v + 0.55f) / 0.25f) - 1, 0.05f);
        const float body = Coverage(std::max(std::fabs(u) - (0.55f + 0.25f * (v + 0.55f) / 1.4f), std::fabs(v - 0.15f) - 0.7f),
                                    0.02f);
        const float light = 0.55f + 0.35f * (1 - std::fabs(u));
        Rgba colour = Mix(Rgba{light * 0.7f, light * 0.68f, light * 0.66f, 1}, Rgba{0.9f, 0.9f, 0.92f, 1}, top);
        colour.a = std::max(top, body);
        return colour;
    });
    return c;
}

// A party balloon: a white oval (the leaf tints it) with its knot below, and the two grey
// light maps the balloon's technique adds inside its outline: a gloss up and to the left and a
// rim of light along the lower right.
float BalloonRadius(float u, float v) { return Radius(u / 0.74f, (v + 0.1f) / 0.84f); }

Canvas Balloon()
{
    return Sprite(128, [](float u, float v) {
        const float body = Coverage(BalloonRadius(u, v) - 1, 0.03f);
        const float knot = Coverage(std::max({0.72f - v, v - 0.9f, std::fabs(u) - (v - 0.72f) * 0.5f}), 0.02f);
        return std::max(body, knot);
    });
}

Canvas BalloonGloss()
{
    return Grey(128, [](float u, float v) {
        const float x = (u + 0.3f) / 0.22f, y = (v + 0.45f) / 0.3f;
        return std::exp(-(x * x + y * y));
    });
}

Canvas BalloonRim()
{
    return Grey(128, [](float u, float v) {
        const float band = std::exp(-std::pow((BalloonRadius(u, v) - 0.86f) / 0.1f, 2.0f));
        return band * SmoothStep(-0.2f, 0.9f, u + v);
    });
}

}  // namespace

std::vector<NamedPicture> Catalogue()
{
    std::vector<NamedPicture> all = {
        {"noise_512", [] { return Grey(512, [](float u, float v) { return TiledNoise(u, v, 8, 6, 0.5f, 2); }); }},
        {"noise_256", [] { return Grey(256, [](float u, float v) { return TiledNoise(u, v, 16, 4, 0.6f, 8); }); }},
        {"bump_noise", [] { return Grey(256, [](float u, float v) { return TiledNoise(u, v, 12, 4, 0.5f, 62); }); }},
        {"water_bump", WaterBump},
        {"highlight_spot", [] { return Highlight(false); }},
        {"highlight_rim", [] { return Highlight(true); }},
        {"clock_face", ClockFace},
        {"clock_hand", ClockHand},
        {"landscape", Landscape},
        {"seascape", Seascape},
        {"night_sky", NightSky},
        {"flame_pattern", FlamePattern},
        {"glyph_rows", GlyphRows},
        {"stand", Stand},
        {"insect_body", InsectBody},
        {"butterfly_wing", ButterflyWing},
        {"sound_icon", SoundIcon},
        {"soft_circle", [] { return Sprite(128, [](float u, float v) { return SoftDisc(u, v, 2); }); }},
        {"soft_circle_wide", [] { return Sprite(128, [](float u, float v) { return SoftDisc(u, v, 0.8f); }); }},
        {"soft_circle_tight", [] { return Sprite(128, [](float u, float v) { return SoftDisc(u, v, 6); }); }},
        {"hard_circle", [] { return Sprite(128, [](float u, float v) { return Coverage(Radius(u, v) - 0.9f, 0.03f); }); }},
        {"ring", [] { return Sprite(128, [](float u, float v) { return Coverage(std::fabs(Radius(u, v) - 0.75f) - 0.12f, 0.04f); }); }},
        {"thin_ring", [] { return Sprite(128, [](float u, float v) { return Coverage(std::fabs(Radius(u, v) - 0.85f) - 0.04f, 0.03f); }); }},
        {"soft_ring", [] { return Sprite(128, [](float u, float v) { return std::exp(-std::pow((Radius(u, v) - 0.7f) / 0.15f, 2.0f)); }); }},
        {"spark_4", [] { return Sprite(128, [](float u, float v) { return Rays(u, v, 4, 40); }); }},
        {"spark_6", [] { return Sprite(128, [](float u, float v) { return Rays(u, v, 6, 50); }); }},
        {"spark_8", [] { return Sprite(128, [](float u, float v) { return Rays(u, v, 8, 60); }); }},
        {"star_5", [] { return Sprite(128, [](float u, float v) { return Coverage(StarDistance(u, v, 5, 0.95f, 0.4f), 0.03f); }); }},
        {"star_soft", [] { return Sprite(128, [](float u, float v) { return Clamp01(-StarDistance(u, v, 5, 0.95f, 0.45f) * 2.5f); }); }},
        {"hexagon", [] { return Sprite(128, [](float u, float v) {
             const float d = StarDistance(u, v, 6, 0.9f, 0.78f);
             return Coverage(d, 0.04f) * (0.55f + 0.45f * SmoothStep(-0.15f, 0, d));
         }); }},
        {"glow_white", [] { return Tinted(128, kWhite, kWhite, 5); }},
        {"glow_warm", [] { return Tinted(128, {1, 0.95f, 0.8f, 1}, {1, 0.45f, 0.1f, 1}, 4); }},
        {"glow_cold", [] { return Tinted(128, {0.9f, 0.97f, 1, 1}, {0.2f, 0.45f, 1, 1}, 4); }},
        {"glow_green", [] { return Tinted(128, {0.9f, 1, 0.9f, 1}, {0.2f, 0.9f, 0.3f, 1}, 4); }},
        {"glow_pink", [] { return Tinted(128, {1, 0.9f, 0.95f, 1}, {1, 0.3f, 0.6f, 1}, 4); }},
        {"glow_gold", [] { return Tinted(128, {1, 1, 0.85f, 1}, {0.9f, 0.7f, 0.1f, 1}, 3); }},
        {"glow_violet", [] { return Tinted(128, {0.95f, 0.9f, 1, 1}, {0.55f, 0.25f, 1, 1}, 4); }},
        {"smoke_1", [] { return Smoke(1); }},
        {"smoke_2", [] { return Smoke(2); }},
        {"smoke_3", [] { return Smoke(3); }},
        {"gradient_across", [] { return Sprite(128, [](float u, float) { return (u + 1) / 2; }); }},
        {"gradient_down", [] { return Sprite(128, [](float, float v) { return (v + 1) / 2; }); }},
        {"gradient_radial", [] { return Sprite(128, [](float u, float v) { return 1 - Clamp01(Radius(u, v)); }); }},
        {"gradient_diagonal", [] { return Sprite(128, [](float u, float v) { return (u + v + 2) / 4; }); }},
        {"snowflake", Snowflake},
        {"heart", Heart},
        {"raindrop", [] { return Sprite(128, [](float u, float v) { return SoftDisc(u / 0.12f, v, 1) * (0.4f + 0.6f * (v + 1) / 2); }); }},
        {"bubble", [] { return Sprite(128, [](float u, float v) {
             const float r = Radius(u, v);
             const float rim = std::exp(-std::pow((r - 0.85f) / 0.08f, 2.0f)) * 0.9f + 0.08f * Coverage(r - 0.9f, 0.03f);
             return rim + std::exp(-30 * ((u + 0.35f) * (u + 0.35f) + (v + 0.35f) * (v + 0.35f))) * 0.9f;
         }); }},
        {"rain_streak", [] {
             // Narrow and tall: a falling drop's trail, brightest at its lower end.
             Canvas c(16, 128);
             c.Fill([](float u, float v) { return Rgba{1, 1, 1, Clamp01((1 - u * u) * (v + 1) / 2 * (1 - SmoothStep(0.9f, 1, v)))}; });
             return c;
         }},
        {"streak", [] { return Sprite(128, [](float u, float v) { return std::exp(-v * v * 400) * (1 - u * u); }); }},
        {"cross", [] { return Sprite(128, [](float u, float v) {
             return Clamp01(std::exp(-u * u * 300) * (1 - std::fabs(v)) + std::exp(-v * v * 300) * (1 - std::fabs(u)));
         }); }},
        {"soft_square", [] { return Sprite(128, [](float u, float v) {
             return SmoothStep(1, 0.6f, std::fabs(u)) * SmoothStep(1, 0.6f, std::fabs(v));
         }); }},
        {"trefoil", [] { return Sprite(128, [](float u, float v) { return Coverage(StarDistance(u, -v, 3, 0.95f, 0.475f), 0.1f); }); }},
        {"dust", [] { return Sprite(128, [](float u, float v) {
             return SmoothStep(0.82f, 0.9f, FractalNoise((u + 1) * 20, (v + 1) * 20, 1, 0.5f, 0, 2034)) * SoftDisc(u, v, 1);
         }); }},
        {"smoke_puff", SmokePuff},
        {"spark_dot", [] { return Sprite(64, [](float u, float v) { return std::exp(-(u * u + v * v) * 9); }); }},
        // A glow dot: a small bright core in a wide soft halo, for wanderers, fireflies and trails.
        {"glow_dot", [] { return Sprite(64, [](float u, float v) {
             const float r2 = u * u + v * v;
             return Clamp01(std::exp(-r2 * 40) + 0.45f * std::exp(-r2 * 5) * (1 - SmoothStep(0.85f, 1, std::sqrt(r2))));
         }); }},
        {"bolt_core", BoltCore},
        {"sparkle", [] { return Sprite(128, [](float u, float v) {
             return Clamp01(Rays(u, v, 4, 80) + 0.6f * Rays(u * 2 - 0.6f, v * 2 + 0.6f, 4, 60));
         }); }},
        // A twinkling star: four long thin rays, four short ones between them, a soft core.
        {"twinkle_star", [] { return Sprite(128, [](float u, float v) {
             const float c = 0.70710678f;
             return Clamp01(Rays(u, v, 4, 120) + 0.5f * Rays((u + v) * c * 1.8f, (v - u) * c * 1.8f, 4, 90));
         }); }},
        // An aurora band: bright green at its lower edge fading upwards to nothing, soft at
        // both sides so neighbouring bands merge.
        {"aurora_band", [] {
             Canvas c(32, 128);
             c.Fill([](float u, float v) {
                 const float up = (1 - v) / 2;  // 0 at the lower edge, 1 at the top
                 Rgba colour = Mix({0.35f, 1, 0.55f, 1}, {0.5f, 0.3f, 1, 1}, Clamp01(up * 1.4f));
                 colour.a = (1 - SmoothStep(0.05f, 1, up)) * SmoothStep(0, 0.04f, up) * (1 - SmoothStep(0.3f, 1, std::fabs(u)));
                 return colour;
             });
             return c;
         }},
        // A ray: brightest at its anchor (left) end, fading along, soft across.
        {"ray_strip", [] {
             Canvas c(128, 32);
             c.Fill([](float u, float v) {
                 const float along = (u + 1) / 2;
                 return Rgba{1, 1, 0.9f, Clamp01(std::pow(1 - along, 1.5f) * std::exp(-v * v * 3) * (1 - SmoothStep(0.7f, 1, std::fabs(v))))};
             });
             return c;
         }},
        {"fern", Fern},
        {"discharge_thin", DischargeThin},
        {"discharge_thick", DischargeThick},
        {"fire_gradient", FireGradient},
        {"fire_noise", FireNoise},
        // The drifting, swimming, flashing and anchored sprite kinds.
        {"god_ray", GodRayBand},
        {"fish", FishSide},
        {"ghost", GhostSheet},
        {"bird", BirdSpread},
        {"lightning_flash", LightningBolt},
        {"grass_blade", GrassBlade},
        {"flower", FlowerBloom},
        {"discharge_strip", DischargeStrip},
        // A figure walking in four frames side by side, and a bubble.
        {"walker", WalkerStrip},
        {"bubble", Bubble},
        // Rain on glass and rays of light.
        {"rain_drop_atlas", RainDropAtlas},
        {"soft_beam", SoftBeam},
        // The picture text's letters and the panel under them.
        {"picture_text_letters", PictureTextLetters},
        {"picture_text_panel", PictureTextPanel},
        // A ribbon for the classic lines: a white core soft across, even along its length.
        {"line_strip", [] {
             Canvas c(64, 64);
             c.Fill([](float u, float) { return Rgba{1, 1, 1, Clamp01(std::exp(-u * u * 4) * (1 - SmoothStep(0.8f, 1, std::fabs(u))))}; });
             return c;
         }},
        {"balloon", Balloon},
        {"balloon_gloss", BalloonGloss},
        {"balloon_rim", BalloonRim},
        // A stained-glass medallion: coloured panes in rings and twelve sectors between dark
        // leads, clear outside the disc, so the fragments it breaks into each show their pane.
        {"medallion", [] {
             Canvas c(128, 128);
             c.Fill([](float u, float v) {
                 const float r = Radius(u, v), angle = std::atan2(v, u);
                 const int ring = std::min(2, int(r * 3)), sector = int(std::floor((angle + kPi) / (2 * kPi) * 12)) % 12;
                 const Rgba panes[4] = {{0.95f, 0.75f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.85f, 0.2f, 0.3f, 1},
                                        {0.3f, 0.8f, 0.45f, 1}};
                 Rgba colour = panes[(ring == 0 ? 0 : 1 + (sector + ring) % 3)];
                 // Leads along the ring edges and the sector edges (none in the middle pane).
                 const float ringEdge = std::fabs(r * 3 - std::round(r * 3)) / 3;
                 const float sectorEdge = std::fabs(std::remainder(angle, 2 * kPi / 12)) * r;
                 const float lead = std::min(ringEdge, ring == 0 ? 1.0f : sectorEdge);
                 colour = Mix({0.1f, 0.08f, 0.06f, 1}, colour, SmoothStep(0.012f, 0.03f, lead));
                 colour.a = Coverage(r - 0.97f, 0.03f);
                 return colour;
             });
             return c;
         }},
    };
    return all;
}

}  // namespace pictures
