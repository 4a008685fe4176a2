// The lattice source: waves birth their grid row after row over the shape, a cell on a step
// boundary in both steps, flipped fractions, empty grids and huge ones within bounds, and every
// stored version read by class name and cut at every byte.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/lattice_population.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

// A lattice over a 100 x 100 rectangle at the origin with one parent, whose channel emits one
// wave in its first 1/16 s and no more for 10 s.
struct LatticeFixture {
    explicit LatticeFixture(unsigned columns = 5, unsigned rows = 5, unsigned columnDelay = 0, unsigned rowDelay = 20)
    {
        auto* r = new ZQI_VGeom2D_Rect();
        r->width.Set(100, nullptr);
        r->height.Set(100, nullptr);
        rect = r;
        lattice.shape.SetObject(r);
        lattice.columns.value = columns;
        lattice.rows.value = rows;
        lattice.columnDelay.Set(columnDelay, nullptr);
        lattice.rowDelay.Set(rowDelay, nullptr);
        lattice.cycle.duration.value = 0.0625f;
        lattice.cycle.pause.value = 10.0f;
        lattice.SpawnFor(&parents);
    }

    // The rows of the cells born in one step.
    std::vector<float> Step(float dt)
    {
        std::vector<float> rowsBorn;
        for (const auto& p : lattice.Update(nullptr, dt)) rowsBorn.push_back(p->vectors[kVectorShapeUV].x);
        return rowsBorn;
    }

    ParticleList parents{NewParticle()};
    ZQI_PtclSysPhys_Lattice lattice;
    ZQI_VGeom2D_Rect* rect = nullptr;
};

std::vector<float> Row(float fraction, int cells)
{
    return std::vector<float>(static_cast<std::size_t>(cells), fraction);
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Lattice, AWaveBirthsARowEveryRowDelay)
{
    LatticeFixture f;  // 5 x 5, rows 0.2 s apart, columns at once
    f.lattice.lifetime.pair.value.Set(100, nullptr);  // cells live 10 s
    EXPECT_FLOAT_EQ(f.lattice.WaveDuration(), 0.8f);
    // Steps of 0.25 s: rows at 0, 0.2 | 0.4 | 0.6 | 0.8.
    EXPECT_EQ(f.Step(0.25f), Join(Row(0.1f, 5), Row(0.3f, 5)));
    ASSERT_EQ(f.lattice.waves.size(), 1u);
    EXPECT_EQ(f.Step(0.25f), Row(0.5f, 5));
    EXPECT_EQ(f.Step(0.25f), Row(0.7f, 5));
    EXPECT_EQ(f.lattice.waves.size(), 1u);
    EXPECT_EQ(f.Step(0.25f), Row(0.9f, 5));
    EXPECT_TRUE(f.lattice.waves.empty());  // 0.8 s have passed
    EXPECT_TRUE(f.Step(0.25f).empty());
    EXPECT_EQ(f.lattice.particles.size(), 25u);
}

TEST(Lattice, ACellOnAStepBoundaryIsBornInBothSteps)
{
    LatticeFixture f(1, 3, 0, 25);  // one column, rows at 0, 0.25 and 0.5 s
    EXPECT_EQ(f.Step(0.25f), (std::vector<float>{1.0f / 6, 0.5f}));
    EXPECT_EQ(f.Step(0.25f), (std::vector<float>{0.5f, 5.0f / 6}));
    EXPECT_TRUE(f.lattice.waves.empty());
}

TEST(Lattice, CellsSitAtTheirFractionsOfTheShape)
{
    struct Case {
        int32_t flipRows, flipColumns;
        float firstX, firstY;
    };
    const Case cases[] = {{0, 0, 0.25f, 1.0f / 6}, {1, 0, 0.75f, 1.0f / 6}, {0, 1, 0.25f, 5.0f / 6}, {1, 1, 0.75f, 5.0f / 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flipRows << c.flipColumns);
        LatticeFixture f(3, 2, 10, 20);  // columns 0.1 s apart, rows 0.2 s
        f.lattice.flipRows.value = c.flipRows;
        f.lattice.flipColumns.value = c.flipColumns;
        const ParticleList born = f.lattice.Update(nullptr, 1.0f);
        ASSERT_EQ(born.size(), 6u);
        const Particle& first = *born[0];
        EXPECT_FLOAT_EQ(first.vectors[kVectorShapeUV].x, c.firstX);
        EXPECT_FLOAT_EQ(first.vectors[kVectorShapeUV].y, c.firstY);
        ExpectVectorNear(first.Position(), D3DXVECTOR3(100.0f * (c.firstX - 0.5f), 100.0f * (c.firstY - 0.5f), 0.0f));
        EXPECT_EQ(first.Parent(), f.parents[0].Get());
        EXPECT_EQ(first.flags, 0u);
        ASSERT_EQ(first.transforms.size(), 1u);
        EXPECT_NE(dynamic_cast<PtclTr_MaxAge*>(first.transforms[0].Get()), nullptr);
        // Row by row, columns inside.
        EXPECT_FLOAT_EQ(born[1]->vectors[kVectorShapeUV].x, c.firstX);
        EXPECT_FLOAT_EQ(born[3]->vectors[kVectorShapeUV].y, c.firstY);
    }
}

