#include "particles/classic/free_slot_list.h"

#include <algorithm>
#include <bit>

void FreeSlotList::push_back(int slot)
{
    if (entries_.size() == capacity_) Rebuild(std::max<std::size_t>(16, std::bit_ceil(2 * (live_ + 1))));
    entries_.push_back(slot);
    Add(entries_.size(), 1);
    ++live_;
}

int FreeSlotList::TakeAt(std::size_t k)
{
    // The descent finds the last place whose count up to it is at most k: the entry after it
    // is the (k+1)-th not taken.
    std::size_t place = 0;
    std::size_t left = k;
    for (std::size_t step = capacity_; step > 0; step >>= 1) {
        if (place + step <= capacity_ && tree_[place + step] <= left) {
            place += step;
            left -= tree_[place];
        }
    }
    const int slot = entries_[place];
    entries_[place] = kTaken;
    Add(place + 1, ~std::uint32_t{0});  // -1, modulo 2^32
    --live_;
    return slot;
}

std::vector<int> FreeSlotList::Values() const
{
    std::vector<int> values;
    values.reserve(live_);
    for (int slot : entries_)
        if (slot != kTaken) values.push_back(slot);
    return values;
}

void FreeSlotList::Rebuild(std::size_t capacity)
{
    entries_ = Values();
    entries_.reserve(capacity);
    capacity_ = capacity;
    tree_.assign(capacity_ + 1, 0);
    // Every node passes its count up, the empty ones past the entries too, so the counts
    // reach the top node.
    for (std::size_t i = 1; i <= capacity_; ++i) {
        if (i <= entries_.size()) tree_[i] += 1;
        const std::size_t up = i + (i & (~i + 1));
        if (up <= capacity_) tree_[up] += tree_[i];
    }
}

void FreeSlotList::Add(std::size_t place, std::uint32_t delta)
{
    for (; place <= capacity_; place += place & (~place + 1)) tree_[place] += delta;
}
