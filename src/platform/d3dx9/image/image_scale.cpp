#include "platform/d3dx9/image/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3dx_image {
namespace {

// The source pixels one destination pixel reads along an axis, and their weights.
struct Taps {
    std::uint32_t first = 0;
    std::vector<float> weights;
};

std::vector<Taps> AxisTaps(std::uint32_t srcSize, std::uint32_t dstSize, std::uint32_t kind)
{
    std::vector<Taps> taps(dstSize);
    const double scale = double(srcSize) / double(dstSize);
    const double radius = kind == filter::Linear ? 1.0 : std::max(1.0, scale);
    const auto last = static_cast<std::int64_t>(srcSize) - 1;
    for (std::uint32_t d = 0; d < dstSize; ++d) {
        const double centre = (d + 0.5) * scale - 0.5;
        Taps& t = taps[d];
        if (kind == filter::Point) {
            t.first = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t((d + 0.5) * scale), 0, last));
            t.weights.assign(1, 1.0f);
            continue;
        }
        // Taps beyond an edge fold onto the edge pixel.
        const std::int64_t from = static_cast<std::int64_t>(std::ceil(centre - radius));
        const std::int64_t to = static_cast<std::int64_t>(std::floor(centre + radius));
        const std::int64_t lo = std::clamp<std::int64_t>(from, 0, last);
        const std::int64_t hi = std::clamp<std::int64_t>(to, 0, last);
        t.first = static_cast<std::uint32_t>(lo);
        t.weights.assign(static_cast<std::size_t>(hi - lo + 1), 0.0f);
        double total = 0.0;
        for (std::int64_t i = from; i <= to; ++i) {
            double w = 1.0 - std::abs(double(i) - centre) / radius;
            if (w <= 0.0) continue;
            std::int64_t at = std::clamp<std::int64_t>(i, 0, last);
            t.weights[static_cast<std::size_t>(at - lo)] += static_cast<float>(w);
            total += w;
        }
        if (total <= 0.0) {
            std::int64_t at = std::clamp<std::int64_t>(std::llround(centre), 0, last);
            t.first = static_cast<std::uint32_t>(at);
            t.weights.assign(1, 1.0f);
            continue;
        }
        for (float& w : t.weights) w = static_cast<float>(w / total);
    }
    return taps;
}

std::uint8_t ToByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

Bitmap CopyUnscaled(const Bitmap& src, std::uint32_t w, std::uint32_t h)
{
    Bitmap out(w, h);
    const std::uint32_t cw = std::min(w, src.width), ch = std::min(h, src.height);
    for (std::uint32_t y = 0; y < ch; ++y) std::memcpy(out.Row(y), src.Row(y), std::size_t(cw) * 4);
    return out;
}

}  // namespace

std::uint32_t RoundUpToPowerOfTwo(std::uint32_t v)
{
    std::uint32_t p = 1;
    while (p < v && p < 0x80000000u) p <<= 1;
    return p;
}

Bitmap Resample(const Bitmap& src, std::uint32_t w, std::uint32_t h, std::uint32_t filterKind)
{
    if (filterKind == filter::None || src.width == 0 || src.height == 0) return CopyUnscaled(src, w, h);
    if (w == src.width && h == src.height) return src;
    const std::vector<Taps> xs = AxisTaps(src.width, w, filterKind);
    const std::vector<Taps> ys = AxisTaps(src.height, h, filterKind);

    // Horizontal pass into floats, then vertical pass into bytes.
    std::vector<float> rows(std::size_t(w) * src.height * 4);
    for (std::uint32_t y = 0; y < src.height; ++y) {
        const std::uint8_t* in = src.Row(y);
        float* out = rows.data() + std::size_t(y) * w * 4;
        for (std::uint32_t x = 0; x < w; ++x) {
            const Taps& t = xs[x];
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const std::uint8_t* p = in + (std::size_t(t.first) + k) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
            }
            std::memcpy(out + std::size_t(x) * 4, acc, sizeof acc);
        }
    }
    Bitmap result(w, h);
    for (std::uint32_t y = 0; y < h; ++y) {
        const Taps& t = ys[y];
        std::uint8_t* out = result.Row(y);
        for (std::uint32_t x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < t.weights.size(); ++k) {
                const float* p = rows.data() + ((std::size_t(t.first) + k) * w + x) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
            }
            for (int c = 0; c < 4; ++c) out[std::size_t(x) * 4 + c] = ToByte(acc[c]);
        }
    }
    return result;
}

