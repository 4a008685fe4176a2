#include "particles/classic/first_overlap_after.h"

#include <algorithm>
#include <numeric>

namespace {

// Minimum trees over the spans sorted by their left ends, both filled from the last span to
// the first so that every query sees only later spans.
class MinTree {
public:
    explicit MinTree(std::size_t n) : size_(n), node_(2 * n, kNoOverlap) {}

    // Leaf p takes v (point value).
    void Set(std::size_t p, std::size_t v)
    {
        for (p += size_; p > 0; p >>= 1) node_[p] = std::min(node_[p], v);
    }
    // The least point value in [from, to).
    std::size_t RangeMin(std::size_t from, std::size_t to) const
    {
        std::size_t best = kNoOverlap;
        for (from += size_, to += size_; from < to; from >>= 1, to >>= 1) {
            if (from & 1) best = std::min(best, node_[from++]);
            if (to & 1) best = std::min(best, node_[--to]);
        }
        return best;
    }
    // Every leaf of [from, to) is covered by v (cover value).
    void Cover(std::size_t from, std::size_t to, std::size_t v)
    {
        for (from += size_, to += size_; from < to; from >>= 1, to >>= 1) {
            if (from & 1) node_[from] = std::min(node_[from], v), ++from;
            if (to & 1) --to, node_[to] = std::min(node_[to], v);
        }
    }
    // The least cover value over leaf p.
    std::size_t CoverAt(std::size_t p) const
    {
        std::size_t best = kNoOverlap;
        for (p += size_; p > 0; p >>= 1) best = std::min(best, node_[p]);
        return best;
    }

private:
    std::size_t size_;
    std::vector<std::size_t> node_;
};

}  // namespace

std::vector<std::size_t> FirstOverlapAfter(const std::vector<XSpan>& spans)
{
    const std::size_t n = spans.size();
    std::vector<std::size_t> result(n, kNoOverlap);
    if (n == 0) return result;
    // Spans in the order of their left ends; rank[i] is span i's place in it.
    std::vector<std::size_t> order(n), rank(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return spans[a].left < spans[b].left; });
    std::vector<float> lefts(n);
    for (std::size_t r = 0; r < n; ++r) {
        rank[order[r]] = r;
        lefts[r] = spans[order[r]].left;
    }
    auto firstAtOrAbove = [&](float x) { return std::size_t(std::lower_bound(lefts.begin(), lefts.end(), x) - lefts.begin()); };
    auto firstAbove = [&](float x) { return std::size_t(std::upper_bound(lefts.begin(), lefts.end(), x) - lefts.begin()); };

    // Span j overlaps span i when j starts inside i, or when j covers i's start.
    MinTree startsInside(n), coversStart(n);
    for (std::size_t i = n; i-- > 0;) {
        const XSpan& s = spans[i];
        result[i] = std::min(startsInside.RangeMin(firstAtOrAbove(s.left), firstAbove(s.right)), coversStart.CoverAt(rank[i]));
        if (!s.candidate) continue;
        startsInside.Set(rank[i], i);
        coversStart.Cover(firstAtOrAbove(s.left), firstAbove(s.right), i);
    }
    return result;
}
