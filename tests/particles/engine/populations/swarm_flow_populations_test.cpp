// Swarm and flow populations: children on random points of the shape with their wandering or
// drifting transform, rand() drawn in order, and every stored version read by class name and
// cut at every byte.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/helpers/math_helpers.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/populations/swarm_flow_populations.h"
#include "particles/engine/transforms/force_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

ZQI_VGeom2D_Rect* BigRect()
{
    // A 10000 by 10000 rectangle; the callers hand it to a population's shape and keep the raw
    // pointer to compare with the pointer each transform holds.
    auto* rect = new ZQI_VGeom2D_Rect();
    rect->width.Set(10000, nullptr);
    rect->height.Set(10000, nullptr);
    return rect;
}

// What a child's birth draws before its population's own numbers: the particle's two seeds,
// then the shape's random point.
D3DXVECTOR3 ReplayBirth(ZQI_VGeom2D& shape)
{
    RandomUnit();
    RandomUnit();
    D3DXVECTOR3 point;
    ShapeUV uv(0.0f, 0.0f);
    // The random point draws from rand() as well, so it has to be replayed in the same place as
    // the birth to keep the later draws aligned; the UV result is dropped.
    shape.RandomPoint(&point, &uv);
    return point;
}

TEST(Swarm, ChildrenStartWanderingFromARandomPoint)
{
    ZQI_PtclSysPhys_Swarm swarm;
    ZQI_VGeom2D_Rect* rect = BigRect();
    swarm.shape.SetObject(rect);
    swarm.swarm.turnRate.Set(100, nullptr);  // 2.1 per second

    const ParticleList parents{NewParticle()};
    // Seeds, replays every draw the spawn will make (birth, length seed r, angle seed r2, first
    // turn time), then reseeds with 11 so SpawnFor sees the identical sequence.
    crt::srand(11);
    const D3DXVECTOR3 point = ReplayBirth(*rect);
    const float r = RandomUnit(), r2 = RandomUnit();
    // Takes the next draw after the two motion seeds; the bounds checked below put it between
    // 0.5/2.1 and 1.5/2.1 seconds, about 0.238 to 0.714.
    const float firstTurn = WanderChangeTime(2.1f);
    crt::srand(11);
    const ParticleList born = swarm.SpawnFor(&parents);
    ASSERT_EQ(born.size(), 1u);
    const Particle& child = *born[0];
    // Swarm children keep living after their parent dies.
    EXPECT_FALSE(child.HasFlag(kParticleDiesWithParent));
    ExpectVectorNear(child.Position(), point);
    ASSERT_EQ(child.transforms.size(), 1u);
    auto* fly = dynamic_cast<PtclTr_RandomFly*>(child.transforms[0].Get());
    ASSERT_NE(fly, nullptr);
    // The transform holds the population's own shape and swarm block by pointer, not copies, so
    // later edits to the block reach the flying children.
    EXPECT_EQ(fly->shape, rect);
    EXPECT_EQ(fly->block, &swarm.swarm);
    // The speed ranges from 75 to 100; for example r = 0.5 gives 87.5.
    const float length = 75.0f + 25.0f * r;
    const float a = 6.2831853f * r2;
    // The y component is negated, so r2 = 0.25 gives a = pi/2 and a velocity of (0, -length, 0).
    ExpectVectorNear(fly->motion.ownVelocity, D3DXVECTOR3(length * std::cos(a), -length * std::sin(a), 0.0f), 1e-3f);
    EXPECT_FLOAT_EQ(fly->motion.nextChange, firstTurn);
    EXPECT_GE(firstTurn, 0.5f / 2.1f);
    EXPECT_LE(firstTurn, 1.5f / 2.1f);
    EXPECT_TRUE(fly->motion.wasInside);
}

TEST(Flow, ChildrenDriftAlongTheDirection)
{
    ZQI_PtclSysPhys_Flow flow;
    ZQI_VGeom2D_Rect* rect = BigRect();
    flow.shape.SetObject(rect);
    // A direction of 90 is the one the comment below turns into (0, -1, 0).
    flow.flow.direction.Set(90, nullptr);
    flow.count.value = 3;
    const ParticleList parents{NewParticle()};
    const ParticleList born = flow.SpawnFor(&parents);
    ASSERT_EQ(born.size(), 3u);
    std::vector<D3DXVECTOR3> start;
    for (const auto& p : born) start.push_back(p->Position());
    // One 0.1 s step at 100 units per second moves each child 10 units, which is the -10 in y
    // expected below.
    flow.Update(nullptr, 0.1f);
    // Spread 0 and jitter 0: all along (0, -1, 0) at 100 units per second.
    for (std::size_t i = 0; i < born.size(); ++i) {
        EXPECT_FALSE(born[i]->HasFlag(kParticleDiesWithParent));
        ExpectVectorNear(born[i]->Velocity(), D3DXVECTOR3(0.0f, -100.0f, 0.0f), 1e-3f);
        ExpectVectorNear(born[i]->Position(), start[i] + D3DXVECTOR3(0.0f, -10.0f, 0.0f), 1e-2f);
    }
}

