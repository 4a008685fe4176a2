/*
 * Implements D3DX-style vector, matrix and quaternion math with row vectors: a point is multiplied
 * on the left of a matrix, so translation sits in the fourth row and a product applies its left
 * matrix first. The 2-, 3- and 4-component vector functions share templates that index components
 * from `x` onward, relying on the components being laid out one after another. Most functions
 * build the whole result in a local before writing *out, so out may be one of the inputs.
 * Determinant and inverse share one cofactor routine, and decomposition goes through the
 * matrix-to-quaternion conversion.
 */
#include "platform/d3dx9/math/d3dx9_math.h"

#include <algorithm>

namespace {

// Invalid-argument code of the Direct3D family (facility 0x876, code 2156).
constexpr HRESULT kInvalidCall = MakeHresult(0x8876086Cu);

// Component-wise helpers shared by the 2-, 3- and 4-vector forms.
template <int N, class Vec>
Vec* NormalizeN(Vec* out, const Vec* v)
{
    // Reads the vector's components as an array starting at x.
    const float* in = &v->x;
    float lengthSq = 0.0f;
    for (int i = 0; i < N; ++i) lengthSq += in[i] * in[i];
    float length = std::sqrt(lengthSq);
    Vec result;
    float* r = &result.x;
    // A zero-length vector yields all zeros instead of dividing by zero; (3, 4) has length 5 and
    // becomes (0.6, 0.8).
    for (int i = 0; i < N; ++i) r[i] = length == 0.0f ? 0.0f : in[i] / length;
    *out = result;
    return out;
}

template <int N, class Vec, class Op>
Vec* ZipN(Vec* out, const Vec* a, const Vec* b, Op op)
{
    // Built in a local so that out may be a or b.
    Vec result;
    for (int i = 0; i < N; ++i) (&result.x)[i] = op((&a->x)[i], (&b->x)[i]);
    *out = result;
    return out;
}

template <int N, class Vec>
Vec* LerpN(Vec* out, const Vec* a, const Vec* b, float s)
{
    // s = 0 gives a, s = 1 gives b, s = 0.5 the midpoint; values outside [0, 1] extrapolate.
    return ZipN<N>(out, a, b, [s](float p, float q) { return p + s * (q - p); });
}

template <int N, class Vec>
Vec* MaximizeN(Vec* out, const Vec* a, const Vec* b)
{
    // When the comparison is false, including when either side is NaN, the component of b is
    // taken.
    return ZipN<N>(out, a, b, [](float p, float q) { return p > q ? p : q; });
}

template <int N, class Vec>
Vec* MinimizeN(Vec* out, const Vec* a, const Vec* b)
{
    // As with the maximum, a false comparison, including any NaN, takes the component of b.
    return ZipN<N>(out, a, b, [](float p, float q) { return p < q ? p : q; });
}

// Row vector (v[0..n-1], then `last` for the remaining homogeneous slot) times m, all four
// columns.
D3DXVECTOR4 RowTimes(const float* v, int n, float last, const D3DXMATRIX* m)
{
    // Missing components are zero and the homogeneous slot takes `last`: a 2-vector with last 1
    // becomes (x, y, 0, 1).
    float in[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) in[i] = v[i];
    if (n < 4) in[3] = last;
    float r[4];
    // Column c is the dot product of the row vector with column c of m.
    for (int c = 0; c < 4; ++c) r[c] = in[0] * m->m[0][c] + in[1] * m->m[1][c] + in[2] * m->m[2][c] + in[3] * m->m[3][c];
    return {r[0], r[1], r[2], r[3]};
}

}  // namespace

// ---------------------------------------------------------------- matrix members

D3DXMATRIX::D3DXMATRIX(const float* f) : D3DMATRIX{}
{
    // Reads 16 floats in row order into _11 onward; f must hold at least 16.
    std::copy(f, f + 16, &_11);
}

