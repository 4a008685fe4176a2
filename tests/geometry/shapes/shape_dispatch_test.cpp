/*
 * Checks that each stored shape name creates a shape through CreateVGeom2DByName and that Accept
 * on it calls exactly one visitor operation. It also checks the UV-mapping and closed flags,
 * SpareQuery and the class of a clone. The line segment is visited as a polyline yet reports its
 * own type name, and the spiral's type name is checked as ZQI_VGeom2D_Speral, as it stands. A
 * second visitor does the same for the two gradient classes.
 */
#include <gtest/gtest.h>

#include <string>

#include "geometry/gradients/gradients.h"
#include "geometry/shapes/area_shapes.h"
#include "geometry/shapes/curve_shapes.h"
#include "geometry/shapes/shape_test_util.h"
#include "geometry/shapes/stripe.h"

namespace {

// Names the operation a shape dispatched to.
struct NamingVisitor : ShapeVisitor {
    bool VisitText(ZQI_VGeom2D_Text&) override { return Seen("Text"); }
    bool VisitFreeform(ZQI_VGeom2D_Freeform&) override { return Seen("Freeform"); }
    bool VisitSpiral(ZQI_VGeom2D_Spiral&) override { return Seen("Spiral"); }
    bool VisitSphere(ZQI_VGeom2D_Sphere&) override { return Seen("Sphere"); }
    bool VisitSector(ZQI_VGeom2D_Sector&) override { return Seen("Sector"); }
    bool VisitRect(ZQI_VGeom2D_Rect&) override { return Seen("Rect"); }
    bool VisitStripe(ZQI_VGeom2D_Stripe&) override { return Seen("Stripe"); }
    bool VisitCubicSpline(ZQI_VGeom2D_CubicSpline&) override { return Seen("CubicSpline"); }
    bool VisitLoop(ZQI_VGeom2D_Loop&) override { return Seen("Loop"); }
    bool VisitPolyline(ZQI_VGeom2D_Polyline&) override { return Seen("Polyline"); }
    bool VisitBSpline(ZQI_VGeom2D_BSpline&) override { return Seen("BSpline"); }

    // Appends rather than assigns, so a shape that called two operations would leave both names
    // joined and fail the comparison.
    bool Seen(const char* name)
    {
        seen += name;
        return true;
    }
    std::string seen;
};

struct NamingGradientVisitor : GradientVisitor {
    // Assigns, so the one visitor can be reused and each check sees only the latest call.
    bool VisitCircular(ZQI_VGradient_Circular&) override { return (seen = "Circular"), true; }
    bool VisitLinear(ZQI_VGradient_Linear&) override { return (seen = "Linear"), true; }
    std::string seen;
};

}  // namespace

// Every stored name makes its class, which answers to its own visitor operation.
TEST(ShapeRegistry, EveryClassByItsStoredName)
{
    RegisterGeometryReaders();
    struct Case {
        const char* name;
        const char* typeName;
        const char* visited;
        bool uvMapping, closed;
    } cases[] = {
        {"ZQI_VGeom2D_Text", "ZQI_VGeom2D_Text", "Text", false, false},
        {"ZQI_VGeom2D_Freeform", "ZQI_VGeom2D_Freeform", "Freeform", false, false},
        {"ZQI_VGeom2D_Sphere", "ZQI_VGeom2D_Sphere", "Sphere", true, false},
        {"ZQI_VGeom2D_Spiral", "ZQI_VGeom2D_Speral", "Spiral", true, false},
        {"ZQI_VGeom2D_Sector", "ZQI_VGeom2D_Sector", "Sector", true, false},
        {"ZQI_VGeom2D_Rect", "ZQI_VGeom2D_Rect", "Rect", true, false},
        {"ZQI_VGeom2D_Stripe", "ZQI_VGeom2D_Stripe", "Stripe", true, false},
        {"ZQI_VGeom2D_LineSegment", "ZQI_VGeom2D_LineSegment", "Polyline", true, false},
        {"ZQI_VGeom2D_CubicSpline", "ZQI_VGeom2D_CubicSpline", "CubicSpline", true, false},
        {"ZQI_VGeom2D_Loop", "ZQI_VGeom2D_Loop", "Loop", true, true},
        {"ZQI_VGeom2D_Polyline", "ZQI_VGeom2D_Polyline", "Polyline", true, false},
        {"ZQI_VGeom2D_BSpline", "ZQI_VGeom2D_BSpline", "BSpline", true, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQI_VGeom2D> shape = CreateVGeom2DByName(c.name);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_STREQ(shape->TypeNameA(), c.typeName);
        NamingVisitor visitor;
        EXPECT_TRUE(shape->Accept(visitor));
        EXPECT_EQ(visitor.seen, c.visited) << c.name;
        // Only text and freeform lack a UV mapping, and only the loop is closed.
        EXPECT_EQ(shape->HasUVMapping(), c.uvMapping) << c.name;
        EXPECT_EQ(shape->IsClosed(), c.closed) << c.name;
        EXPECT_FALSE(shape->SpareQuery()) << c.name;
        // The clone is of the same class.
        EXPECT_STREQ(shape->Clone()->TypeNameA(), c.typeName);
    }
}

TEST(GradientDispatch, EachClassItsOwnOperation)
{
    ZQI_VGradient_Linear linear;
    ZQI_VGradient_Circular circular;
    NamingGradientVisitor visitor;
    // Accept is called through the base gradient reference, so the class itself must pick the
    // operation.
    EXPECT_TRUE(static_cast<ZQI_VGradient&>(linear).Accept(visitor));
    EXPECT_EQ(visitor.seen, "Linear");
    EXPECT_TRUE(static_cast<ZQI_VGradient&>(circular).Accept(visitor));
    EXPECT_EQ(visitor.seen, "Circular");
}
