// Emission shapes: the point's, sector's and rect's directions turned with the parent, their figure points,
// the circling and stream shapes' motions, the envelope factors newborns take from the parent's life, and
// the records of every version, older ones converted.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/circular_emitter.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/geometry/stream_emitter.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/engine/transforms/path_transforms.h"
#include "platform/win32/crt_rand.h"

namespace {

// SetUp calls RegisterEngine before each test, so the ReadItem calls in the record tests run after
// it.
class EmissionShape : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngine(); }
};

TEST_F(EmissionShape, SectorSpreadZeroFliesAlongTheDirectionTurnedWithTheParent)
{
    // Spread 0 makes the direction exact. 0 gives (1, 0) and 90 gives (0, -1), since angles turn
    // the other way round. A parent turned 90 degrees about z carries direction 0 to (0, 1).
    struct Case {
        unsigned direction;
        float parentTurnDegrees;
        D3DXVECTOR3 expected;
    } cases[] = {
        {0, 0.0f, {1.0f, 0.0f, 0.0f}},
        {90, 0.0f, {0.0f, -1.0f, 0.0f}},   // angles turn the other way round: (cos a, -sin a)
        {0, 90.0f, {0.0f, 1.0f, 0.0f}},    // the parent's rotation about z
    };
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Sector shape;
        shape.sector.Set(c.direction, nullptr);
        shape.startSpeed.Set(10, nullptr);
        DS_SafePtr<Particle> parent = NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f));
        // 0.017453292 is pi / 180 and turns the degrees into radians for the rotation matrix.
        D3DXMatrixRotationZ(&parent->rotation, c.parentTurnDegrees * 0.017453292f);
        // With the default settings a 0.5 s step gives two newborns, while the 0.25 s steps in the
        // other tests give one.
        const ParticleList made = shape.Emit(0.5f, parent);
        ASSERT_EQ(made.size(), 2u);
        // The shape also keeps its newborns in its own particle list.
        EXPECT_EQ(shape.particles.size(), 2u);
        for (const auto& p : made) {
            EXPECT_NEAR(p->Direction().x, c.expected.x, 1e-5f) << c.direction;
            EXPECT_NEAR(p->Direction().y, c.expected.y, 1e-5f) << c.direction;
            // Velocity is the direction times the start speed of 10. For the turned parent that is
            // (0, 10).
            EXPECT_NEAR(p->Velocity().x, 10.0f * c.expected.x, 1e-4f);
            EXPECT_NEAR(p->Velocity().y, 10.0f * c.expected.y, 1e-4f);
            EXPECT_EQ(p->Position(), D3DXVECTOR3(5.0f, 5.0f, 0.0f));  // a 0 x 0 rectangle adds nothing
            // Each newborn gets 12 transforms. Slot 8 holds the standard forces and slot 9 the
            // kinematic step, so forces change the velocity before the position moves.
            ASSERT_EQ(p->transforms.size(), 12u);
            EXPECT_NE(dynamic_cast<PtclTr_StandardForces*>(p->transforms[8].Get()), nullptr);
            EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(p->transforms[9].Get()), nullptr);
        }
    }
}

TEST_F(EmissionShape, NewbornsTakeTheEnvelopeFactorsAtTheParentsLifeFraction)
{
    ZQI_PSGeomEmit_Sector shape;
    // Slider 1 ends the size fade-in at 0.2 of the parent's life, and slider 4 starts it from 0.
    shape.sizeEnvelope.sliders[1].Set(20, nullptr);  // fade in until 0.2
    shape.sizeEnvelope.sliders[4].Set(0, nullptr);   // from 0
    DS_SafePtr<Particle> parent = NewParticle();
    // The parent is at 0.1, halfway through the fade-in from 0 to 1, so the newborn's size factor
    // is 0.5.
    parent->Life() = 0.1f;
    const ParticleList made = shape.Emit(0.25f, parent);
    ASSERT_EQ(made.size(), 1u);
    // Slots 10 and 11 carry the envelope factors, size first and then alpha.
    auto* sizeFactor = dynamic_cast<PtclTr_PrmMultiplicator*>(made[0]->transforms[10].Get());
    auto* alphaFactor = dynamic_cast<PtclTr_PrmMultiplicator*>(made[0]->transforms[11].Get());
    ASSERT_NE(sizeFactor, nullptr);
    ASSERT_NE(alphaFactor, nullptr);
    EXPECT_FLOAT_EQ(sizeFactor->factor, 0.5f);
    EXPECT_EQ(sizeFactor->channel, kChannelSize);
    // The alpha envelope is left at its defaults, which gives a factor of 1 at this point of the
    // parent's life.
    EXPECT_FLOAT_EQ(alphaFactor->factor, 1.0f);
    EXPECT_EQ(alphaFactor->channel, kChannelAlpha);
}

