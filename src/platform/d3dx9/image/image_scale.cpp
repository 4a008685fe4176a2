#include "platform/d3dx9/image/image_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace d3dx_image {
namespace {

// The source pixels every destination pixel reads along one axis, and their weights, worked
// out once per axis and laid out flat so the passes walk plain arrays.
struct AxisFilter {
    std::vector<std::uint32_t> first;   // first source index read by each destination index
    std::vector<std::uint32_t> count;   // how many source indices it reads
    std::vector<std::uint32_t> offset;  // where its weights start in `weights`
    std::vector<float> weights;
};

AxisFilter MakeAxisFilter(std::uint32_t srcSize, std::uint32_t dstSize, std::uint32_t kind)
{
    AxisFilter f;
    f.first.resize(dstSize);
    f.count.resize(dstSize);
    f.offset.resize(dstSize);
    const double scale = double(srcSize) / double(dstSize);
    const double radius = kind == filter::Linear ? 1.0 : std::max(1.0, scale);
    const auto last = static_cast<std::int64_t>(srcSize) - 1;
    std::vector<float> sums;
    for (std::uint32_t d = 0; d < dstSize; ++d) {
        f.offset[d] = static_cast<std::uint32_t>(f.weights.size());
        const double centre = (d + 0.5) * scale - 0.5;
        if (kind == filter::Point) {
            f.first[d] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::int64_t((d + 0.5) * scale), 0, last));
            f.count[d] = 1;
            f.weights.push_back(1.0f);
            continue;
        }
        // Taps beyond an edge fold onto the edge pixel.
        const std::int64_t from = static_cast<std::int64_t>(std::ceil(centre - radius));
        const std::int64_t to = static_cast<std::int64_t>(std::floor(centre + radius));
        const std::int64_t lo = std::clamp<std::int64_t>(from, 0, last);
        const std::int64_t hi = std::clamp<std::int64_t>(to, 0, last);
        sums.assign(static_cast<std::size_t>(hi - lo + 1), 0.0f);
        double total = 0.0;
        for (std::int64_t i = from; i <= to; ++i) {
            double w = 1.0 - std::abs(double(i) - centre) / radius;
            if (w <= 0.0) continue;
            std::int64_t at = std::clamp<std::int64_t>(i, 0, last);
            sums[static_cast<std::size_t>(at - lo)] += static_cast<float>(w);
            total += w;
        }
        if (total <= 0.0) {
            f.first[d] = static_cast<std::uint32_t>(std::clamp<std::int64_t>(std::llround(centre), 0, last));
            f.count[d] = 1;
            f.weights.push_back(1.0f);
            continue;
        }
        // Taps of zero weight at either end add nothing, so they are not read at all.
        std::size_t a = 0, b = sums.size();
        while (a < b && sums[a] == 0.0f) ++a;
        while (b > a && sums[b - 1] == 0.0f) --b;
        f.first[d] = static_cast<std::uint32_t>(lo + std::int64_t(a));
        f.count[d] = static_cast<std::uint32_t>(b - a);
        for (std::size_t k = a; k < b; ++k) f.weights.push_back(static_cast<float>(sums[k] / total));
    }
    return f;
}

// lround clamped to a byte, for the filtered sums: weighted averages of bytes, so far inside
// int's range. Written without library calls or float branches so that its loop vectorizes.
std::uint8_t RoundToByte(float v)
{
    const int whole = static_cast<int>(v);
    const int rounded = whole + (v - float(whole) >= 0.5f ? 1 : 0);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0, 255));
}

// The four channels of one pixel as one vector register: the x pass weighs whole pixels.
using PixelF = float __attribute__((vector_size(16)));

