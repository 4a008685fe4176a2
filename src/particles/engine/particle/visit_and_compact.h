#pragma once
// One pass over a list of records that may end while it is walked: the ones that stay move
// down in order and the list shrinks once, so many records ending in one frame cost one pass
// instead of one shift of the rest of the list each.
#include <cstddef>
#include <utility>
#include <vector>

// Calls visit(i) for every index in order, entries appended during the pass included, and keeps
// those whose visit returns true. A dropped entry is released before the next visit, as an
// erase at once would (what it holds may count against a live budget the next visit reads).
// The visit gets an index, not a reference, because an append may move the list.
template <class T, class Visit>
void VisitAndCompact(std::vector<T>& list, Visit visit)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!visit(i)) {
            [[maybe_unused]] T released = std::move(list[i]);
            continue;
        }
        if (kept != i) list[kept] = std::move(list[i]);
        ++kept;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
}