TEST_F(EmissionShape, WithoutAFigureTheStartPositionStays)
{
    // A stored figure class that is not known leaves the figure empty.
    std::unique_ptr<ZQI_PSGeometry_Emitter> shapes[] = {
        std::make_unique<ZQI_PSGeomEmit_Point>(), std::make_unique<ZQI_PSGeomEmit_Sector>(),
        std::make_unique<ZQI_PSGeomEmit_Rect>(), std::make_unique<ZQI_PSGeomEmit_Circular>()};
    for (const auto& shape : shapes) {
        // An empty figure must leave the newborn at the shape's own position plus the parent's
        // position at the origin.
        shape->figure.SetFigure(DS_SafePtr<ZQI_VFigure>());
        shape->position.value = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
        const ParticleList made = shape->Emit(0.25f, NewParticle());
        ASSERT_EQ(made.size(), 1u);
        const ZQI_PSGeometry_Emitter& emitter = *shape;
        // The type name tells which of the four shapes failed.
        EXPECT_EQ(made[0]->Position(), D3DXVECTOR3(1.0f, 2.0f, 3.0f)) << typeid(emitter).name();
    }
}

// A force block shared by every record below. The tests check it through the drag mode read back
// as 1.
Bytes ForceBlock() { return Cat({Le32(2), Le32(1), Le32(2), Le32(3), Le32(40)}); }

// Version 1 stores the older sector figure's three values right after the header, and its emitter
// level is version 1. Version 2 drops those values and stores the figure as a rectangle item after
// the emitter level.
Bytes SectorRecord(uint32_t version)
{
    Bytes b = Header("ZQI_PSGeomEmit_Sector", version);
    if (version < 2) b = Cat({b, Le32(30), Le32(60), Le32(200)});  // the older sector figure
    b = Cat({b, Le32(45), Le32(20), ForceBlock(), Header("ZQI_PSGeometry_Emitter", version < 2 ? 1 : 2), LeF(2.0f), Le32(5),
             LeF(1.0f), LeF(0.0f), LeF(0.0f), Le32(10), Le32(0), Le32(0)});
    if (version >= 2) b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

// Both versions read the same sector, spread, drag mode and start speed of 10.
TEST_F(EmissionShape, SectorRecordsOfBothVersionsAndTheOlderFigure)
{
    for (uint32_t version : {1u, 2u}) {
        auto shape = ReadItem<ZQI_PSGeomEmit_Sector>(SectorRecord(version));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->sector.value, 45u);
        EXPECT_EQ(shape->sector.spread.value, 20u);
        EXPECT_EQ(shape->forces.dragMode.value, 1);
        EXPECT_EQ(shape->startSpeed.value, 10u);
        if (version < 2) {
            // The older values become a sector figure with 30, 60 and 200.
            auto* figure = dynamic_cast<ZQI_VFigure_Sector*>(shape->figure.value.Get());
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->sector.value, 30u);
            EXPECT_EQ(figure->sector.spread.value, 60u);
            EXPECT_EQ(figure->outerRadius.value, 200u);
        } else {
            auto* figure = dynamic_cast<ZQI_VFigure_Rect*>(shape->figure.value.Get());
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->width.value, 8u);
            // Only version 2 is saved and compared byte for byte, since version 1 comes back in
            // the newer form.
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), SectorRecord(2));
        }
        // Every shortened form of both versions must fail to read.
        ExpectEveryItemCutFails(SectorRecord(version));
    }
}