D3DXMATRIX::D3DXMATRIX(float f11, float f12, float f13, float f14, float f21, float f22, float f23, float f24,
                       float f31, float f32, float f33, float f34, float f41, float f42, float f43, float f44)
    : D3DMATRIX{}
{
    const float values[16] = {f11, f12, f13, f14, f21, f22, f23, f24, f31, f32, f33, f34, f41, f42, f43, f44};
    std::copy(values, values + 16, &_11);
}

D3DXMATRIX& D3DXMATRIX::operator*=(const D3DXMATRIX& other)
{
    // Passing this as both output and input works because the multiply builds its result in a
    // local first.
    D3DXMatrixMultiply(this, this, &other);
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator+=(const D3DXMATRIX& other)
{
    for (int i = 0; i < 16; ++i) (&_11)[i] += (&other._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator-=(const D3DXMATRIX& other)
{
    for (int i = 0; i < 16; ++i) (&_11)[i] -= (&other._11)[i];
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator*=(float f)
{
    for (int i = 0; i < 16; ++i) (&_11)[i] *= f;
    return *this;
}

D3DXMATRIX& D3DXMATRIX::operator/=(float f)
{
    // Divides by multiplying each element by the reciprocal.
    return *this *= 1.0f / f;
}

D3DXMATRIX D3DXMATRIX::operator-() const
{
    D3DXMATRIX r = *this;
    return r *= -1.0f;
}

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& other) const
{
    D3DXMATRIX r;
    D3DXMatrixMultiply(&r, this, &other);
    return r;
}

D3DXMATRIX D3DXMATRIX::operator+(const D3DXMATRIX& other) const
{
    D3DXMATRIX r = *this;
    return r += other;
}

D3DXMATRIX D3DXMATRIX::operator-(const D3DXMATRIX& other) const
{
    D3DXMATRIX r = *this;
    return r -= other;
}

D3DXMATRIX D3DXMATRIX::operator*(float f) const
{
    D3DXMATRIX r = *this;
    return r *= f;
}

D3DXMATRIX D3DXMATRIX::operator/(float f) const
{
    D3DXMATRIX r = *this;
    return r /= f;
}

bool D3DXMATRIX::operator==(const D3DXMATRIX& other) const
{
    for (int i = 0; i < 16; ++i) {
        // Exact element-by-element comparison with no tolerance.
        if ((&_11)[i] != (&other._11)[i]) return false;
    }
    return true;
}

D3DXQUATERNION D3DXQUATERNION::operator*(const D3DXQUATERNION& q) const
{
    D3DXQUATERNION r;
    D3DXQuaternionMultiply(&r, this, &q);
    return r;
}

// ---------------------------------------------------------------- vectors

D3DXVECTOR2* D3DXVec2Normalize(D3DXVECTOR2* out, const D3DXVECTOR2* v) { return NormalizeN<2>(out, v); }
D3DXVECTOR2* D3DXVec2Lerp(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b, float s)
{
    return LerpN<2>(out, a, b, s);
}
D3DXVECTOR2* D3DXVec2Maximize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return MaximizeN<2>(out, a, b);
}
D3DXVECTOR2* D3DXVec2Minimize(D3DXVECTOR2* out, const D3DXVECTOR2* a, const D3DXVECTOR2* b)
{
    return MinimizeN<2>(out, a, b);
}

D3DXVECTOR2* D3DXVec2TransformCoord(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // A point: w is 1 so the fourth-row translation applies, then every component is divided by
    // the resulting w.
    D3DXVECTOR4 r = RowTimes(&v->x, 2, 1.0f, m);
    *out = D3DXVECTOR2(r.x / r.w, r.y / r.w);
    return out;
}

D3DXVECTOR2* D3DXVec2TransformNormal(D3DXVECTOR2* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    // A direction: w is 0 so translation is dropped, and there is no divide.
    D3DXVECTOR4 r = RowTimes(&v->x, 2, 0.0f, m);
    *out = D3DXVECTOR2(r.x, r.y);
    return out;
}

D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m)
{
    *out = RowTimes(&v->x, 2, 1.0f, m);
    return out;
}

D3DXVECTOR3* D3DXVec3Cross(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    *out = D3DXVECTOR3(a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
    return out;
}

D3DXVECTOR3* D3DXVec3Normalize(D3DXVECTOR3* out, const D3DXVECTOR3* v) { return NormalizeN<3>(out, v); }
D3DXVECTOR3* D3DXVec3Lerp(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b, float s)
{
    return LerpN<3>(out, a, b, s);
}
D3DXVECTOR3* D3DXVec3Maximize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return MaximizeN<3>(out, a, b);
}
D3DXVECTOR3* D3DXVec3Minimize(D3DXVECTOR3* out, const D3DXVECTOR3* a, const D3DXVECTOR3* b)
{
    return MinimizeN<3>(out, a, b);
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r = RowTimes(&v->x, 3, 1.0f, m);
    *out = D3DXVECTOR3(r.x / r.w, r.y / r.w, r.z / r.w);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformNormal(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    D3DXVECTOR4 r = RowTimes(&v->x, 3, 0.0f, m);
    *out = D3DXVECTOR3(r.x, r.y, r.z);
    return out;
}

D3DXVECTOR4* D3DXVec3Transform(D3DXVECTOR4* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    *out = RowTimes(&v->x, 3, 1.0f, m);
    return out;
}

D3DXVECTOR4* D3DXVec4Normalize(D3DXVECTOR4* out, const D3DXVECTOR4* v) { return NormalizeN<4>(out, v); }
D3DXVECTOR4* D3DXVec4Lerp(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b, float s)
{
    return LerpN<4>(out, a, b, s);
}
D3DXVECTOR4* D3DXVec4Maximize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return MaximizeN<4>(out, a, b);
}
D3DXVECTOR4* D3DXVec4Minimize(D3DXVECTOR4* out, const D3DXVECTOR4* a, const D3DXVECTOR4* b)
{
    return MinimizeN<4>(out, a, b);
}

D3DXVECTOR4* D3DXVec4Transform(D3DXVECTOR4* out, const D3DXVECTOR4* v, const D3DXMATRIX* m)
{
    *out = RowTimes(&v->x, 4, 0.0f, m);
    return out;
}

// ---------------------------------------------------------------- matrices

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

BOOL D3DXMatrixIsIdentity(const D3DXMATRIX* m)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Exact comparison, so a matrix that differs from identity by rounding reports FALSE.
    return *m == identity ? TRUE : FALSE;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* m1, const D3DXMATRIX* m2)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Row i of m1 dotted with column j of m2; with row vectors, v * (m1 * m2) applies m1
            // first, then m2.
            r.m[i][j] = m1->m[i][0] * m2->m[0][j] + m1->m[i][1] * m2->m[1][j] + m1->m[i][2] * m2->m[2][j] +
                        m1->m[i][3] * m2->m[3][j];
        }
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranspose(D3DXMATRIX* out, const D3DXMATRIX* m)
{
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) r.m[i][j] = m->m[j][i];
    }
    *out = r;
    return out;
}

