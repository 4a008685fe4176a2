// Curve leaves: the profile over a curve's three sections, the samples with their normals,
// bevels and turn flags, trimming to the drawn part, the ribbon's vertices and five triangles a
// segment, the masked inner glow's uploads with a balanced viewport stack, curves and pictures
// that give nothing to draw, and a ribbon with its inner glow on the headless device.
#include <cmath>

#include <gtest/gtest.h>

#include "preset_fixture.h"

namespace {

using namespace presettest;
using rendertest::RecordingEffect;

// A graph through (-2, y0 - 2) and (2, y0 + 2): y = y0 + x over the range the tests read.
ZQI_CustomGraph Offset(float y0)
{
    auto* line = new ZQI_VGraph_Line();
    // Two nodes four apart in both x and y give a slope of 1, so a read at x returns y0 + x:
    // Offset(10.0f) read at 0.5 gives 10.5.
    line->SetNodes({{-2.0f, y0 - 2.0f}, {2.0f, y0 + 2.0f}});
    ZQI_CustomGraph graph;
    graph.SetGraph(DS_SafePtr<ZQI_VGraph>(line));
    return graph;
}

// start, end and middle are section lengths, scale multiplies the profile's length, s is the place
// along the whole curve as a fraction, and expected is what At must return there.
struct ProfileCase {
    const char* what;
    float start, end, middle, scale, s;
    float expected;
};

TEST(PresetCurveProfile, EachSectionReadsItsGraph)
{
    const ZQI_CustomGraph start = Offset(0.0f), middle = Offset(10.0f), end = Offset(20.0f);
    // Traces for 100/100/100: s 0.1 is 30 of 300, 0.3 into the start section; s 0.5 is 150, 0.5
    // into the middle (10.5); s 0.9 is 270, 0.7 into the end (20.7). With no middle, the values
    // expect start times end, with the end read from the join: s 0.25 gives start 0.5 times end at
    // -0.5.
    const ProfileCase cases[] = {
        {"s 0.1 of 100/100/100 lies in the start section at 0.3", 100, 100, 100, 1, 0.1f, 0.3f},
        {"twice the length scale: the start section at 0.6", 100, 100, 100, 2, 0.1f, 0.6f},
        {"the middle section", 100, 100, 100, 1, 0.5f, 10.5f},
        {"the end section", 100, 100, 100, 1, 0.9f, 20.7f},
        {"no middle: start x end, before the middle", 100, 100, 0, 1, 0.25f, 0.5f * 19.5f},
        {"no middle: start x end, after it", 100, 100, 0, 1, 0.75f, 1.5f * 20.5f},
        {"no start section reads the middle from 0", 0, 100, 100, 1, 0.0f, 10.0f},
        {"no sections at all read both graphs at 0", 0, 0, 0, 1, 0.5f, 0.0f * 20.0f},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.what);
        CurveProfile profile;
        profile.startLength = c.start;
        profile.endLength = c.end;
        profile.middleLength = c.middle;
        profile.scale = c.scale;
        // The profile keeps pointers, so the three graphs declared above must outlive every At
        // call in the loop.
        profile.start = &start;
        profile.middle = &middle;
        profile.end = &end;
        const float at = profile.At(c.s);
        // The last two cases have sections of zero length, where a division could give NaN or
        // infinity; this catches that before the nearness check.
        EXPECT_TRUE(std::isfinite(at));
        EXPECT_NEAR(at, c.expected, 1e-4f);
    }
}

std::vector<D3DXVECTOR3> Points(std::initializer_list<std::pair<float, float>> xy)
{
    std::vector<D3DXVECTOR3> points;
    // Each pair becomes a point in the z = 0 plane.
    for (auto [x, y] : xy) points.emplace_back(x, y, 0.0f);
    return points;
}