TEST_F(EmissionShape, RectFliesAsTheSectorOrAlongTheFiguresOwnDirection)
{
    struct Case {
        int32_t figureDirection;
        unsigned direction;
        D3DXVECTOR3 expected, start;
    } cases[] = {
        {0, 90, {0.0f, -1.0f, 0.0f}, {5.0f, 5.0f, 0.0f}},  // as the sector; a 0 x 0 figure adds nothing
        {1, 0, {1.0f, 0.0f, 0.0f}, {15.0f, 5.0f, 0.0f}},   // away from the figure's origin, at its point
        {1, 90, {0.0f, 1.0f, 0.0f}, {15.0f, 5.0f, 0.0f}},  // turned by -(360 - 90) degrees
    };
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Rect shape;
        shape.figureDirection.value = c.figureDirection;
        shape.sector.Set(c.direction, nullptr);
        shape.startSpeed.Set(10, nullptr);
        // The figure is placed at (10, 0). Where the rect flies along the figure's own direction,
        // this point sets both the start position and the direction away from the figure's origin.
        dynamic_cast<ZQI_VFigure_Rect&>(*shape.figure.value).position.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
        // In the sector mode the figure goes back to the origin, so the start stays at the
        // parent's (5, 5).
        if (c.figureDirection == 0) shape.figure.value->position.value = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        const ParticleList made = shape.Emit(0.25f, NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f)));
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->Direction().x, c.expected.x, 1e-5f) << c.figureDirection << " " << c.direction;
        EXPECT_NEAR(made[0]->Direction().y, c.expected.y, 1e-5f) << c.figureDirection << " " << c.direction;
        EXPECT_NEAR(made[0]->Velocity().x, 10.0f * c.expected.x, 1e-4f);
        // In the figure mode the start is the parent's (5, 5) plus the figure's point (10, 0),
        // which is (15, 5).
        EXPECT_EQ(made[0]->Position(), c.start);
        EXPECT_EQ(made[0]->transforms.size(), 12u);
    }
}

Bytes RectRecord(uint32_t version)
{
    Bytes b = Header("ZQI_PSGeomEmit_Rect", version);
    // Version 1 stores the older rectangle's size of 120 x 80 first.
    if (version < 2) b = Cat({b, Le32(120), Le32(80)});  // the older rectangle's size
    b = Cat({b, Le32(45), Le32(20), ForceBlock()});
    // Only version 3 stores the flag for the figure's own direction.
    if (version > 2) b = Cat({b, Le32(1)});
    b = Cat({b, Header("ZQI_PSGeometry_Emitter", version < 2 ? 1 : 2), LeF(2.0f), Le32(5), LeF(1.0f), LeF(0.0f), LeF(0.0f),
             Le32(10), Le32(0), Le32(0)});
    if (version >= 2) b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

TEST_F(EmissionShape, RectRecordsOfEveryVersion)
{
    struct Case {
        uint32_t version;
        unsigned width;
        int32_t figureDirection;
    } cases[] = {{1, 120, 0}, {2, 8, 0}, {3, 8, 1}};
    for (const Case& c : cases) {
        auto shape = ReadItem<ZQI_PSGeomEmit_Rect>(RectRecord(c.version));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->sector.value, 45u);
        EXPECT_EQ(shape->figureDirection.value, c.figureDirection);
        auto* figure = dynamic_cast<ZQI_VFigure_Rect*>(shape->figure.value.Get());
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->width.value, c.width) << c.version;
        if (c.version == 3) {
            // Saving writes version 3, so only that record round-trips byte for byte.
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), RectRecord(3));
        }
        ExpectEveryItemCutFails(RectRecord(c.version));
    }
}

