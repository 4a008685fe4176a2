// The picture pushed along a direction and the linear wave across a tilted frame: their
// stored levels and older versions, the values they upload, and what their sources draw.
#include <gtest/gtest.h>

#include "background/distortion_fixture.h"
#include "background/effects/move_fx.h"

namespace {

using namespace fxtest;

using Directional = DistortionTest;

TEST_F(Directional, MoveDirectionByMotionTypeAndLevel)
{
    struct Case {
        std::int32_t type;
        float level;
        std::vector<float> direction;
    };
    const Case cases[] = {
        {0, 1.0f, {-0.01f, 0.0f}},
        {1, 1.0f, {0.01f, 0.0f}},
        {-4, 1.0f, {0.01f, 0.0f}},  // negative types move back as type 1
        {0, 0.0f, {0.0f, 0.0f}},
        {1, 0.0f, {0.0f, 0.0f}},
        {2, 0.5f, {-0.0025f, 0.0f}},  // triangle at 0: midway between -back 0.0 and +0.01, halved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " level " << c.level);
        DS_MoveFX move;
        move.motionType.value = c.type;
        auto recorder = Uploads(move, {0.0f}, c.level);
        ExpectFloats(recorder->floats["Direction"], c.direction);
        EXPECT_EQ(recorder->floats["Scale"].size(), 2u) << "drawn as the full-screen quad";
    }
    // A sine swings between -back and +amount.
    DS_MoveFX swing;
    swing.motionType.value = 3;
    swing.amount.Set(100u, nullptr);
    swing.back.Set(50u, nullptr);
    float lo = 1.0f, hi = -1.0f;
    for (float t = 0.0f; t < 7.0f; t += 0.05f) {
        swing.speed.total = t;
        swing.Advance(0.0f);
        lo = std::min(lo, -swing.displacement[0]);
        hi = std::max(hi, -swing.displacement[0]);
    }
    EXPECT_NEAR(lo, -0.01f, 1e-4f);
    EXPECT_NEAR(hi, 0.02f, 1e-4f);
}

TEST_F(Directional, MoveOlderVersionsShiftTheTypeAndTakeTheForwardAmount)
{
    const Bytes v1 = Cat({WStr("DS_MoveFX"), Le32(1), Le32(0), DirectionLevel(80, 90)});
    auto read = ReadRecord<DS_MoveFX>(v1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->motionType.value, 3);
    EXPECT_EQ(read->back.value, 80u);
    EXPECT_FLOAT_EQ(read->back.result, 0.016f);
    auto v2 = ReadRecord<DS_MoveFX>(Cat({WStr("DS_MoveFX"), Le32(2), Le32(2), Le32(30), DirectionLevel(80, 90)}));
    EXPECT_EQ(v2->motionType.value, 5);
    EXPECT_EQ(v2->back.value, 30u);
    ExpectStoredForm<DS_MoveFX>(Cat({WStr("DS_MoveFX"), Le32(3), Le32(2), Le32(30), DirectionLevel(80, 90)}));
    EXPECT_EQ(ReadRecord<DS_MoveFX>(Cat({WStr("DS_MoveFX"), Le32(3), Le32(2), Le32(30), DirectionLevel(80, 90)}))
                  ->motionType.value,
              2);
    // The read object keeps its constructed vector; the drawn copy follows the stored degrees.
    EXPECT_FLOAT_EQ(read->directionVector.x, 1.0f);
    EXPECT_NEAR(static_cast<DS_MoveFX&>(*read->Clone()).directionVector.y, -1.0f, 1e-6f);

    // Any stored degrees turn the copy's vector, the largest ones included.
    for (std::uint32_t degrees : {0x80000000u, 0xFFFFFFFFu, 450u}) {
        SCOPED_TRACE(degrees);
        auto far = ReadRecord<DS_MoveFX>(Cat({WStr("DS_MoveFX"), Le32(3), Le32(0), Le32(0), DirectionLevel(80, degrees)}));
        ASSERT_TRUE(far);
        const D3DXVECTOR4 v = static_cast<DS_MoveFX&>(*far->Clone()).directionVector;
        EXPECT_NEAR(v.x * v.x + v.y * v.y, 1.0f, 1e-4f);
    }
}

TEST_F(Directional, TavriskLinearUploadsItsFrameAndWave)
{
    DS_TavriskLinear wave;
    wave.tilt.Set(30u, nullptr);
    wave.depth.Set(50u, nullptr);
    wave.frameDirection.Set(60u, nullptr);
    wave.frameCentre.value = D3DXVECTOR3(16, 36, 0);
    wave.centrePlaced = true;
    wave.amount.Set(100u, nullptr);
    wave.directionDegrees.Set(90u, nullptr);
    wave.speed.total = 3.1415927f;
    auto recorder = Uploads(wave, {}, 0.3f);
    ExpectFloats(recorder->floats["PerspectivePrm"], {30 * 0.017453292f, 2.0f});
    ExpectFloats(recorder->floats["Direction"], {0.0f, -0.2f}, 1e-5f);
    ExpectFloats(recorder->floats["Shift"], {0.5f});
    EXPECT_EQ(recorder->floats["Scale"].size(), 4u);
    // The frame turns by direction + 90 degrees about its centre in texture units.
    const D3DXMATRIX& r2 = recorder->matrices["r_matrix2"];
    const D3DXVECTOR4 centre(0.25f, 0.75f, 1.0f, 0.0f);
    D3DXVECTOR4 moved;
    D3DXVec4Transform(&moved, &centre, &r2);
    EXPECT_NEAR(moved.x, 0.0f, 1e-6f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-6f);
    EXPECT_NEAR(r2._11, std::cos(-150 * 0.017453292f), 1e-6f);
    EXPECT_EQ(recorder->technique, "Main");

    // Depth 0 uploads an infinite factor, as stored.
    DS_TavriskLinear flat;
    flat.depth.Set(0u, nullptr);
    recorder = Uploads(flat, {});
    EXPECT_EQ(recorder->floats["PerspectivePrm"].at(1), INFINITY);
    // A frame centre never placed is the canvas middle; the grid moves with the offset.
    EXPECT_EQ(static_cast<DS_TavriskLinear&>(EffectOf(object)).frameCentre.value, D3DXVECTOR3(32, 24, 0));
    object->SetOffset(5, 6, 0);
    object->Draw(Light());
    EXPECT_EQ(EffectOf(object).quadMesh.world._41, 5.0f);
}

TEST_F(Directional, TavriskLinearStoredForms)
{
    auto v1 = ReadRecord<DS_TavriskLinear>(Cat({WStr("DS_TavriskLinear"), Le32(1), DirectionLevel(10, 20)}));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->tilt.value, 0u);
    EXPECT_FLOAT_EQ(v1->depth.result, 1.0f);
    EXPECT_EQ(v1->frameDirection.value, 0u);
    EXPECT_FALSE(v1->centrePlaced) << "a version-1 frame centre is placed when drawn";
    const Bytes v2 = Cat({WStr("DS_TavriskLinear"), Le32(2), Le32(15), Le32(40), Le32(45), F32(1), F32(2), F32(3),
                          DirectionLevel(10, 20)});
    ExpectStoredForm<DS_TavriskLinear>(v2);
    auto read = ReadRecord<DS_TavriskLinear>(v2);
    EXPECT_NEAR(read->frameDirection.direction.x, std::cos(45 * 0.017453292f), 1e-6f);
    EXPECT_EQ(read->frameCentre.value, D3DXVECTOR3(1, 2, 3));
    EXPECT_FLOAT_EQ(read->depth.result, 0.4f);
}

