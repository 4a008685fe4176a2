// The shooting line's shots, tails and pre-roll, and the waving line's ribbon.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "particles/classic/classic_bytes.h"
#include "particles/classic/line_fixture.h"
#include "particles/classic/shooting_line.h"
#include "particles/classic/waving_line.h"
#include "particles/engine/particle/live_particle_count.h"
#include "particles/engine/particle/spawn_budget.h"
#include "player/timing/smart_timing.h"

namespace {

using namespace linetest;

class ShootingWaving : public LineTest {
protected:
    // A shot every 10 s along a straight 100 px path at 50 px a second; the time line not
    // continuous, so nothing is fired ahead of time.
    ZQI_ShootingLine& BuildShooter(ZQI_ShootingLine& description, std::uint32_t tail,
                                   std::vector<std::pair<float, float>> points = {{0, 10}, {100, 10}})
    {
        // The path is sampled from these points; a single point leaves nothing to travel along.
        SetStraightPath(description.path, points);
        description.shotSpeed.Set(50, nullptr);
        description.tailLength.value = tail;
        description.width.Set(4, nullptr);
        description.shotCounter.minInterval.value = 10.0f;
        description.shotCounter.maxInterval.value = 10.0f;
        UseSetTimeLine(description);
        description.timing.value = 1;
        return Build(description);
    }

    // The tail quads the pairs ask for, counted here the way their ribbons are written.
    static std::uint32_t TailQuadsOf(const ZQI_ShootingLine& line)
    {
        std::uint32_t n = 0;
        // A pair with its head at sample 7 and its tail at 4 counts 7 - 4 + 1 = 4 quads; a tail
        // ahead of its head still counts one.
        for (const ShotPair& p : line.pairs) n += std::uint32_t(std::max(p.head->pathIndex - p.tail->pathIndex, 0) + 1);
        return n;
    }
};

TEST_F(ShootingWaving, APathOfOnePointFiresNoShots)
{
    ZQI_ShootingLine description;
    ZQI_ShootingLine& line = BuildShooter(description, 20, {{10, 10}});
    for (int f = 0; f < 30; ++f) object->Update(0.1f * float(f));
    EXPECT_TRUE(line.particles.empty());
    EXPECT_TRUE(line.pairs.empty());
    // Batch 1 holds the tail ribbons; with no pairs it stays empty.
    EXPECT_EQ(Mech().quadCounts[1], 0u);
}

TEST_F(ShootingWaving, ATailOfNoLengthIsOneQuadAtItsHead)
{
    ZQI_ShootingLine description;
    ZQI_ShootingLine& line = BuildShooter(description, 0);
    object->Update(0.0f);
    for (int f = 1; f <= 5; ++f) {
        object->Update(0.1f * float(f));
        ASSERT_EQ(line.pairs.size(), 1u);
        EXPECT_EQ(Mech().quadCounts[1], 1u);
        const std::vector<DX_V::PCT> q = Quads(1);
        // The centre of a quad's first and third corners is its new edge, which sits at the head's
        // x.
        EXPECT_NEAR(Centre(q[0], q[2]).x, line.pairs.front().head->position.x, 1e-3f);
        for (const DX_V::PCT& v : q) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.v));
    }
    EXPECT_EQ(line.particles.size(), 1u) << "the shot's head";
    // Batch 0 holds the one quad of the shot's head.
    EXPECT_EQ(Mech().quadCounts[0], 1u);
}

TEST_F(ShootingWaving, TailsCrossingThePathEndWriteTheQuadsTheyCountedAndEndThere)
{
    ZQI_ShootingLine description;
    ZQI_ShootingLine& line = BuildShooter(description, 30);
    line.shotCounter.minInterval.value = 0.5f;
    line.shotCounter.maxInterval.value = 0.5f;
    bool crossed = false;
    for (int f = 0; f <= 60; ++f) {
        object->Update(0.1f * float(f));
        // Every frame the written tail quads must equal what the pairs ask for, however many shots
        // are out.
        ASSERT_EQ(Mech().quadCounts[1], TailQuadsOf(line)) << "frame " << f;
        const ShotPair* front = line.pairs.empty() ? nullptr : &line.pairs.front();
        if (!front || front->head->Age() < line.PathLength()) continue;
        // The head has passed the end: its tail ends at the last sample and drains off.
        crossed = true;
        const std::vector<DX_V::PCT> q = Quads(1);
        const std::uint32_t first = std::uint32_t(std::max(front->head->pathIndex - front->tail->pathIndex, 0) + 1);
        // The last quad of the front pair's ribbon is centred on x 100, the path's final sample.
        EXPECT_NEAR(Centre(q[4 * (first - 1)], q[4 * (first - 1) + 2]).x, 100.0f, 1e-2f);
    }
    EXPECT_TRUE(crossed);
    // A tail is dropped once its end has left the path too.
    for (const ShotPair& p : line.pairs) EXPECT_LE(p.tail->Age(), line.PathLength());
}

