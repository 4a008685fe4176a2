/*
 * Checks the registration table as it fills the per-family reader registries. It gathers the names
 * of every family together, checks that no name appears in two families, and checks that running
 * the table a second time changes nothing. For the chrono and value-graph families, it checks the
 * exact names held, and that each default object saves under its own name and reads back the same.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "framework/archive/registry_check.h"
#include "framework/chrono/chrono.h"
#include "framework/graphs/value_graph.h"
#include "platform/win32/text_encoding.h"

namespace {

// Every family's names, tagged with the family.
std::vector<std::pair<const char*, zqi_string>> AllRegisteredNames()
{
    std::vector<std::pair<const char*, zqi_string>> names;
    // Takes any registry type whose entries keep the name first.
    auto add = [&names](const char* family, const auto& registry) {
        for (const auto& entry : registry) names.emplace_back(family, entry.first);
    };
    add("DS_IOF_Item", GetReaderRegistry<DS_IOF_Item>());
    add("ZQI_IOF_Item", GetReaderRegistry<ZQI_IOF_Item>());
    add("DS_2D_Light", GetReaderRegistry<DS_2D_Light>());
    add("DS_SlideContainer", GetReaderRegistry<DS_SlideContainer>());
    add("ZQI_TextureSRC", GetReaderRegistry<ZQI_TextureSRC>());
    add("ZQI_Timing", GetReaderRegistry<ZQI_Timing>());
    add("ZQI_ChronoCtrl", GetReaderRegistry<ZQI_ChronoCtrl>());
    add("ZQI_VGeom2D", GetReaderRegistry<ZQI_VGeom2D>());
    add("ZQI_VGraph", GetReaderRegistry<ZQI_VGraph>());
    add("ZQI_VFigure", GetReaderRegistry<ZQI_VFigure>());
    add("ZQI_VGradient", GetReaderRegistry<ZQI_VGradient>());
    return names;
}

}  // namespace

TEST(RegistrationTable, EachNameIsInOneFamilyAndRunningTheTableAgainChangesNothing)
{
    RegisterAllReaders();
    const auto names = AllRegisteredNames();
    std::map<zqi_string, std::string> familyOf;
    for (const auto& [family, name] : names) {
        // A failed emplace means the name is already in another family, and the message names both
        // families.
        auto [it, inserted] = familyOf.emplace(name, family);
        EXPECT_TRUE(inserted) << Utf16ToUtf8(name) << " in " << it->second << " and " << family;
    }
    RegisterAllReaders();
    // The second run must leave every family the same, in names and in order.
    EXPECT_EQ(AllRegisteredNames(), names);
}

// The families this layer fills hold exactly the classes it defines, each under the name it
// saves, and every default object survives a save and a read by name.
TEST(RegistrationTable, FrameworkFamiliesHoldTheirClassesUnderTheirStoredNames)
{
    RegisterAllReaders();
    // Compared in the registry's own iteration order, so the list must match that order.
    EXPECT_EQ(RegisteredNames<ZQI_ChronoCtrl>(), (std::vector<std::string>{"ZQI_Chrono_Default"}));
    EXPECT_EQ(RegisteredNames<ZQI_VGraph>(),
              (std::vector<std::string>{"ZQI_VGraph_Const", "ZQI_VGraph_GradientLine", "ZQI_VGraph_Line",
                                        "ZQI_VGraph_QBezier", "ZQI_VGraph_StraightLine"}));
    // Each default must save a record whose name leads back to its own reader, and must read back
    // whole into the same type with the same bytes.
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_ChronoCtrl>();
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_VGraph>();
}