TEST_F(EmissionShape, PointFliesAwayFromTheFiguresOriginOrTowardIt)
{
    struct Case {
        int32_t reverse;
        float x;
    } cases[] = {{0, 1.0f}, {1, -1.0f}};
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Point shape;
        // Reverse flips the direction: a newborn flies away from the figure's origin, or toward
        // it.
        shape.reverse.value = c.reverse;
        shape.startSpeed.Set(10, nullptr);
        shape.figure.value->position.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);  // a 0 x 0 rectangle there
        const ParticleList made = shape.Emit(0.25f, NewParticle());
        ASSERT_EQ(made.size(), 1u);
        // With the parent at the origin, the newborn starts at the figure's point (10, 0). The
        // direction from the origin to that point is (1, 0), or (-1, 0) when reversed.
        EXPECT_EQ(made[0]->Position(), D3DXVECTOR3(10.0f, 0.0f, 0.0f));
        EXPECT_EQ(made[0]->Direction(), D3DXVECTOR3(c.x, 0.0f, 0.0f));
        EXPECT_EQ(made[0]->Velocity(), D3DXVECTOR3(10.0f * c.x, 0.0f, 0.0f));
        EXPECT_EQ(made[0]->transforms.size(), 12u);
    }
}

Bytes PointRecord(uint32_t version)
{
    Bytes b = Header("ZQI_PSGeomEmit_Point", version);
    // As with the sector, version 1 keeps the older sector figure. The stored value after it reads
    // as spread mode 1.
    if (version < 2) b = Cat({b, Le32(30), Le32(60), Le32(200)});  // the older sector figure
    b = Cat({b, Le32(1), ForceBlock()});
    // Only version 3 stores the reverse flag, so earlier versions read reverse as 0.
    if (version > 2) b = Cat({b, Le32(1)});
    b = Cat({b, Header("ZQI_PSGeometry_Emitter", version < 2 ? 1 : 2), LeF(2.0f), Le32(5), LeF(1.0f), LeF(0.0f), LeF(0.0f),
             Le32(10), Le32(0), Le32(0)});
    if (version >= 2) b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

TEST_F(EmissionShape, PointRecordsOfEveryVersion)
{
    for (uint32_t version : {1u, 2u, 3u}) {
        auto shape = ReadItem<ZQI_PSGeomEmit_Point>(PointRecord(version));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->spreadMode.value, 1);
        EXPECT_EQ(shape->reverse.value, version > 2 ? 1 : 0);
        if (version < 2) {
            // The older figure converts to a sector figure. Later versions read a rectangle
            // figure.
            EXPECT_NE(dynamic_cast<ZQI_VFigure_Sector*>(shape->figure.value.Get()), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<ZQI_VFigure_Rect*>(shape->figure.value.Get()), nullptr);
        }
        if (version == 3) {
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), PointRecord(3));
        }
        ExpectEveryItemCutFails(PointRecord(version));
    }
}

// The field uses velocity y as its depth key. The width of 100 and height of 50 keep positions
// within 50 and 25 of the parent, and x velocities within 0.5. A 1 s step makes five particles.
TEST_F(EmissionShape, FieldKeepsEveryParticleInDepthOrderAfterEachStep)
{
    ZQI_PSGeomEmit_Field shape;
    shape.width.value = 100;
    shape.height.value = 50;
    const DS_SafePtr<Particle> parent = NewParticle();
    EXPECT_EQ(shape.Emit(1.0f, parent).size(), 5u);
    // FinishEmission sorts the shape's particles by that depth key.
    shape.FinishEmission();
    // An older particle moved in depth is put back in order by the next step, even with
    // nothing due.
    shape.particles.front()->Velocity().y = 0.75f;
    // The step makes no newborns, yet the FinishEmission after it still sorts. The particle moved
    // to 0.75 ends up last.
    EXPECT_TRUE(shape.Emit(0.0f, parent).empty());
    shape.FinishEmission();
    ASSERT_EQ(shape.particles.size(), 5u);
    for (std::size_t i = 1; i < shape.particles.size(); ++i)
        EXPECT_LE(shape.particles[i - 1]->Velocity().y, shape.particles[i]->Velocity().y);
    EXPECT_EQ(shape.particles.back()->Velocity().y, 0.75f);
    for (const auto& p : shape.particles) {
        EXPECT_NEAR(p->Position().x, 0.0f, 50.0f);
        EXPECT_NEAR(p->Position().y, 0.0f, 25.0f);
        EXPECT_NEAR(p->Velocity().x, 0.0f, 0.5f);
        // The field gives each newborn a perspective step in slot 8.
        EXPECT_NE(dynamic_cast<PtclTr_PerspectiveField*>(p->transforms[8].Get()), nullptr);
    }
}

