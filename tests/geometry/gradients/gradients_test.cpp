/*
 * Checks the linear and circular gradients: the value each gives at a point, their stored byte
 * form, and the custom gradient parameter that holds one. Stored percent values read back as
 * fractions. A circular gradient's bytes wrap the whole linear level, and it reads as the linear
 * type as well.
 */
#include "geometry/gradients/gradients.h"

#include <gtest/gtest.h>

#include "geometry/shapes/shape_test_util.h"

// By default the gradient runs from value 1 at (0,0,0) to value 0 at (100,100,0). A point is
// projected onto that axis and clamped, so (100, 0) gives t = 10000 / 20000 = 0.5.
TEST(LinearGradient, ValuesAlongTheAxis)
{
    ZQI_VGradient_Linear g;
    struct Case {
        D3DXVECTOR3 point;
        float value;
    } cases[] = {
        {{0, 0, 0}, 1.0f}, {{50, 50, 0}, 0.5f}, {{100, 100, 0}, 0.0f}, {{-10, 0, 0}, 1.0f}, {{200, 200, 0}, 0.0f},
        {{100, 0, 0}, 0.5f},  // off the axis: its projection
    };
    for (const auto& c : cases) EXPECT_NEAR(g.ValueAt(c.point), c.value, 1e-6f) << c.point.x << ", " << c.point.y;

    // A zero-length axis has nothing to project onto. startValue is set in percent, so 40 is read
    // as 0.4.
    g.end.value = g.start.value;
    g.startValue.Set(40u, nullptr);
    EXPECT_FLOAT_EQ(g.ValueAt(D3DXVECTOR3(3, 4, 0)), 0.4f);  // no axis: the start value
}

// The value moves from startValue to endValue with distance from start over the radius |end -
// start| = 10. At distance 5 it is 0.8 + (0.2 - 0.8) * 0.5 = 0.5; at distance 50 it is clamped to
// 0.2.
TEST(CircularGradient, ValuesOutToTheRim)
{
    ZQI_VGradient_Circular g;
    g.end.value = D3DXVECTOR3(10, 0, 0);
    g.startValue.Set(80u, nullptr);
    g.endValue.Set(20u, nullptr);
    EXPECT_NEAR(g.ValueAt(D3DXVECTOR3(0, 5, 0)), 0.5f, 1e-6f);
    EXPECT_NEAR(g.ValueAt(D3DXVECTOR3(30, 40, 0)), 0.2f, 1e-6f);
    EXPECT_NEAR(g.ValueAt(D3DXVECTOR3(0, 0, 0)), 0.8f, 1e-6f);
    g.end.value = g.start.value;
    EXPECT_FLOAT_EQ(g.ValueAt(D3DXVECTOR3(1, 1, 0)), 0.8f);
}

TEST(GradientStoredForm, LinearAndCircularLevels)
{
    // Start (1,2,3), end (4,5,6), values 30 and 70 percent, then the ZQI_VGradient header with no
    // fields after it.
    const Bytes linearLevel =
        Cat({Header("ZQI_VGradient_Linear"), Vec3Bytes(1, 2, 3), Vec3Bytes(4, 5, 6), Le32(30), Le32(70), Header("ZQI_VGradient")});
    struct Case {
        Bytes bytes;
        bool circular;
    } cases[] = {{linearLevel, false}, {Cat({Header("ZQI_VGradient_Circular"), linearLevel}), true}};
    for (const auto& c : cases) {
        std::size_t left = 99;
        auto g = ReadByName<ZQI_VGradient>(c.bytes, &left);
        EXPECT_EQ(left, 0u);
        auto* linear = dynamic_cast<ZQI_VGradient_Linear*>(g.get());
        ASSERT_NE(linear, nullptr);
        EXPECT_EQ(dynamic_cast<ZQI_VGradient_Circular*>(g.get()) != nullptr, c.circular);
        EXPECT_TRUE(linear->start.value == D3DXVECTOR3(1, 2, 3));
        EXPECT_TRUE(linear->end.value == D3DXVECTOR3(4, 5, 6));
        EXPECT_FLOAT_EQ(linear->startValue.result, 0.3f);  // announced: the value follows
        EXPECT_FLOAT_EQ(linear->endValue.result, 0.7f);
        EXPECT_EQ(SaveToBytes(*g), c.bytes);
    }
}

TEST(CustomGradient, DefaultLinearSharedByCopies)
{
    RegisterGeometryReaders();
    ZQI_CustomGradient param;
    ASSERT_TRUE(param.value);
    // A default custom gradient is linear and not circular. Copying it shares the same gradient
    // object, and the copy reports one control.
    EXPECT_NE(dynamic_cast<ZQI_VGradient_Linear*>(param.value.Get()), nullptr);
    EXPECT_EQ(dynamic_cast<ZQI_VGradient_Circular*>(param.value.Get()), nullptr);
    ZQI_CustomGradient copy(param);
    EXPECT_EQ(copy.value.Get(), param.value.Get());
    EXPECT_EQ(copy.ControlCount(), 1u);
}

TEST(GradientStoredForm, DefaultObjectsWriteTheirDefaults)
{
    // Defaults as stored: start at the origin, end at (100,100,0), values 100 and 0 percent.
    const Bytes linearLevel = Cat({Header("ZQI_VGradient_Linear"), Vec3Bytes(0, 0, 0), Vec3Bytes(100, 100, 0), Le32(100), Le32(0),
                                   Header("ZQI_VGradient")});
    ZQI_VGradient_Linear linear;
    ZQI_VGradient_Circular circular;
    EXPECT_EQ(SaveToBytes(linear), linearLevel);
    EXPECT_EQ(SaveToBytes(circular), Cat({Header("ZQI_VGradient_Circular"), linearLevel}));
}
