/*
 * Reads hand-built byte images of each area shape through the class-name registry, checks the
 * parsed fields, and checks that saving reproduces the same bytes exactly. In each image a class's
 * own header and fields come first, followed by the levels of its base classes, and the image ends
 * with the bare ZQI_VGeom2D header. ReadBack ties reading, the type check and the save round trip
 * together. The remaining tests cover the default objects, cloning, creation by name, and
 * malformed input, which must throw DS_Error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/archive/ds_error.h"
#include "geometry/shapes/area_shapes.h"
#include "geometry/shapes/shape_test_util.h"

namespace {

// The figure level is its header, a centre vector and the bare base header; every figure shape's
// image ends with it, and the Rectangle test reads the vector back as centre.
Bytes FigureLevel(float x, float y, float z)
{
    return Cat({Header("ZQI_VGeom2D_Figure"), Vec3Bytes(x, y, z), Header("ZQI_VGeom2D")});
}

Bytes TwoCellFreeformLevel()
{
    // The image starts with a leading 1, a total weight of 3 and a cell count of 2. Each cell is a
    // flag, four floats and a running weight: cell 0 ends at 1 and cell 1 at 3, the total. Then
    // come a 1, a byte count of 3, the three bytes and a trailing 0.25.
    return Cat({Header("ZQI_VGeom2D_Freeform"), Le32(1), F32(3.0f), Le32(2),
                Le32(0), F32(0), F32(0), F32(10), F32(10), F32(1.0f),
                Le32(1), F32(20), F32(0), F32(30), F32(5), F32(3.0f),
                Le32(1), Le32(3), Bytes{9, 8, 7}, F32(0.25f), Header("ZQI_VGeom2D")});
}

Bytes TextBlock()
{
    // The text block is a leading 2, the string "Hi", a 1, a second string and then integers; the
    // last of these, 3, is read back as layout3.
    return Cat({Le32(2), WStr("Hi"), Le32(1), WStr("Arial"), Le32(24), Le32(700), Le32(0), Le32(0x00FF00u), Le32(10),
                Le32(1), Le32(2), Le32(3)});
}

// Reads the bytes, checks nothing is left and that Save writes the same bytes back.
template <class T>
std::unique_ptr<T> ReadBack(const Bytes& bytes)
{
    // Starts at 99 so the check fails unless ReadByName actually writes the count of unread bytes.
    std::size_t left = 99;
    std::unique_ptr<ZQI_VGeom2D> shape = ReadByName<ZQI_VGeom2D>(bytes, &left);
    EXPECT_EQ(left, 0u);
    auto* typed = dynamic_cast<T*>(shape.get());
    EXPECT_NE(typed, nullptr);
    if (!typed) return nullptr;
    // Ownership moves only after the cast succeeds; on a failed cast, shape still owns the object
    // and deletes it.
    shape.release();
    std::unique_ptr<T> result(typed);
    // Byte equality shows that Save writes every field in the order it was read, and nothing more.
    EXPECT_EQ(SaveToBytes(*result), bytes);
    return result;
}

}  // namespace

TEST(ShapeStoredForm, Rectangle)
{
    // Width 120 and height 80 come before the figure level, whose vector becomes centre.
    auto rect = ReadBack<ZQI_VGeom2D_Rect>(Cat({Header("ZQI_VGeom2D_Rect"), Le32(120), Le32(80), FigureLevel(1.5f, -2, 3)}));
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->width.value, 120u);
    EXPECT_EQ(rect->height.value, 80u);
    EXPECT_TRUE(rect->centre.value == D3DXVECTOR3(1.5f, -2, 3));
}

TEST(ShapeStoredForm, SectorAnglesFollowTheirRadians)
{
    // Angles are stored as whole degrees and read as radians: 90 gives about 1.5707964 and 180
    // gives about 3.1415927.
    auto sector = ReadBack<ZQI_VGeom2D_Sector>(
        Cat({Header("ZQI_VGeom2D_Sector"), Le32(500), Le32(100), Le32(90), Le32(180), FigureLevel(0, 0, 0)}));
    ASSERT_TRUE(sector);
    EXPECT_EQ(sector->outerRadius.value, 500u);
    EXPECT_EQ(sector->innerRadius.value, 100u);
    EXPECT_NEAR(sector->direction.radians, 1.5707964f, 1e-6f);
    EXPECT_NEAR(sector->opening.result, 3.1415927f, 1e-6f);
}

TEST(ShapeStoredForm, SpiralBlockBehindItsConstant)
{
    // After radius 250 comes a 1, then the spiral block: start 30, arm 60, count 5, direction 1
    // and twist 200.
    auto spiral = ReadBack<ZQI_VGeom2D_Spiral>(Cat({Header("ZQI_VGeom2D_Spiral"), Le32(250), Le32(1), Le32(30), Le32(60), Le32(5),
                                                    Le32(1), Le32(200), FigureLevel(4, 5, 6)}));
    ASSERT_TRUE(spiral);
    EXPECT_EQ(spiral->radius.value, 250u);
    EXPECT_NEAR(spiral->spiral.startAngle.radians, 0.5235988f, 1e-6f);
    EXPECT_NEAR(spiral->spiral.armAngle.result, 1.0471976f, 1e-6f);
    EXPECT_EQ(spiral->spiral.armCount.value, 5u);
    EXPECT_EQ(spiral->spiral.turnDirection.value, 1);
    // The stored twist 200 is scaled by 6.2831855e-6, giving about 0.0012566.
    EXPECT_FLOAT_EQ(spiral->spiral.twist.result, 200.0f * 6.2831855e-6f);
    // The reported type name differs from the stored header name; the creation test shows that the
    // registry knows only the header spelling.
    EXPECT_STREQ(spiral->TypeNameA(), "ZQI_VGeom2D_Speral");
}

TEST(ShapeStoredForm, Sphere)
{
    auto sphere = ReadBack<ZQI_VGeom2D_Sphere>(Cat({Header("ZQI_VGeom2D_Sphere"), Le32(75), FigureLevel(0, 1, 2)}));
    ASSERT_TRUE(sphere);
    EXPECT_EQ(sphere->radius.value, 75u);
}

TEST(ShapeStoredForm, FreeformCellsAndCarriedBytes)
{
    auto form = ReadBack<ZQI_VGeom2D_Freeform>(TwoCellFreeformLevel());
    ASSERT_TRUE(form);
    EXPECT_FLOAT_EQ(form->totalWeight, 3.0f);
    ASSERT_EQ(form->cells.size(), 2u);
    EXPECT_EQ(form->cells[1].flag, 1);
    EXPECT_FLOAT_EQ(form->cells[1].x1, 30.0f);
    EXPECT_FLOAT_EQ(form->cells[1].cumulativeWeight, 3.0f);
    // The carried block keeps exactly the three stored bytes in order, so the last one is 7.
    ASSERT_EQ(form->extraBytes.Size(), 3u);
    EXPECT_EQ(form->extraBytes.Data()[2], 7);
    EXPECT_FLOAT_EQ(form->extraValue, 0.25f);
}

TEST(ShapeStoredForm, TextBlockPositionThenFreeform)
{
    // A text shape is its header, the text block, a position vector and then a whole freeform
    // level as its base.
    auto text = ReadBack<ZQI_VGeom2D_Text>(Cat({Header("ZQI_VGeom2D_Text"), TextBlock(), Vec3Bytes(5, 6, 7), TwoCellFreeformLevel()}));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text.text.value, u"Hi");
    EXPECT_EQ(text->text.layout3.value, 3);
    EXPECT_TRUE(text->position.value == D3DXVECTOR3(5, 6, 7));
    EXPECT_EQ(text->cells.size(), 2u);
}

TEST(ShapeStoredForm, HostileCountsFailTheRead)
{
    // The four images hold a cell count of 0x10000000 with four bytes behind it, a byte-block
    // length of 0xFFFFFFF0, a rectangle missing its height and figure level, and an unregistered
    // class name; each read must throw DS_Error.
    const Bytes cells = Cat({Header("ZQI_VGeom2D_Freeform"), Le32(1), F32(1), Le32(0x10000000u), Le32(0)});
    const Bytes block = Cat({Header("ZQI_VGeom2D_Freeform"), Le32(1), F32(1), Le32(0), Le32(1), Le32(0xFFFFFFF0u), Le32(0)});
    const Bytes shortRect = Cat({Header("ZQI_VGeom2D_Rect"), Le32(120)});
    const Bytes unknown = Cat({Header("ZQI_VGeom2D_Hexagon"), Le32(1)});
    for (const Bytes* bytes : {&cells, &block, &shortRect, &unknown}) EXPECT_THROW(ReadByName<ZQI_VGeom2D>(*bytes), DS_Error);
}

TEST(ShapeCreation, ByNameGivesTheDefaultObject)
{
    RegisterGeometryReaders();
    struct Case {
        const char* name;
        const char* typeName;
    } cases[] = {
        {"ZQI_VGeom2D_Rect", "ZQI_VGeom2D_Rect"},       {"ZQI_VGeom2D_Sector", "ZQI_VGeom2D_Sector"},
        {"ZQI_VGeom2D_Spiral", "ZQI_VGeom2D_Speral"},   {"ZQI_VGeom2D_Sphere", "ZQI_VGeom2D_Sphere"},
        {"ZQI_VGeom2D_Freeform", "ZQI_VGeom2D_Freeform"}, {"ZQI_VGeom2D_Text", "ZQI_VGeom2D_Text"},
    };
    for (const auto& c : cases) {
        auto shape = CreateVGeom2DByName(c.name);
        ASSERT_TRUE(shape) << c.name;
        EXPECT_STREQ(shape->TypeNameA(), c.typeName);
    }
    // Only exact registered names create objects: the TypeNameA spelling, a lower-case name and a
    // non-ASCII name all give null.
    EXPECT_EQ(CreateVGeom2DByName("ZQI_VGeom2D_Speral"), nullptr);
    EXPECT_EQ(CreateVGeom2DByName("zqi_vgeom2d_rect"), nullptr);
    EXPECT_EQ(CreateVGeom2DByName("\xC0\x80"), nullptr);
    auto sector = CreateVGeom2DByName("ZQI_VGeom2D_Sector");
    // A default sector opens a full turn, 360 degrees, about 6.2831855 radians.
    EXPECT_NEAR(static_cast<ZQI_VGeom2D_Sector&>(*sector).opening.result, 6.2831855f, 1e-5f);
}

TEST(ShapeCreation, CloneCopiesValuesAndSharesTheByteBlock)
{
    ZQI_VGeom2D_Rect rect;
    rect.width.Set(10u, nullptr);
    auto copy = rect.Clone();
    auto& typed = static_cast<ZQI_VGeom2D_Rect&>(*copy);
    EXPECT_EQ(typed.width.value, 10u);
    // Changing the copy's width leaves the original at 10, so values are copied rather than
    // shared.
    typed.width.Set(20u, nullptr);
    EXPECT_EQ(rect.width.value, 10u);
    EXPECT_EQ(typed.width.ControlCount(), 1u);  // its own undo control only

    ZQI_VGeom2D_Freeform form;
    form.extraBytes.Allocate(4);
    form.cells.push_back({0, 0, 1, 1, 1, 1});
    auto formCopy = form.Clone();
    // A holder count of 2 means the original and the clone share one byte block, while the cells
    // vector is copied.
    EXPECT_EQ(form.extraBytes.HolderCount(), 2);
    EXPECT_EQ(static_cast<ZQI_VGeom2D_Freeform&>(*formCopy).cells.size(), 1u);
}

// A new object of each class, saved: its defaults as stored values, level by level.
TEST(ShapeStoredForm, DefaultObjectsWriteTheirDefaults)
{
    RegisterGeometryReaders();
    const Bytes base = Header("ZQI_VGeom2D");
    const Bytes origin = FigureLevel(0, 0, 0);
    // An empty node list is a point count of 0 followed by the Curve level (name, version 2) and
    // the base; every node-defined curve class ends with it.
    const Bytes noPoints = Cat({Le32(0), WStr("ZQI_VGeom2D_Curve"), Le32(2), base});
    // The default freeform has weight 0, no cells, a zero-length block and an extra value of 0.
    const Bytes emptyFreeform = Cat({Header("ZQI_VGeom2D_Freeform"), Le32(1), F32(0), Le32(0), Le32(1), Le32(0), F32(0), base});
    const Bytes emptyText = Cat({Le32(2), WStr(""), Le32(1), WStr(""), Le32(0), Le32(0), Le32(0), Le32(0xFFFFFF), Le32(0),
                                 Le32(0), Le32(0), Le32(0)});
    const Bytes polyline = Cat({Header("ZQI_VGeom2D_Polyline"), noPoints});
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"ZQI_VGeom2D_Rect", Cat({Header("ZQI_VGeom2D_Rect"), Le32(600), Le32(400), origin})},
        {"ZQI_VGeom2D_Sector", Cat({Header("ZQI_VGeom2D_Sector"), Le32(400), Le32(0), Le32(0), Le32(360), origin})},
        {"ZQI_VGeom2D_Spiral",
         Cat({Header("ZQI_VGeom2D_Spiral"), Le32(300), Le32(1), Le32(0), Le32(45), Le32(3), Le32(0), Le32(100), origin})},
        {"ZQI_VGeom2D_Sphere", Cat({Header("ZQI_VGeom2D_Sphere"), Le32(200), origin})},
        {"ZQI_VGeom2D_Freeform", emptyFreeform},
        {"ZQI_VGeom2D_Text", Cat({Header("ZQI_VGeom2D_Text"), emptyText, Vec3Bytes(0, 0, 0), emptyFreeform})},
        {"ZQI_VGeom2D_Stripe", Cat({WStr("ZQI_VGeom2D_Stripe"), Le32(2), polyline, Header("ZQI_VGraph_Const"), Header("ZQI_VGraph"),
                                    Le32(0), Le32(0), Le32(0), Le32(100), base})},
        {"ZQI_VGeom2D_Polyline", polyline},
        {"ZQI_VGeom2D_LineSegment", Cat({Header("ZQI_VGeom2D_LineSegment"), polyline})},
        {"ZQI_VGeom2D_BSpline", Cat({Header("ZQI_VGeom2D_BSpline"), noPoints})},
        {"ZQI_VGeom2D_Loop", Cat({Header("ZQI_VGeom2D_Loop"), noPoints})},
        {"ZQI_VGeom2D_CubicSpline", Cat({Header("ZQI_VGeom2D_CubicSpline"), noPoints})},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ZQI_VGeom2D> shape = CreateVGeom2DByName(c.name);
        ASSERT_TRUE(shape) << c.name;
        // The class name is attached to the message so a failing case can be identified.
        EXPECT_EQ(SaveToBytes(*shape), c.bytes) << c.name;
    }
}