// Ordering once after every parent of a step gives the order that ordering after each parent
// gave, with the same draws; a NaN depth goes last instead of upsetting the order.
TEST_F(EmissionShape, FieldOrdersOnceAStepAsAfterEachParent)
{
    // Both runs seed the generator with 7, so they make the same draws in the same order. 40
    // parents over 3 steps of 0.4 s give two particles each per step, 240 in all.
    const auto run = [](bool afterEachParent) {
        crt::srand(7);
        ZQI_PSGeomEmit_Field shape;
        shape.width.value = 100;
        shape.height.value = 50;
        std::vector<DS_SafePtr<Particle>> parents;
        for (int i = 0; i < 40; ++i) parents.push_back(NewParticle());
        for (int step = 0; step < 3; ++step) {
            for (const auto& parent : parents) {
                shape.Emit(0.4f, parent);
                if (afterEachParent) shape.FinishEmission();
            }
            if (!afterEachParent) shape.FinishEmission();
            // The depth changes are made after the step's sorting, so the following sort has to
            // move them.
            if (step == 0) shape.particles[3]->Velocity().y = std::numeric_limits<float>::quiet_NaN();
            if (step == 1) shape.particles[5]->Velocity().y = -0.75f;  // moved by something else
        }
        std::vector<D3DXVECTOR3> order;
        for (const auto& p : shape.particles) order.push_back(p->Velocity());
        return order;
    };
    const std::vector<D3DXVECTOR3> once = run(false);
    const std::vector<D3DXVECTOR3> each = run(true);
    ASSERT_EQ(once.size(), 240u);
    ASSERT_EQ(once.size(), each.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        // x is compared exactly: equal draws must give equal particles in the same places.
        EXPECT_EQ(once[i].x, each[i].x) << i;
        if (i + 1 < once.size()) {
            EXPECT_FALSE(once[i + 1].y < once[i].y) << i;  // in order, the NaN last
        }
    }
    // The value -0.75 sorts first and the NaN stays last.
    EXPECT_EQ(once.front().y, -0.75f);
    EXPECT_TRUE(std::isnan(once.back().y));
}

TEST_F(EmissionShape, FieldRecord)
{
    // The field record stores width and height first, then a value that reads as tilt 0.6,
    // followed by the shared emitter and geometry levels.
    const Bytes bytes = Cat({Header("ZQI_PSGeomEmit_Field", 1), Le32(300), Le32(200), Le32(40),
                             Header("ZQI_PSGeometry_Emitter", 1), LeF(2.0f), Le32(5), LeF(1.0f), LeF(0.0f), LeF(0.0f),
                             Le32(10), Le32(0), Le32(0), GeometryLevel()});
    auto shape = ReadItem<ZQI_PSGeomEmit_Field>(bytes);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->width.value, 300u);
    EXPECT_EQ(shape->height.value, 200u);
    EXPECT_FLOAT_EQ(shape->tilt.result, 0.6f);
    ExpectEveryItemCutFails(bytes);
}

