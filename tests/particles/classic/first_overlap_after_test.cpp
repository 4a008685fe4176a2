// The first later overlapping span of each span in a row, against the plain definition
// checked pair by pair, for rows with shared ends, spans inside spans, spans no earlier span
// may find, and one scratch reused over rows of other lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "particles/classic/first_overlap_after.h"

namespace {

// result[i]: the first j > i, a candidate, with [left, right] meeting span i's (ends touching count).
std::vector<std::size_t> ByEveryPair(const std::vector<XSpan>& spans)
{
    std::vector<std::size_t> result(spans.size(), kNoOverlap);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        for (std::size_t j = i + 1; j < spans.size(); ++j) {
            if (spans[j].candidate && spans[j].left <= spans[i].right && spans[j].right >= spans[i].left) {
                result[i] = j;
                break;
            }
        }
    }
    return result;
}

// A row of n spans on a coarse grid, so that many share a left or a right end.
std::vector<XSpan> GridRow(std::uint32_t seed, std::size_t n, int cells)
{
    std::vector<XSpan> spans;
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int left = int((seed >> 8) % unsigned(cells));
        const int width = int((seed >> 20) % 4u);
        spans.push_back({float(left), float(left + width), (seed >> 28) % 4u != 0});
    }
    return spans;
}

TEST(FirstOverlapAfter, EachSpanFindsTheFirstLaterCandidateItMeets)
{
    const std::vector<XSpan> spans = {
        {0, 2, true},   // 0: meets 1 at its right end
        {2, 3, true},   // 1: 2 is no candidate, 3 covers it
        {2.5f, 2.5f, false},
        {-1, 10, true},  // 3: holds 4 inside it
        {4, 5, true},    // 4: nothing later
        {-0.0f, 0.0f, true},
    };
    const std::vector<std::size_t> expected = {1, 3, 3, 4, kNoOverlap, kNoOverlap};
    EXPECT_EQ(FirstOverlapAfter(spans), expected);
    EXPECT_EQ(ByEveryPair(spans), expected);  // the reference agrees with the hand count
}

TEST(FirstOverlapAfter, RowsOfSharedEndsMatchEveryPairWithOneScratch)
{
    struct Case {
        std::uint32_t seed;
        std::size_t n;
        int cells;
    } cases[] = {{1, 400, 50}, {2, 3, 2}, {3, 1, 1}, {4, 0, 1}, {5, 250, 1000}, {6, 120, 4}, {7, 400, 8}};
    FirstOverlapScratch scratch;  // reused, from longer rows to shorter ones and back
    std::vector<std::size_t> result = {7, 7, 7};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<XSpan> spans = GridRow(c.seed, c.n, c.cells);
        FirstOverlapAfter(spans, result, scratch);
        EXPECT_EQ(result, ByEveryPair(spans));
    }
}

}  // namespace