TEST_F(ShootingWaving, ManyLongTailsAreCountedInFullButWrittenOnlyUpToTheBatchSize)
{
    ZQI_ShootingLine description;
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < 700; ++i) points.emplace_back(float(i) * 10.0f, 10.0f);  // 69 900 segments
    ZQI_ShootingLine& line = BuildShooter(description, 100000, points);
    line.shotSpeed.Set(3000, nullptr);
    line.shotCounter.minInterval.value = 0.05f;
    line.shotCounter.maxInterval.value = 0.05f;
    for (int f = 0; f <= 20; ++f) object->Update(0.1f * float(f));
    EXPECT_GT(line.pairs.size(), 30u);
    EXPECT_GT(TailQuadsOf(line), 65536u);
    // The batch's primitive count is two triangles per written quad, so it stops at 2 x 65 536
    // too.
    EXPECT_EQ(Mech().quadCounts[1], 65536u);
    EXPECT_EQ(Mech().Batch(1)->indices.primitiveCount, 2u * 65536u);
}

TEST(ShootingPreRoll, ShotsAreFiredAheadForAsLongAsOneTakesToCrossThePath)
{
    struct Case {
        float length, speed;
        int steps;
    };
    // 1 200 px at 20 px/s: 60 s, whose single-precision sum of 0.1 s steps first reaches it
    // after 601 steps. Speed 0 would never cross: none. A crossing of 4 000 s stops at the
    // step budget.
    for (const Case& c : {Case{1200, 20, 601}, Case{100, 50, 20}, Case{100, 0, 0}, Case{0, 20, 0},
                          Case{4000, 1, ZQI_ParticleSystemCtrl::kMaxPreRollSteps}}) {
        // Restart pre-rolls by stepping until a shot would have crossed the path: 100 px at 50
        // px/s is 2 s, twenty 0.1 s steps; zero speed or zero length gives none.
        classicbytes::StepCounting<ZQI_ShootingLine> line;
        SetStraightPath(line.path, {{0, 0}, {c.length, 0}});
        line.shotSpeed.Set(unsigned(c.speed), nullptr);
        line.BuildPathCursor();
        line.Restart();
        EXPECT_EQ(line.steps, c.steps) << c.length << " px at " << c.speed;
    }
    // On a time line that is not continuous the heads go and nothing runs ahead.
    classicbytes::StepCounting<ZQI_ShootingLine> line;
    SetStraightPath(line.path, {{0, 0}, {100, 0}});
    line.shotSpeed.Set(50, nullptr);
    line.BuildPathCursor();
    line.particles.emplace_back(new CtrlParticle(D3DXVECTOR3(0, 0, 0)));
    // With timing 2 Restart clears the particles already there and runs no steps.
    line.timing.value = 2;
    line.Restart();
    EXPECT_EQ(line.steps, 0);
    EXPECT_TRUE(line.particles.empty());
}

// A shot lives as three particles (its head and its tail's two ends): with room left for a
// few particles only the shots whose three fit are fired.
TEST(ShootingBudget, EveryShotTakesItsThreeParticlesFromTheProcessBudget)
{
    struct Case {
        std::int64_t left;
        std::size_t shots;
    };
    for (const Case& c : {Case{10, 3}, Case{6, 2}, Case{2, 0}}) {
        ZQI_ShootingLine line;
        SetStraightPath(line.path, {{0, 0}, {100, 0}});
        line.shotSpeed.Set(50, nullptr);
        line.shotCounter.minInterval.value = 0.05f;
        line.shotCounter.maxInterval.value = 0.05f;
        line.BuildPathCursor();
        // Holding tokens for all but c.left live particles leaves exactly that much room; they are
        // given back when others leaves scope at the end of each case.
        std::vector<LiveParticleToken> others(std::size_t(kMaxLiveParticles - LiveParticleToken::Count() - c.left));
        // One second at 0.05 s intervals asks for more shots than fit: 10 places hold three shots
        // of three particles, 6 hold two, 2 hold none.
        line.Emit(1.0f);
        EXPECT_EQ(line.pairs.size(), c.shots) << c.left << " left";
        EXPECT_EQ(line.particles.size(), c.shots);
        EXPECT_LE(LiveParticleToken::Count(), kMaxLiveParticles);
    }
}