TEST_F(EmissionShape, CircularTurnsAboutTheEmittedPointWhileDriftingFromIt)
{
    // turnMode picks the turning way and radialDirection picks out or in. The start speed of 90
    // becomes the turn per second, and the radial speed of 5 the drift per second.
    struct Case {
        int32_t turnMode, radialDirection;
        D3DXVECTOR3 facing, afterOneSecond;
    } cases[] = {
        // Born 10 right of the parent at (5, 5): a quarter turn and 5 units out.
        {0, 0, {0.0f, 1.0f, 0.0f}, {5.0f, 20.0f, 0.0f}},
        // The other way round and 5 units in.
        {1, 1, {0.0f, -1.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Circular shape;
        shape.turnMode.value = c.turnMode;
        shape.radialDirection.value = c.radialDirection;
        shape.startSpeed.Set(90, nullptr);
        shape.radialSpeed.Set(5, nullptr);
        // With the parent at (5, 5), the newborn starts at (15, 5), 10 units to its right. That
        // point is the centre it turns about.
        shape.figure.value->position.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);  // a 0 x 0 rectangle there
        const ParticleList made = shape.Emit(0.25f, NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f)));
        ASSERT_EQ(made.size(), 1u);
        Particle& p = *made[0];
        EXPECT_EQ(p.Position(), D3DXVECTOR3(15.0f, 5.0f, 0.0f));
        ExpectVectorNear(p.Direction(), c.facing);
        // No forces and no free motion: the two motions alone move it.
        ASSERT_EQ(p.transforms.size(), 12u);
        // Slots 8 and 9 hold the circular and radial motions in place of forces and kinematics.
        // Slot 11 still holds the alpha envelope factor.
        EXPECT_NE(dynamic_cast<PtclTr_Circular*>(p.transforms[8].Get()), nullptr);
        EXPECT_NE(dynamic_cast<PtclTr_Radial*>(p.transforms[9].Get()), nullptr);
        EXPECT_NE(dynamic_cast<PtclTr_PrmMultiplicator*>(p.transforms[11].Get()), nullptr);
        // Update returns true while the particle is still alive after the step.
        ASSERT_TRUE(p.Update(1.0f));
        // After 1 s the turn is 90 degrees. Out by 5, the radius is 15, so the particle is at (5,
        // 20). Turning the other way and in by 5, the radius is 5, so it is at (5, 0).
        ExpectVectorNear(p.Position(), c.afterOneSecond, 1e-3f);
    }
}

Bytes CircularRecord(uint32_t version)
{
    // Both versions start with the turn mode. Only version 2 adds the radial speed, its jitter and
    // the inward flag, and later the rectangle figure item.
    Bytes b = Cat({Header("ZQI_PSGeomEmit_Circular", version), Le32(2)});
    if (version > 1) b = Cat({b, Le32(30), Le32(20), Le32(1)});  // radial speed, its jitter, inwards
    b = Cat({b, Header("ZQI_PSGeometry_Emitter", version), LeF(2.0f), Le32(5), LeF(1.0f), LeF(0.0f), LeF(0.0f),
             Le32(10), Le32(0), Le32(0)});
    if (version > 1) b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

TEST_F(EmissionShape, CircularRecordsOfBothVersions)
{
    struct Case {
        uint32_t version;
        unsigned radialSpeed, radialJitter;
        int32_t radialDirection;
    } cases[] = {{1, 0, 0, 0}, {2, 30, 20, 1}};  // the first records only circled
    for (const Case& c : cases) {
        auto shape = ReadItem<ZQI_PSGeomEmit_Circular>(CircularRecord(c.version));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->turnMode.value, 2);
        EXPECT_EQ(shape->radialSpeed.value, c.radialSpeed) << c.version;
        EXPECT_FLOAT_EQ(shape->radialSpeed.result, static_cast<float>(c.radialSpeed));
        EXPECT_EQ(shape->radialSpeed.jitter.value, c.radialJitter);
        EXPECT_EQ(shape->radialDirection.value, c.radialDirection);
        EXPECT_EQ(shape->startSpeed.value, 10u);
        if (c.version == 2) {
            // Only version 2 round-trips byte for byte.
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), CircularRecord(2));
        }
        ExpectEveryItemCutFails(CircularRecord(c.version));
    }
}