TEST(Flow, EachChildDrawsItsSpeedAndHeadingSeedsInOrder)
{
    ZQI_PtclSysPhys_Flow flow;
    ZQI_VGeom2D_Rect* rect = BigRect();
    flow.shape.SetObject(rect);
    const ParticleList parents{NewParticle()};
    crt::srand(3);
    // The flow draws the birth first, then the speed seed, then the heading seed; replaying them
    // after the same seed lets the seeds be compared with exact equality.
    ReplayBirth(*rect);
    const float speedSeed = RandomUnit(), headingSeed = RandomUnit();
    crt::srand(3);
    const ParticleList born = flow.SpawnFor(&parents);
    ASSERT_EQ(born.size(), 1u);
    auto* drift = dynamic_cast<PtclTr_Flow*>(born[0]->transforms[0].Get());
    ASSERT_NE(drift, nullptr);
    EXPECT_EQ(drift->shape, rect);
    EXPECT_EQ(drift->block, &flow.flow);
    EXPECT_EQ(drift->speedSeed, speedSeed);
    EXPECT_EQ(drift->directionSeed, headingSeed);
}

// ---- stored records ----

Bytes GroupLevel()
{
    // A point-group level of version 1 with count 4, the count every case checks after reading.
    return Cat({Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(4), PointsBase()});
}

Bytes NestLevel()
{
    // The nest level of version 2 wraps the group level; only version-2 swarm and flow records
    // carry it.
    return Cat({Header("ZQI_PtclSysPhys_PntNest", 2), GroupLevel()});
}

Bytes RectBytes()
{
    // A default rectangle in the form its own Save writes, used by the version-1 records that
    // store the shape ahead of the block.
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_VGeom2D_Rect().Save(ar); });
}

// Speed 2.4, vertical scale 0.5, turn rate 1.3, reaction time 0.62 s.
const Bytes kSwarmBlock = Cat({Le32(1), Le32(120), Le32(50), Le32(60), Le32(30)});
// Speed 40 with jitter 25, direction 30 degrees, spread 0.2.
const Bytes kFlowBlock = Cat({Le32(1), Le32(40), Le32(25), Le32(30), Le32(20)});

// hasShape records whether a version stores a shape (version 1 does, version 2 does not); check
// casts to the concrete class to test its block.
struct Case {
    std::string label;
    Bytes bytes;
    bool hasShape;
    std::function<void(const ZQI_PtclSysPhys_PntNest&)> check;
};

void ExpectSwarmBlock(const ZQI_PtclSysPhys_PntNest& nest)
{
    // A reference dynamic_cast throws if the record built some other class, so a wrong class name
    // in a header fails the case.
    const auto& s = dynamic_cast<const ZQI_PtclSysPhys_Swarm&>(nest).swarm;
    EXPECT_FLOAT_EQ(s.speed.result, 2.4f);
    EXPECT_FLOAT_EQ(s.verticalScale.result, 0.5f);
    EXPECT_FLOAT_EQ(s.turnRate.result, 1.3f);
    EXPECT_FLOAT_EQ(s.reactionTime.result, 0.62f);
}

void ExpectFlowBlock(const ZQI_PtclSysPhys_PntNest& nest)
{
    const auto& f = dynamic_cast<const ZQI_PtclSysPhys_Flow&>(nest).flow;
    EXPECT_FLOAT_EQ(f.speed.result, 40.0f);
    // The stored 25 must come back as 0.75 while the stored speed 40 comes back as 40, so each
    // field's conversion from the raw integer is pinned separately.
    EXPECT_FLOAT_EQ(f.speed.jitter.result, 0.75f);
    // The direction is compared by its raw stored value, not by a converted result.
    EXPECT_EQ(f.direction.value, 30u);
    EXPECT_FLOAT_EQ(f.spread.result, 0.2f);
}

std::vector<Case> Cases()
{
    // Two versions for each class; the version-1 forms put the shape bytes first and skip the nest
    // level.
    return {
        {"swarm 2", Cat({Header("ZQI_PtclSysPhys_Swarm", 2), kSwarmBlock, NestLevel()}), false, ExpectSwarmBlock},
        {"swarm 1: the shape first, no nest level",
         Cat({Header("ZQI_PtclSysPhys_Swarm", 1), RectBytes(), kSwarmBlock, GroupLevel()}), true, ExpectSwarmBlock},
        {"flow 2", Cat({Header("ZQI_PtclSysPhys_Flow", 2), kFlowBlock, NestLevel()}), false, ExpectFlowBlock},
        {"flow 1: the shape first, no nest level",
         Cat({Header("ZQI_PtclSysPhys_Flow", 1), RectBytes(), kFlowBlock, GroupLevel()}), true, ExpectFlowBlock},
    };
}

TEST(SwarmFlowRecords, EveryStoredVersionReads)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Read through the nest base class: the class name in the header decides which concrete
        // population is built.
        auto nest = ReadItem<ZQI_PtclSysPhys_PntNest>(c.bytes);
        ASSERT_NE(nest, nullptr);
        EXPECT_EQ(nest->count.value, 4u);
        // Only the version-1 records, which store a shape, should produce one.
        EXPECT_EQ(nest->Shape() != nullptr, c.hasShape);
        c.check(*nest);
    }
}

TEST(SwarmFlowRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Every truncation of the record, at every byte, must fail to read rather than yield a
        // partial population.
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(SwarmFlowRecords, SavedRecordsReadBack)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        auto nest = ReadItem<ZQI_PtclSysPhys_PntNest>(c.bytes);
        ASSERT_NE(nest, nullptr);
        // Saves in the current form and reads that back; the shape presence and block values must
        // survive, so a shape read from version 1 is written out again.
        const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { nest->Save(ar); });
        auto again = ReadItem<ZQI_PtclSysPhys_PntNest>(saved);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Shape() != nullptr, c.hasShape);
        c.check(*again);
    }
}

}  // namespace
