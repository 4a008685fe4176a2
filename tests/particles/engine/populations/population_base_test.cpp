/*
 * Tests the base level that every point population shares. Reading covers versions 1 to 3 of the
 * stored level: version 1 stores no fields, version 2 an origin-shaper name, and version 3 a name,
 * a shape flag and, when the flag is 1, a shape record. Saving always writes version 3. The tests
 * also cover replacing the shape through an origin shaper, making shapers only under a registered
 * name, and how the particle list behaves under Update, Clear and RestartAll. TestPoints gives
 * direct access to the level reader, and TestShaper records the shape it was handed and can refuse
 * to make one.
 */
#include "particles/engine/populations/population_base.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/archive/registration.h"
#include "geometry/geometry_readers.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/stored_bytes.h"

namespace {

// A point population read as a level of a subclass would read it.
class TestPoints : public ZQI_PtclSysPhys_Points {
public:
    // ReadPointsLevel has no reader under a class name of its own, so the test calls it directly.
    void Read(DS_IOF_Archive& ar) { ReadPointsLevel(ar); }
};

class TestShaper : public OriginShaper {
public:
    // makes_ decides whether MakeShape returns a new rect or nothing. In both cases seen records
    // the shape passed in, so a test can check which shape the shaper was given.
    explicit TestShaper(bool makes) : makes_(makes) {}
    zqi_string Name() const override { return u"TestShaper"; }
    std::unique_ptr<ZQI_VGeom2D> MakeShape(ZQI_VGeom2D* current) override
    {
        seen = current;
        if (!makes_) return nullptr;
        return std::make_unique<ZQI_VGeom2D_Rect>();
    }

    ZQI_VGeom2D* seen = nullptr;

private:
    bool makes_;
};

// The Points class name with level version 1, then the base ZQI_PtclSys_Physics name with
// baseVersion, then the base body.
Bytes PointsLevel(const Bytes& baseBody, uint32_t baseVersion)
{
    return Cat({WStr("ZQI_PtclSysPhys_Points"), Le32(1), WStr("ZQI_PtclSys_Physics"), Le32(baseVersion), baseBody});
}

TEST(PopulationBase, BaseLevelOfEachVersion)
{
    // Both registrations come before reading, because the version 3 shape record is found through
    // its class name.
    RegisterAllReaders();
    RegisterGeometryReaders();
    ZQI_VGeom2D_Rect rect;
    rect.width.Set(30, nullptr);
    const Bytes rectRecord = WriteWith([&](DS_IOF_Archive& ar) { rect.Save(ar); });
    struct Case {
        const char* name;
        Bytes bytes;
        bool hasShape;
    };
    const Case cases[] = {
        {"version 1: no fields", PointsLevel({}, 1), false},
        {"version 2: the shaper's name only", PointsLevel(WStr("DS_PtclSys_Origin_UI_Rect"), 2), false},
        {"version 3 without a shape", PointsLevel(Cat({WStr(""), Le32(0)}), 3), false},
        {"version 3 with a shape", PointsLevel(Cat({WStr("DS_PtclSys_Origin_UI_Rect"), Le32(1), rectRecord}), 3), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPoints population;
        // A stored shaper name finds no shaper in the player: the held one is replaced by none.
        population.originShaper = DS_SafePtr<OriginShaper>(new TestShaper(true));
        ReadWhole(c.bytes, [&](DS_IOF_Archive& ar) { population.Read(ar); });
        // The version 1 record is the shortest, so its size identifies it. Only there does the
        // preset shaper survive; every later version replaces it with the shaper found under the
        // stored name, which here is none.
        const bool versionOne = c.bytes.size() == PointsLevel({}, 1).size();
        EXPECT_EQ(static_cast<bool>(population.originShaper), versionOne);
        ASSERT_EQ(population.Shape() != nullptr, c.hasShape);
        if (c.hasShape) {
            auto* read = dynamic_cast<ZQI_VGeom2D_Rect*>(population.Shape());
            ASSERT_NE(read, nullptr);
            // Width 30 written into the rect record must come back through the level.
            EXPECT_EQ(read->width.value, 30u);
        }
        ExpectEveryCutFails(c.bytes, [](DS_IOF_Archive& ar) {
            TestPoints p;
            p.Read(ar);
        });
    }

    // An unknown shape class cannot be skipped: the load fails.
    const Bytes unknown = PointsLevel(Cat({WStr(""), Le32(1), WStr("NoSuchShape"), Le32(1)}), 3);
    TestPoints population;
    // Flag 1 forces a shape record, and its class NoSuchShape has no reader, so reading throws
    // DS_Error.
    EXPECT_THROW(ReadFrom(unknown, [&](DS_IOF_Archive& ar) { population.Read(ar); }), DS_Error);
}

TEST(PopulationBase, SavesThePointAndBaseLevels)
{
    TestPoints population;
    // A new population saves version 3 with an empty shaper name and flag 0. With a shaper and a
    // shape it saves the shaper's Name(), flag 1 and then the shape's own record.
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { population.Save(ar); }), PointsLevel(Cat({WStr(""), Le32(0)}), 3));
    population.originShaper = DS_SafePtr<OriginShaper>(new TestShaper(true));
    population.shape.SetObject(new ZQI_VGeom2D_Rect());
    const Bytes rectRecord = WriteWith([&](DS_IOF_Archive& ar) { population.Shape()->Save(ar); });
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { population.Save(ar); }),
              PointsLevel(Cat({WStr("TestShaper"), Le32(1), rectRecord}), 3));
}

