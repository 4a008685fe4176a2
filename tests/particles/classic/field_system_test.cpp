// The field keeps its density on stored positions: filled at restart with spread ages,
// refilled as particles die, a freed position reused, and its stored count checked.
#include <gtest/gtest.h>

#include <set>

#include "particles/classic/classic_bytes.h"
#include "particles/classic/field_system.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace classicbytes;

// Lifetime 100 (1 s), density d %, n positions (k, 2k, 0), angle 30 spread 10 speed 40.
Bytes FieldRecord(std::uint32_t density, std::int32_t n)
{
    // The record is a header, lifetime, density and position count, then one x, y, z triple per
    // position (position k at (k, 2k, 0)), then angle, spread, speed and the system level.
    Bytes b = Cat({Header("ZQI_FieldPtclSys", 1), Le32(100), Le32(density), Le32(std::uint32_t(n))});
    for (std::int32_t k = 0; k < n; ++k) b = Cat({b, LeF(float(k)), LeF(float(2 * k)), LeF(0.f)});
    return Cat({b, Le32(30), Le32(10), Le32(40), SystemLevel(5, 11, 14)});
}

TEST(FieldRecord, PositionsReadInOrderAllFreeAndSaveBack)
{
    const Bytes bytes = FieldRecord(30, 5);
    const auto f = ReadDescription<ZQI_FieldPtclSys>(bytes);
    ASSERT_TRUE(f);
    // Reading leaves every position free, in stored order; slot 3 is (3, 6, 0).
    EXPECT_EQ(f->positions.state->freeIndices.Values(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f->positions.state->slots[3].y, 6.0f);
    // The stored density 30 is read as the fraction 0.3.
    EXPECT_FLOAT_EQ(f->density.result, 0.3f);
    EXPECT_EQ(f->direction.value, 30u);
    const Bytes saved = SaveToBytes(*f);
    // The saved bytes must begin with everything in the record before its trailing
    // description-level bytes.
    const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
    ASSERT_GE(saved.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
    const auto readItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };
    // Every truncated copy of the record is expected to fail to read.
    ExpectEveryCutFails(bytes, readItem);
    // A position count far past the bytes left fails before anything is made.
    const Bytes huge = Cat({Header("ZQI_FieldPtclSys", 1), Le32(100), Le32(30), Le32(0x7FFFFFFFu), Bytes(24, 0)});
    RegisterClassic();
    ArchiveReader reader(huge.data(), huge.size());
    EXPECT_THROW(readItem(reader.Archive()), DS_Error);
}

TEST(FieldEmission, RestartFillsToTheDensityWithSpreadAgesAndDeathsAreRefilled)
{
    auto f = ReadDescription<ZQI_FieldPtclSys>(FieldRecord(30, 100));
    ASSERT_TRUE(f);
    crt::srand(2);
    f->Restart();
    // 30 % of 100 positions gives 30 particles.
    ASSERT_EQ(f->particles.size(), 30u);
    std::set<float> places, ages;
    for (const CtrlParticleHolder& p : f->particles) {
        places.insert(p->position.x);
        ages.insert(p->Age());
    }
    // Positions differ in x (x equals k), so 30 distinct x values means 30 distinct positions.
    EXPECT_EQ(places.size(), 30u);
    EXPECT_GT(ages.size(), 20u);
    // Ages are spread over the one-second lifetime and never exceed it.
    EXPECT_LT(*ages.rbegin(), 1.0f + 1e-6f);
    // 100 positions minus 30 taken leaves 70 free.
    EXPECT_EQ(f->positions.state->freeIndices.size(), 70u);
    // Thirty 0.1 s steps span three lifetimes; each death is refilled in the same step, so the
    // count and free slots hold steady.
    for (int frame = 0; frame < 30; ++frame) {
        f->EmitAndStep(0.1f);
        EXPECT_EQ(f->particles.size(), 30u) << "frame " << frame;
        EXPECT_EQ(f->positions.state->freeIndices.size(), 70u);
    }

    auto small = ReadDescription<ZQI_FieldPtclSys>(FieldRecord(25, 10));
    small->Restart();
    // 25 % of 10 positions is 2.5, truncated to 2.
    EXPECT_EQ(small->particles.size(), 2u) << "trunc(2.5)";
    auto over = ReadDescription<ZQI_FieldPtclSys>(FieldRecord(250, 10));
    // 250 % would ask for 25 particles, held to the 10 positions.
    over->Restart();
    EXPECT_EQ(over->particles.size(), 10u) << "no more than there are positions";
}

TEST(FieldEmission, ANonContinuousTimeLineStartsEmptyAndFillsAtAgeZero)
{
    auto f = ReadDescription<ZQI_FieldPtclSys>(FieldRecord(50, 10));
    // With manual timing the restart fills nothing; the first emission brings 50 % of 10, that is
    // 5, all at age 0.
    f->timing.Set(ZQI_SmartTiming::kManual, nullptr);
    f->Restart();
    EXPECT_TRUE(f->particles.empty());
    const CtrlParticleList born = f->Emit(0.1f);
    EXPECT_EQ(born.size(), 5u);
    for (const CtrlParticleHolder& p : born) EXPECT_EQ(p->Age(), 0.0f);
}

TEST(FieldEmission, ACopyHasItsOwnPositionsAndTeardownIsCleanEitherWay)
{
    auto f = ReadDescription<ZQI_FieldPtclSys>(FieldRecord(100, 4));
    f->Restart();
    auto copy = f->Clone();
    auto* field = dynamic_cast<ZQI_FieldPtclSys*>(copy.get());
    ASSERT_NE(field, nullptr);
    EXPECT_NE(field->positions.state, f->positions.state);
    EXPECT_EQ(field->positions.state->slots.size(), 4u);
    // Releasing the original before the copy checks that neither shares slots with the other.
    f.reset();
    copy.reset();
}

}  // namespace
