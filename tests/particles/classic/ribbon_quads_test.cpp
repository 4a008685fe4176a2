// The ribbon's parts: the envelope value along a line, the colour packing, and the three quad
// builders, including the points on top of each other and the turns that would make the
// miter endless.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/ribbon_quads.h"

namespace {

FadeEnvelopeParams Envelope(unsigned in, unsigned out, unsigned start, unsigned end)
{
    FadeEnvelopeParams e;
    e.fadeInEnd.Set(in, nullptr);
    e.fadeOutStart.Set(out, nullptr);
    e.startLevel.Set(start, nullptr);
    e.endLevel.Set(end, nullptr);
    return e;
}

TEST(RibbonEnvelope, FadesInAndOutWithStrictComparisons)
{
    const FadeEnvelopeParams e = Envelope(20, 60, 50, 10);
    struct Case {
        float c, value;
    };
    // Fade in from 0.5 to 1 over [0, 0.2), flat to 0.6 inclusive, out to 0.1 at 1.
    for (const Case& k : {Case{0.0f, 0.5f}, Case{0.1f, 0.75f}, Case{0.2f, 1.0f}, Case{0.4f, 1.0f}, Case{0.6f, 1.0f},
                          Case{0.8f, 0.55f}, Case{1.0f, 0.1f}})
        EXPECT_NEAR(EnvelopeAt(e, k.c), k.value, 1e-5f) << k.c;
    // The default is 1 everywhere along a line; a fade out that starts at the end holds there.
    for (float c : {0.0f, 0.5f, 1.0f}) EXPECT_FLOAT_EQ(EnvelopeAt(FadeEnvelopeParams(), c), 1.0f);
    EXPECT_TRUE(std::isfinite(EnvelopeAt(Envelope(0, 100, 0, 30), 1.5f)));
}

TEST(RibbonColour, EachComponentPacksToAByte)
{
    RibbonPoint p;
    p.colour[0] = 1.25f;  // r
    p.colour[1] = -0.1f;  // g
    p.colour[2] = 0.5f;   // b
    p.colour[3] = 0.5f;   // a
    EXPECT_EQ(PackRibbonColour(p), 0x80FF0080u);
    p.colour[3] = std::nanf("");
    EXPECT_EQ(PackRibbonColour(p) >> 24, 0u);
}

RibbonPoint PointAt(float x, float y, D3DXVECTOR3 tangent = D3DXVECTOR3(1, 0, 0))
{
    RibbonPoint p;
    p.position = D3DXVECTOR3(x, y, 0);
    p.tangent = tangent;
    p.PlaceEdges(2.0f);
    return p;
}

using Builder = void (*)(DX_V::PCT*, const RibbonPoint&, float, RibbonPoint&);

TEST(RibbonQuads, EachBuilderJoinsThePreviousEdgesToTheNewOnes)
{
    const RibbonPoint previous = PointAt(0, 0);
    struct Case {
        Builder build;
        const char* name;
    };
    for (const Case& c : {Case{BuildRibbonQuadMiter, "miter"}, Case{BuildRibbonQuadAtTangent, "tangent"},
                          Case{BuildRibbonQuadAlongSegment, "segment"}}) {
        RibbonPoint point = PointAt(10, 0);
        point.colour[0] = 0.0f;
        point.v = 2.5f;
        DX_V::PCT q[4];
        c.build(q, previous, 6.0f, point);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(point.edgesValid, 1.0f);
        // Along x the normal is +y: left edges above, right edges below, u 1 and 0.
        EXPECT_FLOAT_EQ(q[0].y, 3.0f);
        EXPECT_FLOAT_EQ(q[0].x, 10.0f);
        EXPECT_FLOAT_EQ(q[1].y, 2.0f);
        EXPECT_FLOAT_EQ(q[2].y, -3.0f);
        EXPECT_FLOAT_EQ(q[3].y, -2.0f);
        EXPECT_FLOAT_EQ(q[0].u, 1.0f);
        EXPECT_FLOAT_EQ(q[3].u, 0.0f);
        EXPECT_FLOAT_EQ(q[0].v, 2.5f);
        EXPECT_FLOAT_EQ(q[1].v, 0.0f);
        EXPECT_EQ(q[0].colour, 0xFF00FFFFu);
        EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);
    }
}

TEST(RibbonQuads, APointOnThePreviousOneCopiesItsRecordIntoAQuadOfNoArea)
{
    RibbonPoint previous = PointAt(5, 5);
    previous.v = 1.5f;
    previous.colour[1] = 0.25f;
    for (Builder build : {BuildRibbonQuadMiter, BuildRibbonQuadAlongSegment}) {
        RibbonPoint point = PointAt(5, 5, D3DXVECTOR3(0, 1, 0));
        point.edgesValid = 0.0f;
        DX_V::PCT q[4];
        build(q, previous, 8.0f, point);
        EXPECT_EQ(point.tangent, previous.tangent);
        EXPECT_EQ(point.left, previous.left);
        EXPECT_FLOAT_EQ(point.v, 1.5f);
        EXPECT_FLOAT_EQ(point.colour[1], 0.25f);
        EXPECT_EQ(q[0].x, q[1].x);
        EXPECT_EQ(q[0].y, q[1].y);
        EXPECT_EQ(q[2].y, q[3].y);
    }
}

TEST(RibbonQuads, TheMiterWidensATurnAndStaysWithinFourHalfWidthsAtACusp)
{
    const RibbonPoint previous = PointAt(0, 0);
    struct Case {
        D3DXVECTOR3 tangent;
        float halfSpread;  // distance of each edge from the point
    };
    const float r = 1.0f / std::sqrt(2.0f);
    // Along the segment: the half width; at 45 degrees: widened by sqrt(2); across the
    // segment (a cusp, s = 1): at most four half widths, never endless.
    for (const Case& c : {Case{D3DXVECTOR3(1, 0, 0), 2.0f}, Case{D3DXVECTOR3(r, r, 0), 2.0f * std::sqrt(2.0f)},
                          Case{D3DXVECTOR3(0, 1, 0), 8.0f}, Case{D3DXVECTOR3(0, -1, 0), 8.0f}}) {
        RibbonPoint point = PointAt(10, 0, c.tangent);
        DX_V::PCT q[4];
        BuildRibbonQuadMiter(q, previous, 4.0f, point);
        const D3DXVECTOR3 side = point.left - point.position;
        EXPECT_NEAR(D3DXVec3Length(&side), c.halfSpread, 1e-4f);
        for (const DX_V::PCT& v : q) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    }
}

TEST(RibbonQuads, AlongTheSegmentTheTangentTurnsToTheSegment)
{
    const RibbonPoint previous = PointAt(0, 0);
    RibbonPoint point = PointAt(0, 10, D3DXVECTOR3(1, 0, 0));
    DX_V::PCT q[4];
    BuildRibbonQuadAlongSegment(q, previous, 4.0f, point);
    EXPECT_EQ(point.tangent, D3DXVECTOR3(0, 1, 0));
    EXPECT_FLOAT_EQ(point.left.x, -2.0f);
    EXPECT_FLOAT_EQ(point.right.x, 2.0f);
}

TEST(RibbonRatio, ALineWithoutLengthGivesZeroNotNoNumber)
{
    EXPECT_FLOAT_EQ(LineRatio(3.0f, 12.0f), 0.25f);
    for (float whole : {0.0f, -1.0f, std::nanf("")}) EXPECT_EQ(LineRatio(0.0f, whole), 0.0f);
    EXPECT_EQ(LineRatio(1e30f, 1e-30f), 0.0f);
}

}  // namespace
