// Birth geometries and source groups: the default transforms and atlas cell of a newborn, the
// group's grid, phases and flags, and the stored group read by class name and cut at every byte.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/source_group.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/oscillator_transforms.h"
#include "particles/engine/transforms/spin_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

// Single-precision pi, matching the float phases the oscillators hold.
constexpr float kPi = 3.14159265f;

// Returns null for an index past the end or a transform of another type. A failed check then
// reports instead of crashing.
template <class T>
T* TransformAt(const Particle& p, std::size_t i)
{
    return i < p.transforms.size() ? dynamic_cast<T*>(p.transforms[i].Get()) : nullptr;
}

// The oscillators' phases of a geometry's newborn (transforms 2 to 5).
std::vector<float> Phases(const Particle& p)
{
    std::vector<float> phases;
    for (std::size_t i = 2; i < 6; ++i) {
        auto* o = TransformAt<PtclTr_Oscilator>(p, i);
        // The value -1 marks a missing or mistyped oscillator, and no expected phase equals it.
        phases.push_back(o ? o->harmonic.phase : -1.0f);
    }
    return phases;
}

// Null when the source's figure is not a rectangle.
ZQI_VFigure_Rect* RectOf(ZQI_PtclSys_Source& source)
{
    return dynamic_cast<ZQI_VFigure_Rect*>(source.figure.value.Get());
}

// A group's default figure comes from the figure registry.
class SourceGroup : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngine(); }
};

// The newborn gets the parent, the geometry's position and an atlas cell. It also gets seven
// transforms: jitter control and updater, four oscillators and the spin.
TEST(BirthGeometry, NewbornHasTheDefaultTransformsInOrderAndAnAtlasCell)
{
    ZQI_PtclSys_Geometry geometry;
    geometry.position.value = D3DXVECTOR3(3.0f, 4.0f, 5.0f);
    geometry.atlasColumns = 4;
    geometry.atlasRows = 2;
    const DS_SafePtr<Particle> parent = NewParticle();
    crt::srand(1);  // draws 41, 18467 (Reset), 6334, 26500 (atlas)
    DS_SafePtr<Particle> p = geometry.NewParticle(parent);
    EXPECT_EQ(p->Parent(), parent.Get());
    EXPECT_EQ(p->Position(), D3DXVECTOR3(3.0f, 4.0f, 5.0f));
    // 6334 mod 4 = 2, 26500 mod 2 = 0.
    EXPECT_FLOAT_EQ(p->atlasCellSize[0], 0.25f);
    EXPECT_FLOAT_EQ(p->atlasCellSize[1], 0.5f);
    EXPECT_FLOAT_EQ(p->atlasCellOffset[0], 0.5f);
    EXPECT_FLOAT_EQ(p->atlasCellOffset[1], 0.0f);
    ASSERT_EQ(p->transforms.size(), 7u);
    EXPECT_NE(TransformAt<PtclTr_JitterCtrl>(*p, 0), nullptr);
    EXPECT_NE(TransformAt<PtclTr_JitterUpdater>(*p, 1), nullptr);
    // The oscillators at 2 to 5 drive size, alpha and the two offsets. Size and alpha swing around
    // 1; the offsets swing around 0.
    const int channels[] = {kChannelSize, kChannelAlpha, kChannelOffsetAlong, kChannelOffsetAcross};
    const float bases[] = {1.0f, 1.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* o = TransformAt<PtclTr_Oscilator>(*p, 2 + i);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->harmonic.channel, channels[i]);
        EXPECT_EQ(o->harmonic.base, bases[i]);
    }
    EXPECT_NE(TransformAt<PtclTr_StandardSpin>(*p, 6), nullptr);
    ASSERT_EQ(geometry.particles.size(), 1u);
    EXPECT_EQ(geometry.particles[0].Get(), p.Get());
    // The base geometry adds particles only through NewParticle, so both CreateInitial and Emit
    // return nothing.
    EXPECT_TRUE(geometry.CreateInitial(parent).empty());
    EXPECT_TRUE(geometry.Emit(0.1f, parent).empty());
    geometry.ClearParticles();
    EXPECT_TRUE(geometry.particles.empty());
    // ClearParticles empties only the geometry's list. The particle stays alive through p with its
    // transforms intact.
    EXPECT_EQ(p->transforms.size(), 7u);  // still held here, untouched
}

