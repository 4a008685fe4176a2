// Root and point-group populations: the root particle's place, point-group counts and order,
// the fixed-spots grid, spawn caps, and every stored version read by class name.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

// Builds n new particles placed at x = 0, 1, 2, ... The tests match newborns to their parents by
// pointer against this list.
ParticleList Parents(int n)
{
    ParticleList parents;
    for (int i = 0; i < n; ++i) parents.push_back(NewParticle(D3DXVECTOR3(static_cast<float>(i), 0.0f, 0.0f)));
    return parents;
}

// With count 3 and two parents, SpawnFor makes 3 × 2 = 6 newborns grouped by parent: indices 0–2
// belong to parent 0 and 3–5 to parent 1, hence parents[i / 3]. Each newborn is also appended to
// group.particles in the same order and carries kParticleDiesWithParent.
TEST(ConstPntGroup, CountChildrenPerParentInParentOrder)
{
    ZQI_PtclSysPhys_ConstPntGroup group;
    group.count.value = 3;
    const ParticleList parents = Parents(2);
    const ParticleList newborns = group.SpawnFor(&parents);
    ASSERT_EQ(newborns.size(), 6u);
    for (std::size_t i = 0; i < newborns.size(); ++i) {
        EXPECT_EQ(newborns[i]->Parent(), parents[i / 3].Get());
        EXPECT_TRUE(newborns[i]->HasFlag(kParticleDiesWithParent));
        EXPECT_EQ(group.particles[i].Get(), newborns[i].Get());
    }
    // A zero count and a null parent list both spawn nothing, and the six earlier newborns stay in
    // group.particles, so SpawnFor appends to the list and does not replace it.
    group.count.value = 0;
    EXPECT_TRUE(group.SpawnFor(&parents).empty());
    EXPECT_TRUE(group.SpawnFor(nullptr).empty());
    EXPECT_EQ(group.particles.size(), 6u);
}

// A stored count of 0xFFFFFFFF for each of three parents must stop at kMaxNewbornsPerCall in
// total. The first newborn still belongs to parent 0, so filling starts with the first parent.
TEST(ConstPntGroup, HugeStoredCountsAreCapped)
{
    ZQI_PtclSysPhys_ConstPntGroup group;
    group.count.value = 0xFFFFFFFFu;
    const ParticleList parents = Parents(3);
    const ParticleList newborns = group.SpawnFor(&parents);
    EXPECT_EQ(newborns.size(), kMaxNewbornsPerCall);
    EXPECT_EQ(newborns.front()->Parent(), parents[0].Get());
}

TEST(PntNest, ChildrenStartOnRandomPointsOfTheShape)
{
    ZQI_PtclSysPhys_PntNest nest;
    EXPECT_EQ(nest.Shape(), nullptr);  // no origin shaper of that name in the player
    const ParticleList parents = Parents(1);
    // Without a shape the nest still spawns one child per parent. The child sits at (0,0,0), which
    // here is also the parent's position.
    const ParticleList unplaced = nest.SpawnFor(&parents);
    ASSERT_EQ(unplaced.size(), 1u);
    ExpectVectorNear(unplaced[0]->Position(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));

    auto* rect = new ZQI_VGeom2D_Rect();
    nest.shape.SetObject(rect);
    // With a rect set, the child keeps the random shape coordinate it drew in
    // vectors[kVectorShapeUV]. Mapping that UV back through rect->PointAt must give the child's
    // position. Unlike point-group children, nest children do not die with their parent.
    const ParticleList placed = nest.SpawnFor(&parents);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(placed[0]->HasFlag(kParticleDiesWithParent));
    ShapeUV uv(placed[0]->vectors[kVectorShapeUV].x, placed[0]->vectors[kVectorShapeUV].y);
    D3DXVECTOR3 expected;
    rect->PointAt(uv, &expected, nullptr);
    ExpectVectorNear(placed[0]->Position(), expected);
}

// The nest is read only as a level of the swarm and flow populations.
class NestLevelReader : public ZQI_PtclSysPhys_PntNest {
public:
    // Calls ReadNestLevel directly, so a test can read the nest level on its own.
    void ReadLevel(DS_IOF_Archive& ar) { ReadNestLevel(ar); }
};

