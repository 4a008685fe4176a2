// Line strips as vertices and indices, their colour bytes, and the crossing of two lines.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "particles/trees/colour_bytes.h"
#include "particles/trees/line_strip.h"

namespace {

// A multiplier of one on every channel, so sample colours pass through unchanged.
constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Offsets are unit vectors, so an edge lies half the width from the centre: a width of 4 puts the
// left edge at y 8 and the right at y 12.
LineStripSample Sample(float x, float width, float distance)
{
    LineStripSample s;
    s.position = D3DXVECTOR3(x, 10.0f, 0.0f);
    s.leftOffset = D3DXVECTOR3(0.0f, -1.0f, 0.0f);
    s.rightOffset = s.rightOffsetFar = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    s.width = width;
    s.textureDistance = distance;
    return s;
}

struct Emitted {
    std::vector<PtclQuadVertex> vertices = std::vector<PtclQuadVertex>(64);
    // Unwritten indices stay 0xFFFF, so any written past the count would show.
    std::vector<std::uint16_t> indices = std::vector<std::uint16_t>(256, 0xFFFF);
    LineStripCursor cursor;

    explicit Emitted(std::uint32_t base = 0)
    {
        cursor.vertex = vertices.data();
        cursor.index.data = indices.data();
        // The base is added to every emitted index and moves on by the vertices written.
        cursor.vertexBase = base;
    }
    std::size_t VerticesWritten() const { return std::size_t(cursor.vertex - vertices.data()); }
};

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

TEST(LineStrip, CountsFollowTheSamples)
{
    struct Case { std::size_t samples, vertices, indices; };
    // Fewer than two samples make no strip; otherwise each sample gives a left and right vertex
    // and each span adds a centre, 3n - 1 vertices, and each span four triangles: 5 samples give
    // 14 vertices and 48 indices.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 5, 12}, Case{5, 14, 48}}) {
        SCOPED_TRACE(c.samples);
        std::vector<LineStripSample> samples;
        for (std::size_t i = 0; i < c.samples; ++i) samples.push_back(Sample(float(i) * 10.0f, 4.0f, float(i)));
        Emitted e(7);
        EmitLineStrip(samples, Identity(), kWhite, 1.0f, e.cursor);
        EXPECT_EQ(e.VerticesWritten(), c.vertices);
        EXPECT_EQ(e.cursor.indexCount, c.indices);
        EXPECT_EQ(e.cursor.vertexBase, 7u + c.vertices);
        EXPECT_EQ(LineStripVertices(c.samples), c.vertices);
        EXPECT_EQ(LineStripTriangles(c.samples) * 3, c.indices);
        if (c.samples == 5) {
            // The last span starts at the fourth sample's left vertex: 7 + 3 x 3.
            const std::vector<std::uint16_t> last(e.indices.begin() + 36, e.indices.begin() + 48);
            EXPECT_EQ(last, (std::vector<std::uint16_t>{16, 19, 18, 16, 18, 17, 17, 18, 20, 18, 19, 20}));
        }
    }
}