// Source rows filtered along x, four float channels a pixel, made as the y pass first reads
// them and kept only while it may read them again: a window of rows instead of the whole
// picture in floats, so a large picture's scaling touches no fresh memory. Each row is
// widened to floats once, so the taps multiply whole pixels instead of converting each byte
// they read.
class FilteredRows {
public:
    FilteredRows(const Bitmap& src, const AxisFilter& xs, const AxisFilter& ys, std::uint32_t w)
        : src_(src), xs_(xs), w_(w), slots_(WidestTaps(ys)),
          rows_(std::make_unique_for_overwrite<float[]>(slots_ * w * 4)), held_(slots_, kNone),
          wide_(std::size_t(src.width) * 4)
    {
    }

    const float* Row(std::uint32_t y)
    {
        const std::size_t slot = y % slots_;
        float* out = rows_.get() + slot * w_ * 4;
        if (held_[slot] != y) {
            Filter(y, out);
            held_[slot] = y;
        }
        return out;
    }

private:
    static constexpr std::uint32_t kNone = ~0u;

    // The most rows one destination row reads: as many as the window must hold.
    static std::size_t WidestTaps(const AxisFilter& ys)
    {
        std::size_t widest = 1;
        for (std::uint32_t n : ys.count) widest = std::max<std::size_t>(widest, n);
        return widest;
    }

    void Filter(std::uint32_t y, float* out)
    {
        const std::uint8_t* in = src_.Row(y);
        for (std::size_t i = 0; i < wide_.size(); ++i) wide_[i] = float(in[i]);
        for (std::uint32_t x = 0; x < w_; ++x) {
            const float* p = wide_.data() + std::size_t(xs_.first[x]) * 4;
            const float* wt = xs_.weights.data() + xs_.offset[x];
            PixelF acc = {0, 0, 0, 0};
            for (std::uint32_t k = 0, n = xs_.count[x]; k < n; ++k, p += 4) {
                PixelF pixel;
                std::memcpy(&pixel, p, sizeof pixel);
                acc += wt[k] * pixel;
            }
            std::memcpy(out + std::size_t(x) * 4, &acc, sizeof acc);
        }
    }

    const Bitmap& src_;
    const AxisFilter& xs_;
    std::uint32_t w_;
    std::size_t slots_;
    std::unique_ptr<float[]> rows_;
    std::vector<std::uint32_t> held_;
    std::vector<float> wide_;
};

// The source's rows as they stand, for a pass that leaves x unchanged.
struct UnfilteredRows {
    const Bitmap& src;
    const std::uint8_t* Row(std::uint32_t y) const { return src.Row(y); }
};

// Rows of `rowLength` samples (bytes when x is unchanged, else filtered floats) filtered
// along y into `result`, a whole row at a time so the inner loop runs over contiguous samples.
template <typename Rows>
void FilterColumns(Rows& rows, std::size_t rowLength, const AxisFilter& ys, std::uint8_t* result, std::size_t pitch,
                   std::uint32_t fromY, std::uint32_t toY)
{
    std::vector<float> acc(rowLength);
    for (std::uint32_t y = fromY; y < toY; ++y) {
        const float* wt = ys.weights.data() + ys.offset[y];
        const std::uint32_t first = ys.first[y];
        // The first tap sets the sums: adding it to zero would give the same floats.
        const auto* in = rows.Row(first);
        for (std::size_t i = 0; i < rowLength; ++i) acc[i] = wt[0] * float(in[i]);
        for (std::uint32_t k = 1, n = ys.count[y]; k < n; ++k) {
            in = rows.Row(first + k);
            const float weight = wt[k];
            for (std::size_t i = 0; i < rowLength; ++i) acc[i] += weight * float(in[i]);
        }
        std::uint8_t* out = result + y * pitch;
        for (std::size_t i = 0; i < rowLength; ++i) out[i] = RoundToByte(acc[i]);
    }
}

// Pictures smaller than this are scaled on the calling thread alone: starting threads would
// cost more than they save.
constexpr std::uint64_t kMinPixelsToShare = 256 * 1024;
constexpr std::uint32_t kMinRowsPerBand = 32;
constexpr unsigned kMaxBands = 8;