// The size slider maps to the size channel as value / 100, so 250 gives 2.5. Translucency in
// percent maps to alpha as 1 − t / 100, so 25 gives 0.75.
TEST(BirthGeometry, SizeAndTranslucencySlidersScaleTheChannels)
{
    struct Case {
        unsigned size, translucency;
        float sizeChannel, alphaChannel;
    } cases[] = {
        {0, 0, 0.0f, 1.0f},      // construction values: invisible by size, opaque
        {100, 0, 1.0f, 1.0f},
        {250, 100, 2.5f, 0.0f},  // 100 % translucent
        {100, 25, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        ZQI_PtclSys_Geometry geometry;
        geometry.size.Set(c.size, nullptr);
        geometry.translucency.Set(c.translucency, nullptr);
        DS_SafePtr<Particle> p = geometry.NewParticle(DS_SafePtr<Particle>());
        EXPECT_EQ(p->Parent(), nullptr);
        // A zero step applies the channel transforms so the channels can be read.
        p->Update(0.0f);
        EXPECT_NEAR(p->channels[kChannelSize], c.sizeChannel, 1e-6f) << c.size;
        EXPECT_NEAR(p->channels[kChannelAlpha], c.alphaChannel, 1e-6f) << c.translucency;
    }
}

// Column or row counts below one, such as 0 and -3, act as one cell: full size at offset 0.
TEST(BirthGeometry, AtlasCountsBelowOneCountAsOneCell)
{
    ZQI_PtclSys_Geometry geometry;
    geometry.atlasColumns = 0;
    geometry.atlasRows = -3;
    DS_SafePtr<Particle> p = geometry.NewParticle(NewParticle());
    EXPECT_EQ(p->atlasCellSize[0], 1.0f);
    EXPECT_EQ(p->atlasCellSize[1], 1.0f);
    EXPECT_EQ(p->atlasCellOffset[0], 0.0f);
    EXPECT_EQ(p->atlasCellOffset[1], 0.0f);
}

TEST_F(SourceGroup, GridAroundThePositionInRowOrderMovingAndDyingWithTheParent)
{
    ZQI_PSSource_Group group;
    group.rows.value = 2;
    group.columns.value = 2;
    group.position.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
    RectOf(group)->width.value = 100;
    RectOf(group)->height.value = 40;
    const DS_SafePtr<Particle> parent = NewParticle();
    const ParticleList made = group.CreateInitial(parent);
    // Cells of 50 x 20 centred on the figure: x -25 / 25, y -10 / 10, moved by 10 in x.
    const D3DXVECTOR3 expected[] = {{-15.0f, -10.0f, 0.0f}, {35.0f, -10.0f, 0.0f}, {-15.0f, 10.0f, 0.0f}, {35.0f, 10.0f, 0.0f}};
    // The returned list and the group's own list hold the same particles in the same row-major
    // order.
    ASSERT_EQ(made.size(), 4u);
    ASSERT_EQ(group.particles.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(made[i]->Position(), expected[i]) << i;
        EXPECT_EQ(made[i]->flags, kParticleRelative | kParticleDiesWithParent);
        EXPECT_EQ(made[i]->Parent(), parent.Get());
        EXPECT_EQ(group.particles[i].Get(), made[i].Get());
    }
    // A group makes particles only at the start, so Emit adds none.
    EXPECT_TRUE(group.Emit(1.0f, parent).empty());
}

// A particle in row r and column c gets the phase r × rowDegrees / rows + c × columnDegrees /
// columns, converted to radians. For example, on 2 × 2 with 180 and 90, row 1 and column 1 give 90
// + 45 = 135 degrees = 3π/4.
TEST_F(SourceGroup, OscillatorPhasesGrowAcrossRowsAndColumns)
{
    struct Case {
        unsigned rows, columns, rowDegrees, columnDegrees;
        std::vector<float> phases;  // per particle, in radians
    } cases[] = {
        {1, 4, 0, 360, {0.0f, kPi / 2, kPi, 3 * kPi / 2}},
        {2, 2, 180, 0, {0.0f, 0.0f, kPi / 2, kPi / 2}},
        {2, 2, 180, 90, {0.0f, kPi / 4, kPi / 2, 3 * kPi / 4}},
        {2, 3, 0, 0, {0, 0, 0, 0, 0, 0}},  // in step
    };
    for (const Case& c : cases) {
        ZQI_PSSource_Group group;
        group.rows.value = c.rows;
        group.columns.value = c.columns;
        group.rowPhase.Set(c.rowDegrees, nullptr);
        group.columnPhase.Set(c.columnDegrees, nullptr);
        const ParticleList made = group.CreateInitial(NewParticle());
        ASSERT_EQ(made.size(), c.phases.size());
        for (std::size_t i = 0; i < made.size(); ++i)
            for (float phase : Phases(*made[i])) EXPECT_NEAR(phase, c.phases[i], 1e-5f) << c.rows << "x" << c.columns << " #" << i;
    }
}

TEST_F(SourceGroup, CommonPhaseDrawsNoRandomForTheOscillators)
{
    // A plain newborn draws a phase and a noise seed per oscillator; a group's only the seed:
    // four draws fewer, so the spin seeds after them differ by exactly that shift.
    ZQI_PSSource_Group group;
    group.rows.value = 1;
    group.columns.value = 1;
    const DS_SafePtr<Particle> parent = NewParticle();
    crt::srand(7);
    const ParticleList made = group.CreateInitial(parent);
    crt::srand(7);
    // Skipping these eight draws lines the sequence up with the draw the group's spin takes next.
    for (int i = 0; i < 2 + 2 + 4; ++i) crt::rand();  // Reset, atlas, four noise seeds
    // The start seed maps that draw onto [-1, 1] as 2 × r / 32767 − 1.
    const float startSeed = 2.0f * static_cast<float>(crt::rand()) / 32767.0f - 1.0f;
    auto* spin = TransformAt<PtclTr_StandardSpin>(*made[0], 6);
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->startSeed, startSeed);
}

