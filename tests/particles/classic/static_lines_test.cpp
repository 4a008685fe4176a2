// The static line's ribbon over an arc interval of its path, and the growing and sliding
// lines that choose that interval from their time lines.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/growing_sliding_lines.h"
#include "particles/classic/line_fixture.h"

namespace {

using namespace linetest;

// Intervals that end on a sample may count that sample's segment or not, as the float sums
// fall: the count is not checked then.
constexpr std::uint32_t kAnyCount = ~0u;

// The quads of the interval [from, to]: how many, and where the ribbon starts and ends.
void ExpectRibbon(const std::vector<DX_V::PCT>& q, std::uint32_t quads, float from, float to)
{
    if (quads != kAnyCount) {
        ASSERT_EQ(q.size(), 4u * quads);
    }
    if (q.empty()) return;
    EXPECT_NEAR(Centre(q[1], q[3]).x, from, 2e-3f);
    EXPECT_NEAR(Centre(q[q.size() - 4], q[q.size() - 2]).x, to, 2e-3f);
}

class StaticLines : public LineTest {
protected:
    // A line 100 px along y = 10 (100 samples of 1 px), width 4, with the given intervals.
    template <class T>
    T& BuildAlongX(T& description, std::vector<std::pair<float, float>> points = {{0, 10}, {100, 10}})
    {
        SetStraightPath(description.path, points);
        description.width.Set(4, nullptr);
        timeLine = &UseSetTimeLine(description);
        return Build(description);
    }

    const CtrlParticle& Head(ZQI_StaticLineCtrl& line) { return *line.heads.front(); }

    SetTimeLine* timeLine = nullptr;
};

TEST_F(StaticLines, TheRibbonCoversTheIntervalWithOneQuadPerSegmentItTouches)
{
    ZQI_StaticLineCtrl description;
    ZQI_StaticLineCtrl& line = BuildAlongX(description);
    ASSERT_NEAR(line.PathLength(), 100.0f, 1e-3f);
    struct Case {
        float s0, s1;
        std::uint32_t quads;
        float firstX, lastX;
    };
    // Past the end the ribbon stops at the last sample, its last quad of no length.
    for (const Case& c : {Case{0, 9.5f, 10, 0, 9.5f}, Case{2.5f, 5.5f, 4, 2.5f, 5.5f}, Case{30.5f, 30.75f, 1, 30.5f, 30.75f},
                          Case{0, 150, 101, 0, 100}, Case{99.5f, 120, 2, 99.5f, 100}}) {
        SCOPED_TRACE(testing::Message() << c.s0 << ".." << c.s1);
        line.BuildRibbon(c.s0, c.s1);
        const std::vector<DX_V::PCT> q = Quads(0);
        ASSERT_EQ(q.size(), 4u * c.quads);
        EXPECT_NEAR(Centre(q[1], q[3]).x, c.firstX, 1e-3f);
        EXPECT_NEAR(Centre(q[q.size() - 4], q[q.size() - 2]).x, c.lastX, 1e-3f);
        // Width 4 across the line, u across and v along.
        EXPECT_NEAR(q[0].y - q[2].y, 4.0f, 1e-3f);
        EXPECT_FLOAT_EQ(q[0].u, 1.0f);
        EXPECT_NEAR(Head(line).position.x, c.lastX, 1e-3f) << "the head sits at the leading end";
    }
    const std::vector<DX_V::PCT> q = Quads(0);
    EXPECT_EQ(q[q.size() - 4].x, q[q.size() - 3].x) << "the repeated end makes a quad of no length";
    // No picture loaded: no texture length, so v stays 0 instead of a distance over 0.
    for (const DX_V::PCT& v : q) EXPECT_EQ(v.v, 0.0f);
    // A look without colours draws white.
    line.lineParams.colour.colours.value.clear();
    line.BuildRibbon(0.0f, 5.5f);
    EXPECT_EQ(Quads(0)[0].colour, 0xFFFFFFFFu);
}

TEST_F(StaticLines, AnEmptyIntervalMakesNoQuadsButTheHeadStillMoves)
{
    ZQI_StaticLineCtrl description;
    description.headNormalOffset.value = 2.0f;
    description.headTangentOffset.value = 1.0f;
    ZQI_StaticLineCtrl& line = BuildAlongX(description);
    for (float s : {0.0f, 42.5f}) {
        line.BuildRibbon(s, s);
        EXPECT_EQ(Mech().quadCounts[0], 0u);
        // Offsets along the tangent (+x) and the normal (+y).
        EXPECT_NEAR(Head(line).position.x, s + 1.0f, 1e-3f);
        EXPECT_NEAR(Head(line).position.y, 12.0f, 1e-3f);
        EXPECT_EQ(Head(line).velocity, D3DXVECTOR3(1, 0, 0));
    }
    EXPECT_EQ(Mech().quadCounts[1], 1u) << "its quad is built into batch 1";
}

TEST_F(StaticLines, AReversedPathRunsFromTheLastPointToTheFirst)
{
    ZQI_StaticLineCtrl description;
    description.reverse = 1;
    ZQI_StaticLineCtrl& line = BuildAlongX(description, {{0, 10}, {100, 10}, {100, 40}});
    line.BuildRibbon(0.0f, 10.5f);
    const std::vector<DX_V::PCT> q = Quads(0);
    ASSERT_FALSE(q.empty());
    const D3DXVECTOR3 first = Centre(q[1], q[3]), last = Centre(q[q.size() - 4], q[q.size() - 2]);
    EXPECT_NEAR(first.x, 100.0f, 1e-3f);
    EXPECT_NEAR(first.y, 40.0f, 1e-3f);
    EXPECT_NEAR(last.y, 29.5f, 1e-3f) << "down from the last point towards the corner";
}

TEST_F(StaticLines, AHugeRibbonStopsAtTheBatchSizeAndItsHeadStillReachesTheEnd)
{
    ZQI_StaticLineCtrl description;
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 700; ++i) points.emplace_back(float(i) * 10.0f, 10.0f);  // 69 900 segments
    ZQI_StaticLineCtrl& line = BuildAlongX(description, points);
    line.BuildRibbon(0.0f, line.PathLength());
    EXPECT_EQ(Mech().quadCounts[0], 65536u);
    EXPECT_EQ(Mech().Batch(0)->indices.primitiveCount, 2u * 65536u);
    EXPECT_EQ(Mech().Batch(0)->indices.format, D3DFMT_INDEX32);
    // 69 900 lengths summed in single precision land within a couple of pixels of the end.
    EXPECT_NEAR(Head(line).position.x, 6990.0f, 2.0f);
}

