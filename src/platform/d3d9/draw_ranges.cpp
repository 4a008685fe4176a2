/*
 * Works out how much of each bound buffer a draw reads: element sizes from declaration types,
 * vertex counts from primitive counts in 64 bits, the bytes a stream's vertices span, and an index
 * buffer's range. StreamExtent feeds VertexRangeFits, which rejects a range that passes the
 * buffer's end or whose arithmetic overflows.
 */
#include "platform/d3d9/draw_ranges.h"

#include <algorithm>
#include <cstring>

#include "platform/d3d9/gl_conventions.h"

namespace d3d9gl {

UINT DeclTypeSize(BYTE type)
{
    static const UINT sizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8};
    // Any type past the table's end gives 0, so ElementIsRead skips that element.
    return type < sizeof sizes / sizeof sizes[0] ? sizes[type] : 0;
}

bool ElementIsRead(const D3DVERTEXELEMENT9& e)
{
    return AttributeLocation(e.Usage, e.UsageIndex) >= 0 && DeclTypeSize(e.Type) != 0;
}

bool PrimitiveVertexCount(D3DPRIMITIVETYPE type, UINT primitiveCount, std::uint64_t* vertices)
{
    const std::uint64_t n = primitiveCount;
    switch (type) {
    case D3DPT_POINTLIST: *vertices = n; return true;
    case D3DPT_LINELIST: *vertices = n * 2; return true;
    case D3DPT_LINESTRIP: *vertices = n + 1; return true;
    case D3DPT_TRIANGLELIST: *vertices = n * 3; return true;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: *vertices = n + 2; return true;
    default: return false;
    }
}

UINT StreamExtent(const std::vector<D3DVERTEXELEMENT9>& elements, WORD stream)
{
    UINT extent = 0;
    for (const D3DVERTEXELEMENT9& e : elements)
        if (e.Stream == stream && ElementIsRead(e)) extent = std::max(extent, UINT(e.Offset) + DeclTypeSize(e.Type));
    return extent;
}

bool VertexRangeFits(UINT offset, UINT stride, std::int64_t first, std::uint64_t count, UINT extent, std::size_t size)
{
    // Checked before first, so an empty draw passes even with a negative first; count - 1 below
    // relies on count being at least 1.
    if (count == 0) return true;
    if (first < 0) return false;
    std::uint64_t last, span, end;
    // Example: offset 0, stride 16, first 2, count 3, extent 12 gives last 4, span 64, end 76,
    // fitting a buffer of 76 bytes or more.
    if (__builtin_add_overflow(std::uint64_t(first), count - 1, &last)) return false;
    if (__builtin_mul_overflow(last, std::uint64_t(stride), &span)) return false;
    if (__builtin_add_overflow(span, std::uint64_t(offset) + extent, &end)) return false;
    return end <= size;
}

void IndexBounds(const std::uint8_t* data, std::size_t count, bool wide, UINT* lowest, UINT* highest)
{
    // With count 0 these starting values would report lowest above highest, hence the
    // precondition.
    UINT lo = ~0u, hi = 0;
    if (wide) {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v;
            // memcpy reads each index without assuming the data is aligned.
            std::memcpy(&v, data + i * 4, 4);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t v;
            std::memcpy(&v, data + i * 2, 2);
            lo = std::min<UINT>(lo, v);
            hi = std::max<UINT>(hi, v);
        }
    }
    *lowest = lo;
    *highest = hi;
}

} // namespace d3d9gl