// Random placement scatters the 15 particles over the 20 × 10 rectangle around (100, 50). The z of
// 2 is kept unchanged.
TEST_F(SourceGroup, RandomPlacementStaysInsideTheFigureAroundThePosition)
{
    ZQI_PSSource_Group group;
    group.rows.value = 3;
    group.columns.value = 5;
    group.randomPlacement.value = 1;
    group.position.value = D3DXVECTOR3(100.0f, 50.0f, 2.0f);
    RectOf(group)->width.value = 20;
    RectOf(group)->height.value = 10;
    crt::srand(3);
    const ParticleList made = group.CreateInitial(NewParticle());
    ASSERT_EQ(made.size(), 15u);
    bool anyOffCentre = false;
    for (const auto& p : made) {
        EXPECT_GE(p->Position().x, 90.0f);
        EXPECT_LE(p->Position().x, 110.0f);
        EXPECT_GE(p->Position().y, 45.0f);
        EXPECT_LE(p->Position().y, 55.0f);
        EXPECT_EQ(p->Position().z, 2.0f);
        anyOffCentre |= p->Position().x != 100.0f;
    }
    // With seed 3, at least one particle leaves x 100, which shows the placement is not the
    // centred grid.
    EXPECT_TRUE(anyOffCentre);
}

// Zero rows, zero columns or no figure each give no particles and leave the group's list empty.
TEST_F(SourceGroup, NothingWithoutRowsColumnsOrFigure)
{
    struct Case {
        unsigned rows, columns;
        bool figure;
    } cases[] = {{0, 4, true}, {4, 0, true}, {2, 2, false}};
    for (const Case& c : cases) {
        ZQI_PSSource_Group group;
        group.rows.value = c.rows;
        group.columns.value = c.columns;
        // Setting a null figure removes the default rectangle the registry gave the group.
        if (!c.figure) group.figure.SetFigure(DS_SafePtr<ZQI_VFigure>());
        EXPECT_TRUE(group.CreateInitial(NewParticle()).empty());
        EXPECT_TRUE(group.particles.empty());
    }
}

