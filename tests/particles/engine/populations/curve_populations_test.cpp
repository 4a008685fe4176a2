// Curve populations: one curve particle per parent with its line transforms, the node lists of
// the four kinds, their motion, the guards against stored counts of 0 or huge, and every stored
// version of every record.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/curve_populations.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"

namespace {

// Returns the node list of record i. at() throws std::out_of_range when there are fewer records,
// and the test reports that as a failure instead of reading past the end.
const ParticleList& NodesOf(const ZQI_PtclSysPhys_Curves& curves, std::size_t i = 0)
{
    return curves.records.at(i).points->particles;
}

// The single parent sits away from the origin, yet the nodes checked below run from (0, 0, 0) to
// (1, 0, 0), so node positions are read in the curve's own frame.
ParticleList OneParent()
{
    return {NewParticle(D3DXVECTOR3(10.0f, 20.0f, 0.0f))};
}

// A null parent list spawns nothing. Two parents give one curve each, recorded in parent order,
// and each curve is relative to its parent and dies with it.
TEST(Curves, OneCurvePerParentFollowingAndDyingWithIt)
{
    ZQI_PtclSysPhys_LineCurv line;
    EXPECT_TRUE(line.SpawnFor(nullptr).empty());
    ParticleList parents{NewParticle(), NewParticle()};
    const ParticleList curves = line.SpawnFor(&parents);
    ASSERT_EQ(curves.size(), 2u);
    ASSERT_EQ(line.records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Particle& c = *curves[i];
        EXPECT_EQ(line.records[i].head.Get(), &c);
        EXPECT_EQ(c.Parent(), parents[i].Get());
        EXPECT_TRUE(c.HasFlag(kParticleRelative));
        EXPECT_TRUE(c.HasFlag(kParticleDiesWithParent));
        // The transforms are checked by index, so their order is part of the contract: parent age,
        // line geometry, time parameter, then spin.
        ASSERT_EQ(c.transforms.size(), 4u);
        EXPECT_NE(dynamic_cast<PtclTr_InheritAge*>(c.transforms[0].Get()), nullptr);
        EXPECT_NE(dynamic_cast<PtclTr_LineGeom*>(c.transforms[1].Get()), nullptr);
        EXPECT_NE(dynamic_cast<PtclTr_TimePrm*>(c.transforms[2].Get()), nullptr);
        EXPECT_NE(dynamic_cast<PtclTr_StandardSpin*>(c.transforms[3].Get()), nullptr);
    }
    // Killing the first parent and stepping once drops its record, and the second record keeps its
    // head.
    parents[0]->flags |= kParticleDead;
    line.Update(nullptr, 0.1f);
    ASSERT_EQ(line.records.size(), 1u);
    EXPECT_EQ(line.records[0].head.Get(), curves[1].Get());
}

// The line's 10 segments give 11 nodes (segments + 1). The fractal's 5 levels give 33 (2^levels +
// 1), and the random curve's single segment gives 2.
TEST(Curves, NodeCountsOfEachKind)
{
    ZQI_PtclSysPhys_LineCurv line;
    ZQI_PtclSysPhys_FractalCurv fractal;
    ZQI_PtclSysPhys_RandomCurv random;
    random.segments.value = 1;
    ZQI_PtclSysPhys_PerlinCurv perlin;
    struct Case {
        std::string label;
        ZQI_PtclSysPhys_Curves* curves;
        std::size_t nodes;
    };
    const Case cases[] = {{"line of 10 segments", &line, 11},
                          {"fractal of 5 levels", &fractal, 33},
                          {"random of 1 segment", &random, 2},
                          {"perlin of 2 octaves, density 1, 5 segments", &perlin, 13}};
    const ParticleList parents = OneParent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.curves->SpawnFor(&parents);
        // Five 0.3 s steps let each kind's motion run before counting, and both end nodes must
        // still be at 0 and 1 on x.
        for (int i = 0; i < 5; ++i) c.curves->Update(nullptr, 0.3f);
        const ParticleList& nodes = NodesOf(*c.curves);
        ASSERT_EQ(nodes.size(), c.nodes);
        ExpectVectorNear(nodes.front()->Position(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        ExpectVectorNear(nodes.back()->Position(), D3DXVECTOR3(1.0f, 0.0f, 0.0f));
    }
    for (std::size_t i = 0; i < 11; ++i)
        ExpectVectorNear(NodesOf(line)[i]->Position(), D3DXVECTOR3(static_cast<float>(i) / 10.0f, 0.0f, 0.0f));
    // The perlin nodes keep evenly spaced x at i / 12 within 1e-6 after the steps, so whatever the
    // noise moves, it leaves x alone.
    for (std::size_t i = 0; i < 13; ++i) EXPECT_NEAR(NodesOf(perlin)[i]->Position().x, static_cast<float>(i) / 12.0f, 1e-6f);
}

TEST(Curves, FractalMidpointsFollowTheirNeighbours)
{
    // One level gives three nodes, and the middle one is recomputed from its neighbours on each
    // Update.
    ZQI_PtclSysPhys_FractalCurv fractal;
    fractal.levels.value = 1;
    fractal.displacement.Set(0, nullptr);  // no displacement: every midpoint halfway
    const ParticleList parents = OneParent();
    fractal.SpawnFor(&parents);
    const ParticleList& nodes = NodesOf(fractal);
    ASSERT_EQ(nodes.size(), 3u);
    ExpectVectorNear(nodes[1]->Position(), D3DXVECTOR3(0.5f, 0.0f, 0.0f));
    // Position() yields a writable reference, so this moves the end node in place. The midpoint
    // then follows to halfway between (0, 0, 0) and (1, 2, 0), which is (0.5, 1, 0).
    nodes[2]->Position() = D3DXVECTOR3(1.0f, 2.0f, 0.0f);
    fractal.Update(nullptr, 0.1f);
    ExpectVectorNear(nodes[1]->Position(), D3DXVECTOR3(0.5f, 1.0f, 0.0f));
}

TEST(Curves, RandomCurveNodesTravelToNewTargetsInOneUnitOfItsClock)
{
    ZQI_PtclSysPhys_RandomCurv random;
    random.segments.value = 4;
    const ParticleList parents = OneParent();
    random.SpawnFor(&parents);
    const ParticleList& nodes = NodesOf(random);
    ASSERT_EQ(nodes.size(), 5u);
    // Position plus velocity is where the node must stand one clock unit later, so velocity here
    // holds the offset to its current target.
    const D3DXVECTOR3 target = nodes[2]->Position() + nodes[2]->Velocity();
    // Speed 5 per second: 0.2 s is one unit of the clock.
    random.Update(nullptr, 0.1f);
    random.Update(nullptr, 0.1f);
    ExpectVectorNear(nodes[2]->Position(), target, 1e-3f);
    EXPECT_FLOAT_EQ(nodes.front()->Life(), 1.0f);
    // Past the change time the nodes get new targets, due one unit later.
    random.Update(nullptr, 0.1f);
    // Life holds the clock time at which the current targets are due. It reads 1.0 after two
    // steps; the third step takes the clock to 1.5, so the new targets fall due at 1.5 + 1 = 2.5.
    EXPECT_FLOAT_EQ(nodes.front()->Life(), 2.5f);
}

TEST(Curves, PerlinNodesCarryTheSharedOctavesAndTheCurveAdvancesThem)
{
    ZQI_PtclSysPhys_PerlinCurv perlin;
    const ParticleList parents = OneParent();
    const ParticleList curves = perlin.SpawnFor(&parents);
    // The curve's last transform is its noise, which holds two octave transforms as constructed.
    const auto* noise = dynamic_cast<PtclTr_PerlinCurve*>(curves[0]->transforms.back().Get());
    ASSERT_NE(noise, nullptr);
    ASSERT_EQ(noise->octaves.size(), 2u);
    // Each node holds exactly those two octave objects, compared by pointer, so the octaves are
    // shared with the curve and not copied per node.
    for (const auto& node : NodesOf(perlin)) {
        ASSERT_EQ(node->transforms.size(), 2u);
        EXPECT_EQ(node->transforms[0].Get(), noise->octaves[0].Get());
        EXPECT_EQ(node->transforms[1].Get(), noise->octaves[1].Get());
    }
}

TEST(Curves, CountsOfZeroOrHugeStayBounded)
{
    const ParticleList parents = OneParent();
    struct Case {
        std::string label;
        // Each case holds a factory, not an object, so every case starts from a fresh population
        // with no records left over from an earlier case.
        std::function<std::unique_ptr<ZQI_PtclSysPhys_Curves>()> make;
        std::size_t nodes;
    };
    // Zero counts still give two nodes (three for perlin), and huge counts stop at
    // kMaxNewbornsPerCall or at a fixed depth. 32769 is 2^15 + 1, the fractal count for 15 levels
    // by the rule above, not for 40.
    const Case cases[] = {
        {"line of 0 segments", [] { auto c = std::make_unique<ZQI_PtclSysPhys_LineCurv>(); c->segments.value = 0; return c; }, 2},
        {"line of 2^32 - 1 segments",
         [] { auto c = std::make_unique<ZQI_PtclSysPhys_LineCurv>(); c->segments.value = 0xFFFFFFFFu; return c; },
         kMaxNewbornsPerCall},
        {"fractal of 0 levels", [] { auto c = std::make_unique<ZQI_PtclSysPhys_FractalCurv>(); c->levels.value = 0; return c; }, 2},
        {"fractal of 40 levels",
         [] { auto c = std::make_unique<ZQI_PtclSysPhys_FractalCurv>(); c->levels.value = 40; return c; }, 32769},
        {"random of 0 segments", [] { auto c = std::make_unique<ZQI_PtclSysPhys_RandomCurv>(); c->segments.value = 0; return c; }, 2},
        {"perlin of 0 octaves, density and segments",
         [] {
             auto c = std::make_unique<ZQI_PtclSysPhys_PerlinCurv>();
             c->octaves.value = 0;
             c->density.value = 0;
             c->segments.value = 0;
             return c;
         },
         3},
        {"perlin of 64 octaves",
         [] { auto c = std::make_unique<ZQI_PtclSysPhys_PerlinCurv>(); c->octaves.value = 64; return c; }, kMaxNewbornsPerCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto curves = c.make();
        curves->SpawnFor(&parents);
        // The Update after spawning means the bound must hold after motion too, not only at birth.
        curves->Update(nullptr, 0.1f);
        EXPECT_EQ(NodesOf(*curves).size(), c.nodes);
    }
}

// Builds the stored Curves base level for a version. It writes a spin block and three
// graph-and-value blocks holding 3, 4 and 5. From version 2 on it adds two more holding 6 and 7,
// and the PntStripes and Physics level headers at version 1 close it.
Bytes CurvesLevel(std::uint32_t version)
{
    const Bytes spin = Cat({Le32(1), Le32(0), Le32(50), Le32(0), Le32(2), Le32(0), Le32(0)});
    // The distinct values show where each block lands: the line check maps 3 to lineAttribute1, 4
    // to lineAttribute0 and 5 to opacity.
    Bytes b = Cat({Header("ZQI_PtclSysPhys_Curves", version), spin, ConstGraphBytes(), Le32(3), Le32(0), ConstGraphBytes(),
                   Le32(4), Le32(0), ConstGraphBytes(), Le32(5), Le32(0)});
    // Version 1 lacks these two blocks, so lineAttribute2 and lineAttribute3 read 1.0 there, as
    // the first record case expects.
    if (version >= 2) b = Cat({b, ConstGraphBytes(), Le32(6), Le32(0), ConstGraphBytes(), Le32(7), Le32(0)});
    return Cat({b, Header("ZQI_PtclSysPhys_PntStripes", 1), Header("ZQI_PtclSys_Physics", 1)});
}

// A reference dynamic_cast throws std::bad_cast when the item read is of another class, and gtest
// reports the exception as a failure.
template <class T>
const T& As(const ZQI_IOF_Item& item)
{
    return dynamic_cast<const T&>(item);
}

// A stored record is its bytes plus a check that runs on the item read from them and again on the
// item read back after saving.
struct RecordCase {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_IOF_Item&)> check;
};

std::vector<RecordCase> RecordCases()
{
    // A graph followed by the value 100: the amplitude block that perlin versions 3 and 4 carry.
    const Bytes amplitudeBlock = Cat({ConstGraphBytes(), Le32(100), Le32(0)});
    return {
        {"line, curves level 1", Cat({Header("ZQI_PtclSysPhys_LineCurv", 1), Le32(4), CurvesLevel(1)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_LineCurv>(i);
             EXPECT_EQ(c.segments.value, 4u);
             // The fifth word of the spin block is 2, and it must come back as the spin mode.
             EXPECT_EQ(c.spin.mode.value, 2);
             EXPECT_FLOAT_EQ(c.lineAttribute1.pair.value.result, 3.0f);
             EXPECT_FLOAT_EQ(c.lineAttribute0.pair.value.result, 4.0f);
             EXPECT_FLOAT_EQ(c.opacity.pair.value.result, 5.0f);
             EXPECT_FLOAT_EQ(c.lineAttribute2.pair.value.result, 1.0f);
             EXPECT_FLOAT_EQ(c.lineAttribute3.pair.value.result, 1.0f);
         }},
        {"line of 0 segments, curves level 2", Cat({Header("ZQI_PtclSysPhys_LineCurv", 1), Le32(0), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_LineCurv>(i);
             // A stored count of 0 segments reads as 1.
             EXPECT_EQ(c.segments.value, 1u);
             EXPECT_FLOAT_EQ(c.lineAttribute2.pair.value.result, 6.0f);
             EXPECT_FLOAT_EQ(c.lineAttribute3.pair.value.result, 7.0f);
         }},
        {"fractal 1", Cat({Header("ZQI_PtclSysPhys_FractalCurv", 1), Le32(3), Le32(100), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_FractalCurv>(i);
             EXPECT_EQ(c.levels.value, 3u);
             EXPECT_FLOAT_EQ(c.displacement.result, 0.4f);
             // Version 1 stores no speed, so speed keeps 5.0; version 2 below stores it and reads
             // 2.0.
             EXPECT_FLOAT_EQ(c.speed.result, 5.0f);
         }},
        {"fractal 2", Cat({Header("ZQI_PtclSysPhys_FractalCurv", 2), Le32(3), Le32(100), Le32(20), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSysPhys_FractalCurv>(i).speed.result, 2.0f); }},
        {"random", Cat({Header("ZQI_PtclSysPhys_RandomCurv", 1), Le32(0), Le32(25), Le32(30), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_RandomCurv>(i);
             // Zero segments read as 1 here too.
             EXPECT_EQ(c.segments.value, 1u);
             EXPECT_FLOAT_EQ(c.roughness.result, 0.4f);
             EXPECT_FLOAT_EQ(c.speed.result, 3.0f);
         }},
        {"perlin 1", Cat({Header("ZQI_PtclSysPhys_PerlinCurv", 1), Le32(6), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_PerlinCurv>(i);
             EXPECT_EQ(c.segments.value, 6u);
             // Perlin version 1 stores no amplitude, so it reads 0.0, and octaves keep 2.
             EXPECT_FLOAT_EQ(c.amplitude.pair.value.result, 0.0f);
             EXPECT_EQ(c.octaves.value, 2u);
         }},
        {"perlin 2", Cat({Header("ZQI_PtclSysPhys_PerlinCurv", 2), Le32(6), Le32(100), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSysPhys_PerlinCurv>(i).amplitude.pair.value.result, 0.2f); }},
        {"perlin 3 with octaves and density 0",
         Cat({Header("ZQI_PtclSysPhys_PerlinCurv", 3), Le32(6), amplitudeBlock, Le32(0), Le32(0), Le32(10), CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_PerlinCurv>(i);
             // Octaves and density stored as 0 read back as 1, and scroll speed, not stored before
             // version 4, stays 0.0.
             EXPECT_EQ(c.octaves.value, 1u);
             EXPECT_EQ(c.density.value, 1u);
             EXPECT_FLOAT_EQ(c.knotSpeed.result, 0.5f);
             EXPECT_FLOAT_EQ(c.scrollSpeed.result, 0.0f);
         }},
        {"perlin 4",
         Cat({Header("ZQI_PtclSysPhys_PerlinCurv", 4), Le32(6), amplitudeBlock, Le32(3), Le32(2), Le32(10), Le32(200),
              CurvesLevel(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& c = As<ZQI_PtclSysPhys_PerlinCurv>(i);
             EXPECT_EQ(c.octaves.value, 3u);
             EXPECT_EQ(c.density.value, 2u);
             EXPECT_FLOAT_EQ(c.scrollSpeed.result, 2.0f);
             EXPECT_EQ(c.NodeCount(), 64u);  // k = (2^2 + 1) x 2 = 10, (k - 1) x 6 + k
         }},
    };
}

// Each case is read, checked, saved, read again and checked again, so Save must write every field
// the reader takes.
TEST(CurveRecords, EveryStoredVersionReadsAndSavesAgain)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        auto curves = ReadItem<ZQI_PtclSysPhys_Curves>(c.bytes);
        ASSERT_NE(curves, nullptr);
        c.check(*curves);
        const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { curves->Save(ar); });
        auto again = ReadItem<ZQI_PtclSysPhys_Curves>(saved);
        ASSERT_NE(again, nullptr);
        c.check(*again);
    }
    // Once the engine registers its readers, the two base levels have none of their own; they are
    // read only inside a concrete curve record.
    RegisterEngine();
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_Curves"), nullptr);
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_PntStripes"), nullptr);
}

// Cutting any case's bytes short at any point must make the read fail.
TEST(CurveRecords, EveryCutFails)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

}  // namespace