void ExpectNear(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(PresetCurveSamples, AStraightCurveBevelsNowhere)
{
    // Segment lengths 1, 1 and 2 over a total of 4 give the fractions 0, 0.25, 0.5 and 1 checked
    // below. Passing false keeps raw arc lengths, so the last sample's s is 4.
    const std::vector<RibbonSample> samples = RibbonSamples(Points({{0, 0}, {1, 0}, {2, 0}, {4, 0}}), true);
    ASSERT_EQ(samples.size(), 4u);
    const float s[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(samples[i].flag);
        EXPECT_FLOAT_EQ(samples[i].s, s[i]);
        ExpectNear(samples[i].in, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        ExpectNear(samples[i].out, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        ExpectNear(samples[i].miter, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    }
    EXPECT_FLOAT_EQ(RibbonSamples(Points({{0, 0}, {1, 0}, {2, 0}, {4, 0}}), false)[3].s, 4.0f);
}

TEST(PresetCurveSamples, ATurnOneWayThenTheOtherFlipsTheFlag)
{
    // The curve turns at (1, 0) up the diagonal, then back to level at (2, 1), so the two inner
    // joins turn opposite ways.
    const std::vector<RibbonSample> samples = RibbonSamples(Points({{0, 0}, {1, 0}, {2, 1}, {3, 1}}), false);
    ASSERT_EQ(samples.size(), 4u);
    EXPECT_TRUE(samples[1].flag);
    EXPECT_FALSE(samples[2].flag);
    // The first join meets its offset lines away from the straight miter.
    EXPECT_GT(std::fabs(samples[1].miter.x), 1e-3f);
    // The second join's vectors are negated with its flag.
    const float r = std::sqrt(0.5f);
    ExpectNear(samples[2].in, D3DXVECTOR3(-r, r, 0.0f));
    ExpectNear(samples[2].out, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
}

TEST(PresetCurveSamples, CurvesWithoutLengthGiveNothingAndShortSegmentsKeepTheirNormal)
{
    // Coincident points or a single point have no length, so no samples come back.
    EXPECT_TRUE(RibbonSamples(Points({{3, 3}, {3, 3}, {3, 3}}), true).empty());
    EXPECT_TRUE(RibbonSamples(Points({{3, 3}}), true).empty());
    // The middle segment from (2, 0) to (2, 0) has zero length; every sample must still carry the
    // straight curve's vectors and a finite s.
    const std::vector<RibbonSample> samples = RibbonSamples(Points({{0, 0}, {2, 0}, {2, 0}, {4, 0}}), true);
    ASSERT_EQ(samples.size(), 4u);
    for (const RibbonSample& sample : samples) {
        EXPECT_TRUE(std::isfinite(sample.s));
        ExpectNear(sample.in, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        ExpectNear(sample.out, D3DXVECTOR3(0.0f, -1.0f, 0.0f));
        ExpectNear(sample.miter, D3DXVECTOR3(0.0f, 1.0f, 0.0f));
    }
}

struct TrimCase {
    const char* what;
    float start, end;
    std::vector<float> xs;
};

TEST(PresetCurveSamples, TrimmingMovesTheEndsOntoTheDrawnPart)
{
    // Samples at x = 0, 4 and 8 have s = 0, 0.5 and 1, so each case's x values are 8 times the
    // trimmed s.
    const std::vector<RibbonSample> samples = RibbonSamples(Points({{0, 0}, {4, 0}, {8, 0}}), true);
    const TrimCase cases[] = {
        {"the whole curve", 0.0f, 1.0f, {0.0f, 4.0f, 8.0f}},
        {"from the half: the first sample lies exactly there", 0.5f, 1.0f, {4.0f, 8.0f}},
        {"from a quarter: the sample past it moves back", 0.25f, 1.0f, {2.0f, 8.0f}},
        {"up to three quarters", 0.0f, 0.75f, {0.0f, 4.0f, 6.0f}},
        {"a window inside one segment", 0.1f, 0.2f, {0.8f, 1.6f}},
        {"nothing left past the end", 1.5f, 2.0f, {}},
        {"an end before the start", 0.6f, 0.4f, {}},
    };
    for (const TrimCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> xs;
        // Trace for 0.25 to 1: the sample at s 0 is dropped and the one at x = 4 is moved back to
        // x = 2, giving {2, 8}. For 0.0 to 0.75 the sample at 8 moves to 6.
        std::vector<RibbonSample> used = TrimSamples(samples, c.start, c.end);
        for (const RibbonSample& sample : used) xs.push_back(sample.position.x);
        ASSERT_EQ(xs.size(), c.xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], c.xs[i], 1e-5f) << i;
        if (!used.empty()) {
            // The first kept sample's s is the start, clamped at 0.
            EXPECT_FLOAT_EQ(used.front().s, std::max(c.start, 0.0f));
        }
    }
    // A window inside one segment of a bent curve ends between the moved start and the next
    // sample, never behind the start.
    const std::vector<RibbonSample> bent = RibbonSamples(Points({{0, 0}, {4, 0}, {4, 4}}), true);
    const std::vector<RibbonSample> used = TrimSamples(bent, 0.1f, 0.2f);
    ASSERT_EQ(used.size(), 2u);
    ExpectNear(used[0].position, D3DXVECTOR3(0.8f, 0.0f, 0.0f));
    // The expected point lies 1/9 = (0.2 - 0.1) / (1 - 0.1) of the way from (0.8, 0) to (4, 4).
    ExpectNear(used[1].position, D3DXVECTOR3(0.8f + 3.2f / 9.0f, 4.0f / 9.0f, 0.0f));
    EXPECT_FLOAT_EQ(used[1].s, 0.2f);
}

// Curves the test lays out itself: nothing spawns, nothing moves.
class PlacedCurves : public ZQI_PtclSysPhys_LineCurv {
public:
    // Both overrides return empty lists, so the only curves are the records Add appends.
    ParticleList SpawnFor(const ParticleList*) override { return {}; }
    ParticleList Update(const ParticleList*, float) override { return {}; }

    // A curve through the given points (in the head's frame) with its head at (x, y).
    Particle& Add(float x, float y, const std::vector<D3DXVECTOR3>& points)
    {
        // The head carries the curve's place, a unit atlas cell and white colour (255 per
        // channel), so vertex colours come out opaque white.
        DS_SafePtr<Particle> head(new Particle(D3DXVECTOR3(x, y, 0.0f)));
        head->Reset();
        head->Position() = D3DXVECTOR3(x, y, 0.0f);
        head->atlasCellSize[0] = head->atlasCellSize[1] = 1.0f;
        head->vectors[kVectorColour] = D3DXVECTOR3(255.0f, 255.0f, 255.0f);
        DS_SafePtr<ZQI_PtclSysPhys_Points> nodes(new ZQI_PtclSysPhys_Points());
        for (const D3DXVECTOR3& p : points) nodes->particles.push_back(DS_SafePtr<Particle>(new Particle(p)));
        // Each record pairs the head with its own point list; the points stay relative to the
        // head.
        records.push_back(StripeRecord{head, nodes});
        return *head;
    }
};

class PresetCurve : public PresetTest {
protected:
    // A curve leaf of width w and section lengths summing to L = 20, over a white picture.
    ZQI_PSTree_Curve& NewCurve(unsigned w = 8)
    {
        auto* leaf = new ZQI_PSTree_Curve();
        // The fixture keeps this raw pointer so tests can add curves after the mesh is built.
        curves = new PlacedCurves();
        leaf->populations.Select(2, DS_SafePtr<ZQI_PtclSys_Physics>(curves));
        // population is assigned from Current, so it is set again after Select; the "no curves
        // drawn" case repeats this pair.
        leaf->population = leaf->populations.Current();
        leaf->texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16));
        // 5 + 10 + 5 gives the curve length L = 20 that the point coordinates are multiplied by.
        leaf->startLength.Assign(5u);
        leaf->middleLength.Assign(10u);
        leaf->endLength.Assign(5u);
        leaf->width.Assign(w);
        leaf->pivotX.Set(0u, nullptr);
        NewTree();
        return Hang(*tree, leaf);
    }

    std::vector<std::uint32_t> Indices(PtclDrawItem& item)
    {
        std::vector<std::uint32_t> out;
        PtclIndexCursor cursor = item.LockIndices();
        // Three indices per triangle, read as 32-bit or 16-bit by the cursor's wide flag; a null
        // data pointer gives an empty list.
        for (int i = 0; cursor.data && i < 3 * item.triangleCount; ++i)
            out.push_back(cursor.wide ? static_cast<std::uint32_t*>(cursor.data)[i]
                                      : static_cast<std::uint16_t*>(cursor.data)[i]);
        // The unlock pairs with LockIndices above and runs whether or not data was null.
        item.UnlockIndices();
        return out;
    }

    PlacedCurves* curves = nullptr;
};

TEST_F(PresetCurve, RibbonsTakeFourVerticesASampleAndFiveTrianglesASegment)
{
    ZQI_PSTree_Curve& leaf = NewCurve();
    BuildMesh();
    // Points in the head's frame, in units of the curve length L = 20: the first curve turns
    // one way then the other, the second runs straight.
    curves->Add(10.0f, 10.0f, Points({{0, 0}, {0.5f, 0}, {1, 0.5f}, {1.5f, 0.5f}}));
    // Four samples then three: 3 + 2 segments, so 25 triangles, 75 indices, and 4 x 7 = 28
    // vertices.
    curves->Add(10.0f, 40.0f, Points({{0, 0}, {1, 0}, {2, 0}}));
    Run();
    ASSERT_EQ(mesh->items.size(), 1u);
    PtclDrawItem& item = mesh->items[0];
    EXPECT_EQ(item.triangleCount, 5 * 3 + 5 * 2);
    const std::vector<std::uint32_t> indices = Indices(item);
    ASSERT_EQ(indices.size(), 75u);
    // Segment j's first triangle (l, l + 6 - 2e, l + 5): e = 1 while the flags agree.
    const std::uint32_t firstOfSegment[5][3] = {{0, 4, 5}, {4, 10, 9}, {8, 14, 13}, {16, 20, 21}, {20, 24, 25}};
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(indices[std::size_t(15 * j)], firstOfSegment[j][0]);
        EXPECT_EQ(indices[std::size_t(15 * j + 1)], firstOfSegment[j][1]);
        EXPECT_EQ(indices[std::size_t(15 * j + 2)], firstOfSegment[j][2]);
    }
    const DX_V::PCT* v = item.vertices.Lock<DX_V::PCT>(28);
    ASSERT_NE(v, nullptr);
    // The straight curve's first sample: bevel corner across, centre on the head, edges of
    // half the width; v counts curve lengths per picture height (L / (aspect x W) = 2.5) over
    // arc lengths taken as fractions of the curve.
    const DX_V::PCT* straight = v + 16;
    EXPECT_FLOAT_EQ(straight[1].x, 10.0f);
    // Index 1 is the centre, on the head at (10, 40); width 8 puts indices 0 and 2 at 40 + 4 and
    // 40 - 4.
    EXPECT_FLOAT_EQ(straight[1].y, 40.0f);
    EXPECT_FLOAT_EQ(straight[0].y, 44.0f);
    EXPECT_FLOAT_EQ(straight[2].y, 36.0f);
    // The second sample sits at x = 1 in the head's frame, 10 + 1 x 20 = 30 on screen.
    EXPECT_FLOAT_EQ(straight[4 + 1].x, 30.0f);
    // 20 / 8 = 2.5 curve lengths per picture height, times s 0.5 gives 1.25 and times s 1 gives
    // 2.5.
    EXPECT_FLOAT_EQ(straight[4 + 1].v, 1.25f);
    EXPECT_FLOAT_EQ(straight[8 + 1].v, 2.5f);
    EXPECT_FLOAT_EQ(straight[0].u, 0.0f);
    EXPECT_FLOAT_EQ(straight[1].u, 0.5f);
    EXPECT_FLOAT_EQ(straight[2].u, 1.0f);
    EXPECT_EQ(straight[0].colour, 0xFFFFFFFFu);
    // The turning curve's third sample turned the other way: its edges swap their u.
    EXPECT_FLOAT_EQ(v[8].u, 1.0f);
    EXPECT_FLOAT_EQ(v[10].u, 0.0f);
    item.vertices.Unlock();
    (void)leaf;
}

TEST_F(PresetCurve, WhatGivesNothingToDrawStillTakesTheItem)
{
    struct Case {
        const char* what;
        int setUp;
    };
    // setUp picks what is broken: 0 clears the picture, 1 swaps in a population without curves, 2
    // adds no curve, 3 adds a curve of coincident points, and 4 changes the head after adding one.
    const Case cases[] = {{"no picture", 0}, {"a population that draws no curves", 1}, {"no curves", 2},
                          {"a curve of no length", 3}, {"a curve trimmed away", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tree.reset();
        ZQI_PSTree_Curve& leaf = NewCurve();
        auto* plain = new ZQI_PSTree_Leaf();
        plain->geometry = DS_SafePtr<ZQI_PtclSys_Geometry>(new ZQI_PtclSys_Geometry());
        // A plain leaf hung after the curve shows that item numbering does not shift when the
        // curve draws nothing.
        ZQI_PSTree_Leaf& after = Hang(*tree, plain);
        after.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16));
        after.quadSize.Assign(4u);
        if (c.setUp == 0) leaf.texture.Assign(DS_SafePtr<ZQI_TextureSRC>());
        BuildMesh();
        PlaceIn(after, 30.0f, 30.0f);
        if (c.setUp == 3)
            curves->Add(10.0f, 10.0f, Points({{0, 0}, {0, 0}, {0, 0}}));
        else if (c.setUp != 2)
            curves->Add(10.0f, 10.0f, Points({{0, 0}, {1, 0}}));
        if (c.setUp == 1) {
            leaf.populations.Select(3, DS_SafePtr<ZQI_PtclSys_Physics>(new picturetest::PlacedPopulation()));
            leaf.population = leaf.populations.Current();
        }
        if (c.setUp == 4) curves->records.front().head->line[2] = 5.0f;
        Run();
        // Both items must exist in every case; the curve's item only ends up with no triangles.
        ASSERT_EQ(mesh->items.size(), 2u);
        EXPECT_EQ(mesh->items[1].triangleCount, 0);
        EXPECT_EQ(mesh->items[0].triangleCount, 2) << "the leaf built first takes item 0";
    }
}

TEST_F(PresetCurve, NoWidthOrAFlatPictureLaysTheTextureWithoutSteps)
{
    struct Case {
        const char* what;
        unsigned width;
        float aspect;
    };
    // Each case zeroes one factor of aspect x W, the divisor of the v step.
    for (const Case& c : {Case{"width 0", 0, 1.0f}, Case{"a picture of no height", 8, 0.0f}}) {
        SCOPED_TRACE(c.what);
        tree.reset();
        ZQI_PSTree_Curve& leaf = NewCurve(c.width);
        leaf.texture.Assign(Source(SolidTexture(4, 4, 0xFFFFFFFF), 16, c.aspect));
        BuildMesh();
        curves->Add(10.0f, 10.0f, Points({{0, 0}, {1, 0}, {2, 1}}));
        Run();
        PtclDrawItem& item = mesh->items.at(0);
        // Three samples give two segments, 10 triangles and 12 vertices, all laid out though v
        // stays 0.
        ASSERT_EQ(item.triangleCount, 10);
        const DX_V::PCT* v = item.vertices.Lock<DX_V::PCT>(12);
        ASSERT_NE(v, nullptr);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(v[i].v, 0.0f) << i;
            EXPECT_TRUE(std::isfinite(v[i].x) && std::isfinite(v[i].y)) << i;
        }
        item.vertices.Unlock();
    }
}

