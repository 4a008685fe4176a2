#pragma once
// For a row of spans along x, the first later span that overlaps each one (ends touching
// count), found in O(n log n): a sweep over every later span would take n squared steps when
// many spans share one row and few of them meet.
#include <cstddef>
#include <limits>
#include <vector>

struct XSpan {
    float left, right;  // left <= right, both finite
    bool candidate;     // whether an earlier span may find this one
};

inline constexpr std::size_t kNoOverlap = std::numeric_limits<std::size_t>::max();

// Storage a caller keeps between calls, so that a sweep made every step allocates nothing
// once it has grown to the most spans it meets.
struct FirstOverlapScratch {
    struct Place {
        float left;
        std::size_t span;
    };
    std::vector<Place> order;
    std::vector<std::size_t> rank, atOrAbove, startsInside, coversStart;
    std::vector<float> lefts;
};

// result[i] = the smallest j > i whose span is a candidate and overlaps span i, or kNoOverlap.
std::vector<std::size_t> FirstOverlapAfter(const std::vector<XSpan>& spans);
// The same into result, with the caller's scratch.
void FirstOverlapAfter(const std::vector<XSpan>& spans, std::vector<std::size_t>& result, FirstOverlapScratch& scratch);