TEST_F(EmissionShape, StreamBlendsPlaceAndDirectionWithOneDraw)
{
    struct Case {
        unsigned from, to;
    } cases[] = {{0, 0}, {0, 90}, {90, 180}};
    for (const Case& c : cases) {
        ZQI_PSGeomEmit_Stream shape;
        // 20 per window with a 1 s step gives 20 newborns, each at its own place along the
        // start-end line.
        shape.countPerWindow.value = 20;
        shape.startSpeed.Set(10, nullptr);
        shape.startPoint.value = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        shape.endPoint.value = D3DXVECTOR3(100.0f, 0.0f, 0.0f);
        shape.startDirection.Set(c.from, nullptr);
        shape.endDirection.Set(c.to, nullptr);
        const DS_SafePtr<Particle> parent = NewParticle(D3DXVECTOR3(5.0f, 5.0f, 0.0f));
        // A parent rotation is set here to show that the stream ignores it. The expected
        // directions below use only the ends' angles.
        D3DXMatrixRotationZ(&parent->rotation, 1.0f);  // the stream does not turn with its parent
        const ParticleList made = shape.Emit(1.0f, parent);
        ASSERT_EQ(made.size(), 20u);
        const float a = static_cast<float>(c.from) * 0.017453292f, b = static_cast<float>(c.to) * 0.017453292f;
        for (const auto& p : made) {
            // h is the newborn's fraction of the way from start to end. The same single draw also
            // blends its direction between the two ends.
            const float h = (p->Position().x - 5.0f) / 100.0f;
            ASSERT_GE(h, 0.0f);
            ASSERT_LE(h, 1.0f);
            EXPECT_EQ(p->Position().y, 5.0f);
            // The ends' directions, (cos, sin), blended and drawn the other way round on the canvas.
            const D3DXVECTOR3 expected(std::cos(a) + (std::cos(b) - std::cos(a)) * h,
                                       -(std::sin(a) + (std::sin(b) - std::sin(a)) * h), 0.0f);
            ExpectVectorNear(p->Direction(), expected);
            ASSERT_EQ(p->transforms.size(), 12u);
            // A stream newborn gets a perspective flow step in slot 8 and the kinematic step in
            // slot 9.
            EXPECT_NE(dynamic_cast<PtclTr_PerspectiveFlow*>(p->transforms[8].Get()), nullptr);
            EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(p->transforms[9].Get()), nullptr);
        }
        // With both ends at 0 degrees every newborn moves along x. At speed 10, a 0.5 s update
        // moves it by 5.
        if (c.from == 0 && c.to == 0) {
            // Every direction is the x axis; without perspective the flow moves at the start speed.
            Particle& p = *made[0];
            const D3DXVECTOR3 before = p.Position();
            ASSERT_TRUE(p.Update(0.5f));
            ExpectVectorNear(p.Velocity(), D3DXVECTOR3(10.0f, 0.0f, 0.0f));
            ExpectVectorNear(p.Position(), before + D3DXVECTOR3(5.0f, 0.0f, 0.0f));
        }
    }
}

Bytes StreamRecord()
{
    // The record holds start (1, 2, 3), end (40, 50, 60), directions 90 and 180 and perspective
    // flag 1. The emitter level comes next, then a rectangle figure item and the geometry level.
    return Cat({Header("ZQI_PSGeomEmit_Stream", 1), LeF(1.0f), LeF(2.0f), LeF(3.0f), LeF(40.0f), LeF(50.0f), LeF(60.0f),
                Le32(90), Le32(180), Le32(1), Header("ZQI_PSGeometry_Emitter", 2), LeF(2.0f), Le32(5), LeF(1.0f),
                LeF(0.0f), LeF(0.0f), Le32(10), Le32(0), Le32(0), Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4),
                Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f), GeometryLevel()});
}

TEST_F(EmissionShape, StreamRecord)
{
    auto shape = ReadItem<ZQI_PSGeomEmit_Stream>(StreamRecord());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->startPoint.value, D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(shape->endPoint.value, D3DXVECTOR3(40.0f, 50.0f, 60.0f));
    // Directions stored without an announcement still turn their vectors.
    EXPECT_NEAR(shape->startDirection.direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(shape->endDirection.direction.x, -1.0f, 1e-6f);
    EXPECT_EQ(shape->perspective.value, 1);
    EXPECT_EQ(shape->position.value, D3DXVECTOR3(5.0f, 6.0f, 7.0f));
    // Saving must reproduce the record exactly, so this single version round-trips byte for byte.
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), StreamRecord());
    ExpectEveryItemCutFails(StreamRecord());
}

}  // namespace
