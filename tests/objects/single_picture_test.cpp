// The static picture at work: its turning clock and direction, the turn about the quad's
// centre, the one quad laid out from the picture quad's corners with the picture's texture
// extents, and its fade with the time line.
#include <gtest/gtest.h>

#include <vector>

#include "objects/single_picture.h"
#include "picture_text_fixture.h"

namespace {

using namespace picturetest;

TEST(StaticPictureTurning, TheAngleFollowsSpeedAndDirectionWithStepsOfAtMostAFifthOfASecond)
{
    struct Case {
        const char* what;
        unsigned speed;
        int direction;
        std::vector<float> times;
        float angle;
    };
    const Case cases[] = {
        {"speed 25 is 10 degrees a second; direction 1 lowers the angle", 25, 1, {0.0f, 0.2f}, -2.0f},
        {"a 1 s step counts as 0.2 s", 25, 1, {0.0f, 1.0f}, -2.0f},
        {"direction 0 raises it", 25, 0, {0.0f, 0.1f, 0.2f, 0.3f}, 3.0f},
        {"any other direction lowers it", 50, -4, {0.0f, 0.1f}, -2.0f},
        {"the first update only starts the clock", 25, 0, {5.0f}, 0.0f},
        {"a time going back gives no step", 25, 0, {1.0f, 0.5f, 0.6f}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZQI_StaticObject picture;
        picture.turningSpeed.Set(c.speed, nullptr);
        picture.turningDirection.Assign(c.direction);
        for (float t : c.times) picture.Update(t);
        EXPECT_NEAR(picture.angle, c.angle, 1e-5f);
    }
}

// Setting speed 0 does not just hold the 2 degrees already turned: it resets the angle to 0.
TEST(StaticPictureTurning, SpeedZeroSnapsThePictureUpright)
{
    ZQI_StaticObject picture;
    picture.turningSpeed.Set(25, nullptr);
    picture.Update(0.0f);
    picture.Update(0.2f);
    ASSERT_NEAR(picture.angle, 2.0f, 1e-5f);
    picture.turningSpeed.Set(0, nullptr);
    picture.Update(0.4f);
    EXPECT_EQ(picture.angle, 0.0f);
}

// Corners (8, 8) and (40, 24) give the centre (24, 16). At 90 degrees, the offset (16, 0) becomes
// (0, 16) and (0, -8) becomes (8, 0).
TEST(StaticPictureTurning, TheTurnIsAboutTheCentreOfCorners0And3)
{
    ZQI_StaticObject picture;
    picture.quad.SetFromCentre(32.0f, 16.0f, D3DXVECTOR3(24.0f, 16.0f, 0.0f));
    picture.angle = 90.0f;
    const D3DXMATRIX turn = picture.TurnMatrix();
    struct Case {
        D3DXVECTOR3 from, to;
    };
    for (const Case& c : {Case{{24, 16, 0}, {24, 16, 0}}, Case{{40, 16, 0}, {24, 32, 0}}, Case{{24, 8, 0}, {32, 16, 0}}}) {
        D3DXVECTOR3 out;
        D3DXVec3TransformCoord(&out, &c.from, &turn);
        EXPECT_NEAR(out.x, c.to.x, 1e-4f) << c.from.x << "," << c.from.y;
        EXPECT_NEAR(out.y, c.to.y, 1e-4f) << c.from.x << "," << c.from.y;
    }
}

class StaticPictureQuad : public PictureTextTest {};

// A 32 x 16 picture on a 64 x 64 texture gives u up to 0.5 and v up to 0.25. Only corner 1 gets z
// 3, which shows that vertex 0 is taken from corner 1.
TEST_F(StaticPictureQuad, TheQuadTakesCorners1032AndThePicturesExtents)
{
    PutFrames(kTextPicture, {SolidTexture(64, 64, 0xFFFFFFFF)}, 32, 16, 64, 64);
    ZQI_StaticObject picture;
    Place(picture, {kTextPicture});
    picture.quad.corners[1].value.z = 3.0f;
    const DS_SafePtr<DS_ABObj> object = Build(picture);
    EXPECT_EQ(static_cast<ZQI_ParticleSystemMech&>(*object).quadCounts[0], 1u);
    const std::vector<DX_V::PCT> v = Vertices(object);
    ASSERT_EQ(v.size(), 4u);
    struct Corner {
        float x, y, z, u, v;
    };
    // Corner 1 (8, 24), corner 0 (8, 8), corner 3 (40, 24), corner 2 (40, 8); the picture
    // fills half of its texture's width and a quarter of its height.
    const Corner expected[4] = {{8, 24, 3, 0, 0.25f}, {8, 8, 0, 0, 0}, {40, 24, 0, 0.5f, 0.25f}, {40, 8, 0, 0.5f, 0}};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(v[k].x, expected[k].x);
        EXPECT_EQ(v[k].y, expected[k].y);
        EXPECT_EQ(v[k].z, expected[k].z);
        EXPECT_FLOAT_EQ(v[k].u, expected[k].u);
        EXPECT_FLOAT_EQ(v[k].v, expected[k].v);
    }
}

// The stored 0x0000FF has red in its low byte, so it becomes red 0xFF in the vertex. A fade level
// of 0.5 gives alpha 0x80.
TEST_F(StaticPictureQuad, TheQuadFadesWithTheTimeLineAndTurnsInItsBatchsWorld)
{
    PutFrames(kTextPicture, {SolidTexture(4, 4, 0xFFFFFFFF)}, 4, 4, 4, 4);
    ZQI_StaticObject picture;
    Place(picture, {kTextPicture});
    picture.params.colour.colours.Assign({0x0000FFu});
    // At 100 degrees a second, the two updates 0.2 s apart turn the picture 20 degrees. The
    // vertices stay as laid out, and the turn lives only in the batch's world matrix.
    picture.turningSpeed.Set(250, nullptr);  // 100 degrees a second
    const DS_SafePtr<DS_ABObj> object = Build(picture, ZQI_Timing::kFadingIn, 0.5f);
    object->Update(0.0f);
    object->Update(0.2f);
    const std::vector<DX_V::PCT> v = Vertices(object);
    ASSERT_EQ(v.size(), 4u);
    for (const DX_V::PCT& corner : v) EXPECT_EQ(corner.colour, 0x80FF0000u) << std::hex << corner.colour;

    // 20 degrees turned about (24, 16): the centre stays, corner 2's offset turns.
    const D3DXMATRIX& world = static_cast<ZQI_ParticleSystemMech&>(*object).Batch(0)->world;
    EXPECT_NEAR(Played<ZQI_StaticObject>(object).angle, 20.0f, 1e-4f);
    D3DXVECTOR3 centre(24, 16, 0), corner(40, 8, 0), out;
    D3DXVec3TransformCoord(&out, &centre, &world);
    EXPECT_NEAR(out.x, 24.0f, 1e-4f);
    EXPECT_NEAR(out.y, 16.0f, 1e-4f);
    D3DXVec3TransformCoord(&out, &corner, &world);
    const float a = 20.0f * D3DX_PI / 180.0f;
    // Corner 2's offset (16, -8) from the centre, turned by 20 degrees: x = 16 cos a + 8 sin a and
    // y = 16 sin a - 8 cos a.
    EXPECT_NEAR(out.x, 24.0f + 16.0f * std::cos(a) + 8.0f * std::sin(a), 1e-3f);
    EXPECT_NEAR(out.y, 16.0f + 16.0f * std::sin(a) - 8.0f * std::cos(a), 1e-3f);
}

}  // namespace
