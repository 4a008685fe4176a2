#include "player/app/guid_object_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GuidObjectMap, ExistsWhileTheProgramRunsAndOrdersByMemoryBytes)
{
    GuidObjectMap* map = TheGuidObjectMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(TheGuidObjectMap(), map);
    ASSERT_TRUE(map->empty());

    // Data1 is stored little-endian: 0x00000100 has the smaller first byte, so it comes
    // before 0x00000001 although it is the larger number.
    const GUID small{0x00000100, 0, 0, {}};
    const GUID large{0x00000001, 0, 0, {}};
    const GUID lastByte{0x00000100, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    auto* a = reinterpret_cast<DS_ABObj*>(0x10);
    auto* b = reinterpret_cast<DS_ABObj*>(0x20);
    (*map)[large] = a;
    (*map)[lastByte] = b;
    (*map)[small] = b;
    (*map)[large] = b;  // a second object under the same GUID replaces the first
    std::vector<GUID> order;
    for (const auto& [guid, object] : *map) order.push_back(guid);
    EXPECT_EQ(order, (std::vector<GUID>{small, lastByte, large}));
    EXPECT_EQ(map->at(large), b);
    map->clear();
}

}  // namespace