namespace {

// The 16 cofactors of m (adjugate transposed back), through the 2x2 minors of the
// bottom and top row pairs.
void Cofactors(const D3DXMATRIX& a, float c[4][4])
{
    // s0..s5 are the 2x2 minors of rows 0 and 1, and c0..c5 those of rows 2 and 3; each 3x3
    // cofactor combines three of them.
    const auto& m = a.m;
    float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];

    // c[i][j] is the cofactor of element (i, j).
    c[0][0] = m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3;
    c[0][1] = -(m[1][0] * c5 - m[1][2] * c2 + m[1][3] * c1);
    c[0][2] = m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0;
    c[0][3] = -(m[1][0] * c3 - m[1][1] * c1 + m[1][2] * c0);
    c[1][0] = -(m[0][1] * c5 - m[0][2] * c4 + m[0][3] * c3);
    c[1][1] = m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1;
    c[1][2] = -(m[0][0] * c4 - m[0][1] * c2 + m[0][3] * c0);
    c[1][3] = m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0;
    c[2][0] = m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3;
    c[2][1] = -(m[3][0] * s5 - m[3][2] * s2 + m[3][3] * s1);
    c[2][2] = m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0;
    c[2][3] = -(m[3][0] * s3 - m[3][1] * s1 + m[3][2] * s0);
    c[3][0] = -(m[2][1] * s5 - m[2][2] * s4 + m[2][3] * s3);
    c[3][1] = m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1;
    c[3][2] = -(m[2][0] * s4 - m[2][1] * s2 + m[2][3] * s0);
    c[3][3] = m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0;
}

