/*
 * Bounds on the processor the screen pixels that a run of draws may write. The two position
 * readers fold each vertex's screen point into a running min/max rectangle. DrawnExtent then
 * merges each draw's rectangle, widened and limited, into one rectangle for the run. A run goes
 * Begin, any number of AddPoints or AddUnbounded, then End, and End reports a rectangle only if
 * every draw in the run was bounded.
 */
#include "platform/d3d9/drawn_extent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace d3d9gl {

namespace {

// A vertex closer to the eye's plane than this is taken as behind it: its projection may lie
// anywhere.
constexpr float kNearestW = 1e-6f;

// memcpy reads the float whatever the alignment of the vertex bytes.
float ReadFloat(const std::uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

struct Bounds {
    // The edges start inverted so the first Add sets all four. With no points added, left stays
    // above right, which AddPoints takes as nothing drawn.
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;

    void Add(float x, float y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void Out(float* l, float* t, float* r, float* b) const
    {
        *l = left;
        *t = top;
        *r = right;
        *b = bottom;
    }
};

// x limited to lo .. hi (both whole), NaN counted as lo.
LONG Clamped(float x, LONG lo, LONG hi)
{
    // The test is written as !(x > lo) so that a NaN, which fails every comparison, falls to lo.
    // For example, x = -3.5 with lo 0 gives 0, and x = 12.7 within 0..100 truncates to 12.
    if (!(x > float(lo))) return lo;
    if (x >= float(hi)) return hi;
    return LONG(x);
}

} // namespace

D3DMATRIX MultiplyRows(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

bool ProjectedPositionBounds(const std::uint8_t* data, std::size_t stride, std::size_t count, int components,
                             const D3DMATRIX& m, const D3DVIEWPORT9& viewport, float* left, float* top, float* right,
                             float* bottom)
{
    Bounds b;
    const float halfW = 0.5f * float(viewport.Width), halfH = 0.5f * float(viewport.Height);
    for (std::size_t i = 0; i < count; ++i, data += stride) {
        const float x = ReadFloat(data), y = ReadFloat(data + 4), z = components >= 3 ? ReadFloat(data + 8) : 0.0f;
        const float cx = x * m._11 + y * m._21 + z * m._31 + m._41;
        const float cy = x * m._12 + y * m._22 + z * m._32 + m._42;
        const float w = x * m._14 + y * m._24 + z * m._34 + m._44;
        // The negated test also rejects a NaN w. One such vertex makes the whole draw unbounded,
        // so the caller must fall back to AddUnbounded.
        if (!(w > kNearestW) || !std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w)) return false;
        // Clip x/w is mapped from -1..1 to viewport pixels, with y flipped. With X 0 and Width
        // 800, cx/w = 0 gives 400. With cy/w = 1 the point lands on row Y, the viewport's top.
        b.Add(float(viewport.X) + (cx / w + 1.0f) * halfW, float(viewport.Y) + (1.0f - cy / w) * halfH);
    }
    b.Out(left, top, right, bottom);
    return true;
}

bool ScreenPositionBounds(const std::uint8_t* data, std::size_t stride, std::size_t count, float* left, float* top,
                          float* right, float* bottom)
{
    Bounds b;
    for (std::size_t i = 0; i < count; ++i, data += stride) {
        const float x = ReadFloat(data), y = ReadFloat(data + 4);
        if (!std::isfinite(x) || !std::isfinite(y)) return false;
        b.Add(x, y);
    }
    b.Out(left, top, right, bottom);
    return true;
}

void DrawnExtent::Begin()
{
    recording_ = true;
    // The run starts bounded with an empty rectangle. A single AddUnbounded before End turns the
    // answer false.
    bounded_ = true;
    rect_ = RECT{};
}

bool DrawnExtent::End(RECT* extent)
{
    // End without Begin gives false, as does a run that met an unbounded draw. Recording stops
    // either way.
    const bool answer = recording_ && bounded_;
    recording_ = false;
    if (answer && extent) *extent = rect_;
    return answer;
}

void DrawnExtent::AddPoints(float left, float top, float right, float bottom, const RECT& limit)
{
    // No points: nothing drawn.
    if (!(left <= right) || !(top <= bottom)) return;
    // Pixel centres lie on whole coordinates; a pixel of margin each side takes up the
    // difference between this bound and the rasteriser's arithmetic, and the width of lines.
    const RECT r{Clamped(std::floor(left) - 1.0f, limit.left, limit.right),
                 Clamped(std::floor(top) - 1.0f, limit.top, limit.bottom),
                 Clamped(std::floor(right) + 2.0f, limit.left, limit.right),
                 Clamped(std::floor(bottom) + 2.0f, limit.top, limit.bottom)};
    // For example, left 10.3 and right 20.6 give columns 9 up to 22, exclusive. Clamping can still
    // leave this empty when the points lie wholly outside limit, and such a draw adds nothing.
    if (r.left >= r.right || r.top >= r.bottom) return;
    // An empty rect_, as Begin leaves it, is replaced rather than merged, so the zero rectangle
    // never drags the union to the origin.
    if (rect_.left >= rect_.right || rect_.top >= rect_.bottom) {
        rect_ = r;
        return;
    }
    rect_.left = std::min(rect_.left, r.left);
    rect_.top = std::min(rect_.top, r.top);
    rect_.right = std::max(rect_.right, r.right);
    rect_.bottom = std::max(rect_.bottom, r.bottom);
}

} // namespace d3d9gl
