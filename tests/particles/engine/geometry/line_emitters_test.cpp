// Line and path emitters: line particles travelling their path to its end, path particles
// leaving it along its tangent or in a direction of their own, paths too short to have a
// length, and the records of both emitters with the path rebuilt in 30 steps per segment.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/geometry/line_emitters.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/path_transforms.h"

namespace {

// A path of straight segments through the points (no handles), its table built.
void SetPath(ZQI_PSGeometry_Line& emitter, const std::vector<D3DXVECTOR3>& points)
{
    emitter.path.points.clear();
    for (const D3DXVECTOR3& at : points) emitter.path.points.emplace_back(new DX_BSplinePnt(DX_SmartPnt(at)));
    emitter.path.Rebuild();
}

TEST(PathEmitter, PathsWithoutLengthPlaceEveryParticleAtTheirStart)
{
    struct Case {
        const char* what;
        std::vector<D3DXVECTOR3> points;
        D3DXVECTOR3 place;
    } cases[] = {
        {"no point: the start position stays", {}, {0.0f, 0.0f, 0.0f}},
        {"one point: its place", {{7.0f, 8.0f, 0.0f}}, {7.0f, 8.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Path emitter;
        SetPath(emitter, c.points);
        emitter.startSpeed.Set(10, nullptr);
        emitter.countPerWindow.value = 20;
        const ParticleList made = emitter.Emit(1.0f, NewParticle(D3DXVECTOR3(50.0f, 50.0f, 0.0f)));
        ASSERT_EQ(made.size(), 20u) << c.what;
        for (const auto& p : made) {
            EXPECT_EQ(p->Position(), c.place) << c.what;
            // The direction of a path without a tangent of its own is the x axis.
            ExpectVectorNear(p->Velocity(), D3DXVECTOR3(10.0f, 0.0f, 0.0f));
        }
    }
}

TEST(PathEmitter, SpreadZeroFliesAlongTheTangentOrTheSectorsOwnDirection)
{
    const float diagonal = std::sqrt(0.5f);
    struct Case {
        int32_t absoluteDirection;
        unsigned direction;
        D3DXVECTOR3 flight;
    } cases[] = {
        {0, 0, {diagonal, diagonal, 0.0f}},    // the tangent itself
        {1, 0, {1.0f, 0.0f, 0.0f}},            // the sector's direction, whatever the path
        {0, 90, {diagonal, -diagonal, 0.0f}},  // the tangent turned as (1, 0, 0) turns to 90 degrees
        {1, 90, {0.0f, -1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Path emitter;
        SetPath(emitter, {{0.0f, 0.0f, 0.0f}, {100.0f, 100.0f, 0.0f}});
        emitter.absoluteDirection.value = c.absoluteDirection;
        emitter.sector.Set(c.direction, nullptr);
        emitter.startSpeed.Set(10, nullptr);
        emitter.lifetime.value = 3.0f;
        emitter.countPerWindow.value = 10;
        const ParticleList made = emitter.Emit(1.0f, NewParticle());
        ASSERT_EQ(made.size(), 10u);
        EXPECT_EQ(emitter.particles.size(), 10u);
        for (const auto& p : made) {
            ExpectVectorNear(p->Velocity(), c.flight * 10.0f);
            // Somewhere on the path.
            EXPECT_NEAR(p->Position().x, p->Position().y, 1e-3f);
            EXPECT_GE(p->Position().x, 0.0f);
            EXPECT_LE(p->Position().x, 100.0f);
            ASSERT_EQ(p->transforms.size(), 9u);
            auto* maxAge = dynamic_cast<PtclTr_MaxAge*>(p->transforms[0].Get());
            ASSERT_NE(maxAge, nullptr);
            EXPECT_EQ(maxAge->lifetime, 3.0f);
            EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(p->transforms[8].Get()), nullptr);
            EXPECT_EQ(p->flags, 0u);
        }
    }
}

TEST(LineEmitter, ParticlesTravelThePathAndEndAtItsEndOrWithARelativeParent)
{
    struct Case {
        int32_t relative;
        uint32_t flags;
    } cases[] = {{0, 0u}, {1, kParticleRelative | kParticleDiesWithParent}};
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Line emitter;
        SetPath(emitter, {{0.0f, 0.0f, 0.0f}, {100.0f, 0.0f, 0.0f}});
        emitter.relative.value = c.relative;
        emitter.startSpeed.Set(40, nullptr);
        emitter.position.value = D3DXVECTOR3(500.0f, 500.0f, 0.0f);  // not where line particles start
        const DS_SafePtr<Particle> parent = NewParticle();
        const ParticleList made = emitter.Emit(0.25f, parent);
        ASSERT_EQ(made.size(), 1u);
        const DS_SafePtr<Particle> p = made[0];
        EXPECT_EQ(p->flags, c.flags);
        EXPECT_EQ(p->Position(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));  // placed on the path's start
        // No lifetime of its own: the seven defaults and the tracker.
        ASSERT_EQ(p->transforms.size(), 8u);
        EXPECT_NE(dynamic_cast<PtclTr_PathTracker*>(p->transforms[7].Get()), nullptr);
        EXPECT_TRUE(p->Update(1.0f));
        ExpectVectorNear(p->Position(), D3DXVECTOR3(40.0f, 0.0f, 0.0f));
        EXPECT_NEAR(p->Life(), 0.4f, 1e-5f);
        // Without a lifetime of its own a particle lives until its tracker reaches the path's end.
        DS_SafePtr<Particle> twin = emitter.Emit(0.25f, parent)[0];
        EXPECT_TRUE(twin->Update(2.0f));
        EXPECT_FALSE(twin->Update(1.0f));
        ExpectVectorNear(twin->Position(), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
        // With its parent gone only a relative particle goes too.
        parent->flags |= kParticleDead;
        EXPECT_EQ(p->Update(0.1f), c.relative == 0);
    }
}

TEST(LineEmitter, APathWithoutLengthEndsItsParticlesAtOnce)
{
    for (std::size_t count : {0u, 1u}) {
        ZQI_PSGeomEmit_Line emitter;
        SetPath(emitter, std::vector<D3DXVECTOR3>(count, D3DXVECTOR3(7.0f, 8.0f, 0.0f)));
        const ParticleList made = emitter.Emit(0.25f, NewParticle());
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0]->HasFlag(kParticleDead));
        EXPECT_EQ(made[0]->Life(), 1.0f);
    }
}

Bytes PointRecords(const std::vector<D3DXVECTOR3>& points)
{
    Bytes b = Le32(static_cast<uint32_t>(points.size()));
    for (const D3DXVECTOR3& at : points)
        b = Cat({b, Le32(1), LeF(at.x), LeF(at.y), LeF(at.z), LeF(0.0f), LeF(0.0f), LeF(0.0f), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return b;
}

const std::vector<D3DXVECTOR3> kThreePoints = {{0.0f, 0.0f, 0.0f}, {60.0f, 0.0f, 0.0f}, {60.0f, 80.0f, 0.0f}};

Bytes EmitterLevel()
{
    return Cat({Header("ZQI_PSGeometry_Emitter", 2), LeF(4.0f), Le32(7), LeF(0.5f), LeF(0.25f), LeF(1.5f), Le32(80),
                Le32(30), Le32(1), Header("ZQI_VFigure_Rect", 1), Le32(60), Le32(30), Header("ZQI_VFigure", 1),
                LeF(0.0f), LeF(0.0f), LeF(0.0f), GeometryLevel()});
}

Bytes LineLevel(const std::vector<D3DXVECTOR3>& points = kThreePoints)
{
    return Cat({Header("ZQI_PSGeometry_Line", 1), PointRecords(points), EmitterLevel()});
}

Bytes LineRecord(uint32_t version)
{
    if (version == 1) return Cat({Header("ZQI_PSGeomEmit_Line", 1), PointRecords(kThreePoints), EmitterLevel()});
    return Cat({Header("ZQI_PSGeomEmit_Line", version), LineLevel()});
}

void ExpectThreePointLine(const ZQI_PSGeometry_Line& line)
{
    ASSERT_EQ(line.path.points.size(), 3u);
    EXPECT_EQ(line.path.points[2]->value, D3DXVECTOR3(60.0f, 80.0f, 0.0f));
    // Two segments of 30 steps, sharing the point between them.
    ASSERT_EQ(line.path.samples.size(), 61u);
    EXPECT_NEAR(CurveTableLength(line.path.samples), 140.0f, 1e-2f);
    EXPECT_EQ(line.lifetime.value, 4.0f);
    EXPECT_EQ(line.relative.value, 1);
    EXPECT_EQ(line.position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
}

TEST(LineEmitterRecord, VersionsOneAndTwoReadAlike)
{
    for (uint32_t version : {1u, 2u}) {
        auto line = ReadItem<ZQI_PSGeomEmit_Line>(LineRecord(version));
        ASSERT_NE(line, nullptr);
        ExpectThreePointLine(*line);
        // Both save as the line level's record.
        EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { line->Save(ar); }), LineRecord(2)) << version;
        ExpectEveryItemCutFails(LineRecord(version));
    }
}

Bytes PathRecord(const std::vector<D3DXVECTOR3>& points = kThreePoints)
{
    return Cat({Header("ZQI_PSGeomEmit_Path", 1), Le32(1), Le32(90), Le32(30), LineLevel(points)});
}

TEST(PathEmitterRecord, ReadsItsSectorThenTheLineLevel)
{
    auto path = ReadItem<ZQI_PSGeomEmit_Path>(PathRecord());
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->absoluteDirection.value, 1);
    EXPECT_EQ(path->sector.value, 90u);
    EXPECT_NEAR(path->sector.direction.y, 1.0f, 1e-6f);  // stored without an announcement, still turned
    EXPECT_EQ(path->sector.spread.value, 30u);
    ExpectThreePointLine(*path);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { path->Save(ar); }), PathRecord());
    ExpectEveryItemCutFails(PathRecord());
}

TEST(PathEmitterRecord, APointCountBeyondTheBytesLeftFailsBeforeAnythingIsMade)
{
    Bytes bytes = PathRecord({});
    // The count sits after the path's own fields and the line header.
    const std::size_t at = Header("ZQI_PSGeomEmit_Path", 1).size() + 12 + Header("ZQI_PSGeometry_Line", 1).size();
    for (uint32_t count : {0x10000000u, 0xFFFFFFFFu}) {
        Bytes bad = bytes;
        const Bytes stored = Le32(count);
        std::copy(stored.begin(), stored.end(), bad.begin() + static_cast<std::ptrdiff_t>(at));
        EXPECT_THROW(ReadFrom(bad, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); }), DS_Error) << count;
    }
}

}  // namespace