float DeterminantFrom(const D3DXMATRIX& m, const float c[4][4])
{
    // Laplace expansion along row 0.
    return m.m[0][0] * c[0][0] + m.m[0][1] * c[0][1] + m.m[0][2] * c[0][2] + m.m[0][3] * c[0][3];
}

}  // namespace

float D3DXMatrixDeterminant(const D3DXMATRIX* m)
{
    float c[4][4];
    Cofactors(*m, c);
    return DeterminantFrom(*m, c);
}

D3DXMATRIX* D3DXMatrixInverse(D3DXMATRIX* out, float* determinant, const D3DXMATRIX* m)
{
    float c[4][4];
    Cofactors(*m, c);
    float det = DeterminantFrom(*m, c);
    if (determinant) *determinant = det;
    // Only an exactly zero determinant fails: out is left untouched and null is returned, with the
    // determinant still reported. A nearly singular matrix is inverted anyway.
    if (det == 0.0f) return nullptr;
    float inv = 1.0f / det;
    D3DXMATRIX r;
    for (int i = 0; i < 4; ++i) {
        // The inverse is the adjugate, the transpose of the cofactors, divided by the determinant,
        // hence c[j][i].
        for (int j = 0; j < 4; ++j) r.m[i][j] = c[j][i] * inv;
    }
    *out = r;
    return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    // Translation goes in the fourth row, where row vectors pick it up.
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    *out = D3DXMATRIX(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle);
    float s = std::sin(angle);
    *out = D3DXMATRIX(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationAxis(D3DXMATRIX* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    // The axis is normalized first; a zero axis normalizes to zero and leaves only cos on the
    // diagonal.
    D3DXVec3Normalize(&v, axis);
    float c = std::cos(angle);
    float s = std::sin(angle);
    float t = 1.0f - c;
    *out = D3DXMATRIX(t * v.x * v.x + c, t * v.x * v.y + s * v.z, t * v.x * v.z - s * v.y, 0,
                      t * v.x * v.y - s * v.z, t * v.y * v.y + c, t * v.y * v.z + s * v.x, 0,
                      t * v.x * v.z + s * v.y, t * v.y * v.z - s * v.x, t * v.z * v.z + c, 0,
                      0, 0, 0, 1);
    return out;
}

D3DXMATRIX* D3DXMatrixRotationYawPitchRoll(D3DXMATRIX* out, float yaw, float pitch, float roll)
{
    D3DXMATRIX z, x, y;
    D3DXMatrixRotationZ(&z, roll);
    D3DXMatrixRotationX(&x, pitch);
    D3DXMatrixRotationY(&y, yaw);
    D3DXMATRIX zx;
    // Row vectors apply the left matrix first, so roll about z comes first, then pitch about x,
    // then yaw about y.
    D3DXMatrixMultiply(&zx, &z, &x);
    return D3DXMatrixMultiply(out, &zx, &y);
}

D3DXMATRIX* D3DXMatrixRotationQuaternion(D3DXMATRIX* out, const D3DXQUATERNION* q)
{
    // Expects a unit quaternion; nothing here normalizes it.
    float x = q->x, y = q->y, z = q->z, w = q->w;
    *out = D3DXMATRIX(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w), 2.0f * (x * z - y * w), 0,
                      2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + x * w), 0,
                      2.0f * (x * z + y * w), 2.0f * (y * z - x * w), 1.0f - 2.0f * (x * x + y * y), 0,
                      0, 0, 0, 1);
    return out;
}

