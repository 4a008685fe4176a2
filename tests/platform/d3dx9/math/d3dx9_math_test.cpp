/*
 * Checks the D3DX math functions against hand-worked results. The cases cover view and projection
 * matrices, axis and quaternion rotations, inverse and determinant, multiplication with aliasing,
 * vector transforms and helpers, and decomposition. Vectors are rows multiplied on the left, so in
 * s * r * t the leftmost factor acts first. Matrices are compared element by element within a
 * tolerance, and exact equality is used where the numbers come out exactly.
 */
#include "platform/d3dx9/math/d3dx9_math.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr float kTol = 1e-5f;

// Labels each failing element _rc with a one-based row and column, matching members such as _14.
void ExpectMatrixNear(const D3DXMATRIX& expected, const D3DXMATRIX& actual, const std::string& what, float tol = kTol)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tol) << what << " element _" << r + 1 << c + 1;
        }
    }
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    return *D3DXMatrixIdentity(&m);
}

// Reference matrices as D3DX produces them for the view and projection calls the scene makes.
TEST(D3dxMath, ViewAndProjectionMatricesMatchKnownResults)
{
    struct Case {
        const char* name;
        std::function<void(D3DXMATRIX*)> make;
        D3DXMATRIX expected;
    };
    // Worked entries: for fov pi/4 the y scale is cot(pi/8) = 2.414214, and x divides it by 4/3 to
    // 1.810660; depth takes zf / (zf - zn) = 100/99, and the offset is -zn times that.
    // OrthoOffCenterLH(0, 640, 480, 0) has x scale 2/640, y scale 2/(0 - 480) = -1/240, and
    // offsets (l + r)/(l - r) = -1 and (t + b)/(b - t) = 1. In the RH case depth is 1/(zn - zf) =
    // -1/2001, with offset zn/(zn - zf) = 1/2001. The oblique LookAt's _43 is the eye's distance,
    // sqrt(14) = 3.741657.
    const Case cases[] = {
        {"LookAtLH straight down +z",
         [](D3DXMATRIX* m) {
             D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
             D3DXMatrixLookAtLH(m, &eye, &at, &up);
         },
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1)},
        {"LookAtLH oblique",
         [](D3DXMATRIX* m) {
             D3DXVECTOR3 eye(1, 2, 3), at(0, 0, 0), up(0, 1, 0);
             D3DXMatrixLookAtLH(m, &eye, &at, &up);
         },
         D3DXMATRIX(-0.948683f, -0.169031f, -0.267261f, 0, 0, 0.845154f, -0.534522f, 0, 0.316228f, -0.507093f,
                    -0.801784f, 0, 0, 0, 3.741657f, 1)},
        {"LookAtRH looks the other way",
         [](D3DXMATRIX* m) {
             D3DXVECTOR3 eye(0, 0, 5), at(0, 0, 0), up(0, 1, 0);
             D3DXMatrixLookAtRH(m, &eye, &at, &up);
         },
         D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1)},
        {"PerspectiveFovLH pi/4 4:3 1..100",
         [](D3DXMATRIX* m) { D3DXMatrixPerspectiveFovLH(m, D3DX_PI / 4, 4.0f / 3.0f, 1.0f, 100.0f); },
         D3DXMATRIX(1.810660f, 0, 0, 0, 0, 2.414214f, 0, 0, 0, 0, 1.010101f, 1, 0, 0, -1.010101f, 0)},
        {"OrthoLH 800x600",
         [](D3DXMATRIX* m) { D3DXMatrixOrthoLH(m, 800, 600, 0, 10); },
         D3DXMATRIX(0.0025f, 0, 0, 0, 0, 1.0f / 300, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, 1)},
        {"OrthoOffCenterLH screen rectangle, y down",
         [](D3DXMATRIX* m) { D3DXMatrixOrthoOffCenterLH(m, 0, 640, 480, 0, 0, 1); },
         D3DXMATRIX(0.003125f, 0, 0, 0, 0, -1.0f / 240, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1)},
        {"OrthoOffCenterRH with negative near",
         [](D3DXMATRIX* m) { D3DXMatrixOrthoOffCenterRH(m, -10, 10, -5, 15, -1, 2000); },
         D3DXMATRIX(0.1f, 0, 0, 0, 0, 0.1f, 0, 0, 0, 0, -1.0f / 2001, 0, 0, -0.5f, 1.0f / 2001, 1)},
        {"RotationZ 90 degrees",
         [](D3DXMATRIX* m) { D3DXMatrixRotationZ(m, D3DXToRadian(90)); },
         D3DXMATRIX(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)},
        {"RotationYawPitchRoll is roll, pitch, then yaw",
         [](D3DXMATRIX* m) {
             D3DXMATRIX z, x, y;
             D3DXMatrixRotationZ(&z, 0.3f);
             D3DXMatrixRotationX(&x, -0.7f);
             D3DXMatrixRotationY(&y, 1.1f);
             // z * x * y applies roll, then pitch, then yaw to a row vector, and the call must
             // match that product.
             D3DXMATRIX expected = z * x * y, actual;
             D3DXMatrixRotationYawPitchRoll(&actual, 1.1f, -0.7f, 0.3f);
             *m = actual - expected;
         },
         D3DXMATRIX()},
    };
    for (const auto& c : cases) {
        D3DXMATRIX m;
        c.make(&m);
        ExpectMatrixNear(c.expected, m, c.name);
    }
}

