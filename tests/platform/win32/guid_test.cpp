/*
 * Tests GUID text conversion in both directions, the GUID's memory layout, CoCreateGuid, and the
 * fixed sequence that makes CoCreateGuid repeatable between BeginFixedGuidSequence and
 * EndFixedGuidSequence.
 */
#include "platform/win32/guid.h"

#include <gtest/gtest.h>

#include "platform/win32/guid_sequence.h"
#include "platform/win32/hresult.h"

#include <set>
#include <vector>

TEST(Guid, TextIsBracedUpperCaseInFieldOrder)
{
    GUID g{0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    WCHAR text[39];
    // 38 characters plus the terminator need 39 units; a buffer one unit shorter yields 0.
    ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    EXPECT_EQ(StringFromGUID2(g, text, 38), 0);
}

TEST(Guid, MemoryLayoutIsLittleEndianFields)
{
    GUID g{0x04030201, 0x0605, 0x0807, {9, 10, 11, 12, 13, 14, 15, 16}};
    // Data1, Data2 and Data3 are stored little-endian, so the fields above read back as bytes 1
    // through 16.
    const auto* bytes = reinterpret_cast<const BYTE*>(&g);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], i + 1);
}

TEST(Guid, CreatedGuidsRoundTripThroughText)
{
    for (int i = 0; i < 50; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        EXPECT_NE(g, GUID_NULL);
        WCHAR text[39];
        ASSERT_EQ(StringFromGUID2(g, text, 39), 39);
        GUID back;
        ASSERT_EQ(CLSIDFromString(text, &back), S_OK);
        EXPECT_EQ(back, g);
    }
}

TEST(Guid, AFixedSequenceRepeatsFromItsSeedUntilItEnds)
{
    // Draws 20 GUIDs inside one Begin and End pair, so each call starts the sequence again from
    // its seed.
    auto draw = [](std::uint64_t seed) {
        BeginFixedGuidSequence(seed);
        std::vector<GUID> guids(20);
        for (GUID& g : guids) EXPECT_EQ(CoCreateGuid(&g), S_OK);
        EndFixedGuidSequence();
        return guids;
    };
    const std::vector<GUID> first = draw(7);
    EXPECT_EQ(draw(7), first);
    EXPECT_NE(draw(8), first);
    std::set<GUID> distinct(first.begin(), first.end());
    EXPECT_EQ(distinct.size(), first.size());
    for (const GUID& g : first) {
        // The top four bits of Data3 hold version 4.
        EXPECT_EQ(g.Data3 >> 12, 4) << "version 4";
        // The top two bits of Data4[0] are binary 10.
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80) << "RFC 4122 variant";
    }
    // After the end the OS source gives GUIDs again, not the sequence's next ones.
    GUID after;
    ASSERT_EQ(CoCreateGuid(&after), S_OK);
    EXPECT_EQ(distinct.count(after), 0u);
}

TEST(Guid, LowerCaseHexIsAccepted)
{
    GUID g;
    ASSERT_EQ(CLSIDFromString(u"{0123abcd-4567-89ef-0123-456789abcdef}", &g), S_OK);
    EXPECT_EQ(g.Data1, 0x0123ABCDu);
    EXPECT_EQ(g.Data4[7], 0xEF);
}

TEST(Guid, MalformedTextFailsAndLeavesNullGuid)
{
    const char16_t* bad[] = {
        u"",
        u"{",
        u"0123ABCD-4567-89EF-0123-456789ABCDEF",
        u"{0123ABCD-4567-89EF-0123-456789ABCDE}",
        u"{0123ABCD-4567-89EF-0123-456789ABCDEF",
        u"{0123ABCD-4567-89EF-0123-456789ABCDEF}x",
        u"{0123ABCD_4567-89EF-0123-456789ABCDEF}",
        u"{0123ABCG-4567-89EF-0123-456789ABCDEF}",
    };
    for (const char16_t* text : bad) {
        // Starts non-null, so the test can see the failure overwrite it with GUID_NULL.
        GUID g{1, 2, 3, {4}};
        EXPECT_EQ(CLSIDFromString(text, &g), CO_E_CLASSSTRING);
        EXPECT_EQ(g, GUID_NULL);
    }
    GUID g;
    // A null string is refused with the same code.
    EXPECT_EQ(CLSIDFromString(nullptr, &g), CO_E_CLASSSTRING);
}