HRESULT D3DXMatrixDecompose(D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation,
                            const D3DXMATRIX* m)
{
    D3DXVECTOR3 rows[3] = {D3DXVECTOR3(m->_11, m->_12, m->_13), D3DXVECTOR3(m->_21, m->_22, m->_23),
                           D3DXVECTOR3(m->_31, m->_32, m->_33)};
    // Scale is the length of each of the first three rows: rows doubled in length give a scale of
    // 2.
    D3DXVECTOR3 s(D3DXVec3Length(&rows[0]), D3DXVec3Length(&rows[1]), D3DXVec3Length(&rows[2]));
    D3DXVECTOR3 t(m->_41, m->_42, m->_43);
    // Any zero scale fails before any output is written.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return kInvalidCall;
    // Dividing each row by its length leaves the rotation alone for the quaternion conversion.
    D3DXMATRIX pure(rows[0].x / s.x, rows[0].y / s.x, rows[0].z / s.x, 0,
                    rows[1].x / s.y, rows[1].y / s.y, rows[1].z / s.y, 0,
                    rows[2].x / s.z, rows[2].y / s.z, rows[2].z / s.z, 0,
                    0, 0, 0, 1);
    D3DXQUATERNION q;
    D3DXQuaternionRotationMatrix(&q, &pure);
    // Each output pointer may be null and is then skipped.
    if (scale) *scale = s;
    if (rotation) *rotation = q;
    if (translation) *translation = t;
    return S_OK;
}

namespace {

// Shared by the left- and right-handed forms: `forward` is the view's +z axis.
D3DXMATRIX* LookAlong(D3DXMATRIX* out, const D3DXVECTOR3& eye, const D3DXVECTOR3& forward, const D3DXVECTOR3& up)
{
    D3DXVECTOR3 zaxis, xaxis, yaxis, cross;
    // z is the forward direction, x is up crossed with z, and y is z crossed with x. The axes
    // become the matrix columns so world directions map onto view axes, and the negated dot
    // products in the last row move the eye to the origin.
    D3DXVec3Normalize(&zaxis, &forward);
    D3DXVec3Cross(&cross, &up, &zaxis);
    D3DXVec3Normalize(&xaxis, &cross);
    D3DXVec3Cross(&yaxis, &zaxis, &xaxis);
    *out = D3DXMATRIX(xaxis.x, yaxis.x, zaxis.x, 0, xaxis.y, yaxis.y, zaxis.y, 0, xaxis.z, yaxis.z, zaxis.z, 0,
                      -D3DXVec3Dot(&xaxis, &eye), -D3DXVec3Dot(&yaxis, &eye), -D3DXVec3Dot(&zaxis, &eye), 1);
    return out;
}

}  // namespace

D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // Left-handed: the view looks along +z toward `at`.
    return LookAlong(out, *eye, *at - *eye, *up);
}

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at,
                               const D3DXVECTOR3* up)
{
    // Right-handed: forward is reversed, so the view looks down -z.
    return LookAlong(out, *eye, *eye - *at, *up);
}

D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    // yScale is the cotangent of half the field of view: fovy = pi/2 gives 1, and aspect 2 then
    // gives an xScale of 0.5.
    float yScale = 1.0f / std::tan(fovy / 2.0f);
    float xScale = yScale / aspect;
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0);
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveFovRH(D3DXMATRIX* out, float fovy, float aspect, float zn, float zf)
{
    float yScale = 1.0f / std::tan(fovy / 2.0f);
    float xScale = yScale / aspect;
    *out = D3DXMATRIX(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, zf / (zn - zf), -1, 0, 0, zn * zf / (zn - zf), 0);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zf - zn), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoRH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1.0f / (zn - zf), 0, 0, 0, zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterLH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    *out = D3DXMATRIX(2.0f / (r - l), 0, 0, 0, 0, 2.0f / (t - b), 0, 0, 0, 0, 1.0f / (zf - zn), 0,
                      (l + r) / (l - r), (t + b) / (b - t), zn / (zn - zf), 1);
    return out;
}

D3DXMATRIX* D3DXMatrixOrthoOffCenterRH(D3DXMATRIX* out, float l, float r, float b, float t, float zn, float zf)
{
    D3DXMatrixOrthoOffCenterLH(out, l, r, b, t, zn, zf);
    // Only the sign of the depth scale differs from the left-handed form; the depth offset is the
    // same.
    out->_33 = 1.0f / (zn - zf);
    return out;
}

