// Motion laws: what a newborn starts with, the tunnel's frame step, each law under the
// motion-law effect (which gives no shape), and every stored version read by class name.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/effects/force_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/laws/tunnel_law.h"
#include "platform/win32/crt_rand.h"

namespace {

// Each case pairs a direction in degrees with the velocity a fresh vector law gives. 0 runs along
// +x, 90 along -y and 180 along -x, each 100 long. The direction is that velocity at unit length,
// hence the factor 0.01. With no shape the particle stays at (3, 4, 0).
TEST(VectorLaw, VelocityAlongTheDirection)
{
    struct Case {
        unsigned degrees;
        D3DXVECTOR3 velocity;
    };
    for (const Case c : {Case{0, {100.0f, 0.0f, 0.0f}}, Case{90, {0.0f, -100.0f, 0.0f}}, Case{180, {-100.0f, 0.0f, 0.0f}}}) {
        SCOPED_TRACE(c.degrees);
        ZQI_PtclSysMLaw_Vector law;
        law.direction.Set(c.degrees, nullptr);
        auto p = NewParticle(D3DXVECTOR3(3.0f, 4.0f, 0.0f));
        law.InitParticle(*p, nullptr);
        // The looser 1e-3 tolerance absorbs the rounding of sine and cosine at 90 and 180 degrees,
        // which a 100-long vector magnifies.
        ExpectVectorNear(p->Velocity(), c.velocity, 1e-3f);
        ExpectVectorNear(p->Direction(), c.velocity * 0.01f);
        ExpectVectorNear(p->Position(), D3DXVECTOR3(3.0f, 4.0f, 0.0f));
    }
}

TEST(VectorLaw, PlacesOnTheShapeAndDetachesOnlyAChild)
{
    ZQI_VGeom2D_Rect rect;
    ZQI_PtclSysMLaw_Vector law;
    // Detach is on, so a child loses its parent once placed. The orphan below shows the same
    // setting does nothing to a particle without one.
    law.detach.value = 1;
    // Seeding the CRT generator fixes the point the law draws on the rectangle, so each run places
    // the child in the same spot.
    crt::srand(3);
    auto parent = NewParticle(D3DXVECTOR3(50.0f, 0.0f, 0.0f));
    auto child = NewChild(parent, kParticleRelative);
    law.InitParticle(*child, &rect);
    EXPECT_EQ(child->Parent(), nullptr);
    // The shape's point at the (u, v) it reported.
    ShapeUV uv(child->vectors[kVectorShapeUV].x, child->vectors[kVectorShapeUV].y);
    D3DXVECTOR3 expected;
    // The law stores the (u, v) it drew in the shape-UV vector. Asking the rectangle for that
    // point again, with no direction wanted, gives where the child must sit.
    rect.PointAt(uv, &expected, nullptr);
    ExpectVectorNear(child->Position(), expected);

    auto orphan = NewParticle();
    // With no parent, detaching has nothing to undo and must not end the particle.
    law.InitParticle(*orphan, nullptr);
    EXPECT_EQ(orphan->Parent(), nullptr);
    EXPECT_FALSE(orphan->HasFlag(kParticleDead));
}

TEST(RadialAndLoopLaws, WithAShape)
{
    ZQI_VGeom2D_Rect rect;
    ZQI_PtclSysMLaw_Radial radial;
    // In inwards mode the expected direction points from the rectangle's centre to the particle.
    // The velocity is that unit vector times -50, so the particle heads back toward the centre at
    // speed 50.
    radial.directionMode.value = ZQI_PtclSysMLaw_Radial::kInwards;
    auto p = NewParticle();
    radial.InitParticle(*p, &rect);
    D3DXVECTOR3 centre;
    rect.Centre(&centre);
    D3DXVECTOR3 away = p->Position() - centre, unit;
    D3DXVec3Normalize(&unit, &away);
    ExpectVectorNear(p->Direction(), unit);
    ExpectVectorNear(p->Velocity(), unit * -50.0f, 1e-3f);

    // Loop mode 1 only detaches.
    ZQI_PtclSysMLaw_Loop loop;
    loop.loopMode.value = ZQI_PtclSysMLaw_Loop::kDetachOnly;
    auto parent = NewParticle();
    auto child = NewChild(parent, 0);
    loop.InitParticle(*child, &rect);
    EXPECT_EQ(child->Parent(), nullptr);
    // In this mode no transform is attached, so nothing moves the particle afterwards.
    EXPECT_TRUE(child->transforms.empty());
    loop.loopMode.value = ZQI_PtclSysMLaw_Loop::kLoop;
    // The same child, already detached, is reused; kLoop adds exactly one transform to it.
    loop.InitParticle(*child, &rect);
    EXPECT_EQ(child->transforms.size(), 1u);
}

TEST(NormalLaw, StartsOnTheShapeAlongItsFirstDirection)
{
    auto line = StraightLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    ZQI_PtclSysMLaw_Normal law;
    auto parent = NewParticle();
    auto p = NewChild(parent, 0);
    law.detach.value = 1;  // the normal law places without detaching
    law.InitParticle(*p, line.get());
    EXPECT_EQ(p->Parent(), parent.Get());
    EXPECT_NEAR(p->Position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(p->Position().x, 100.0f * p->vectors[kVectorShapeUV].x, 1e-2f);
    // The shape's first direction at that place, unturned with direction and spread 0.
    ShapeUV uv(p->vectors[kVectorShapeUV].x, p->vectors[kVectorShapeUV].y);
    D3DXVECTOR3 point, first;
    line->PointAt(uv, &point, &first);
    // The checks below need a real direction; a zero first direction from PointAt would leave
    // nothing meaningful to compare with.
    ASSERT_GT(D3DXVec3Length(&first), 0.0f);
    ExpectVectorNear(p->Direction(), first);
    // The velocity is that direction at a speed of 100, the same speed the vector law gives by
    // default.
    ExpectVectorNear(p->Velocity(), first * 100.0f, 1e-2f);
}

TEST(TunnelLaw, DepthPullAndShrink)
{
    // depth and direction configure the law and life is what the particle's Life() holds. z,
    // sizeFactor and offset are the expected depth, size multiplier and translation after one
    // step.
    struct Case {
        unsigned depth;
        int32_t direction;
        float life;
        float z, sizeFactor;
        D3DXVECTOR3 offset;
    };
    // Centre (10, 0, 0), particle at (20, 0, 0): d = (-10, 0, 0); F = 11.
    const Case cases[] = {
        {0, 0, 0.5f, 0.0f, 1.0f, {0.0f, 0.0f, 0.0f}},
        {11, 0, 0.5f, 5.5f, 2.0f / 3.0f, {-10.0f / 3.0f, 0.0f, 0.0f}},
        // Out of the tunnel the depth runs backwards and the far end's pull is taken away.
        {11, 1, 0.5f, 5.5f, 2.0f / 3.0f, {-10.0f / 3.0f + 5.0f, 0.0f, 0.0f}},
    };
    // The expected numbers fit z = depth × life (11 × 0.5 = 5.5), a size factor F / (F + z) = 11 /
    // 16.5 = 2/3, and a translation d·z / (F + z) = -10 × 5.5 / 16.5 = -10/3. With depth 0, z is 0
    // and nothing shrinks or moves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        ZQI_PtclSysMLCentred_Tunel law;
        law.depth.Set(c.depth, nullptr);
        law.depthDirection.value = c.direction;
        law.centreOffset.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
        // The transform is built straight from the law with a sign of 1 and applied once at time
        // 0, so no circling adds to the depth effect.
        ZQI_PtclSysMLCentred_Tunel::Transform step(&law, 1);
        auto p = NewParticle(D3DXVECTOR3(20.0f, 0.0f, 0.0f));
        p->Life() = c.life;
        // Size 0.9 rather than 1 makes the shrink show as a product: 0.9 × 2/3 = 0.6.
        p->channels[kChannelSize] = 0.9f;
        step.Apply(0.0f, *p);
        EXPECT_FLOAT_EQ(p->Position().z, c.z);
        EXPECT_NEAR(p->channels[kChannelSize], 0.9f * c.sizeFactor, 1e-6f);
        ExpectVectorNear(p->vectors[kVectorTranslation], c.offset);
        // In every case the velocity is d itself and the direction its unit vector, pointing from
        // the particle to the centre.
        ExpectVectorNear(p->Velocity(), D3DXVECTOR3(-10.0f, 0.0f, 0.0f));
        ExpectVectorNear(p->Direction(), D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
    }
}

TEST(TunnelLaw, CirclesTheCentreByTheRotationMode)
{
    struct Case {
        int32_t mode, sign;
        D3DXVECTOR3 position;
    };
    // 100 degrees per second for 0.9 s: a quarter turn about (10, 0, 0).
    const Case cases[] = {
        {0, -1, {10.0f, 10.0f, 0.0f}},
        {1, 1, {10.0f, -10.0f, 0.0f}},
        {2, -1, {10.0f, -10.0f, 0.0f}},
    };
    // Each mode is applied for 0.9 s with the sign of its case. Mode 0 with -1 ends on the +y side
    // of the centre, while mode 1 with +1 and mode 2 with -1 both end on the -y side, so the end
    // point does not follow the sign alone.
    for (const Case& c : cases) {
        ZQI_PtclSysMLCentred_Tunel law;
        law.rotationMode.value = c.mode;
        law.centreOffset.value = D3DXVECTOR3(10.0f, 0.0f, 0.0f);
        ZQI_PtclSysMLCentred_Tunel::Transform step(&law, c.sign);
        auto p = NewParticle(D3DXVECTOR3(20.0f, 0.0f, 0.0f));
        step.Apply(0.9f, *p);
        ExpectVectorNear(p->Position(), c.position, 1e-3f);
    }
    // Only the tunnel asks for back-to-front sorting; the radial law, also centred, does not.
    EXPECT_TRUE(ZQI_PtclSysMLCentred_Tunel().NeedsDepthSort());
    EXPECT_FALSE(ZQI_PtclSysMLaw_Radial().NeedsDepthSort());
}

// The motion-law effect hands its law no shape: the laws that need one leave the particle
// where it is with the velocity it has; the tunnel circles the centre offset alone.
TEST(MotionLawEffect, ShapeNeedingLawsWithoutAShape)
{
    // skipsKinematic marks the law that sets kParticleNoKinematic on the particle.
    struct Case {
        std::string label;
        std::function<ZQI_PtclSys_MotionLaw*()> make;
        bool skipsKinematic;
    };
    const Case cases[] = {
        {"normal", [] { return new ZQI_PtclSysMLaw_Normal(); }, false},
        {"loop", [] { return new ZQI_PtclSysMLaw_Loop(); }, false},
        {"radial", [] { return new ZQI_PtclSysMLaw_Radial(); }, false},
        {"spiral", [] { return new ZQI_PtclSysMLaw_Spiral(); }, false},
        {"tunnel", [] { return new ZQI_PtclSysMLCentred_Tunel(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The law sits in the effect's law field, and the effect passes it no shape.
        ZQI_PtclSysEffect<ZQI_PtclSysEffect_MotionLaw> effect;
        effect.law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(c.make());
        auto p = NewParticle(D3DXVECTOR3(3.0f, 4.0f, 0.0f));
        p->Velocity() = D3DXVECTOR3(1.0f, 2.0f, 0.0f);
        effect.InitForParticle(*p);
        // ApplyTransformsOnce runs whatever transforms the law attached, so a law that adds one is
        // seen to act.
        ApplyTransformsOnce(*p);
        EXPECT_FALSE(p->HasFlag(kParticleDead));
        EXPECT_EQ(p->HasFlag(kParticleNoKinematic), c.skipsKinematic);
        if (!c.skipsKinematic) {
            ExpectVectorNear(p->Position(), D3DXVECTOR3(3.0f, 4.0f, 0.0f));
            ExpectVectorNear(p->Velocity(), D3DXVECTOR3(1.0f, 2.0f, 0.0f));
        } else {
            // Centre (0, 0, 0): the velocity points from the particle to it.
            ExpectVectorNear(p->Velocity(), D3DXVECTOR3(-3.0f, -4.0f, 0.0f));
        }
    }
    // Without a law nothing happens at all.
    ZQI_PtclSysEffect<ZQI_PtclSysEffect_MotionLaw> empty;
    // An empty law pointer: InitForParticle still reports success and leaves the particle's zero
    // velocity as it was.
    empty.law = DS_SafePtr<ZQI_PtclSys_MotionLaw>();
    auto p = NewParticle(D3DXVECTOR3(3.0f, 4.0f, 0.0f));
    EXPECT_TRUE(empty.InitForParticle(*p));
    ExpectVectorNear(p->Velocity(), D3DXVECTOR3(0.0f, 0.0f, 0.0f));
}

Bytes LawBase(std::uint32_t version)
{
    // Version 1 of the base level is the bare header. From version 2 a 32-bit detach value
    // follows, and 1 is written here, so base 1 reads detach 0 and base 2 reads 1.
    return version > 1 ? Cat({Header("ZQI_PtclSys_MotionLaw", version), Le32(1)}) : Header("ZQI_PtclSys_MotionLaw", version);
}

// Speed value 150, jitter 20, then the base level.
Bytes KinematicLevel()
{
    // The speed pair is a constant graph followed by its value and jitter. The base level comes at
    // version 2, so every kinematic law read from this has detach 1.
    return Cat({Header("ZQI_PtclSysMLaw_Kinematic", 1), ConstGraphBytes(), Le32(150), Le32(20), LawBase(2)});
}

// Speed value 60, jitter 10; the offset (1, 2, 3) when asked.
Bytes CentredLevel(bool withOffset)
{
    // The centred level carries the same graph-value-jitter speed fields as the kinematic level.
    // The offset's three floats sit between them and the base level.
    Bytes b = Cat({Header("ZQI_PtclSysMLaw_Centred", 1), ConstGraphBytes(), Le32(60), Le32(10)});
    if (withOffset) b = Cat({b, LeF(1.0f), LeF(2.0f), LeF(3.0f)});
    return Cat({b, LawBase(2)});
}

// Field version, angular 30/0, radial 5/0, axis (4, 5, 6), rotation mode 2; inward 1 from 2.
Bytes SpiralFields(std::uint32_t version)
{
    Bytes b = Cat({Le32(version), Le32(30), Le32(0), Le32(5), Le32(0), LeF(4.0f), LeF(5.0f), LeF(6.0f), Le32(2)});
    // Only version 2 appends the inward value, so spiral 1 reads inward 0.
    return version > 1 ? Cat({b, Le32(1)}) : b;
}

// Block version, strength 10, spatial 20, time 30, base speed 40 (jitter 50 from 2), 90 degrees.
Bytes FieldBlock(std::uint32_t version)
{
    Bytes b = Cat({Le32(version), Le32(10), Le32(20), Le32(30), Le32(40)});
    // The jitter 50 is written only for block version 2, so block 1 reads jitter 0.
    if (version > 1) b = Cat({b, Le32(50)});
    return Cat({b, Le32(90)});
}

// Block version, speed graph, 200, 0, 45 degrees; edge mode 1 from 2.
Bytes LoopBlock(std::uint32_t version)
{
    Bytes b = Cat({Le32(version), ConstGraphBytes(), Le32(200), Le32(0), Le32(45)});
    // Edge mode follows only from block version 2; block 1 reads edge mode 0.
    return version > 1 ? Cat({b, Le32(1)}) : b;
}

template <class T>
const T& As(const ZQI_IOF_Item& item)
{
    // A failed reference cast throws std::bad_cast, so a record read into the wrong class fails
    // its case instead of checking the wrong fields.
    return dynamic_cast<const T&>(item);
}

// One stored variant: a trace label, its hand-built bytes, and a check run on the item read from
// them.
struct LawCase {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_IOF_Item&)> check;
};

// The list is rebuilt on each call, so the read test and the cut test work on the same bytes.
std::vector<LawCase> LawCases()
{
    const D3DXVECTOR3 offset(1.0f, 2.0f, 3.0f), none(0.0f, 0.0f, 0.0f);
    return {
        {"base 1 without detach", LawBase(1),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSys_MotionLaw>(i).detach.value, 0); }},
        {"base 2", LawBase(2), [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSys_MotionLaw>(i).detach.value, 1); }},
        {"kinematic", KinematicLevel(),
         [](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Kinematic>(i);
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 150.0f);
             // The jitter result is 0.8 though 20 was stored, whereas the value reads back as the
             // stored 150.
             EXPECT_FLOAT_EQ(law.speed.pair.jitter.result, 0.8f);
             EXPECT_EQ(law.detach.value, 1);
         }},
        {"vector 1 without spread", Cat({Header("ZQI_PtclSysMLaw_Vector", 1), Le32(90), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Vector>(i);
             EXPECT_EQ(law.direction.value, 90u);
             // Version 1 has no spread field, so spread reads 0.
             EXPECT_EQ(law.spread.value, 0u);
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 150.0f);
         }},
        {"vector 2", Cat({Header("ZQI_PtclSysMLaw_Vector", 2), Le32(90), Le32(20), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysMLaw_Vector>(i).spread.value, 20u); }},
        {"normal", Cat({Header("ZQI_PtclSysMLaw_Normal", 1), Header("ZQI_PtclSysMLaw_Vector", 2), Le32(10), Le32(20), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysMLaw_Normal>(i).direction.value, 10u); }},
        {"velocity field 1 has no block", Cat({Header("ZQI_PtclSysMLaw_VelocityField", 1), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_VelocityField>(i);
             // Version 1 carries no field block, so the field keeps a noise strength of 100.
             EXPECT_EQ(law.field.noiseStrength.value, 100u);
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 150.0f);
         }},
        {"velocity field, block 1", Cat({Header("ZQI_PtclSysMLaw_VelocityField", 2), FieldBlock(1), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) {
             const auto& f = As<ZQI_PtclSysMLaw_VelocityField>(i).field;
             EXPECT_EQ(f.timeScale.value, 30u);
             EXPECT_EQ(f.baseSpeed.value, 40u);
             EXPECT_EQ(f.baseSpeed.jitter.value, 0u);
             EXPECT_EQ(f.direction.value, 90u);
         }},
        {"velocity field, block 2", Cat({Header("ZQI_PtclSysMLaw_VelocityField", 2), FieldBlock(2), KinematicLevel()}),
         [](const ZQI_IOF_Item& i) { EXPECT_EQ(As<ZQI_PtclSysMLaw_VelocityField>(i).field.baseSpeed.jitter.value, 50u); }},
        {"loop law and block 1", Cat({Header("ZQI_PtclSysMLaw_Loop", 1), LoopBlock(1), LawBase(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Loop>(i);
             // Loop version 1 stores no mode of its own, so loopMode reads 2. The block's stored
             // speed of 200 reads back as a result of 0.02.
             EXPECT_EQ(law.loopMode.value, 2);
             EXPECT_EQ(law.loop.edgeMode.value, 0);
             EXPECT_EQ(law.loop.direction.value, 45u);
             EXPECT_FLOAT_EQ(law.loop.speed.pair.value.result, 0.02f);
         }},
        {"loop 2", Cat({Header("ZQI_PtclSysMLaw_Loop", 2), LoopBlock(2), Le32(1), LawBase(2)}),
         [](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Loop>(i);
             // The Le32(1) written after the version-2 block is the loop mode.
             EXPECT_EQ(law.loopMode.value, 1);
             EXPECT_EQ(law.loop.edgeMode.value, 1);
         }},
        {"centred", CentredLevel(true),
         [offset](const ZQI_IOF_Item& i) { ExpectVectorNear(As<ZQI_PtclSysMLaw_Centred>(i).centreOffset.value, offset); }},
        {"radial 1", Cat({Header("ZQI_PtclSysMLaw_Radial", 1), CentredLevel(false)}),
         [none](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Radial>(i);
             // Radial 1 stores no direction mode, and its centred level carries no offset.
             EXPECT_EQ(law.directionMode.value, 0);
             ExpectVectorNear(law.centreOffset.value, none);
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 60.0f);
         }},
        {"radial 2", Cat({Header("ZQI_PtclSysMLaw_Radial", 2), Le32(2), CentredLevel(false)}),
         [none](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Radial>(i);
             // Version 2 stores the mode but, like version 1, reads a centred level without the
             // offset.
             EXPECT_EQ(law.directionMode.value, 2);
             ExpectVectorNear(law.centreOffset.value, none);
         }},
        {"radial 3", Cat({Header("ZQI_PtclSysMLaw_Radial", 3), Le32(1), CentredLevel(true)}),
         [offset](const ZQI_IOF_Item& i) { ExpectVectorNear(As<ZQI_PtclSysMLaw_Radial>(i).centreOffset.value, offset); }},
        {"spiral 1 without the centred level", Cat({Header("ZQI_PtclSysMLaw_Spiral", 1), SpiralFields(1), LawBase(2)}),
         [none](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Spiral>(i);
             // Spiral 1 has no centred level, so its speed reads 50 and its offset zero. Detach 1
             // comes from its version-2 base level.
             EXPECT_FLOAT_EQ(law.fields.angularSpeed.result, 30.0f);
             EXPECT_EQ(law.fields.rotationMode.value, 2);
             EXPECT_EQ(law.fields.inward.value, 0);
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 50.0f);
             ExpectVectorNear(law.centreOffset.value, none);
             EXPECT_EQ(law.detach.value, 1);
         }},
        {"spiral 2", Cat({Header("ZQI_PtclSysMLaw_Spiral", 2), SpiralFields(2), CentredLevel(true)}),
         [offset](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLaw_Spiral>(i);
             EXPECT_EQ(law.fields.inward.value, 1);
             ExpectVectorNear(law.centreOffset.value, offset);
         }},
        {"tunnel", Cat({Header("ZQI_PtclSysMLCentred_Tunel", 1), Le32(11), Le32(1), Le32(1), Le32(50), CentredLevel(true)}),
         [offset](const ZQI_IOF_Item& i) {
             const auto& law = As<ZQI_PtclSysMLCentred_Tunel>(i);
             EXPECT_FLOAT_EQ(law.depth.result, 11.0f);
             EXPECT_FLOAT_EQ(law.focal.result, 6.0f);
             EXPECT_EQ(law.rotationMode.value, 1);
             EXPECT_EQ(law.depthDirection.value, 1);
             // Its speed slider keeps the tunnel's scale of 2.
             EXPECT_FLOAT_EQ(law.speed.pair.value.result, 120.0f);
             ExpectVectorNear(law.centreOffset.value, offset);
         }},
    };
}

TEST(MotionLawRecords, EveryStoredVersionReads)
{
    // Each record is read by class name as the base law, so the registry must map every header to
    // its class. The check then casts to the expected type.
    for (const LawCase& c : LawCases()) {
        SCOPED_TRACE(c.label);
        auto law = ReadItem<ZQI_PtclSys_MotionLaw>(c.bytes);
        ASSERT_NE(law, nullptr);
        c.check(*law);
    }
}

TEST(MotionLawRecords, EveryCutFails)
{
    // Every shorter prefix of each record must make the read fail, so no version reads past a
    // missing field.
    for (const LawCase& c : LawCases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(MotionLawRecords, WritersMatchTheHandBuiltBytes)
{
    RegisterEngine();
    // A radial law set to match the radial 3 case. The writer must emit the newest version, 3,
    // with mode, speed pair, offset and detach in exactly the hand-built order.
    ZQI_PtclSysMLaw_Radial radial;
    radial.directionMode.value = 1;
    radial.speed.pair.value.Set(60, nullptr);
    radial.speed.pair.jitter.Set(10, nullptr);
    radial.centreOffset.value = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    radial.detach.value = 1;
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { radial.Save(ar); }),
              Cat({Header("ZQI_PtclSysMLaw_Radial", 3), Le32(1), CentredLevel(true)}));
}

}  // namespace
