// The registration table as far as the classes of the framework and the geometry exist: each
// of their families holds exactly its classes, each under the name it saves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/registry_check.h"
#include "framework/chrono/chrono.h"
#include "framework/graphs/value_graph.h"
#include "geometry/figures/figures.h"
#include "geometry/geometry_readers.h"
#include "geometry/gradients/gradients.h"
#include "geometry/shapes/area_shapes.h"

TEST(RegistrationTable, GeometryFamiliesHoldEveryClassUnderItsStoredName)
{
    // Fills the registration table before any family is read; the second test calls it as well, so
    // each test can run on its own.
    RegisterGeometryReaders();
    using Names = std::vector<std::string>;
    // EXPECT_EQ compares the vectors element by element, so RegisteredNames must give each
    // family's names in exactly this sorted order, with none missing and none extra.
    EXPECT_EQ(RegisteredNames<ZQI_VGeom2D>(),
              (Names{"ZQI_VGeom2D_BSpline", "ZQI_VGeom2D_CubicSpline", "ZQI_VGeom2D_Freeform", "ZQI_VGeom2D_LineSegment",
                     "ZQI_VGeom2D_Loop", "ZQI_VGeom2D_Polyline", "ZQI_VGeom2D_Rect", "ZQI_VGeom2D_Sector",
                     "ZQI_VGeom2D_Sphere", "ZQI_VGeom2D_Spiral", "ZQI_VGeom2D_Stripe", "ZQI_VGeom2D_Text"}));
    EXPECT_EQ(RegisteredNames<ZQI_VFigure>(), (Names{"ZQI_VFigure_BSpline", "ZQI_VFigure_Rect", "ZQI_VFigure_Sector"}));
    EXPECT_EQ(RegisteredNames<ZQI_VGradient>(), (Names{"ZQI_VGradient_Circular", "ZQI_VGradient_Linear"}));
    // The graph family is checked only by its count of five names.
    EXPECT_EQ(RegisteredNames<ZQI_VGraph>().size(), 5u);
    EXPECT_EQ(RegisteredNames<ZQI_ChronoCtrl>(), (Names{"ZQI_Chrono_Default"}));

    // The save-and-read-back check covers three of the five families; graph and chrono get only
    // the name checks above.
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_VGeom2D>();
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_VFigure>();
    ExpectDefaultsSaveUnderTheirNamesAndReadBack<ZQI_VGradient>();
}

TEST(RegistrationTable, EveryGeometryRecordCutShortFailsCleanly)
{
    RegisterGeometryReaders();
    // Unlike the round trip, the cut-short check runs over all five families, graph and chrono
    // included.
    ExpectEveryTruncatedDefaultFails<ZQI_VGeom2D>();
    ExpectEveryTruncatedDefaultFails<ZQI_VFigure>();
    ExpectEveryTruncatedDefaultFails<ZQI_VGradient>();
    ExpectEveryTruncatedDefaultFails<ZQI_VGraph>();
    ExpectEveryTruncatedDefaultFails<ZQI_ChronoCtrl>();
}
