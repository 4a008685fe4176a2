// Beams of light: the stored record, a beam's geometry and fades, the side fade (also without
// a fade width), the beam's life and its replacement, and the pre-roll.
#include <gtest/gtest.h>

#include <cmath>

#include "particles/classic/ray_of_light.h"
#include "particles/classic/rain_ray_bytes.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace classicbytes;

// Near edge from corner 2 (0, 0) to corner 0 (1, 0), far edge from corner 3 (0, 1) to corner 1 (1, 1).
void UnitQuad(DS_RayOfLight& rays) { UprightBeamQuad(rays, 0, 1, 0, 1); }

// Compares each component to within 1e-6 and labels a failure with the name of the vector checked.
void ExpectNear(const D3DXVECTOR3& got, const D3DXVECTOR3& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-6f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-6f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-6f) << what;
}

// The expectations fix how each stored slider is scaled: lifetime 20 reads as 2 s and spread 20 as
// 2, drift 50 as 0.01, the fades in hundredths (10 as 0.1, 25 as 0.25), side fade 40 as 0.2, and a
// jitter slider s as 1 - s/100 (10 as 0.9, 20 as 0.8, 30 as 0.7).
TEST(RayRecord, ReadsItsSlidersAndTheSystemBelowAndSavesTheSameBytes)
{
    const Bytes bytes = RayRecord();
    const auto rays = ReadDescription<DS_RayOfLight>(bytes);
    ASSERT_TRUE(rays);
    EXPECT_EQ(rays->quad.corners[0].value, D3DXVECTOR3(1, 0, 0));
    EXPECT_EQ(rays->quad.corners[3].value, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(rays->beamCount.value, 6u);
    EXPECT_FLOAT_EQ(rays->lifetime.result, 2.0f);
    EXPECT_FLOAT_EQ(rays->lifetime.jitter.result, 0.9f);
    EXPECT_FLOAT_EQ(rays->width.result, 8.0f);
    EXPECT_FLOAT_EQ(rays->width.jitter.result, 0.8f);
    EXPECT_FLOAT_EQ(rays->drift.result, 0.01f);
    EXPECT_FLOAT_EQ(rays->drift.jitter.result, 0.7f);
    EXPECT_FLOAT_EQ(rays->spread.result, 2.0f);
    EXPECT_FLOAT_EQ(rays->headFade.result, 0.1f);
    EXPECT_FLOAT_EQ(rays->tailFade.result, 0.25f);
    EXPECT_FLOAT_EQ(rays->sideFade.result, 0.2f);
    EXPECT_EQ(rays->reserved.value, -7);
    EXPECT_EQ(rays->speed.value, 150u) << "the system level below";

    ExpectSavesTheRecordItWasReadFrom(*rays, bytes);
}

// The classes are registered first so that the archive can find DS_RayOfLight by name; reading any
// shortened copy of the record must then fail.
TEST(RayRecord, EveryCutFailsCleanly)
{
    RegisterClassic();
    ExpectEveryCutFails(RayRecord(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST(RayGeometry, ABeamOnAUnitQuadRunsFromTheNearEdgeToTheFarOneAndWidens)
{
    DS_RayOfLight rays;
    UnitQuad(rays);
    rays.headFade.Set(10, nullptr);  // E 0.1
    rays.tailFade.Set(20, nullptr);  // F 0.2
    rays.spread.Set(20, nullptr);    // D 2
    // A beam at x 0.25 with width 0.2: P1 lies headFade of the way from A to B (y 0.1), and P2
    // lies tailFade short of B (y 0.8).
    const BeamGeometry g = rays.Geometry(0.25f, 0.2f);
    ExpectNear(g.a, D3DXVECTOR3(0.25f, 0, 0), "A");
    ExpectNear(g.b, D3DXVECTOR3(0.25f, 1, 0), "B");
    ExpectNear(g.p1, D3DXVECTOR3(0.25f, 0.1f, 0), "P1");
    ExpectNear(g.p2, D3DXVECTOR3(0.25f, 0.8f, 0), "P2");
    ExpectNear(g.r1, D3DXVECTOR3(-0.1f, 0, 0), "r1");
    ExpectNear(g.r2, D3DXVECTOR3(-0.2f, 0, 0), "r2: spread 20 doubles the far width");
    // w1 and w2 are the half widths interpolated at P1 and P2: -0.1 + 0.1 x (-0.2 + 0.1) = -0.11,
    // and -0.1 + 0.8 x (-0.1) = -0.18.
    ExpectNear(g.w1, D3DXVECTOR3(-0.11f, 0, 0), "w1");
    ExpectNear(g.w2, D3DXVECTOR3(-0.18f, 0, 0), "w2");

    CtrlParticle beam(D3DXVECTOR3(0.25f, 0, 0));
    beam.SizeValue() = 0.2f;
    beam.AlphaValue() = 1.0f;
    DX_V::PCT v[12];
    rays.WriteBeam(beam, 0x0000FF, 255.0f, 1.0f, 2.0f, v);
    struct Expected {
        int vertex;
        D3DXVECTOR3 at;
        float u, v;
        bool transparent;
    };
    // Three quads of four vertices: body 0 to 3 (P2 and P1 minus and plus w), head 4 to 7 ending
    // at A minus and plus r1, tail 8 to 11 starting at B minus and plus r2. u is 0 on the minus
    // side and 1 on the plus side, and v here is twice y. Only the vertices on the outer edges A
    // and B are transparent.
    const Expected expected[] = {
        {0, D3DXVECTOR3(0.43f, 0.8f, 0), 0, 1.6f, false},  {1, D3DXVECTOR3(0.36f, 0.1f, 0), 0, 0.2f, false},
        {2, D3DXVECTOR3(0.07f, 0.8f, 0), 1, 1.6f, false},  {3, D3DXVECTOR3(0.14f, 0.1f, 0), 1, 0.2f, false},
        {4, D3DXVECTOR3(0.36f, 0.1f, 0), 0, 0.2f, false},  {5, D3DXVECTOR3(0.35f, 0, 0), 0, 0, true},
        {6, D3DXVECTOR3(0.14f, 0.1f, 0), 1, 0.2f, false},  {7, D3DXVECTOR3(0.15f, 0, 0), 1, 0, true},
        {8, D3DXVECTOR3(0.45f, 1, 0), 0, 2, true},         {9, D3DXVECTOR3(0.43f, 0.8f, 0), 0, 1.6f, false},
        {10, D3DXVECTOR3(0.05f, 1, 0), 1, 2, true},        {11, D3DXVECTOR3(0.07f, 0.8f, 0), 1, 1.6f, false},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.vertex);
        const DX_V::PCT& q = v[e.vertex];
        ExpectNear(D3DXVECTOR3(q.x, q.y, q.z), e.at, "corner");
        EXPECT_NEAR(q.u, e.u, 1e-6f);
        EXPECT_NEAR(q.v, e.v, 1e-6f);
        // The colour 0x0000FF passed in comes out with its byte in the red position of the vertex
        // colour.
        EXPECT_EQ(q.colour, e.transparent ? 0x00FF0000u : 0xFFFF0000u) << std::hex << q.colour;
    }
}

TEST(RayGeometry, DegenerateFadesAndAnAllZeroQuadStayFinite)
{
    DS_RayOfLight rays;
    UnitQuad(rays);
    BeamGeometry g = rays.Geometry(0.5f, 4.0f);
    // With both fades at 0 the head and tail quads collapse onto A and B.
    EXPECT_EQ(g.p1, g.a) << "head fade 0: the head quad has no length";
    EXPECT_EQ(g.p2, g.b);
    EXPECT_NEAR(D3DXVec3Length(&g.r2), D3DXVec3Length(&g.r1), 1e-6f) << "spread 0 keeps the width";

    rays.headFade.Set(50, nullptr);
    rays.tailFade.Set(50, nullptr);
    g = rays.Geometry(0.5f, 4.0f);
    // The fades meet at the middle, so the body has no length.
    ExpectNear(g.p1, g.p2, "fades 50 / 50: the body quad has no length");

    // The default quad has every corner at the origin: no edge has a direction.
    DS_RayOfLight flat;
    CtrlParticle beam(D3DXVECTOR3(0.5f, 0, 0));
    beam.SizeValue() = 10.0f;
    DX_V::PCT v[12];
    // With no edge direction, every vertex must land on the origin instead of taking a NaN.
    flat.WriteBeam(beam, 0xFFFFFF, 255.0f, 1.0f, 1.0f, v);
    for (const DX_V::PCT& q : v) {
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
    }
    g = flat.Geometry(0.5f, 10.0f);
    EXPECT_EQ(g.r1, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(g.w2, D3DXVECTOR3(0, 0, 0));
}

TEST(RaySideFade, BeamsFadeNearTheSidesAndWithoutAFadeWidthOffTheEmitterAreHidden)
{
    struct Case {
        // The slider times 0.005 gives the fade width at each side of the emitter, in quad units.
        unsigned slider;  // x 0.005
        float x;
        float k;
    };
    // With slider 20 (width 0.1), x 0.05 is halfway up the ramp (0.5), and a beam off the emitter
    // gives -1. With slider 0 it is 1 on the emitter, ends included, and 0 off it.
    const Case cases[] = {
        {20, 0.05f, 0.5f}, {20, 0.5f, 1.0f},  {20, 0.95f, 0.5f}, {20, -0.1f, -1.0f}, {20, 1.1f, -1.0f},
        {0, 0.0f, 1.0f},   {0, 1.0f, 1.0f},   {0, 0.5f, 1.0f},   {0, -0.1f, 0.0f},   {0, 1.2f, 0.0f},
    };
    for (const Case& c : cases) {
        DS_RayOfLight rays;
        rays.sideFade.Set(c.slider, nullptr);
        EXPECT_NEAR(rays.SideFade(c.x), c.k, 1e-5f) << c.slider << " at " << c.x;
    }
    // A beam off the emitter without a fade width: transparent, not a NaN alpha.
    DS_RayOfLight rays;
    UnitQuad(rays);
    CtrlParticle beam(D3DXVECTOR3(-0.2f, 0, 0));
    beam.SizeValue() = 0.1f;
    beam.AlphaValue() = 0.0f;
    DX_V::PCT v[12];
    rays.WriteBeam(beam, 0xFFFFFF, 255.0f, 1.0f, 1.0f, v);
    // Every vertex alpha byte is 0.
    for (const DX_V::PCT& q : v) EXPECT_EQ(q.colour >> 24, 0u);
}

TEST(RayBeams, ANewBeamFadesInOverHalfItsLifeOutOverTheOtherAndEnds)
{
    crt::srand(5);
    DS_RayOfLight rays;
    rays.lifetime.Set(20, nullptr);  // 2 s, no jitter
    rays.width.Set(8, nullptr);
    rays.drift.Set(100, nullptr);  // 0.02 a second
    CtrlParticle beam(D3DXVECTOR3(0.5f, 0, 0));
    // A new beam starts invisible at the full width slider value, with drift speed 0.02 in a
    // direction left to the random draw.
    rays.InitBeam(beam);
    EXPECT_EQ(beam.AlphaValue(), 0.0f);
    EXPECT_EQ(beam.SizeValue(), 8.0f);
    EXPECT_NEAR(std::fabs(beam.velocity.x), 0.02f, 1e-7f);
    struct Step {
        float age, alpha;
    };
    float age = 0.0f;
    // Alpha ramps linearly up over the first second and down over the second; at exactly age 2 the
    // beam is still alive.
    for (const Step& s : {Step{0.5f, 0.5f}, Step{1.0f, 1.0f}, Step{1.5f, 0.5f}, Step{2.0f, 0.0f}}) {
        ASSERT_TRUE(beam.Update(s.age - age)) << s.age;
        age = s.age;
        EXPECT_NEAR(beam.AlphaValue(), s.alpha, 1e-5f) << s.age;
    }
    // The beam moved for the full 2 s at its constant velocity.
    EXPECT_NEAR(beam.position.x, 0.5f + beam.velocity.x * 2.0f, 1e-6f);
    EXPECT_FALSE(beam.Update(0.01f)) << "past its life";
}

TEST(RayBeams, TheSetIsRefilledToTheCountAndTheCountIsBoundedByOneBatch)
{
    DS_RayOfLight rays;
    rays.beamCount.value = 7;
    // Emit tops the set up to the count: after one beam is removed, one is added.
    rays.Emit(0.0f);
    EXPECT_EQ(rays.particles.size(), 7u);
    rays.particles.pop_front();
    rays.Emit(0.0f);
    EXPECT_EQ(rays.particles.size(), 7u);
    for (const CtrlParticleHolder& p : rays.particles) {
        EXPECT_GE(p->position.x, 0.0f);
        EXPECT_LE(p->position.x, 1.0f);
    }
    rays.beamCount.value = 0xFFFFFFFFu;
    // The count is capped at 65535 / 3 = 21845, three quads for each beam.
    EXPECT_EQ(rays.BeamsWanted(), 21845u);
}

TEST(RayBeams, ExistingBeamsAreSteppedTwiceAFrameAndNewOnesNotAtAll)
{
    DS_RayOfLight rays;
    rays.beamCount.value = 3;
    rays.lifetime.Set(100, nullptr);  // 10 s
    // Beams made during an update have age 0 when it ends.
    rays.Update(0.0f);
    ASSERT_EQ(rays.particles.size(), 3u);
    for (const CtrlParticleHolder& beam : rays.particles) EXPECT_EQ(beam->Age(), 0.0f) << "new: not stepped";
    // A 0.1 s update ages each existing beam by 0.2.
    rays.Update(0.1f);
    for (const CtrlParticleHolder& beam : rays.particles) EXPECT_FLOAT_EQ(beam->Age(), 0.2f);
}

TEST(RayBeams, AContinuousRestartPreRollsFiftyOneSteps)
{
    EXPECT_EQ(RestartSteps<DS_RayOfLight>(), 51);
}

}  // namespace