TEST(Lattice, NoCellsWithoutAGridOrAParametricShape)
{
    for (auto [columns, rows] : {std::pair{0u, 5u}, std::pair{5u, 0u}}) {
        LatticeFixture f(columns, rows);
        EXPECT_TRUE(f.Step(0.5f).empty());
        EXPECT_TRUE(f.Step(0.5f).empty());
        EXPECT_TRUE(f.lattice.waves.empty());
    }
    LatticeFixture freeform;
    freeform.lattice.shape.SetObject(new ZQI_VGeom2D_Freeform());
    EXPECT_TRUE(freeform.Step(0.5f).empty());
    LatticeFixture shapeless;
    shapeless.lattice.shape.SetObject(nullptr);
    EXPECT_TRUE(shapeless.Step(0.5f).empty());
}

TEST(Lattice, AWaveWhoseParentIsGoneBirthsItsDueCellsAndGoes)
{
    LatticeFixture f;
    f.Step(0.1f);
    f.parents[0]->flags |= kParticleDead;
    EXPECT_EQ(f.Step(0.15f), Row(0.3f, 5));
    EXPECT_TRUE(f.lattice.waves.empty());
    EXPECT_TRUE(f.lattice.channels.empty());
}

TEST(Lattice, HugeGridsStayWithinBounds)
{
    // Billions of cells due at once: one call's newborns.
    LatticeFixture dense(0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0);
    EXPECT_EQ(dense.lattice.Update(nullptr, 0.1f).size(), kMaxNewbornsPerCall);

    // Deep into a grid whose cells are 10 s apart, a step between two cell times: over a
    // million rows lie in its time span, and none has a cell due.
    LatticeFixture sparse(0xFFFFFFFFu, 0xFFFFFFFFu, 1000, 1000);
    EXPECT_EQ(sparse.Step(0.07f).size(), 1u);
    sparse.lattice.waves[0]->elapsed = 16000005.0f;
    EXPECT_TRUE(sparse.Step(1.0f).empty());

    // Units beyond the waves a lattice holds are dropped.
    LatticeFixture many;
    many.lattice.rate.Assign(0xFFFFFFFFu);
    many.lattice.cycle.duration.value = 1.0f;
    many.lattice.Update(nullptr, 0.5f);
    EXPECT_LE(many.lattice.waves.size(), 4096u);
    EXPECT_LT(many.lattice.channels[0]->accumulated, 1.0f);
}

// ---- stored records ----

Bytes SourceLevel()
{
    return Cat({Header("ZQI_PtclSysPhys_Source", 4), Le32(1), Le32(3), DefaultEnvelopeBytes(), Le32(2), Le32(0), LeF(2.0f),
                LeF(0.0f), LeF(0.0f), Header("ZQI_PtclSysPhys_LifeLimit", 1), ConstGraphBytes(), Le32(10), Le32(0),
                PointsBase()});
}

Bytes LatticeBody()
{
    return Cat({Le32(4), Le32(6), Le32(1), Le32(0), Le32(15), Le32(30)});
}

struct Case {
    std::string label;
    Bytes bytes;
    bool hasShape;
};

std::vector<Case> Cases()
{
    const Bytes rect = WriteWith([](DS_IOF_Archive& ar) { ZQI_VGeom2D_Rect().Save(ar); });
    return {
        {"lattice 2", Cat({Header("ZQI_PtclSysPhys_Lattice", 2), LatticeBody(), SourceLevel()}), false},
        {"lattice 1: the shape first", Cat({Header("ZQI_PtclSysPhys_Lattice", 1), rect, LatticeBody(), SourceLevel()}), true},
    };
}

TEST(LatticeRecords, EveryStoredVersionReads)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        auto lattice = ReadItem<ZQI_PtclSysPhys_Lattice>(c.bytes);
        ASSERT_NE(lattice, nullptr);
        EXPECT_EQ(lattice->columns.value, 4u);
        EXPECT_EQ(lattice->rows.value, 6u);
        EXPECT_EQ(lattice->flipColumns.value, 1);
        EXPECT_EQ(lattice->flipRows.value, 0);
        EXPECT_FLOAT_EQ(lattice->columnDelay.result, 0.15f);
        EXPECT_FLOAT_EQ(lattice->rowDelay.result, 0.3f);
        EXPECT_EQ(lattice->rate.value, 3u);
        EXPECT_EQ(lattice->Shape() != nullptr, c.hasShape);
    }
}

TEST(LatticeRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(LatticeRecords, ConstructionValuesSaveAndReadBack)
{
    ZQI_PtclSysPhys_Lattice lattice;
    EXPECT_EQ(lattice.rate.value, 1u);
    EXPECT_FLOAT_EQ(lattice.cycle.duration.value, 2.0f);
    EXPECT_FLOAT_EQ(lattice.rowDelay.result, 0.2f);
    const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { lattice.Save(ar); });
    auto again = ReadItem<ZQI_PtclSysPhys_Lattice>(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { again->Save(ar); }), saved);
}

}  // namespace
