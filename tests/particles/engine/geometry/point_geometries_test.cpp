// Point, trace and swarm geometries: the child riding on its parent, the trail's spacing and
// point lifetime, the swarm's box and start speeds, and their stored records.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/geometry/point_geometries.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

// The child carries the flags for a relative particle that dies with its parent. Its transforms 7
// to 10 are the age inheritance, two age transforms and the inherited vector.
TEST(PointGeometry, OneChildOnTheParentWithItsLifeAndDirection)
{
    ZQI_PSGeometry_Point geometry;
    geometry.size.Set(100, nullptr);
    DS_SafePtr<Particle> parent = NewParticle(D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    parent->Life() = 0.75f;
    parent->Direction() = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    const ParticleList made = geometry.CreateInitial(parent);
    ASSERT_EQ(made.size(), 1u);
    Particle& p = *made[0];
    EXPECT_EQ(p.flags, kParticleRelative | kParticleDiesWithParent);
    ASSERT_EQ(p.transforms.size(), 11u);
    EXPECT_NE(dynamic_cast<PtclTr_InheritAge*>(p.transforms[7].Get()), nullptr);
    EXPECT_NE(dynamic_cast<PtclTr_AgeTransform*>(p.transforms[8].Get()), nullptr);
    EXPECT_NE(dynamic_cast<PtclTr_AgeTransform*>(p.transforms[9].Get()), nullptr);
    EXPECT_NE(dynamic_cast<PtclTr_InheritVectorPrm*>(p.transforms[10].Get()), nullptr);
    // A zero step runs the transforms without ageing. The life read back is the parent's 0.75, and
    // the world position is the parent's x of 50.
    p.Update(0.0f);
    EXPECT_EQ(p.Life(), 0.75f);
    EXPECT_EQ(p.GetWorldPosition(), D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    EXPECT_EQ(geometry.particles.size(), 1u);

    // Without a parent there is no age to inherit.
    ZQI_PSGeometry_Point orphanGeometry;
    // With a null parent the age-inheriting transform is left out, so the count drops from eleven
    // to ten.
    EXPECT_EQ(orphanGeometry.CreateInitial(DS_SafePtr<Particle>())[0]->transforms.size(), 10u);
}

// The head has velocity (3, 4), so every point's direction is that velocity normalised to (0.6,
// 0.8).
TEST(TraceGeometry, PointsLieTenUnitsApartAndTheLastRidesOnTheHead)
{
    ZQI_PSGeometry_Trace trace;
    DS_SafePtr<Particle> head = NewParticle();
    head->Velocity() = D3DXVECTOR3(3.0f, 4.0f, 0.0f);
    // One row per head position. It gives the number of points emitted, the x of the whole trail
    // and the length stored in the last point's atlasCellSize[0].
    struct Step {
        float x;
        std::size_t made;
        std::vector<float> trail;  // x of every point after the step
        float lastLength;
    } steps[] = {
        {0.0f, 1, {0}, 0.0f},               // fewer than two points: always a new one
        {3.0f, 1, {0, 3}, 0.0f},
        {8.0f, 0, {0, 8}, 8.0f},            // 8 from the first: the last point follows
        {12.0f, 1, {0, 8, 12}, 12.0f},      // 12 from the first: a new point, 12 long
        {15.0f, 0, {0, 8, 15}, 7.0f},
        {18.0f, 1, {0, 8, 15, 18}, 10.0f},  // exactly 10 counts as far enough
    };
    // All rows run on the same trace, so each row starts from the trail the previous row left
    // behind.
    for (const Step& s : steps) {
        head->Position() = D3DXVECTOR3(s.x, 0.0f, 0.0f);
        EXPECT_EQ(trace.Emit(0.1f, head).size(), s.made) << s.x;
        ASSERT_EQ(trace.particles.size(), s.trail.size()) << s.x;
        for (std::size_t i = 0; i < s.trail.size(); ++i) EXPECT_EQ(trace.particles[i]->Position().x, s.trail[i]) << s.x;
        // The length is the head's distance from the second-to-last point before the step. At x 18
        // the trail is {0, 8, 15}, and 18 − 8 = 10 reaches the spacing, so 15 stays and a new
        // point starts at 18 with length 10.
        EXPECT_EQ(trace.particles.back()->atlasCellSize[0], s.lastLength) << s.x;
        EXPECT_EQ(trace.particles.back()->Direction(), D3DXVECTOR3(0.6f, 0.8f, 0.0f));
    }
    // After all steps, every point has no parent and a single transform, including the one that
    // followed the head.
    for (const auto& point : trace.particles) {
        EXPECT_EQ(point->Parent(), nullptr);  // frozen points stay behind
        EXPECT_EQ(point->transforms.size(), 1u);
    }
}

// Points live two seconds. A head that never moves still gets two points, because fewer than two
// always adds one.
TEST(TraceGeometry, PointsDieAfterTwoSecondsAndAStillHeadStartsAgain)
{
    ZQI_PSGeometry_Trace trace;
    DS_SafePtr<Particle> head = NewParticle(D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    trace.Emit(0.0f, head);
    trace.Emit(0.0f, head);
    // A third emit at the same spot adds nothing: the distance is 0, below the spacing.
    EXPECT_TRUE(trace.Emit(0.0f, head).empty());  // a head standing still adds nothing
    UpdateParticleVector(trace.particles, 1.9f);
    EXPECT_EQ(trace.particles.size(), 2u);
    // Ages of 1.9 + 0.2 = 2.1 pass the two-second lifetime, so both points go.
    UpdateParticleVector(trace.particles, 0.2f);
    EXPECT_TRUE(trace.particles.empty());
    // With the trail empty, the fewer-than-two rule applies again and one point is made.
    EXPECT_EQ(trace.Emit(0.0f, head).size(), 1u);
}

// Positions must lie within half the box around the position: ±10 in x for width 20 and ±5 in y
// for height 10.
TEST(SwarmGeometry, ParticlesStartInTheBoxWithSpeedsOf75To100)
{
    ZQI_PSGeometry_Swarm swarm;
    swarm.count.value = 40;
    swarm.width.value = 20;
    swarm.height.value = 10;
    swarm.position.value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    // A fixed seed keeps the random positions and speeds the same on every run.
    crt::srand(11);
    const ParticleList made = swarm.CreateInitial(NewParticle());
    ASSERT_EQ(made.size(), 40u);
    for (const auto& p : made) {
        EXPECT_EQ(p->flags, kParticleRelative | kParticleDiesWithParent);
        EXPECT_NEAR(p->Position().x, 100.0f, 10.0f);
        EXPECT_NEAR(p->Position().y, 50.0f, 5.0f);
        // The Brownian transform sits last, after seven others, and holds the start velocity.
        ASSERT_EQ(p->transforms.size(), 8u);
        auto* brownian = dynamic_cast<PtclTr_Brownian*>(p->transforms[7].Get());
        ASSERT_NE(brownian, nullptr);
        const D3DXVECTOR3 v = brownian->motion.ownVelocity;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        // The 1e-3 margin absorbs float rounding in the square root.
        EXPECT_GE(speed, 75.0f - 1e-3f);
        EXPECT_LE(speed, 100.0f + 1e-3f);
        EXPECT_EQ(v.z, 0.0f);
        // Turn rate 0.1 at construction: the first turn within [5, 15] seconds.
        EXPECT_GE(brownian->motion.nextChange, 5.0f);
        EXPECT_LE(brownian->motion.nextChange, 15.0f);
        // The transform reads the width through a pointer into the geometry, not a copy.
        EXPECT_EQ(brownian->area.width, &swarm.width.value);  // edits reach living particles
    }
}

// The default count of 0 yields no particles. A zero width and height put every particle exactly
// at the position.
TEST(SwarmGeometry, NoCountNothingAndNoBoxThePosition)
{
    ZQI_PSGeometry_Swarm swarm;
    EXPECT_TRUE(swarm.CreateInitial(NewParticle()).empty());
    swarm.count.value = 3;
    swarm.position.value = D3DXVECTOR3(4.0f, 5.0f, 6.0f);
    for (const auto& p : swarm.CreateInitial(NewParticle())) EXPECT_EQ(p->Position(), D3DXVECTOR3(4.0f, 5.0f, 6.0f));
}

// A named stored record; the name tags failure messages.
struct RecordCase {
    const char* name;
    Bytes bytes;
};

// Each record is a version-1 class header and, for the swarm, six 32-bit values, then the shared
// level from GeometryLevel(). The swarm's first value reads back as count 12 and its last two as
// width 300 and height 200.
std::vector<RecordCase> Records()
{
    return {
        {"point", Cat({Header("ZQI_PSGeometry_Point", 1), GeometryLevel()})},
        {"trace", Cat({Header("ZQI_PSGeometry_Trace", 1), GeometryLevel()})},
        {"swarm", Cat({Header("ZQI_PSGeometry_Swarm", 1), Le32(12), Le32(50), Le32(45), Le32(4), Le32(300), Le32(200),
                       GeometryLevel()})},
    };
}

// ReadItem picks the class by the name in the header and returns it as the base geometry. Position
// and spin spread come from the shared level, and saving must reproduce the input bytes exactly.
TEST(PointGeometryRecords, ReadByClassNameAndWrittenBackTheSame)
{
    for (const RecordCase& c : Records()) {
        auto geometry = ReadItem<ZQI_PtclSys_Geometry>(c.bytes);
        ASSERT_NE(geometry, nullptr) << c.name;
        EXPECT_EQ(geometry->position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f)) << c.name;
        EXPECT_FLOAT_EQ(geometry->spin.SpreadDegrees(), 15.0f) << c.name;
        EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { geometry->Save(ar); }), c.bytes) << c.name;
        if (auto* swarm = dynamic_cast<ZQI_PSGeometry_Swarm*>(geometry.get())) {
            EXPECT_EQ(swarm->count.value, 12u);
            // The middle three stored values are checked as the slider results 2.0, 1.0 and 0.1.
            EXPECT_FLOAT_EQ(swarm->speed.result, 2.0f);
            EXPECT_FLOAT_EQ(swarm->turnRate.result, 1.0f);
            EXPECT_FLOAT_EQ(swarm->turnTime.result, 0.1f);
            EXPECT_EQ(swarm->width.value, 300u);
            EXPECT_EQ(swarm->height.value, 200u);
        }
    }
}

// Every truncated prefix of every record must fail to read.
TEST(PointGeometryRecords, EveryCutFails)
{
    for (const RecordCase& c : Records()) ExpectEveryItemCutFails(c.bytes);
}

}  // namespace