// Pushes and pops of the viewport, and the depth at the end of each draw.
class ViewportLight : public picturetest::SwitchCountingLight {
public:
    void PushViewport(UINT width, UINT height, int mode) override
    {
        pushes.emplace_back(width, height);
        // Records the size, then forwards so the base class still keeps its stack and switch
        // counts.
        SwitchCountingLight::PushViewport(width, height, mode);
    }
    std::vector<std::pair<UINT, UINT>> pushes;
};

TEST_F(PresetCurve, TheInnerGlowDrawsTheMaskThenBlursAndLaysItWithABalancedViewportStack)
{
    context.frameWidth = 64.0f;
    context.frameHeight = 48.0f;
    const ComPtr<RecordingEffect> effect = Record(185);
    const ComPtr<RecordingEffect> glow = Record(202);
    for (unsigned percent : {0u, 50u}) {
        SCOPED_TRACE(percent);
        tree.reset();
        ZQI_PSTree_Curve& leaf = NewCurve();
        leaf.innerGlowPercent.Assign(percent);
        leaf.innerGlowColour.colour.Assign(0x00FF8000u);
        // Translucency 0 is what makes the uploaded colour's fourth value 1.
        leaf.innerGlowColour.translucency.Set(0u, nullptr);
        BuildMesh();
        curves->Add(10.0f, 20.0f, Points({{0, 0}, {1, 0}, {2, 0.5f}}));
        Run();
        ViewportLight counting;
        Prepare(counting);
        effect->order.clear();
        glow->order.clear();
        // Taken after Prepare, so the check below requires the layered draw to pop every viewport
        // it pushes.
        const std::size_t depth = counting.viewportStack.size();
        device->BeginScene();
        int layers = 0;
        mesh->DrawLayered(counting, layers);
        device->EndScene();
        EXPECT_EQ(counting.viewportStack.size(), depth);
        // At 0 percent the glow effect receives no upload, and the main effect draws only once.
        if (percent == 0) {
            EXPECT_EQ(effect->order, (std::vector<std::string>{"Texture0", "technique BlendNormal"}));
            EXPECT_TRUE(glow->order.empty());
            continue;
        }
        // The ribbons again into the mask, with the main draw's technique.
        EXPECT_EQ(effect->order,
                  (std::vector<std::string>{"Texture0", "technique BlendNormal", "technique BlendNormal"}));
        ASSERT_GE(glow->order.size(), 8u);
        EXPECT_EQ(std::vector<std::string>(glow->order.begin(), glow->order.begin() + 2),
                  (std::vector<std::string>{"Texture", "technique InnerGlowFirstStep"}));
        EXPECT_EQ(std::vector<std::string>(glow->order.end() - 6, glow->order.end()),
                  (std::vector<std::string>{"Mask", "Texture", "TexW", "TexH", "Color", "technique MaskedNormalEffect"}));
        EXPECT_EQ(glow->floats["TexW"], std::vector<float>{64.0f});
        EXPECT_EQ(glow->floats["TexH"], std::vector<float>{48.0f});
        EXPECT_EQ(glow->floats["Color"], (std::vector<float>{0.0f, 128.0f / 255.0f, 1.0f, 1.0f}));
        ASSERT_GE(counting.pushes.size(), 3u);
        // Later pushes are not pinned, only that there are at least three.
        EXPECT_EQ(counting.pushes[0], (std::pair<UINT, UINT>{64u, 48u})) << "the mask at the document size";
    }
}

