// Rate counters and emission shapes of the classic systems.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/emitters.h"
#include "particles/classic/rate_counters.h"
#include "platform/win32/crt_rand.h"

namespace {

TEST(EvenCounter, TwentyPerSecondEmitsEveryThirdSixtiethAndCarriesTheRemainder)
{
    ZQI_EvenImitter counter;
    EXPECT_FLOAT_EQ(counter.rate.result, 20.0f);
    std::vector<int> counts;
    for (int i = 0; i < 9; ++i) counts.push_back(counter.Count(1.0f / 60.0f));
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 0, 0, 1, 0, 0, 1}));
    ZQI_EvenImitter big;
    EXPECT_EQ(big.Count(0.2f), 4);
}

TEST(EvenCounter, RateZeroHoldsTheAccumulatorSoNoBurstFollows)
{
    ZQI_EvenImitter counter;
    counter.Count(0.04f);
    counter.rate.Set(0, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(counter.Count(0.2f), 0);
    EXPECT_FLOAT_EQ(counter.accumulator, 0.04f);
    counter.rate.Set(100, nullptr);
    EXPECT_EQ(counter.Count(0.02f), 1);
    // A step that is no number emits nothing.
    ZQI_EvenImitter nan;
    EXPECT_EQ(nan.Count(std::nanf("")), 0);
}

TEST(RandomCounter, BoundsOfZeroEmitOncePerCallAndDueEmissionsComeAtOnce)
{
    ZQI_RndImitter zero;
    EXPECT_EQ(zero.Count(0.0f), 0) << "nothing before the first time passes";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zero.Count(0.1f), 1);

    ZQI_RndImitter fine;
    fine.minInterval.Assign(0.0001f);
    fine.maxInterval.Assign(0.0001f);
    const int n = fine.Count(0.1f);
    EXPECT_NEAR(n, 1000, 1);

    // Draws that never move the next time end the call: once per call, never a hang.
    for (auto [lo, hi] : {std::pair{-1.0f, -0.5f}, std::pair{-1.0f, 0.0f}, std::pair{1e-30f, 1e-30f}}) {
        ZQI_RndImitter stuck;
        stuck.minInterval.Assign(lo);
        stuck.maxInterval.Assign(hi);
        stuck.next = 1000.0f;
        stuck.elapsed = 999.9f;
        EXPECT_LE(stuck.Count(1.0f), ZQI_RndImitter::kMaxPerCall);
        EXPECT_LE(stuck.Count(1.0f), 2);
    }
    // However small the positive bounds, one call counts at most the cap.
    ZQI_RndImitter tiny;
    tiny.minInterval.Assign(1e-9f);
    tiny.maxInterval.Assign(1e-9f);
    EXPECT_EQ(tiny.Count(1.0f), ZQI_RndImitter::kMaxPerCall);
}

TEST(Shapes, EachShapeEmitsInsideItsFigure)
{
    crt::srand(7);
    ZQI_RectImitter rect;
    rect.quad.corners[0].value = D3DXVECTOR3(10, 20, 5);
    rect.quad.corners[3].value = D3DXVECTOR3(30, 60, 5);
    const CtrlParticleList r = rect.Emit(50);
    ASSERT_EQ(r.size(), 50u);
    for (const auto& p : r) {
        EXPECT_TRUE(p->position.x >= 10 && p->position.x <= 30);
        EXPECT_TRUE(p->position.y >= 20 && p->position.y <= 60);
        EXPECT_EQ(p->position.z, 0.0f);
    }
    EXPECT_TRUE(rect.Emit(0).empty());
    EXPECT_TRUE(rect.Emit(-3).empty());

    ZQI_SectorImitter sector;
    sector.point.Assign(D3DXVECTOR3(1, 1, 0));
    sector.direction = 90;
    sector.spread = 0;
    sector.radius = 10;
    for (const auto& p : sector.Emit(20)) {
        // One ray, turned by -90 degrees about z: straight down from the point.
        EXPECT_NEAR(p->position.x, 1.0f, 1e-4f);
        EXPECT_LE(p->position.y, 1.0f);
        EXPECT_GE(p->position.y, -9.0f);
    }
    ZQI_CircleImitter circle;
    circle.point.Assign(D3DXVECTOR3(5, 5, 0));
    circle.diameter = 4.0f;
    for (const auto& p : circle.Emit(20)) {
        const D3DXVECTOR3 d = p->position - D3DXVECTOR3(5, 5, 0);
        EXPECT_LE(D3DXVec3Length(&d), 2.0001f);
    }
    ZQI_PointImitter point;
    point.point.Assign(D3DXVECTOR3(3, 4, 5));
    for (const auto& p : point.Emit(3)) EXPECT_EQ(p->position, D3DXVECTOR3(3, 4, 5));
}

TEST(PositionArray, SlotsHoldOneParticleEachAndComeBackWhenTheirParticleGoes)
{
    ZQI_PosArrImitter array;
    array.SetPositions({D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(2, 0, 0), D3DXVECTOR3(3, 0, 0)});
    CtrlParticleList first = array.Emit(2);
    ASSERT_EQ(first.size(), 2u);
    CtrlParticleList second = array.Emit(5);
    ASSERT_EQ(second.size(), 1u) << "only one slot was left";
    EXPECT_TRUE(array.Emit(1).empty());
    const float freed = first.front()->position.x;
    first.pop_front();
    CtrlParticleList again = array.Emit(1);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again.front()->position.x, freed) << "the freed position is used again";

    // A detached slot ends its particle at the next step and stays taken.
    const int slot = int(again.front()->position.x) - 1;
    array.Detach(slot);
    EXPECT_FALSE(again.front()->Update(0.1f));
    again.clear();
    EXPECT_TRUE(array.Emit(1).empty());
}

TEST(PositionArray, TheEmitterMayGoBeforeItsParticlesAndTheParticlesBeforeIt)
{
    CtrlParticleList survivors;
    {
        ZQI_PosArrImitter array;
        array.SetPositions({D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(2, 0, 0)});
        survivors = array.Emit(2);
    }
    // The slots outlive the emitter while particles hold them; releasing them is safe.
    EXPECT_TRUE(survivors.front()->Update(0.1f));
    survivors.clear();

    ZQI_PosArrImitter array;
    array.SetPositions({D3DXVECTOR3(1, 0, 0)});
    CtrlParticleList held = array.Emit(1);
    // New positions detach the old particles; releasing them leaves the new slots alone.
    array.SetPositions({D3DXVECTOR3(5, 0, 0), D3DXVECTOR3(6, 0, 0)});
    EXPECT_FALSE(held.front()->Update(0.1f));
    held.clear();
    EXPECT_EQ(array.state->freeIndices.size(), 2u);
}

}  // namespace
