// The free-position list picks exactly the slots a plain list with erase picked, through
// growth, emptying and refilling, with slots freed again in any order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "particles/classic/free_slot_list.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(FreeSlotList, PicksTheSlotsAPlainListWithEraseWouldPick)
{
    struct Phase {
        const char* what;
        int operations;
        int takeOutOf4;  // how many of every 4 operations take a slot while any is free
    };
    const Phase phases[] = {
        {"filling", 3000, 1}, {"mixed", 6000, 2}, {"emptying", 6000, 4},
        {"refilling", 500, 0}, {"draining", 4000, 3},
    };
    crt::srand(11);
    FreeSlotList list;
    std::vector<int> plain;
    int next = 0;
    std::vector<int> taken;
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        for (int op = 0; op < phase.operations; ++op) {
            const bool take = !plain.empty() && crt::rand() % 4 < phase.takeOutOf4;
            if (take) {
                const std::size_t k = std::size_t(crt::rand()) % plain.size();
                const int slot = list.TakeAt(k);
                ASSERT_EQ(slot, plain[k]) << op;
                plain.erase(plain.begin() + std::ptrdiff_t(k));
                taken.push_back(slot);
            } else {
                // Half the time a slot taken earlier comes back, as when its particle dies.
                int slot = next;
                if (!taken.empty() && crt::rand() % 2 == 0) {
                    const std::size_t j = std::size_t(crt::rand()) % taken.size();
                    slot = taken[j];
                    taken.erase(taken.begin() + std::ptrdiff_t(j));
                } else {
                    ++next;
                }
                list.push_back(slot);
                plain.push_back(slot);
            }
            ASSERT_EQ(list.size(), plain.size());
            ASSERT_EQ(list.empty(), plain.empty());
        }
        EXPECT_EQ(list.Values(), plain);
    }
}

}  // namespace