TEST_F(StaticLines, GrowingFollowsTheLevelAndRetractsFromTheStartWhileFadingOut)
{
    ZQI_GrovingLine description;
    ZQI_GrovingLine& line = BuildAlongX(description);
    struct Case {
        int state;
        float level;
        int retract;
        std::uint32_t quads;
        float from, to;
    };
    for (const Case& c : {Case{ZQI_Timing::kOn, 0.0f, 0, 0, 0, 0}, Case{ZQI_Timing::kOn, 1.0f, 0, kAnyCount, 0, 100},
                          Case{ZQI_Timing::kFadingIn, 0.255f, 1, 26, 0, 25.5f},
                          Case{ZQI_Timing::kFadingOut, 0.25f, 1, kAnyCount, 75, 100},
                          Case{ZQI_Timing::kFadingOut, 0.255f, 0, 26, 0, 25.5f}}) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.level << " " << c.retract);
        timeLine->state = c.state;
        timeLine->level = c.level;
        line.retract.value = c.retract;
        object->Update(1.0f);
        ExpectRibbon(Quads(0), c.quads, c.from, c.to);
    }
}

TEST_F(StaticLines, GrowingShapesItsWidthAlongTheRibbonAndAlongThePath)
{
    ZQI_GrovingLine description;
    description.widthEnvelope.fadeOutStart.Set(50, nullptr);  // narrowing to 0 at the far tail
    description.pathWidthEnvelope.fadeInEnd.Set(100, nullptr);  // 0 at the path's start, 1 at its end
    ZQI_GrovingLine& line = BuildAlongX(description);
    line.grownLength = 100.0f;
    EXPECT_NEAR(line.WidthAt(0.0f), 4.0f, 1e-5f) << "the leading end at the path's end";
    EXPECT_NEAR(line.WidthAt(75.0f), 4.0f * 0.5f * 0.25f, 1e-5f);
    EXPECT_NEAR(line.OpacityAt(0.0f), 255.0f, 1e-3f);
}