// The destination rows in bands, each filtered by a thread of its own (the caller takes the
// first, and any band whose thread cannot start). Every row is worked out exactly as alone,
// so the result does not depend on the bands. A band's failure is the caller's.
template <typename Band>
void FilterInBands(std::uint32_t width, std::uint32_t height, Band band)
{
    const std::uint64_t pixels = std::uint64_t(width) * height;
    unsigned bands = pixels < kMinPixelsToShare ? 1u : std::min(kMaxBands, std::thread::hardware_concurrency());
    bands = std::clamp(std::min<unsigned>(bands, height / kMinRowsPerBand), 1u, kMaxBands);
    const std::uint32_t rowsPerBand = (height + bands - 1) / bands;
    std::vector<std::exception_ptr> failures(bands);
    std::vector<unsigned> onCaller{0};
    {
        std::vector<std::jthread> helpers;
        for (unsigned b = 1; b < bands; ++b) {
            try {
                helpers.emplace_back([&band, &failures, b, rowsPerBand, height] {
                    try {
                        band(b * rowsPerBand, std::min(height, (b + 1) * rowsPerBand));
                    } catch (...) {
                        failures[b] = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                onCaller.push_back(b);
            }
        }
        for (unsigned b : onCaller) band(b * rowsPerBand, std::min(height, (b + 1) * rowsPerBand));
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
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

void ScaleInto(const Bitmap& src, std::uint32_t w, std::uint32_t h, std::uint32_t filterKind, std::uint8_t* out,
               std::size_t pitch)
{
    const AxisFilter ys = MakeAxisFilter(src.height, h, filterKind);
    const std::size_t rowLength = std::size_t(w) * 4;
    // An unchanged width reads every pixel with weight one: the x pass would only copy.
    if (w == src.width) {
        FilterInBands(w, h, [&](std::uint32_t from, std::uint32_t to) {
            UnfilteredRows rows{src};
            FilterColumns(rows, rowLength, ys, out, pitch, from, to);
        });
    } else {
        const AxisFilter xs = MakeAxisFilter(src.width, w, filterKind);
        FilterInBands(w, h, [&](std::uint32_t from, std::uint32_t to) {
            FilteredRows rows(src, xs, ys, w);
            FilterColumns(rows, rowLength, ys, out, pitch, from, to);
        });
    }
}

Bitmap Resample(const Bitmap& src, std::uint32_t w, std::uint32_t h, std::uint32_t filterKind)
{
    if (filterKind == filter::None || src.width == 0 || src.height == 0) return CopyUnscaled(src, w, h);
    if (w == src.width && h == src.height) return src;
    Bitmap result(w, h);
    ScaleInto(src, w, h, filterKind, result.pixels.data(), std::size_t(w) * 4);
    return result;
}

Bitmap HalveForMip(const Bitmap& src)
{
    const std::uint32_t w = std::max<std::uint32_t>(1, src.width / 2), h = std::max<std::uint32_t>(1, src.height / 2);
    Bitmap out(w, h);
    // A side of one reads its single row or column twice: (2p + 2q + 2) / 4 rounds the same
    // as (p + q + 1) / 2, so every level takes the one 2x2 average.
    const std::uint32_t sx = src.width > 1 ? 2 : 1, sy = src.height > 1 ? 2 : 1;
    for (std::uint32_t y = 0; y < h; ++y) {
        const std::uint8_t* top = src.Row(y * sy);
        const std::uint8_t* bottom = src.Row(y * sy + sy - 1);
        std::uint8_t* o = out.Row(y);
        for (std::uint32_t x = 0; x < w; ++x) {
            const std::size_t left = std::size_t(x) * sx * 4, right = left + std::size_t(sx - 1) * 4;
            for (std::size_t c = 0; c < 4; ++c) {
                const unsigned sum = unsigned(top[left + c]) + top[right + c] + bottom[left + c] + bottom[right + c];
                o[std::size_t(x) * 4 + c] = static_cast<std::uint8_t>((sum + 2) / 4);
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
