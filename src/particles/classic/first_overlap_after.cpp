#include "particles/classic/first_overlap_after.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Minimum trees over the spans sorted by their left ends, both filled from the last span to
// the first so that every query sees only later spans.
class MinTree {
public:
    // Over n leaves, in nodes (kept by the caller for its storage).
    MinTree(std::size_t n, std::vector<std::size_t>& nodes) : size_(n), node_(nodes) { node_.assign(2 * n, kNoOverlap); }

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
    std::vector<std::size_t>& node_;
};

}  // namespace

std::vector<std::size_t> FirstOverlapAfter(const std::vector<XSpan>& spans)
{
    std::vector<std::size_t> result;
    FirstOverlapScratch scratch;
    FirstOverlapAfter(spans, result, scratch);
    return result;
}

void FirstOverlapAfter(const std::vector<XSpan>& spans, std::vector<std::size_t>& result, FirstOverlapScratch& scratch)
{
    const std::size_t n = spans.size();
    result.assign(n, kNoOverlap);
    if (n == 0) return;
    // Spans in the order of their left ends; rank[i] is span i's place in it, and atOrAbove[r]
    // the first place whose left end is not below place r's (where a span of that left end
    // starts to find spans that start inside it).
    // Equal left ends keep the spans' own order. (A left end that is no number, which the
    // spans never hold, sorts last so that the order stays a strict one.)
    std::vector<FirstOverlapScratch::Place>& order = scratch.order;
    std::vector<std::size_t>& rank = scratch.rank;
    std::vector<std::size_t>& atOrAbove = scratch.atOrAbove;
    std::vector<float>& lefts = scratch.lefts;
    order.resize(n);
    rank.resize(n);
    atOrAbove.resize(n);
    lefts.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        order[i] = {std::isnan(spans[i].left) ? std::numeric_limits<float>::infinity() : spans[i].left, i};
    std::sort(order.begin(), order.end(), [](const FirstOverlapScratch::Place& a, const FirstOverlapScratch::Place& b) {
        return a.left < b.left || (a.left == b.left && a.span < b.span);
    });
    for (std::size_t r = 0; r < n; ++r) {
        rank[order[r].span] = r;
        lefts[r] = order[r].left;
        atOrAbove[r] = r > 0 && !(lefts[r - 1] < lefts[r]) ? atOrAbove[r - 1] : r;
    }
    auto firstAbove = [&](float x) { return std::size_t(std::upper_bound(lefts.begin(), lefts.end(), x) - lefts.begin()); };

    // Span j overlaps span i when j starts inside i, or when j covers i's start.
    MinTree startsInside(n, scratch.startsInside), coversStart(n, scratch.coversStart);
    for (std::size_t i = n; i-- > 0;) {
        const XSpan& s = spans[i];
        const std::size_t from = atOrAbove[rank[i]], to = firstAbove(s.right);
        result[i] = std::min(startsInside.RangeMin(from, to), coversStart.CoverAt(rank[i]));
        if (!s.candidate) continue;
        startsInside.Set(rank[i], i);
        coversStart.Cover(from, to, i);
    }
}
