/*
 * Checks the random direction helpers against the CRT rand sequence. A range of zero width gives a
 * fixed angle, the ZY variant reduces to the Z variant when its range is empty, and each helper
 * draws a known number of rand values. The rotation-between and pivot-scaling matrix helpers are
 * checked as well.
 */
#include "framework/helpers/direction_helpers.h"

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"

TEST(RandomDirection, FixedAngleAndTheYTurnThatVanishesWithoutARange)
{
    crt::srand(5);
    // With minimum and maximum both 90, the angle is fixed, and the result has length 2 along -y.
    D3DXVECTOR3 v = RandomDirectionZ(2.0f, 90.0f, 90.0f);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, -2.0f, 1e-6f);
    EXPECT_EQ(v.z, 0.0f);
    crt::srand(9);
    // With the same seed and an empty range, the Y turn leaves z at 0 and x and y equal to the Z
    // variant's result.
    D3DXVECTOR3 zy = RandomDirectionZY(3.0f, 30.0f, 30.0f);
    crt::srand(9);
    D3DXVECTOR3 z = RandomDirectionZ(3.0f, 30.0f, 30.0f);
    EXPECT_NEAR(zy.x, z.x, 1e-6f);
    EXPECT_NEAR(zy.y, z.y, 1e-6f);
    EXPECT_NEAR(zy.z, 0.0f, 1e-6f);
}

TEST(RandomDirection, DrawsOneAndTwoRandValues)
{
    crt::srand(1);
    RandomDirectionZ(1.0f, 0.0f, 360.0f);
    // The Z variant draws one rand value, so the next draw matches the second value of a freshly
    // seeded sequence.
    int afterZ = crt::rand();
    crt::srand(1);
    crt::rand();
    EXPECT_EQ(crt::rand(), afterZ);
    crt::srand(1);
    D3DXVECTOR3 v = RandomDirectionZY(1.0f, 0.0f, 90.0f);
    // The ZY variant draws two rand values, and its result at length 1 is a unit vector.
    int afterZY = crt::rand();
    crt::srand(1);
    crt::rand();
    crt::rand();
    EXPECT_EQ(crt::rand(), afterZY);
    EXPECT_NEAR(v.x * v.x + v.y * v.y + v.z * v.z, 1.0f, 1e-5f);
}

TEST(MatrixHelpers, RotationBetweenAndScalingAboutAPivot)
{
    // Rotating the x axis onto the y axis gives the matrix checked below. Identical vectors, or a
    // zero vector, give the identity.
    D3DXMATRIX r = MatrixRotationZBetween({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(r._11, 0.0f);
    EXPECT_EQ(r._22, 0.0f);
    EXPECT_EQ(r._21, 1.0f);
    EXPECT_EQ(r._12, -1.0f);
    D3DXVECTOR3 b(0, 1, 0), out;
    D3DXVec3TransformCoord(&out, &b, &r);
    EXPECT_NEAR(out.x, 1.0f, 1e-6f);
    EXPECT_NEAR(out.y, 0.0f, 1e-6f);
    D3DXMATRIX id;
    D3DXMatrixIdentity(&id);
    EXPECT_TRUE(MatrixRotationZBetween({0.6f, 0.8f, 0}, {0.6f, 0.8f, 0}) == id);
    EXPECT_TRUE(MatrixRotationZBetween({0, 0, 0}, {1, 0, 0}) == id);

    // Scaling by 2, 3 and 1 about (10,20,0) takes (11,21,5) to (10 + 2 * 1, 20 + 3 * 1, 5).
    D3DXMATRIX s = MatrixScalingAboutPoint({10, 20, 0}, 2, 3, 1);
    D3DXVECTOR3 p(11, 21, 5), q;
    D3DXVec3TransformCoord(&q, &p, &s);
    EXPECT_NEAR(q.x, 12.0f, 1e-5f);
    EXPECT_NEAR(q.y, 23.0f, 1e-5f);
    EXPECT_NEAR(q.z, 5.0f, 1e-5f);
}