// A group of 2 x 3 with phases 90 and 180 degrees on a 100 x 40 rectangle at (1, 2, 0).
Bytes GroupRecord()
{
    // The group level holds rows 2, columns 3, a zero and the phases 90 and 180. Then come the
    // source level, the rectangle 100 × 40 with its base figure level holding the position (1, 2,
    // 0), and the shared geometry level.
    return Cat({Header("ZQI_PSSource_Group", 1), Le32(2), Le32(3), Le32(0), Le32(90), Le32(180),
                Header("ZQI_PtclSys_Source", 1),
                Header("ZQI_VFigure_Rect", 1), Le32(100), Le32(40), Header("ZQI_VFigure", 1), LeF(1.0f), LeF(2.0f), LeF(0.0f),
                GeometryLevel()});
}

// Reading fills every nested level; stored degrees become radians, so 90 becomes π/2 and 180
// becomes π. Writing the group back must give the identical bytes.
TEST(SourceGroupRecord, ReadsEveryLevelAndWritesTheSameBytes)
{
    const Bytes bytes = GroupRecord();
    auto group = ReadItem<ZQI_PSSource_Group>(bytes);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->rows.value, 2u);
    EXPECT_EQ(group->columns.value, 3u);
    EXPECT_NEAR(group->rowPhase.result, kPi / 2, 1e-6f);
    EXPECT_NEAR(group->columnPhase.result, kPi, 1e-6f);
    ASSERT_NE(RectOf(*group), nullptr);
    EXPECT_EQ(RectOf(*group)->width.value, 100u);
    EXPECT_EQ(RectOf(*group)->position.value, D3DXVECTOR3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(group->name, u"g");
    EXPECT_EQ(group->position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(group->sizeOscillation.Mode(), 1);
    EXPECT_FLOAT_EQ(group->sizeOscillation.Amplitude(), 0.2f);
    EXPECT_EQ(group->alphaOscillation.Mode(), 2);
    EXPECT_FLOAT_EQ(group->size.result, 1.5f);
    EXPECT_FLOAT_EQ(group->size.jitter.result, 0.8f);
    EXPECT_FLOAT_EQ(group->translucency.result, 0.75f);
    EXPECT_FLOAT_EQ(group->sizeEnvelope.sliders[1].result, 0.1f);
    EXPECT_FLOAT_EQ(group->alphaEnvelope.sliders[5].result, 0.4f);
    EXPECT_FLOAT_EQ(group->offsetOscillationX.Amplitude(), 7.0f);  // units, not the block's 0.005
    EXPECT_FLOAT_EQ(group->offsetOscillationY.Amplitude(), 9.0f);
    EXPECT_EQ(group->spin.direction.value, 1);
    EXPECT_EQ(group->spin.mode.value, 2);
    EXPECT_FLOAT_EQ(group->spin.StartDegrees(), 45.0f);
    EXPECT_FLOAT_EQ(group->spin.SpreadDegrees(), 15.0f);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { group->Save(ar); }), bytes);
}

// Every truncated prefix of the group record must fail to read.
TEST(SourceGroupRecord, EveryCutFails)
{
    ExpectEveryItemCutFails(GroupRecord());
}

}  // namespace
