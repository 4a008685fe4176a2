// Track populations: children per parent that follow the track (and outlive their parent),
// the perspective track's receding followers, and every stored version read by class name and
// cut at every byte.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/populations/track_populations.h"

namespace {

ParticleList Parents(int n)
{
    ParticleList parents;
    // Each call makes a separate particle, so the children can be told apart by their parent.
    for (int i = 0; i < n; ++i) parents.push_back(NewParticle());
    return parents;
}

TEST(Track, ChildrenFollowTheTrackAfterTheDelay)
{
    RegisterEngine();
    ZQI_PtclSysPhys_Track track;
    // A new track starts with a B-spline curve; here it is replaced by a straight line from 0 to
    // 100 along x.
    EXPECT_NE(dynamic_cast<ZQI_VGeom2D_BSpline*>(track.track.value.Get()), nullptr);
    track.track.Set(DS_SafePtr<ZQI_VGeom2D_Curve>(StraightLine(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(100, 0, 0)).release()), nullptr);
    track.count.value = 2;
    track.delay.Set(50, nullptr);  // 0.5 s
    const ParticleList parents = Parents(2);
    // Two children for each of two parents gives four, stored parent by parent: indexes 0 and 1
    // belong to the first parent, 2 and 3 to the second.
    const ParticleList born = track.SpawnFor(&parents);
    ASSERT_EQ(born.size(), 4u);
    EXPECT_EQ(born[1]->Parent(), parents[0].Get());
    EXPECT_EQ(born[2]->Parent(), parents[1].Get());
    // Each child carries exactly one plain follow-curve transform. It waits at the start of the
    // track with the 0.5 s delay on its timer, has travelled nothing and moves forwards.
    for (const auto& child : born) {
        EXPECT_FALSE(child->HasFlag(kParticleDiesWithParent));
        ASSERT_EQ(child->transforms.size(), 1u);
        auto* follow = dynamic_cast<PtclTr_FollowCurve*>(child->transforms[0].Get());
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(dynamic_cast<PtclTr_PerspectivePath*>(follow), nullptr);
        EXPECT_EQ(follow->state, PtclTr_FollowCurve::kWaitingAtStart);
        EXPECT_FLOAT_EQ(follow->timer, 0.5f);
        EXPECT_EQ(follow->travelled, 0.0f);
        EXPECT_FALSE(follow->backwards);
    }
    // Half a second waiting, then one second at 50 units per second.
    track.Update(nullptr, 0.5f);
    track.Update(nullptr, 1.0f);
    // The 0.5 s update uses up the wait, then one second of travel reaches x = 50.
    ExpectVectorNear(born[0]->Position(), D3DXVECTOR3(50.0f, 0.0f, 0.0f), 1e-2f);

    // The parent's death does not end its children.
    parents[0]->flags |= kParticleDead;
    track.Update(nullptr, 0.1f);
    // All four children stay in the population after the first parent is marked dead.
    EXPECT_EQ(track.particles.size(), 4u);
}

TEST(TrackPerspective, ChildrenRecedeAlongThePopulationsTrack)
{
    RegisterEngine();
    ZQI_PtclSysPhys_TrackPerspective track;
    const ParticleList parents = Parents(1);
    // With default settings, one parent gives one child.
    const ParticleList born = track.SpawnFor(&parents);
    ASSERT_EQ(born.size(), 1u);
    EXPECT_FALSE(born[0]->HasFlag(kParticleDiesWithParent));
    ASSERT_EQ(born[0]->transforms.size(), 1u);
    auto* path = dynamic_cast<PtclTr_PerspectivePath*>(born[0]->transforms[0].Get());
    ASSERT_NE(path, nullptr);
    // The path transform points at the population's own track and motion fields, not at copies of
    // them.
    EXPECT_EQ(path->path, &track.track);
    EXPECT_EQ(path->motion, &track.motion);
}

// ---- stored records ----

Bytes GroupLevel(std::uint32_t count)
{
    // A point-group level: the child count, then the shared points base.
    return Cat({Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(count), PointsBase()});
}

Bytes SplineBytes()
{
    // A default spline from the origin to x = 200, written by the spline's own Save.
    return WriteWith([](DS_IOF_Archive& ar) {
        ZQI_VGeom2D_BSpline spline;
        spline.MakeDefault(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(200, 0, 0));
        spline.Save(ar);
    });
}

// Depth 8.0, reverse 1 when the block word is 2; speed 120, one way, easing 3, orientation 2;
// delay 1.5 s, pause 0.5 s, hidden during the delay.
Bytes TrackLevel(std::uint32_t version, const Bytes& trackRecord, std::int32_t depthWord = 2)
{
    Bytes b = Cat({Header("ZQI_PtclSysPhys_Track", version), trackRecord});
    // Only version 2 and later store the depth block: its word, the depth 80 read as 8.0, and the
    // reverse word only when the block word is above 1.
    if (version > 1) {
        b = Cat({b, Le32(static_cast<std::uint32_t>(depthWord)), Le32(80)});
        if (depthWord > 1) b = Cat({b, Le32(1)});
    }
    b = Cat({b, Le32(1), Le32(120), Le32(0), Le32(3), Le32(2)});
    // Version 2 adds the timing block: 150 and 50 read as a delay of 1.5 s and a pause of 0.5 s,
    // then the two hide words.
    if (version > 1) b = Cat({b, Le32(1), Le32(150), Le32(50), Le32(1), Le32(0)});
    // Every record ends with a point group of three children per parent.
    return Cat({b, GroupLevel(3)});
}

struct Case {
    std::string label;
    Bytes bytes;
    // Run on the item read from the bytes, and again on the re-read item in SavedRecordsReadBack.
    std::function<void(const ZQI_PtclSysPhys_Track&)> check;
};

void ExpectFollowerPart(const ZQI_PtclSysPhys_Track& t)
{
    EXPECT_NE(dynamic_cast<ZQI_VGeom2D_BSpline*>(t.track.value.Get()), nullptr);
    EXPECT_FLOAT_EQ(t.motion.speed.result, 120.0f);
    EXPECT_EQ(t.motion.backAndForth.value, 0);
    EXPECT_EQ(t.motion.easing.value, 3);
    EXPECT_EQ(t.motion.orientation.value, 2);
    EXPECT_EQ(t.count.value, 3u);
}

void ExpectVersionTwo(const ZQI_PtclSysPhys_Track& t)
{
    ExpectFollowerPart(t);
    EXPECT_FLOAT_EQ(t.motion.depth.result, 8.0f);
    EXPECT_EQ(t.motion.reverse.value, 1);
    EXPECT_FLOAT_EQ(t.delay.result, 1.5f);
    EXPECT_FLOAT_EQ(t.pause.result, 0.5f);
    EXPECT_EQ(t.hideDuringDelay.value, 1);
    EXPECT_EQ(t.hideDuringPause.value, 0);
}

std::vector<Case> Cases()
{
    // A saved rectangle is a shape but not a curve.
    const Bytes rect = WriteWith([](DS_IOF_Archive& ar) { ZQI_VGeom2D_Rect().Save(ar); });
    return {
        {"track 2", TrackLevel(2, SplineBytes()), ExpectVersionTwo},
        {"track 1: the follower part only", TrackLevel(1, SplineBytes()),
         [](const ZQI_PtclSysPhys_Track& t) {
             ExpectFollowerPart(t);
             // Version 1 stores no depth block, so depth keeps 5 and reverse 0.
             EXPECT_FLOAT_EQ(t.motion.depth.result, 5.0f);
             EXPECT_EQ(t.motion.reverse.value, 0);
             // Nor does it store a timing block: delay and pause stay 0 and nothing is hidden.
             EXPECT_EQ(t.delay.result, 0.0f);
             EXPECT_EQ(t.pause.result, 0.0f);
             EXPECT_EQ(t.hideDuringDelay.value, 0);
             EXPECT_EQ(t.hideDuringPause.value, 0);
         }},
        {"track 2 whose depth block has no reverse", TrackLevel(2, SplineBytes(), 1),
         [](const ZQI_PtclSysPhys_Track& t) {
             EXPECT_FLOAT_EQ(t.motion.depth.result, 8.0f);
             // A depth block word of 1 carries no reverse word, so reverse stays 0 while the depth
             // and the timing after it still read.
             EXPECT_EQ(t.motion.reverse.value, 0);
             EXPECT_FLOAT_EQ(t.delay.result, 1.5f);
         }},
        {"a stored shape that is not a curve leaves the track empty", TrackLevel(2, rect),
         [](const ZQI_PtclSysPhys_Track& t) {
             EXPECT_EQ(t.track.value.Get(), nullptr);
             // The rest of the record still reads after the shape is refused.
             EXPECT_EQ(t.count.value, 3u);
         }},
        {"perspective track", Cat({Header("ZQI_PtclSysPhys_TrackPerspective", 1), TrackLevel(2, SplineBytes())}),
         [](const ZQI_PtclSysPhys_Track& t) {
             // The header's class name selects the perspective type, which wraps a full version 2
             // track record.
             EXPECT_NE(dynamic_cast<const ZQI_PtclSysPhys_TrackPerspective*>(&t), nullptr);
             ExpectVersionTwo(t);
         }},
    };
}

TEST(TrackRecords, EveryStoredVersionReads)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // The class name at the front of the bytes decides which type is built, so every case can
        // read through the Track base.
        auto track = ReadItem<ZQI_PtclSysPhys_Track>(c.bytes);
        ASSERT_NE(track, nullptr);
        c.check(*track);
    }
}

TEST(TrackRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(TrackRecords, SavedRecordsReadBack)
{
    // Only the version 2 track and the perspective track are saved and read back.
    for (const Case& c : {Cases()[0], Cases()[4]}) {
        SCOPED_TRACE(c.label);
        auto track = ReadItem<ZQI_PtclSysPhys_Track>(c.bytes);
        ASSERT_NE(track, nullptr);
        const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { track->Save(ar); });
        auto again = ReadItem<ZQI_PtclSysPhys_Track>(saved);
        ASSERT_NE(again, nullptr);
        c.check(*again);
        // A second save must match the first byte for byte, so a read followed by a save leaves
        // the record unchanged.
        EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { again->Save(ar); }), saved);
    }
}

}  // namespace