TEST_F(Directional, SourcesMoveThePictureWithFiniteColours)
{
    d3d9gl::Image plain;
    DS_MoveFX move;
    move.amount.Set(500u, nullptr);  // 0.1 of the picture
    const d3d9gl::Image moved = DrawnThrough(move, "move.fx", &plain);
    ExpectOpaque(moved);
    EXPECT_GT(ChangedPixels(moved, plain), 1000);
    // Direction 0, type 0: moved against the direction by a tenth, a column shows the blue of
    // the column 6.4 pixels to its right.
    EXPECT_NEAR(int(moved.At(40, 10) & 0xFF), int(plain.At(46, 10) & 0xFF), 4);

    for (std::uint32_t depth : {0u, 100u}) {
        SCOPED_TRACE(depth);
        DS_TavriskLinear wave;
        wave.amount.Set(40u, nullptr);
        wave.tilt.Set(20u, nullptr);
        wave.depth.Set(depth, nullptr);
        wave.directionDegrees.Set(30u, nullptr);
        wave.speed.total = 1.0f;
        const d3d9gl::Image waved = DrawnThrough(wave, "tavrisk_linear.fx", &plain);
        ExpectOpaque(waved);
        EXPECT_GT(ChangedPixels(waved, plain), 200);
    }
}

}  // namespace