// Level 1 of the nest stores a shape record ahead of the nested point-group level, and level 2
// stores only the point group, so its shape stays null. Both read count 2 from the nested
// ConstPntGroup bytes, and every truncation of either record must fail.
TEST(PntNest, LevelOneHoldsTheShape)
{
    RegisterEngine();
    const Bytes group = Cat({Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(2), PointsBase()});
    const Bytes rect = WriteWith([](DS_IOF_Archive& ar) { ZQI_VGeom2D_Rect().Save(ar); });
    struct Case {
        Bytes bytes;
        bool hasShape;
    };
    const Case cases[] = {
        {Cat({Header("ZQI_PtclSysPhys_PntNest", 1), rect, group}), true},
        {Cat({Header("ZQI_PtclSysPhys_PntNest", 2), group}), false},
    };
    for (const Case& c : cases) {
        NestLevelReader nest;
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { nest.ReadLevel(ar); });
        EXPECT_EQ(nest.Shape() != nullptr, c.hasShape);
        EXPECT_EQ(nest.count.value, 2u);
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) { NestLevelReader().ReadLevel(ar); });
    }
}

// Spots form a columns × rows grid with each coordinate at a cell centre, (k + 0.5) / n. For
// example, 1 column by 2 rows gives row coordinates 0.25 and 0.75 with column 0.5. Newborns come
// row by row, with the row coordinate in x and the column coordinate in y.
TEST(FixedSpots, GridOverTheShapeRowByRow)
{
    struct Case {
        unsigned columns, rows;
        std::vector<ShapeUV> uvs;  // (row coordinate, column coordinate) in spawn order
    };
    const Case cases[] = {
        {1, 1, {{0.5f, 0.5f}}},
        {1, 2, {{0.25f, 0.5f}, {0.75f, 0.5f}}},
        {2, 2, {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.25f}, {0.75f, 0.75f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uvs.size());
        ZQI_PtclSysPhys_FixedSpots spots;
        auto* rect = new ZQI_VGeom2D_Rect();
        spots.shape.SetObject(rect);
        spots.columns.value = c.columns;
        spots.rows.value = c.rows;
        const ParticleList parents = Parents(1);
        const ParticleList newborns = spots.SpawnFor(&parents);
        ASSERT_EQ(newborns.size(), c.uvs.size());
        for (std::size_t i = 0; i < newborns.size(); ++i) {
            const Particle& spot = *newborns[i];
            EXPECT_FLOAT_EQ(spot.vectors[kVectorShapeUV].x, c.uvs[i].x);
            EXPECT_FLOAT_EQ(spot.vectors[kVectorShapeUV].y, c.uvs[i].y);
            ShapeUV uv = c.uvs[i];
            D3DXVECTOR3 expected;
            rect->PointAt(uv, &expected, nullptr);
            ExpectVectorNear(spot.Position(), expected);
            EXPECT_TRUE(spot.HasFlag(kParticleDiesWithParent));
            // In the default mode each spot has exactly one transform, a PtclTr_PhoenixLife, and
            // dies with its parent.
            ASSERT_EQ(spot.transforms.size(), 1u);
            EXPECT_NE(dynamic_cast<PtclTr_PhoenixLife*>(spot.transforms[0].Get()), nullptr);
        }
    }
}

// The grid size keeps its defaults here, and two parents give 18 newborns, so that default yields
// 9 spots per parent and newborns[9] is parent 1's first. In loop mode a PtclTr_Loop follows the
// life transform as the second transform.
TEST(FixedSpots, LoopModeMovesSpotsAlongTheShape)
{
    ZQI_PtclSysPhys_FixedSpots spots;
    spots.shape.SetObject(new ZQI_VGeom2D_Rect());
    spots.mode.value = ZQI_PtclSysPhys_FixedSpots::kLoop;
    const ParticleList parents = Parents(2);
    const ParticleList newborns = spots.SpawnFor(&parents);
    ASSERT_EQ(newborns.size(), 18u);
    EXPECT_EQ(newborns[9]->Parent(), parents[1].Get());
    ASSERT_EQ(newborns[0]->transforms.size(), 2u);
    EXPECT_NE(dynamic_cast<PtclTr_Loop*>(newborns[0]->transforms[1].Get()), nullptr);
}

TEST(FixedSpots, NoSpotsWithoutAParametricShapeAndCappedCounts)
{
    const ParticleList parents = Parents(1);
    // A ZQI_VGeom2D_Freeform shape, or no shape at all, gives no spots.
    ZQI_PtclSysPhys_FixedSpots freeform;
    freeform.shape.SetObject(new ZQI_VGeom2D_Freeform());
    EXPECT_TRUE(freeform.SpawnFor(&parents).empty());
    ZQI_PtclSysPhys_FixedSpots shapeless;
    EXPECT_TRUE(shapeless.SpawnFor(&parents).empty());

    ZQI_PtclSysPhys_FixedSpots huge;
    huge.shape.SetObject(new ZQI_VGeom2D_Rect());
    // 0x10000 × 0x10000 is 2^32, which would wrap to 0 in 32-bit unsigned arithmetic. SpawnFor
    // must still return exactly the cap.
    huge.columns.value = 0x10000u;
    huge.rows.value = 0x10000u;
    EXPECT_EQ(huge.SpawnFor(&parents).size(), kMaxNewbornsPerCall);
}

// CycleLength is 1.0 by default and 2.0 once the lifetime value is 40, whatever the jitter of 50.
TEST(LifeEndless, CycleLengthHasNoRandomPart)
{
    ZQI_PtclSysPhys_FixedSpots spots;
    EXPECT_FLOAT_EQ(spots.CycleLength(), 1.0f);
    spots.lifetime.pair.value.Set(40, nullptr);
    spots.lifetime.pair.jitter.Set(50, nullptr);
    EXPECT_FLOAT_EQ(spots.CycleLength(), 2.0f);
}

// The root holds one particle placed at position + positionOffset: (1,2,3) + (10,20,0) =
// (11,22,3). The position field itself stays at (1,2,3). Update returns no newborns and keeps the
// same particle object, and size 50 becomes channel 0.5 while alpha 20 becomes 0.8.
TEST(RootPnt, PlacedByPositionAndOffsetWithoutTouchingThePosition)
{
    ZQI_PtclSysPhys_RootPnt root(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    ASSERT_EQ(root.particles.size(), 1u);
    Particle* particle = root.particles[0].Get();
    root.positionOffset = D3DXVECTOR3(10.0f, 20.0f, 0.0f);
    root.size.Set(50, nullptr);
    root.alpha.Set(20, nullptr);
    EXPECT_TRUE(root.Update(nullptr, 0.1f).empty());
    EXPECT_EQ(root.particles[0].Get(), particle);
    ExpectVectorNear(particle->Position(), D3DXVECTOR3(11.0f, 22.0f, 3.0f));
    ExpectVectorNear(root.position.value, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(particle->channels[kChannelSize], 0.5f);
    EXPECT_FLOAT_EQ(particle->channels[kChannelAlpha], 0.8f);
    // A dead root particle is kept.
    particle->flags |= kParticleDead;
    // Unlike the base point population, whose Update erases dead particles, the root keeps its
    // particle even when it is flagged dead.
    root.Update(nullptr, 0.1f);
    EXPECT_EQ(root.particles.size(), 1u);
}

// The version word comes first, and the reader chooses the layout from it. With version 1, angle
// 90 reads back as 270; with version 2 it reads back as 90.
Bytes RotationBlock(std::uint32_t version)
{
    // Direction 1, speed 10, angle 90.
    return Cat({Le32(version), Le32(1), Le32(10), Le32(90)});
}

// Version word 1, then the value, then the default envelope bytes. Root version 3 stores size and
// alpha this way.
Bytes EnvelopedSlider(std::uint32_t value)
{
    return Cat({Le32(1), Le32(value), DefaultEnvelopeBytes()});
}

// Casts by reference, so an item of the wrong type throws std::bad_cast, which fails the test
// case, instead of giving a null pointer.
template <class T>
const T& As(const ZQI_IOF_Item& item)
{
    return dynamic_cast<const T&>(item);
}

// Pairs a stored record with a check on the item read from it. The same list drives both the read
// test and the truncation test.
struct Case {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_IOF_Item&)> check;
};

std::vector<Case> Cases()
{
    // Three floats for the root's position. The LifeEndless level below stores lifetime word 20
    // over the base points, and FixedSpots records end with it.
    const Bytes position = Cat({LeF(1.0f), LeF(2.0f), LeF(3.0f)});
    const Bytes endless = Cat({Header("ZQI_PtclSysPhys_LifeEndless", 1), ConstGraphBytes(), Le32(20), Le32(0), PointsBase()});
    return {
        {"root 1, old rotation block", Cat({Header("ZQI_PtclSysPhys_RootPnt", 1), position, RotationBlock(1), PointsBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& root = As<ZQI_PtclSysPhys_RootPnt>(i);
             EXPECT_EQ(root.angle.value, 270u);
             EXPECT_EQ(root.spinDirection.value, 1);
             EXPECT_NEAR(root.spinSpeed.result, 0.069813174f, 1e-7f);
             ExpectVectorNear(root.position.value, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
             // Version 1 stores no size or alpha word, so size reads as 1.0.
             EXPECT_FLOAT_EQ(root.size.result, 1.0f);
         }},
        {"root 2", Cat({Header("ZQI_PtclSysPhys_RootPnt", 2), position, RotationBlock(2), Le32(50), Le32(20), PointsBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& root = As<ZQI_PtclSysPhys_RootPnt>(i);
             EXPECT_EQ(root.angle.value, 90u);
             // Version 2 adds plain size 50 and alpha 20 words, which read as 0.5 and 0.8 as in
             // the RootPnt update test.
             EXPECT_FLOAT_EQ(root.size.result, 0.5f);
             EXPECT_FLOAT_EQ(root.alpha.result, 0.8f);
         }},
        {"root 3", Cat({Header("ZQI_PtclSysPhys_RootPnt", 3), position, RotationBlock(2), EnvelopedSlider(50), EnvelopedSlider(20), PointsBase()}),
         [](const ZQI_IOF_Item& i) {
             const auto& root = As<ZQI_PtclSysPhys_RootPnt>(i);
             EXPECT_FLOAT_EQ(root.size.result, 0.5f);
             EXPECT_FLOAT_EQ(root.alpha.result, 0.8f);
             // Version 3 wraps size and alpha in enveloped sliders, so each gets an envelope in
             // chrono.
             EXPECT_TRUE(root.size.chrono.value);
             EXPECT_TRUE(root.alpha.chrono.value);
         }},
        {"point group", Cat({Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(4), PointsBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysPhys_ConstPntGroup>(i).count.value, 4u); }},
        {"point cloud", Cat({Header("ZQI_PtclSysPhys_PntCloud", 1), Le32(5), PointsBase()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysPhys_ConstPntGroup>(i).count.value, 5u); }},
        {"fixed spots 1", Cat({Header("ZQI_PtclSysPhys_FixedSpots", 1), Le32(2), Le32(4), endless}),
         [](const ZQI_IOF_Item& i) {
             const auto& spots = As<ZQI_PtclSysPhys_FixedSpots>(i);
             EXPECT_EQ(spots.columns.value, 2u);
             EXPECT_EQ(spots.rows.value, 4u);
             // Version 1 stores no mode, so mode stays 0 and lifetime word 20 gives CycleLength
             // 2.0.
             EXPECT_EQ(spots.mode.value, 0);
             EXPECT_FLOAT_EQ(spots.CycleLength(), 2.0f);
         }},
        {"fixed spots 2",
         Cat({Header("ZQI_PtclSysPhys_FixedSpots", 2), Le32(2), Le32(4), Le32(1), Le32(2), ConstGraphBytes(), Le32(300), Le32(0),
              Le32(45), Le32(1), endless}),
         [](const ZQI_IOF_Item& i) {
             const auto& spots = As<ZQI_PtclSysPhys_FixedSpots>(i);
             // Version 2 adds mode 1 and the loop fields: speed word 300 reads as 0.03, direction
             // 45 and edge mode 1.
             EXPECT_EQ(spots.mode.value, 1);
             EXPECT_FLOAT_EQ(spots.loop.speed.pair.value.result, 0.03f);
             EXPECT_EQ(spots.loop.direction.value, 45u);
             EXPECT_EQ(spots.loop.edgeMode.value, 1);
         }},
    };
}

TEST(PopulationRecords, EveryStoredVersionReads)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Each record is read as a ZQI_PtclSys_Physics through the class name in its header, then
        // checked as its concrete type.
        auto population = ReadItem<ZQI_PtclSys_Physics>(c.bytes);
        ASSERT_NE(population, nullptr);
        c.check(*population);
    }
    // The intermediate classes have no reader.
    RegisterEngine();
    // PntNest and LifeEndless occur only as levels inside other records, so no reader is found
    // under their names.
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_PntNest"), nullptr);
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_LifeEndless"), nullptr);
}

TEST(PopulationRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        // Truncates each record at every byte and requires each read to fail.
        ExpectEveryItemCutFails(c.bytes);
    }
}

}  // namespace