TEST_F(PresetCurve, ARibbonAndItsInnerGlowDrawOverTheTarget)
{
    context.frameWidth = 64.0f;
    context.frameHeight = 48.0f;
    Module(185, "radial_glow.fx");
    Module(202, "gaussian_blur.fx");
    for (unsigned percent : {0u, 1u}) {
        SCOPED_TRACE(percent);
        tree.reset();
        ZQI_PSTree_Curve& leaf = NewCurve(12);
        leaf.innerGlowPercent.Assign(percent);
        // Percent 1 is enough to turn the glow on; the blur still spreads it across the 12 px
        // ribbon.
        leaf.innerGlowColour.colour.Assign(0x000000FFu);
        BuildMesh();
        // A ribbon 12 px wide along y = 24 from x = 8 to x = 48.
        curves->Add(8.0f, 24.0f, Points({{0, 0}, {1, 0}, {2, 0}}));
        Run();
        const d3d9gl::Image image = DrawFrame(0xFF000000);
        // x = 4 lies before the head at x = 8, and y = 10 lies outside 24 plus or minus 6.
        EXPECT_EQ(image.At(4, 24), 0xFF000000u) << "before the ribbon";
        EXPECT_EQ(image.At(28, 10), 0xFF000000u) << "beside it";
        // y = 19 is one pixel inside the ribbon's edge at y = 18, so edge reads nearer the glow's
        // source than centre.
        const D3DCOLOR centre = image.At(28, 24), edge = image.At(28, 19);
        if (percent == 0) {
            EXPECT_TRUE(d3d9test::Near(centre, 0xFFFFFFFF, 3, false)) << d3d9test::Hex(centre);
            EXPECT_TRUE(d3d9test::Near(edge, 0xFFFFFFFF, 3, false)) << d3d9test::Hex(edge);
        } else {
            // Red light falls in from the ribbon's edges: green and blue drop, most near them.
            EXPECT_GE((centre >> 16) & 0xFF, 250u) << d3d9test::Hex(centre);
            EXPECT_GE((edge >> 16) & 0xFF, 250u) << d3d9test::Hex(edge);
            EXPECT_LT(centre & 0xFF, 0xFFu) << d3d9test::Hex(centre);
            EXPECT_LT(edge & 0xFF, centre & 0xFF) << d3d9test::Hex(edge) << " " << d3d9test::Hex(centre);
        }
    }
}

}  // namespace