TEST_F(StaticLines, TheGrowingHeadRestartsAfterOffAndEveryFrameOfAZeroCycle)
{
    ZQI_GrovingLine description;
    description.params.colour.colours.Assign({0x0000FF, 0x00FF00});
    description.params.colour.mode.Assign(1);
    description.params.particleSize.Assign(4);
    ZQI_GrovingLine& line = BuildAlongX(description);
    const CtrlParticle& head = Head(line);
    timeLine->state = ZQI_Timing::kOff;
    object->Update(0.0f);
    EXPECT_TRUE(head.routines.empty()) << "off: not restarted";
    timeLine->state = ZQI_Timing::kOn;
    object->Update(0.1f);
    EXPECT_FALSE(head.routines.empty()) << "back from off: restarted";
    object->Update(0.2f);
    EXPECT_NEAR(head.Age(), 0.2f, 1e-5f) << "a cycle of 1 s: its age runs on";
    timeLine->cycle = 0.0f;
    for (float t : {0.3f, 0.4f}) {
        object->Update(t);
        EXPECT_NEAR(head.Age(), 0.1f, 1e-5f) << "a zero cycle: restarted every frame";
        // Its life of 0 places its colour at 0: the first colour, not a colour of no number.
        EXPECT_EQ(head.colour, 0x0000FFu);
    }
    const std::vector<DX_V::PCT> q = Quads(1);
    ASSERT_EQ(q.size(), 4u);
    for (const DX_V::PCT& v : q) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(StaticLines, AGrowingLineWithoutLengthDrawsItsHeadOnly)
{
    ZQI_GrovingLine description;
    ZQI_GrovingLine& line = BuildAlongX(description, {{30, 20}});
    timeLine->cycle = 0.0f;
    object->Update(0.0f);
    object->Update(0.1f);
    EXPECT_EQ(line.PathLength(), 0.0f);
    EXPECT_EQ(Mech().quadCounts[0], 0u);
    EXPECT_TRUE(std::isfinite(line.WidthAt(0.0f)) && std::isfinite(line.OpacityAt(0.0f)));
    EXPECT_EQ(Head(line).position, D3DXVECTOR3(30, 20, 0));
    EXPECT_EQ(Mech().quadCounts[1], 1u);
}

TEST_F(StaticLines, SlidingSegmentEntersAtTheStartAndLeavesAtTheEnd)
{
    ZQI_SlidingLine description;
    description.segmentLength.value = 20;
    ZQI_SlidingLine& line = BuildAlongX(description);
    struct Case {
        float fraction;
        std::uint32_t quads;
        float from, to;
    };
    // (20 + 100) x f: at 0 nothing; then [0, 10.5] and [41.5, 61.5]; at 1 only the repeated end.
    for (const Case& c : {Case{0.0f, 0, 0, 0}, Case{0.0875f, 11, 0, 10.5f}, Case{0.5125f, 21, 41.5f, 61.5f}, Case{1.0f, 2, 100, 100}}) {
        SCOPED_TRACE(c.fraction);
        timeLine->fraction = c.fraction;
        object->Update(1.0f);
        ExpectRibbon(Quads(0), c.quads, c.from, c.to);
    }
    EXPECT_EQ(Head(line).floats[CtrlParticle::kAlpha], 0.0f) << "past the end the head is hidden";
}

TEST_F(StaticLines, SlidingInDirectionModeOneAlternatesTheRuns)
{
    ZQI_SlidingLine description;
    description.segmentLength.value = 10;
    description.directionMode.value = 1;
    ZQI_SlidingLine& line = BuildAlongX(description);
    timeLine->fraction = 0.5f;
    float t = 0.0f;
    const auto run = [&](int state) {
        timeLine->state = state;
        object->Update(t += 0.1f);
        return line.samples.front().x;
    };
    EXPECT_EQ(run(ZQI_Timing::kOn), 0.0f) << "the first run goes forward, without a restart";
    EXPECT_EQ(run(ZQI_Timing::kFadingOut), 0.0f);
    EXPECT_EQ(run(ZQI_Timing::kOn), 100.0f) << "the second run is reversed";
    EXPECT_EQ(run(ZQI_Timing::kOn), 100.0f);
    EXPECT_EQ(run(ZQI_Timing::kOff), 100.0f);
    EXPECT_EQ(run(ZQI_Timing::kOn), 0.0f) << "and the third forward again";
    // Any other mode takes every run forward.
    line.directionMode.value = 0;
    run(ZQI_Timing::kOff);
    run(ZQI_Timing::kOn);
    EXPECT_EQ(run(ZQI_Timing::kOff), 0.0f);
    EXPECT_EQ(run(ZQI_Timing::kOn), 0.0f);
}

TEST_F(StaticLines, ASlidingSegmentOfNoLengthOnAPathOfNoLengthStaysFinite)
{
    ZQI_SlidingLine description;
    ZQI_SlidingLine& line = BuildAlongX(description, {{5, 5}, {5, 5}});
    timeLine->fraction = 0.5f;
    timeLine->state = ZQI_Timing::kOff;
    object->Update(0.0f);
    timeLine->state = ZQI_Timing::kOn;
    object->Update(0.1f);
    EXPECT_TRUE(std::isfinite(line.WidthAt(0.0f)) && std::isfinite(line.OpacityAt(0.0f)));
    EXPECT_EQ(Mech().quadCounts[0], 0u);
    const std::vector<DX_V::PCT> q = Quads(1);
    ASSERT_EQ(q.size(), 4u);
    for (const DX_V::PCT& v : q) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

}  // namespace