// ApplyOriginShaper returns whether it replaced the shape. On false, both originShaper and the
// shape stay as they were.
TEST(PopulationBase, ApplyOriginShaper)
{
    TestPoints population;
    auto* first = new ZQI_VGeom2D_Rect();
    population.shape.SetObject(first);
    DS_SafePtr<OriginShaper> kept(new TestShaper(true));
    population.originShaper = kept;

    // An empty holder, or a shaper that makes nothing: false, shaper and shape kept.
    EXPECT_FALSE(population.ApplyOriginShaper(DS_SafePtr<OriginShaper>()));
    auto* refusing = new TestShaper(false);
    EXPECT_FALSE(population.ApplyOriginShaper(DS_SafePtr<OriginShaper>(refusing)));
    EXPECT_EQ(population.originShaper.Get(), kept.Get());
    EXPECT_EQ(population.Shape(), first);

    // A shaper that makes a shape from the current one: true, both held.
    auto* making = new TestShaper(true);
    DS_SafePtr<OriginShaper> holder(making);
    // On success the shaper receives the current shape (first), its result replaces that shape,
    // and the population holds the new shaper.
    EXPECT_TRUE(population.ApplyOriginShaper(holder));
    EXPECT_EQ(making->seen, first);
    EXPECT_EQ(population.originShaper.Get(), making);
    EXPECT_NE(population.Shape(), nullptr);
    EXPECT_NE(population.Shape(), first);
}

TEST(PopulationBase, ShapersAreMadeOnlyByRegisteredName)
{
    // By default no name is registered, so even the shaper names stored in version 2 and 3 records
    // create nothing.
    EXPECT_EQ(CreateOriginShaperByName(u"DS_PtclSys_Origin_UI_Rect"), nullptr);
    EXPECT_EQ(CreateOriginShaperByName(u"DS_PtclSys_Origin_UI_Curve"), nullptr);
    EXPECT_TRUE(OriginShaperRegistry().empty());

    struct Reader : IOF_Virtual_ReaderII<OriginShaper> {
        std::unique_ptr<OriginShaper> Create(DS_IOF_Archive&, uint32_t) const override { return CreateDefault(); }
        std::unique_ptr<OriginShaper> CreateDefault() const override { return std::make_unique<TestShaper>(true); }
    };
    // The reader is static because the registry keeps only its address. The registry is cleared
    // right after, so later tests find it empty again.
    static const Reader reader;
    OriginShaperRegistry()[u"TestShaper"] = &reader;
    auto made = CreateOriginShaperByName(u"TestShaper");
    OriginShaperRegistry().clear();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), u"TestShaper");
}

// Every transform answers false, and Update then erases the particle after updating it once, so
// all three are gone and no newborns come back. The base points population spawns nothing for any
// parent list, including null.
TEST(PointPopulation, UpdateErasesTheDeadAndReturnsNoNewborns)
{
    TestPoints population;
    std::vector<int> updates(3, 0);
    for (int i = 0; i < 3; ++i) {
        population.particles.push_back(NewParticle());
        AttachTransform<LambdaTransform>(*population.particles.back(), [&updates, i](float, Particle&) {
            ++updates[i];
            return false;
        });
    }
    EXPECT_TRUE(population.Update(nullptr, 0.1f).empty());
    EXPECT_TRUE(population.particles.empty());
    EXPECT_EQ(updates, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(population.SpawnFor(&population.particles).empty());
    EXPECT_TRUE(population.SpawnFor(nullptr).empty());
}

// Clear empties the list and flags each particle dead. A child bound with kParticleDiesWithParent
// then fails its next Update, while a child without that flag keeps running.
TEST(PointPopulation, ClearMarksTheParticlesDeadForTheChildrenThatHoldThem)
{
    TestPoints population;
    population.particles.push_back(NewParticle());
    DS_SafePtr<Particle> bound = NewChild(population.particles[0], kParticleDiesWithParent);
    DS_SafePtr<Particle> free = NewChild(population.particles[0], 0);
    population.Clear();
    EXPECT_TRUE(population.particles.empty());
    ASSERT_NE(bound->Parent(), nullptr);
    EXPECT_TRUE(bound->Parent()->HasFlag(kParticleDead));
    EXPECT_FALSE(bound->Update(0.1f));
    EXPECT_TRUE(free->Update(0.1f));
}

TEST(PointPopulation, RestartAllRestartsAndAppliesEveryTransformOnce)
{
    TestPoints population;
    std::vector<std::string> log;
    for (const char* name : {"a", "b"}) {
        population.particles.push_back(NewParticle());
        AttachTransform<RecordingTransform>(*population.particles.back(), std::string(name) + "1", &log, false);
        AttachTransform<RecordingTransform>(*population.particles.back(), std::string(name) + "2", &log);
    }
    // Works particle by particle, and within a particle transform by transform in attach order.
    // Each transform is restarted and then applied once with zero time, and no newborns are
    // returned.
    EXPECT_TRUE(population.RestartAll().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"a1:restart", "a1:0.00", "a2:restart", "a2:0.00", "b1:restart",
                                             "b1:0.00", "b2:restart", "b2:0.00"}));
    // Nothing is erased or marked, even by a transform that answers false.
    EXPECT_EQ(population.particles.size(), 2u);
    EXPECT_FALSE(population.particles[0]->HasFlag(kParticleDead));
}

}  // namespace