Bitmap HalveForMip(const Bitmap& src)
{
    const std::uint32_t w = std::max<std::uint32_t>(1, src.width / 2), h = std::max<std::uint32_t>(1, src.height / 2);
    Bitmap out(w, h);
    const std::uint32_t sx = src.width > 1 ? 2 : 1, sy = src.height > 1 ? 2 : 1;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            for (int c = 0; c < 4; ++c) {
                std::uint32_t sum = 0;
                for (std::uint32_t j = 0; j < sy; ++j) {
                    for (std::uint32_t i = 0; i < sx; ++i) sum += src.Row(y * sy + j)[(std::size_t(x) * sx + i) * 4 + c];
                }
                const std::uint32_t n = sx * sy;
                out.Row(y)[std::size_t(x) * 4 + c] = static_cast<std::uint8_t>((sum + n / 2) / n);
            }
        }
    }
    return out;
}

Bitmap ComputeNormalMap(const Bitmap& heights, std::uint32_t channels, float amplitude, std::uint32_t flags)
{
    const std::uint32_t w = heights.width, h = heights.height;
    Bitmap out(w, h);
    if (w == 0 || h == 0) return out;
    std::vector<float> height(std::size_t(w) * h);
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::uint8_t* p = heights.Row(y) + std::size_t(x) * 4;
            float sum = 0.0f;
            int count = 0;
            auto add = [&](std::uint32_t bit, float v) {
                if (channels & bit) {
                    sum += v;
                    ++count;
                }
            };
            add(channel::Red, p[2]);
            add(channel::Green, p[1]);
            add(channel::Blue, p[0]);
            add(channel::Alpha, p[3]);
            add(channel::Luminance, 0.2125f * p[2] + 0.7154f * p[1] + 0.0721f * p[0]);
            height[std::size_t(y) * w + x] = count ? sum / float(count) / 255.0f : 0.0f;
        }
    }
    auto neighbour = [](std::int64_t i, std::uint32_t n, bool mirror) -> std::uint32_t {
        if (i >= 0 && i < std::int64_t(n)) return static_cast<std::uint32_t>(i);
        if (mirror) return i < 0 ? static_cast<std::uint32_t>(std::min<std::int64_t>(-i, n - 1)) : static_cast<std::uint32_t>(std::max<std::int64_t>(0, 2 * std::int64_t(n) - 2 - i));
        return static_cast<std::uint32_t>((i + n) % n);
    };
    const float sign = (flags & normalmap::InvertSign) ? -1.0f : 1.0f;
    const bool mirrorU = flags & normalmap::MirrorU, mirrorV = flags & normalmap::MirrorV;
    for (std::uint32_t y = 0; y < h; ++y) {
        for (std::uint32_t x = 0; x < w; ++x) {
            auto at = [&](std::int64_t i, std::int64_t j) {
                return height[std::size_t(neighbour(j, h, mirrorV)) * w + neighbour(i, w, mirrorU)];
            };
            float dx = (at(std::int64_t(x) - 1, y) - at(std::int64_t(x) + 1, y)) * amplitude * sign;
            float dy = (at(x, std::int64_t(y) - 1) - at(x, std::int64_t(y) + 1)) * amplitude * sign;
            float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            float n[3] = {dx / length, dy / length, 1.0f / length};
            std::uint8_t* p = out.Row(y) + std::size_t(x) * 4;
            p[2] = ToByte((n[0] + 1.0f) * 0.5f * 255.0f);
            p[1] = ToByte((n[1] + 1.0f) * 0.5f * 255.0f);
            p[0] = ToByte((n[2] + 1.0f) * 0.5f * 255.0f);
            p[3] = 255;
        }
    }
    return out;
}

}  // namespace d3dx_image