TEST(D3dxMath, RotationsTurnAxesTheD3dWay)
{
    struct Case {
        const char* name;
        D3DXMATRIX* (*rotate)(D3DXMATRIX*, float);
        D3DXVECTOR3 in;
        D3DXVECTOR3 out;
    };
    const Case cases[] = {
        {"Z takes x to y", D3DXMatrixRotationZ, {1, 0, 0}, {0, 1, 0}},
        {"X takes y to z", D3DXMatrixRotationX, {0, 1, 0}, {0, 0, 1}},
        {"Y takes z to x", D3DXMatrixRotationY, {0, 0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        D3DXMATRIX m;
        c.rotate(&m, D3DXToRadian(90));
        D3DXVECTOR3 v;
        D3DXVec3TransformCoord(&v, &c.in, &m);
        EXPECT_NEAR(c.out.x, v.x, kTol) << c.name;
        EXPECT_NEAR(c.out.y, v.y, kTol) << c.name;
        EXPECT_NEAR(c.out.z, v.z, kTol) << c.name;

        // The axis is picked by comparing function pointers, so RotationAxis about the same unit
        // axis must reproduce the single-axis matrix.
        D3DXVECTOR3 axis(c.rotate == D3DXMatrixRotationX ? 1.0f : 0.0f, c.rotate == D3DXMatrixRotationY ? 1.0f : 0.0f,
                         c.rotate == D3DXMatrixRotationZ ? 1.0f : 0.0f);
        D3DXMATRIX byAxis;
        D3DXMatrixRotationAxis(&byAxis, &axis, D3DXToRadian(90));
        ExpectMatrixNear(m, byAxis, std::string("RotationAxis agrees: ") + c.name);
    }
}

TEST(D3dxMath, Vec4TransformByRotationZGivesCosSin)
{
    // (1, 0, 0, 0) and (0, 1, 0, 0) through RotationZ(a): the direction and its perpendicular.
    const float a = 30.0f * 3.1415927f / 180.0f;
    D3DXMATRIX m;
    D3DXMatrixRotationZ(&m, a);
    // With w 0, the rotated unit x lands on (cos a, sin a), unit y lands on (-sin a, cos a), and w
    // stays 0.
    D3DXVECTOR4 dir(1, 0, 0, 0), perp(0, 1, 0, 0);
    D3DXVec4Transform(&dir, &dir, &m);
    D3DXVec4Transform(&perp, &perp, &m);
    EXPECT_NEAR(std::cos(a), dir.x, kTol);
    EXPECT_NEAR(std::sin(a), dir.y, kTol);
    EXPECT_FLOAT_EQ(0.0f, dir.w);
    EXPECT_NEAR(-std::sin(a), perp.x, kTol);
    EXPECT_NEAR(std::cos(a), perp.y, kTol);
}

TEST(D3dxMath, InverseOfKnownMatrixAndDeterminant)
{
    // This matrix has diagonal 2, 4, 8 and translation (1, 2, 3), so the determinant is 2 * 4 * 8
    // = 64. The inverse halves, quarters and eighths the axes and moves by -(1/2, 2/4, 3/8) =
    // (-0.5, -0.5, -0.375). The call returns its output pointer.
    D3DXMATRIX m(2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1);
    D3DXMATRIX inv;
    float det = 0;
    ASSERT_EQ(&inv, D3DXMatrixInverse(&inv, &det, &m));
    EXPECT_FLOAT_EQ(64.0f, det);
    ExpectMatrixNear(D3DXMATRIX(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1), inv,
                     "inverse");

    // A general matrix (every cofactor in play): m * inverse is the identity, in place too.
    D3DXMATRIX g(1, 2, 0, 1, 0, 1, 3, 0, 2, 0, 1, 4, 1, 1, 1, 1);
    D3DXMATRIX gi = g;
    // Output and input are the same matrix here, and the determinant pointer is null. The product
    // with the original must be the identity, and the two determinants must be reciprocals.
    ASSERT_NE(nullptr, D3DXMatrixInverse(&gi, nullptr, &gi));
    ExpectMatrixNear(Identity(), g * gi, "g * inverse(g)");
    EXPECT_NEAR(D3DXMatrixDeterminant(&g), 1.0f / D3DXMatrixDeterminant(&gi), 1e-4f);
}

TEST(D3dxMath, InverseOfSingularMatrixFailsAndLeavesOutAlone)
{
    // The second row is twice the first, so the determinant is 0. The call returns nullptr, writes
    // 0 to det, and leaves out's sevens untouched.
    D3DXMATRIX singular(1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1);
    D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
    const D3DXMATRIX before = out;
    float det = 5;
    EXPECT_EQ(nullptr, D3DXMatrixInverse(&out, &det, &singular));
    EXPECT_EQ(0.0f, det);
    EXPECT_EQ(before, out);
}

TEST(D3dxMath, MultiplyAppliesLeftOperandFirstAndAllowsAliasing)
{
    D3DXMATRIX scale, move;
    D3DXMatrixScaling(&scale, 2, 2, 2);
    D3DXMatrixTranslation(&move, 10, 0, 0);
    D3DXMATRIX m;
    // (1, 1, 1) scaled by 2 is (2, 2, 2), and moving it 10 along x gives (12, 2, 2), so the left
    // operand acts first.
    D3DXMatrixMultiply(&m, &scale, &move);
    D3DXVECTOR3 p(1, 1, 1);
    D3DXVec3TransformCoord(&p, &p, &m);
    EXPECT_EQ(D3DXVECTOR3(12, 2, 2), p);

    D3DXMatrixMultiply(&scale, &scale, &move);  // out aliases the first operand
    EXPECT_EQ(m, scale);

    D3DXMATRIX t;
    D3DXMatrixTranspose(&t, &m);
    EXPECT_FLOAT_EQ(10.0f, t._14);
}

TEST(D3dxMath, TransformCoordDividesByWAndNormalIgnoresTranslation)
{
    D3DXMATRIX proj;
    D3DXMatrixPerspectiveFovLH(&proj, D3DX_PI / 2, 1.0f, 1.0f, 10.0f);
    D3DXVECTOR3 onFar(10, 0, 10), out;
    // With fov pi/2 and aspect 1, both scales are 1, so (10, 0, 10) has x 10 and w = z = 10. Depth
    // is 10 * 10/9 - 10/9 = 10, and dividing by w gives x 1 and depth 1.
    D3DXVec3TransformCoord(&out, &onFar, &proj);
    EXPECT_NEAR(1.0f, out.x, kTol);
    EXPECT_NEAR(1.0f, out.z, kTol);  // far plane maps to depth 1

    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 3, 4, 5);
    D3DXVECTOR3 n(0, 1, 0);
    // A normal is a direction with w 0, so translation leaves it at (0, 1, 0). Vec3Transform uses
    // w 1, adding (3, 4, 5) to (1, 1, 1) and keeping w 1.
    D3DXVec3TransformNormal(&n, &n, &move);
    EXPECT_EQ(D3DXVECTOR3(0, 1, 0), n);
    D3DXVECTOR4 h;
    D3DXVECTOR3 p(1, 1, 1);
    D3DXVec3Transform(&h, &p, &move);
    EXPECT_EQ(D3DXVECTOR4(4, 5, 6, 1), h);
}

TEST(D3dxMath, VectorBasics)
{
    D3DXVECTOR3 zero(0, 0, 0), out(9, 9, 9);
    D3DXVec3Normalize(&out, &zero);
    EXPECT_EQ(zero, out);  // zero stays zero, no NaNs
    D3DXVECTOR4 zero4(0, 0, 0, 0), out4(1, 1, 1, 1);
    EXPECT_EQ(zero4, *D3DXVec4Normalize(&out4, &zero4));

    D3DXVECTOR3 v(3, 0, 4);
    EXPECT_FLOAT_EQ(5.0f, D3DXVec3Length(&v));
    EXPECT_FLOAT_EQ(25.0f, D3DXVec3LengthSq(&v));
    D3DXVec3Normalize(&v, &v);
    EXPECT_EQ(D3DXVECTOR3(0.6f, 0, 0.8f), v);

    D3DXVECTOR3 x(1, 0, 0), y(0, 1, 0), c;
    D3DXVec3Cross(&c, &x, &y);
    EXPECT_EQ(D3DXVECTOR3(0, 0, 1), c);  // left-handed x cross y = z
    EXPECT_FLOAT_EQ(0.0f, D3DXVec3Dot(&x, &y));

    D3DXVECTOR3 a(0, 10, -2), b(4, 2, 6), r;
    // Lerp is a + 0.25 * (b - a) = (0, 10, -2) + (1, -2, 2) = (1, 8, 0). Maximize and Minimize
    // take each component's larger or smaller value. The operators give (a + b) / 2 = (2, 6, 2)
    // and 2 * (a - b) = 2 * (-4, 8, -8).
    EXPECT_EQ(D3DXVECTOR3(1, 8, 0), *D3DXVec3Lerp(&r, &a, &b, 0.25f));
    EXPECT_EQ(D3DXVECTOR3(4, 10, 6), *D3DXVec3Maximize(&r, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(0, 2, -2), *D3DXVec3Minimize(&r, &a, &b));
    EXPECT_EQ(D3DXVECTOR3(2, 6, 2), (a + b) / 2.0f);
    EXPECT_EQ(D3DXVECTOR3(-8, 16, -16), 2.0f * (a - b));
}

TEST(D3dxMath, DecomposeRecoversScaleRotationTranslation)
{
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, 2, 3, 4);
    D3DXMatrixRotationZ(&r, 0.5f);
    D3DXMatrixTranslation(&t, 5, 6, 7);
    // Scale acts first, then rotation, then translation; a rotation of 0.5 about z has the
    // half-angle quaternion (0, 0, sin 0.25, cos 0.25).
    D3DXMATRIX m = s * r * t;
    D3DXVECTOR3 scale, move;
    D3DXQUATERNION q;
    ASSERT_EQ(S_OK, D3DXMatrixDecompose(&scale, &q, &move, &m));
    EXPECT_NEAR(2, scale.x, kTol);
    EXPECT_NEAR(3, scale.y, kTol);
    EXPECT_NEAR(4, scale.z, kTol);
    EXPECT_EQ(D3DXVECTOR3(5, 6, 7), move);
    EXPECT_NEAR(0, q.x, kTol);
    EXPECT_NEAR(0, q.y, kTol);
    EXPECT_NEAR(std::sin(0.25f), q.z, kTol);
    EXPECT_NEAR(std::cos(0.25f), q.w, kTol);

    D3DXMATRIX back;
    D3DXMatrixRotationQuaternion(&back, &q);
    ExpectMatrixNear(r, back, "rotation from the decomposed quaternion");
}

TEST(D3dxMath, DecomposeFailsOnZeroScale)
{
    D3DXMATRIX flat;
    // A zero y scale leaves no rotation to recover, so the call must report failure.
    D3DXMatrixScaling(&flat, 1, 0, 1);
    D3DXVECTOR3 scale(9, 9, 9), move(9, 9, 9);
    D3DXQUATERNION q(9, 9, 9, 9);
    EXPECT_TRUE(FAILED(D3DXMatrixDecompose(&scale, &q, &move, &flat)));
}

TEST(D3dxMath, QuaternionsAgreeWithMatrices)
{
    // Every branch of the matrix-to-quaternion conversion, through a round trip.
    struct Case {
        D3DXVECTOR3 axis;
        float angle;
    };
    // Angle 0.4 about z keeps the trace positive. Angle 3.0 about x, y or z makes the trace
    // negative and that axis's diagonal entry the largest, so each case takes a different branch.
    // The last case uses a general axis with a negative angle.
    const Case cases[] = {{{0, 0, 1}, 0.4f}, {{1, 0, 0}, 3.0f}, {{0, 1, 0}, 3.0f}, {{0, 0, 1}, 3.0f}, {{1, 2, 3}, -2.5f}};
    for (const auto& c : cases) {
        D3DXQUATERNION q, back;
        D3DXQuaternionRotationAxis(&q, &c.axis, c.angle);
        D3DXMATRIX fromQ, fromAxis;
        D3DXMatrixRotationQuaternion(&fromQ, &q);
        D3DXMatrixRotationAxis(&fromAxis, &c.axis, c.angle);
        ExpectMatrixNear(fromAxis, fromQ, "quaternion vs axis matrix");
        D3DXQuaternionRotationMatrix(&back, &fromQ);
        // q and -q are the same rotation, so the sign of their dot product aligns the round trip
        // before comparing.
        float sign = D3DXQuaternionDot(&q, &back) < 0 ? -1.0f : 1.0f;
        EXPECT_NEAR(q.x, sign * back.x, kTol);
        EXPECT_NEAR(q.y, sign * back.y, kTol);
        EXPECT_NEAR(q.z, sign * back.z, kTol);
        EXPECT_NEAR(q.w, sign * back.w, kTol);
    }

    // q1 * q2 rotates by q1 first, like the matrix product.
    D3DXVECTOR3 zAxis(0, 0, 1), xAxis(1, 0, 0);
    D3DXQUATERNION qz, qx, prod;
    D3DXQuaternionRotationAxis(&qz, &zAxis, 0.7f);
    D3DXQuaternionRotationAxis(&qx, &xAxis, -1.2f);
    D3DXQuaternionMultiply(&prod, &qz, &qx);
    D3DXMATRIX mz, mx, mp;
    D3DXMatrixRotationZ(&mz, 0.7f);
    D3DXMatrixRotationX(&mx, -1.2f);
    D3DXMatrixRotationQuaternion(&mp, &prod);
    ExpectMatrixNear(mz * mx, mp, "quaternion product order");

    D3DXQUATERNION id, half, quarter;
    D3DXQuaternionIdentity(&id);
    D3DXQuaternionRotationAxis(&quarter, &zAxis, D3DX_PI / 2);
    // Halfway from identity to a quarter turn about z is an eighth turn, whose quaternion has z =
    // sin(pi/8) and w = cos(pi/8).
    D3DXQuaternionSlerp(&half, &id, &quarter, 0.5f);
    EXPECT_NEAR(std::sin(D3DX_PI / 8), half.z, kTol);
    EXPECT_NEAR(std::cos(D3DX_PI / 8), half.w, kTol);
}

}  // namespace
