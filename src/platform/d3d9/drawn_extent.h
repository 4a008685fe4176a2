#pragma once
// The pixels of a render target that a run of draws may have written, bounded on the processor
// from the draws' positions, so that passes over a mostly empty target can be limited to the
// part that holds something. The bound is conservative: it may hold pixels no draw covered,
// never leave out one that a draw covered.
#include <cstddef>
#include <cstdint>

#include "platform/d3d9/d3d9_types.h"

namespace d3d9gl {

class DrawnExtent {
public:
    void Begin();
    // Ends the run: true with the rectangle (right and bottom exclusive; empty when nothing
    // was drawn), false when some draw could not be bounded or no run was begun.
    bool End(RECT* extent);
    bool Recording() const { return recording_; }

    // Adds the pixels a draw may cover: the rectangle of its points, widened to whole pixels
    // and by a pixel of margin each side, then limited to limit.
    void AddPoints(float left, float top, float right, float bottom, const RECT& limit);
    // A draw whose cover cannot be bounded: the run answers false.
    void AddUnbounded() { bounded_ = false; }

private:
    bool recording_ = false;
    bool bounded_ = true;
    RECT rect_{};
};

// The screen rectangle (pixels, Direct3D 9's pixel centres on whole coordinates) of count
// positions at data, stride bytes apart, each of components floats (x, y and, from 3, z;
// z is 0 with 2), transformed by the
// row-vector matrix transform (world x view x projection) and mapped to viewport. False when
// one lies at or behind the eye (w not above a small positive bound) or is not finite, since
// its triangles may then cover anything.
bool ProjectedPositionBounds(const std::uint8_t* data, std::size_t stride, std::size_t count, int components,
                             const D3DMATRIX& transform, const D3DVIEWPORT9& viewport, float* left, float* top, float* right, float* bottom);

// The same for pre-transformed positions (x and y already screen pixels).
bool ScreenPositionBounds(const std::uint8_t* data, std::size_t stride, std::size_t count, float* left, float* top,
                          float* right, float* bottom);

// The row-vector product a x b.
D3DMATRIX MultiplyRows(const D3DMATRIX& a, const D3DMATRIX& b);

} // namespace d3d9gl
