/*
 * Holds a picture as a flat vector of Rgba values, where At(x, y) reads index y * width + x. Fill
 * paints every pixel from a function of its centre, Over blends a colour onto one pixel, and Bytes
 * packs the picture into 8-bit RGBA in the same order.
 */
#pragma once
// A picture being drawn: straight (not premultiplied) RGBA floats in 0..1, top row first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pictures {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Mix(const Rgba& x, const Rgba& y, float t)
{
    // The blend is linear and t is not clamped: 0 gives x, 1 gives y, and values outside 0..1
    // extrapolate past them.
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float SmoothStep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    // This is the curve 3t² - 2t³, which is flat at both ends; t = 0.25 gives 0.156 and t = 0.5
    // gives 0.5. With e0 greater than e1 the curve falls from 1 to 0 instead.
    return t * t * (3 - 2 * t);
}

class Canvas {
public:
    // The width is cast to size_t before multiplying, so the pixel count is computed in size_t;
    // every pixel starts as transparent black.
    Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width) * height) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    // There is no bounds check, so callers must keep x within 0..width-1 and y within 0..height-1.
    Rgba& At(int x, int y) { return pixels_[std::size_t(y) * width_ + x]; }
    const Rgba& At(int x, int y) const { return pixels_[std::size_t(y) * width_ + x]; }

    // Calls paint(u, v) for each pixel centre, u and v in -1..1 across the picture.
    template <class Paint>
    void Fill(Paint paint)
    {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                // For a width of 128, x = 0 gives u = -0.992 and x = 127 gives u = 0.992.
                At(x, y) = paint((2.0f * x + 1) / width_ - 1, (2.0f * y + 1) / height_ - 1);
            }
        }
    }

    // Draws colour over the pixel with coverage `alpha` (source-over).
    void Over(int x, int y, Rgba colour, float alpha)
    {
        Rgba& d = At(x, y);
        const float a = Clamp01(colour.a * alpha);
        const float out = a + d.a * (1 - a);
        // When both the source and the pixel are fully transparent, the pixel is left as it is,
        // which avoids dividing by zero.
        if (out <= 0) return;
        // Each colour is weighted by its share of the result's alpha, then divided by out to
        // return it to straight alpha; for example, a = 0.5 over an opaque pixel gives out = 1 and
        // a colour halfway between the two.
        auto channel = [&](float s, float t) { return (s * a + t * d.a * (1 - a)) / out; };
        d = {channel(colour.r, d.r), channel(colour.g, d.g), channel(colour.b, d.b), out};
    }

    std::vector<std::uint8_t> Bytes() const
    {
        std::vector<std::uint8_t> out;
        out.reserve(pixels_.size() * 4);
        // Values are clamped and then rounded half away from zero, so 0.5 becomes 127.5 and then
        // 128.
        auto byte = [](float v) { return std::uint8_t(std::lround(Clamp01(v) * 255)); };
        for (const Rgba& p : pixels_) {
            out.insert(out.end(), {byte(p.r), byte(p.g), byte(p.b), byte(p.a)});
        }
        return out;
    }

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

}  // namespace pictures
