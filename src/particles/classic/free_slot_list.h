#pragma once
// The free positions of a position array, in the order they were freed. A pick removes the
// k-th of them; a count tree over the list finds it in a few steps rather than shifting the
// rest of the list down, and the order (so the slot each pick lands on) stays that of a plain
// list.
#include <cstddef>
#include <cstdint>
#include <vector>

class FreeSlotList {
public:
    // Appends a slot (never negative) at the end of the list.
    void push_back(int slot);
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    // Removes and answers the slot at place k of the list (k < size()).
    int TakeAt(std::size_t k);
    // The slots in list order.
    std::vector<int> Values() const;

private:
    static constexpr int kTaken = -1;
    // Drops the taken entries and sizes the tree for `capacity` entries (a power of two).
    void Rebuild(std::size_t capacity);
    void Add(std::size_t place, std::uint32_t delta);

    std::vector<int> entries_;         // in list order; kTaken where a slot was picked
    std::vector<std::uint32_t> tree_;  // 1-based counts of entries not taken
    std::size_t capacity_ = 0;
    std::size_t live_ = 0;
};