TEST(LineStrip, TwoSamplesMakeFourTrianglesAroundTheirCentre)
{
    Emitted e;
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 100.0f, 0.0f, 0.0f);
    // The last argument scales texture distance into v: the end's distance of 2 times 0.5 gives v
    // 1, and the centre gets 0.5.
    EmitLineStrip({Sample(0.0f, 4.0f, 0.0f), Sample(10.0f, 4.0f, 2.0f)}, shift, kWhite, 0.5f, e.cursor);
    const std::vector<std::uint16_t> first(e.indices.begin(), e.indices.begin() + 12);
    EXPECT_EQ(first, (std::vector<std::uint16_t>{0, 3, 2, 0, 2, 1, 1, 2, 4, 2, 3, 4}));
    struct Expected { float x, y, u, v; };
    // Left start, right start, centre, left end, right end, shifted 100 in x.
    const Expected expected[5] = {{100, 8, 0, 0}, {100, 12, 1, 0}, {105, 10, 0.5f, 0.5f}, {110, 8, 0, 1}, {110, 12, 1, 1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const PtclQuadVertex& v = e.vertices[std::size_t(i)];
        EXPECT_FLOAT_EQ(v.x, expected[i].x);
        EXPECT_FLOAT_EQ(v.y, expected[i].y);
        EXPECT_FLOAT_EQ(v.u0, expected[i].u);
        EXPECT_FLOAT_EQ(v.v0, expected[i].v);
        EXPECT_EQ(v.u1, v.u0);
        EXPECT_EQ(v.v1, v.v0);
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
}

TEST(LineStrip, WidthZeroPutsEveryVertexOnTheLine)
{
    Emitted e;
    // Zero width puts both edges on the sample's own y of 10.
    EmitLineStrip({Sample(0.0f, 0.0f, 0.0f), Sample(10.0f, 0.0f, 1.0f)}, Identity(), kWhite, 1.0f, e.cursor);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(e.vertices[i].y, 10.0f) << i;
}

TEST(LineStrip, ColourBytesWrapAndNonNumbersGiveZero)
{
    struct Case { float channel; std::uint32_t byte; };
    // Bytes are taken modulo 256 after truncation: 0.5 gives 127, 2 gives 510 and so 254, -1 gives
    // 1; NaN and huge values give 0.
    const Case cases[] = {{0.0f, 0}, {0.5f, 127}, {1.0f, 255}, {2.0f, 254}, {-1.0f, 1},
                          {std::numeric_limits<float>::quiet_NaN(), 0}, {1e20f, 0}, {-1e20f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        EXPECT_EQ(WrappedColourByte(c.channel * 255.0f), c.byte);
    }
    // Through the strip: a multiplier of 2 wraps a full red in its byte; the centre is the mean.
    LineStripSample a = Sample(0.0f, 1.0f, 0.0f), b = Sample(10.0f, 1.0f, 0.0f);
    a.colour[0] = 1.0f, b.colour[0] = 0.5f;
    const float twice[4] = {2.0f, 1.0f, 1.0f, 1.0f};
    Emitted e;
    EmitLineStrip({a, b}, Identity(), twice, 1.0f, e.cursor);
    // Red 1 x 2 x 255 = 510 wraps to 0xFE in the second byte; the end's 0.5 x 2 x 255 = 255 stays
    // 0xFF.
    EXPECT_EQ(e.vertices[0].colour, 0xFFFEFFFFu);
    EXPECT_EQ(e.vertices[2].colour, 0xFF7EFFFFu);  // 0.75 x 2 x 255 = 382, low byte 126
    EXPECT_EQ(e.vertices[3].colour, 0xFFFFFFFFu);
}

TEST(LineStrip, IntersectLines)
{
    struct Case { const char* what; D3DXVECTOR3 p1, p2, p3, p4; bool crosses; D3DXVECTOR3 at; };
    const Case cases[] = {
        {"crossing", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, {1, 1, 0}},
        {"parallel", {0, 0, 0}, {2, 2, 0}, {0, 1, 0}, {2, 3, 0}, false, {9, 9, 9}},
        {"coincident points", {1, 1, 0}, {1, 1, 0}, {0, 2, 0}, {2, 0, 0}, false, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The point starts at (9, 9, 9); the cases that do not cross expect it left exactly so.
        D3DXVECTOR3 point(9.0f, 9.0f, 9.0f);
        EXPECT_EQ(IntersectLines2D(c.p1, c.p2, c.p3, c.p4, point), c.crosses);
        EXPECT_FLOAT_EQ(point.x, c.at.x);
        EXPECT_FLOAT_EQ(point.y, c.at.y);
        EXPECT_FLOAT_EQ(point.z, c.at.z);
    }
}

}  // namespace
