// The 3D text mesh the demo's build makes from glyph outlines: a closed solid per letter with
// every face wound counter-clockwise seen from outside (so its outside survives the text's
// clockwise cull once the half turn puts it into the scene), caps with their holes, ids per
// letter and boxes in em units.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "demo_show/text_mesh.h"

namespace {

using Vec = std::array<double, 3>;

Vec Sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vec Position(const TextMesh& m, std::uint16_t i)
{
    return {m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]};
}
Vec Normal(const TextMesh& m, std::uint16_t i)
{
    return {m.vertices[i * 6u + 3], m.vertices[i * 6u + 4], m.vertices[i * 6u + 5]};
}

TEST(TextMesh, LettersAreClosedSolidsWoundOutwardsWithTheirHoles)
{
    constexpr float depth = 0.201f;
    const TextMesh m = MakeTextMesh("Ob o", depth);
    ASSERT_LT(m.VertexCount(), 65536u);
    ASSERT_EQ(m.indices.size(), m.attributes.size() * 3);
    ASSERT_EQ(m.letterBoxes.size(), 4u);

    std::map<std::uint32_t, double> volume;
    double frontArea = 0;
    for (std::size_t f = 0; f < m.attributes.size(); ++f) {
        const std::uint16_t* t = &m.indices[f * 3];
        for (int k = 0; k < 3; ++k) ASSERT_LT(t[k], m.VertexCount());
        ASSERT_GE(m.attributes[f], 1u);
        ASSERT_LE(m.attributes[f], 4u);
        // The space (letter 3) has no faces.
        ASSERT_NE(m.attributes[f], 3u);
        const Vec a = Position(m, t[0]), b = Position(m, t[1]), c = Position(m, t[2]);
        const Vec n = Cross(Sub(b, a), Sub(c, a));
        const double length = std::sqrt(Dot(n, n));
        if (length < 1e-12) continue;
        // The winding's normal is the stored one: every face turns the same way.
        for (int k = 0; k < 3; ++k) EXPECT_GT(Dot(n, Normal(m, t[k])) / length, 0.99) << f;
        volume[m.attributes[f]] += Dot(a, Cross(b, c)) / 6.0;
        if (Normal(m, t[0])[2] > 0.5) {
            EXPECT_NEAR(a[2], 0.0, 1e-6);
            frontArea += length / 2;
        } else if (Normal(m, t[0])[2] < -0.5) {
            EXPECT_NEAR(a[2], -depth, 1e-6);
        }
    }
    // Wound outwards, a closed solid encloses a positive volume: its cap's area times depth.
    for (std::uint32_t id : {1u, 2u, 4u}) EXPECT_GT(volume[id], 0.0) << id;
    EXPECT_NEAR(volume[1] + volume[2] + volume[4], frontArea * depth, frontArea * depth * 1e-3);

    // The O's hole stays open: no front triangle covers the middle of its box.
    const TextMeshBox& o = m.letterBoxes[0];
    const double mx = (o.left + o.right) / 2, my = 0.36;
    for (std::size_t f = 0; f < m.attributes.size(); ++f) {
        const std::uint16_t* t = &m.indices[f * 3];
        if (m.attributes[f] != 1 || Normal(m, t[0])[2] < 0.5) continue;
        const Vec a = Position(m, t[0]), b = Position(m, t[1]), c = Position(m, t[2]);
        auto side = [&](const Vec& p, const Vec& q) { return (q[0] - p[0]) * (my - p[1]) - (q[1] - p[1]) * (mx - p[0]); };
        EXPECT_FALSE(side(a, b) > 0 && side(b, c) > 0 && side(c, a) > 0) << f;
    }

    // Boxes follow the pen: each letter starts where the last ended, inside the text box.
    for (std::size_t i = 1; i < m.letterBoxes.size(); ++i)
        EXPECT_FLOAT_EQ(m.letterBoxes[i].left, m.letterBoxes[i - 1].right);
    EXPECT_FLOAT_EQ(m.textBox.left, 0.0f);
    EXPECT_FLOAT_EQ(m.textBox.right, m.letterBoxes.back().right);
    EXPECT_GT(m.textBox.top, 0.7f);
    EXPECT_LT(m.textBox.bottom, 0.0f);
}

}  // namespace