// ---------------------------------------------------------------- quaternions

D3DXQUATERNION* D3DXQuaternionNormalize(D3DXQUATERNION* out, const D3DXQUATERNION* q)
{
    // The quaternion is normalized as the 4-vector (x, y, z, w); a zero quaternion stays zero.
    return NormalizeN<4>(out, q);
}

D3DXQUATERNION* D3DXQuaternionMultiply(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2)
{
    // Both inputs are copied so out may alias either. The formula is the Hamilton product q2 times
    // q1.
    const D3DXQUATERNION a = *q1, b = *q2;
    *out = D3DXQUATERNION(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
                          b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationAxis(D3DXQUATERNION* out, const D3DXVECTOR3* axis, float angle)
{
    D3DXVECTOR3 v;
    D3DXVec3Normalize(&v, axis);
    // Built from the half angle: a rotation of pi about z gives (0, 0, 1, 0).
    float s = std::sin(angle / 2.0f);
    *out = D3DXQUATERNION(s * v.x, s * v.y, s * v.z, std::cos(angle / 2.0f));
    return out;
}

D3DXQUATERNION* D3DXQuaternionRotationMatrix(D3DXQUATERNION* out, const D3DXMATRIX* m)
{
    // For a unit quaternion, trace equals 4w². The w branch is taken when the diagonal sum is
    // positive, and otherwise the branch of the largest diagonal element, so s stays well away
    // from zero. For identity, s = 4 and w = 1.
    float trace = m->_11 + m->_22 + m->_33 + 1.0f;
    D3DXQUATERNION q;
    if (trace > 1.0f) {
        float s = 2.0f * std::sqrt(trace);
        q = D3DXQUATERNION((m->_23 - m->_32) / s, (m->_31 - m->_13) / s, (m->_12 - m->_21) / s, 0.25f * s);
    } else if (m->_11 >= m->_22 && m->_11 >= m->_33) {
        float s = 2.0f * std::sqrt(1.0f + m->_11 - m->_22 - m->_33);
        q = D3DXQUATERNION(0.25f * s, (m->_12 + m->_21) / s, (m->_13 + m->_31) / s, (m->_23 - m->_32) / s);
    } else if (m->_22 >= m->_33) {
        float s = 2.0f * std::sqrt(1.0f + m->_22 - m->_11 - m->_33);
        q = D3DXQUATERNION((m->_12 + m->_21) / s, 0.25f * s, (m->_23 + m->_32) / s, (m->_31 - m->_13) / s);
    } else {
        float s = 2.0f * std::sqrt(1.0f + m->_33 - m->_11 - m->_22);
        q = D3DXQUATERNION((m->_13 + m->_31) / s, (m->_23 + m->_32) / s, 0.25f * s, (m->_12 - m->_21) / s);
    }
    *out = q;
    return out;
}

D3DXQUATERNION* D3DXQuaternionSlerp(D3DXQUATERNION* out, const D3DXQUATERNION* q1, const D3DXQUATERNION* q2,
                                    float t)
{
    float dot = D3DXQuaternionDot(q1, q2);
    float sign = 1.0f;
    // q and -q are the same rotation; flipping the sign of q2's weight makes the blend take the
    // shorter arc.
    if (dot < 0.0f) {
        dot = -dot;
        sign = -1.0f;
    }
    float a = 1.0f - t;
    float b = t;
    // When the quaternions are nearly parallel, sin(theta) is near zero, so the plain linear
    // weights are used; the result is not renormalized.
    if (1.0f - dot > 0.001f) {
        float theta = std::acos(dot);
        float sinTheta = std::sin(theta);
        a = std::sin((1.0f - t) * theta) / sinTheta;
        b = std::sin(t * theta) / sinTheta;
    }
    b *= sign;
    *out = D3DXQUATERNION(a * q1->x + b * q2->x, a * q1->y + b * q2->y, a * q1->z + b * q2->z, a * q1->w + b * q2->w);
    return out;
}