class Waving : public ShootingWaving {
protected:
    ZQI_WavingLine& BuildWave(ZQI_WavingLine& description, unsigned amplitude, D3DXVECTOR3 from = {10, 24, 0},
                              D3DXVECTOR3 to = {54, 24, 0})
    {
        description.start.value = from;
        description.end.value = to;
        description.amplitude.value = amplitude;
        description.secondWaveRatio.Set(50, nullptr);
        // A width of 6 puts the edges 3 above and 3 below the line at y 24, at 27 and 21.
        description.width.Set(6, nullptr);
        return Build(description);
    }
};

TEST_F(Waving, WithoutAmplitudeTheRibbonIsAHundredStraightQuadsFromStartToEnd)
{
    ZQI_WavingLine description;
    ZQI_WavingLine& line = BuildWave(description, 0);
    object->Update(0.0f);
    object->Update(0.2f);
    const std::vector<DX_V::PCT> q = Quads(0);
    // One hundred quads of four corners each.
    ASSERT_EQ(q.size(), 400u);
    for (std::size_t i = 0; i < q.size(); i += 4) {
        EXPECT_NEAR(q[i].y, 27.0f, 1e-3f);
        EXPECT_NEAR(q[i + 2].y, 21.0f, 1e-3f);
    }
    // Corners 1 and 3 are a quad's earlier edges and 0 and 2 its new ones, so the first quad
    // begins at x 10 and the last ends at x 54.
    EXPECT_NEAR(Centre(q[1], q[3]).x, 10.0f, 1e-3f);
    EXPECT_NEAR(Centre(q[396], q[398]).x, 54.0f, 1e-3f);
    EXPECT_NEAR(line.particles.front()->position.x, 54.0f, 1e-3f) << "the head at the ribbon's end";
}

TEST_F(Waving, ALargeWaveIsCutWhereItsLengthReachesTheStraightDistance)
{
    ZQI_WavingLine description;
    ZQI_WavingLine& line = BuildWave(description, 200);
    object->Update(0.0f);
    object->Update(0.2f);
    const std::vector<DX_V::PCT> q = Quads(0);
    ASSERT_GT(q.size(), 0u);
    ASSERT_LT(q.size(), 400u) << "fewer segments than 100";
    float arc = 0.0f;
    for (std::size_t i = 0; i < q.size(); i += 4) {
        // Each quad spans from the centre of its earlier edges to that of its new ones; summed,
        // these give the wave's length, cut at the straight 54 - 10 = 44.
        const D3DXVECTOR3 step = Centre(q[i], q[i + 2]) - Centre(q[i + 1], q[i + 3]);
        arc += D3DXVec3Length(&step);
    }
    EXPECT_NEAR(arc, 44.0f, 0.05f);
    const D3DXVECTOR3 end = Centre(q[q.size() - 4], q[q.size() - 2]);
    EXPECT_NEAR(line.particles.front()->position.x, end.x, 1e-3f);
}

TEST_F(Waving, StartOnEndDrawsTheHeadOnlyAndNothingIsNoNumber)
{
    ZQI_WavingLine description;
    ZQI_WavingLine& line = BuildWave(description, 30, {20, 20, 0}, {20, 20, 0});
    object->Update(0.0f);
    object->Update(0.2f);
    // Zero distance writes no ribbon quads into batch 0; batch 1 still holds the head's one quad.
    EXPECT_EQ(Mech().quadCounts[0], 0u);
    EXPECT_EQ(Mech().quadCounts[1], 1u);
    const D3DXVECTOR3 head = line.particles.front()->position;
    EXPECT_TRUE(std::isfinite(head.x) && std::isfinite(head.y));
}

}  // namespace
