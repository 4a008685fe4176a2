// Emission shapes: the sector's directions turned with the parent, its figure points, the
// envelope factors newborns take from the parent's life, and its records of both versions.
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "particles/engine/geometry/emission_shapes.h"
#include "particles/engine/geometry/geometry_bytes.h"
#include "particles/engine/transforms/force_transforms.h"
#include "particles/engine/transforms/life_transforms.h"

namespace {

class SectorShape : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngine(); }
};

TEST_F(SectorShape, SpreadZeroFliesAlongTheDirectionTurnedWithTheParent)
{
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
        D3DXMatrixRotationZ(&parent->rotation, c.parentTurnDegrees * 0.017453292f);
        const ParticleList made = shape.Emit(0.5f, parent);
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(shape.particles.size(), 2u);
        for (const auto& p : made) {
            EXPECT_NEAR(p->Direction().x, c.expected.x, 1e-5f) << c.direction;
            EXPECT_NEAR(p->Direction().y, c.expected.y, 1e-5f) << c.direction;
            EXPECT_NEAR(p->Velocity().x, 10.0f * c.expected.x, 1e-4f);
            EXPECT_NEAR(p->Velocity().y, 10.0f * c.expected.y, 1e-4f);
            EXPECT_EQ(p->Position(), D3DXVECTOR3(5.0f, 5.0f, 0.0f));  // a 0 x 0 rectangle adds nothing
            ASSERT_EQ(p->transforms.size(), 12u);
            EXPECT_NE(dynamic_cast<PtclTr_StandardForces*>(p->transforms[8].Get()), nullptr);
            EXPECT_NE(dynamic_cast<PtclTr_Kinematic*>(p->transforms[9].Get()), nullptr);
        }
    }
}

TEST_F(SectorShape, NewbornsTakeTheEnvelopeFactorsAtTheParentsLifeFraction)
{
    ZQI_PSGeomEmit_Sector shape;
    shape.sizeEnvelope.sliders[1].Set(20, nullptr);  // fade in until 0.2
    shape.sizeEnvelope.sliders[4].Set(0, nullptr);   // from 0
    DS_SafePtr<Particle> parent = NewParticle();
    parent->Life() = 0.1f;
    const ParticleList made = shape.Emit(0.25f, parent);
    ASSERT_EQ(made.size(), 1u);
    auto* sizeFactor = dynamic_cast<PtclTr_PrmMultiplicator*>(made[0]->transforms[10].Get());
    auto* alphaFactor = dynamic_cast<PtclTr_PrmMultiplicator*>(made[0]->transforms[11].Get());
    ASSERT_NE(sizeFactor, nullptr);
    ASSERT_NE(alphaFactor, nullptr);
    EXPECT_FLOAT_EQ(sizeFactor->factor, 0.5f);
    EXPECT_EQ(sizeFactor->channel, kChannelSize);
    EXPECT_FLOAT_EQ(alphaFactor->factor, 1.0f);
    EXPECT_EQ(alphaFactor->channel, kChannelAlpha);
}

TEST_F(SectorShape, WithoutAFigureTheStartPositionStays)
{
    ZQI_PSGeomEmit_Sector shape;
    shape.figure.SetFigure(DS_SafePtr<ZQI_VFigure>());
    shape.position.value = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    const ParticleList made = shape.Emit(0.25f, NewParticle());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Position(), D3DXVECTOR3(1.0f, 2.0f, 3.0f));
}

Bytes ForceBlock() { return Cat({Le32(2), Le32(1), Le32(2), Le32(3), Le32(40)}); }

Bytes SectorRecord(uint32_t version)
{
    Bytes b = Header("ZQI_PSGeomEmit_Sector", version);
    if (version < 2) b = Cat({b, Le32(30), Le32(60), Le32(200)});  // the older sector figure
    b = Cat({b, Le32(45), Le32(20), ForceBlock(), Header("ZQI_PSGeometry_Emitter", version < 2 ? 1 : 2), LeF(2.0f), Le32(5),
             LeF(1.0f), LeF(0.0f), LeF(0.0f), Le32(10), Le32(0), Le32(0)});
    if (version >= 2) b = Cat({b, Header("ZQI_VFigure_Rect", 1), Le32(8), Le32(4), Header("ZQI_VFigure", 1), LeF(0.0f), LeF(0.0f), LeF(0.0f)});
    return Cat({b, GeometryLevel()});
}

TEST_F(SectorShape, RecordsOfBothVersionsAndTheOlderFigure)
{
    for (uint32_t version : {1u, 2u}) {
        auto shape = ReadItem<ZQI_PSGeomEmit_Sector>(SectorRecord(version));
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->sector.value, 45u);
        EXPECT_EQ(shape->sector.spread.value, 20u);
        EXPECT_EQ(shape->forces.dragMode.value, 1);
        EXPECT_EQ(shape->startSpeed.value, 10u);
        if (version < 2) {
            auto* figure = dynamic_cast<ZQI_VFigure_Sector*>(shape->figure.value.Get());
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->sector.value, 30u);
            EXPECT_EQ(figure->sector.spread.value, 60u);
            EXPECT_EQ(figure->outerRadius.value, 200u);
        } else {
            auto* figure = dynamic_cast<ZQI_VFigure_Rect*>(shape->figure.value.Get());
            ASSERT_NE(figure, nullptr);
            EXPECT_EQ(figure->width.value, 8u);
            EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { shape->Save(ar); }), SectorRecord(2));
        }
        ExpectEveryItemCutFails(SectorRecord(version));
    }
}

}  // namespace
