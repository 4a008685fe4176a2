// The classic particle's step and its routines: life first, channels reset, routines in
// order up to the first that ends the particle, direction and normal from the velocity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/paramblocks/geometric_params.h"
#include "particles/classic/colour_routine.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/interaction_routines.h"
#include "particles/classic/life_routines.h"
#include "particles/classic/motion_routines.h"
#include "particles/engine/transforms/oscillation_block.h"
#include "platform/win32/crt_rand.h"

namespace {

// Records that it ran and answers as told.
class Probe : public InnerParticleRoutine {
public:
    // runs must outlive the probe, since every Step writes through it; destroyed starts null, so
    // only a test that points it at a counter sees the destruction counted.
    Probe(bool answer, int* runs) : answer(answer), runs(runs) {}
    ~Probe() override
    {
        if (destroyed) ++*destroyed;
    }
    bool Step(float, CtrlParticle& p) override
    {
        ++*runs;
        // A step resets channel 0 to 1 before the routines run, so one run of this probe leaves 3
        // there; a second run, or a missing reset, would show as 9.
        p.Channel(0) *= 3.0f;
        return answer;
    }
    bool answer;
    int* runs;
    int* destroyed = nullptr;
};

// The holder takes the new particle; it is freed when the last holder sharing it lets go, as the
// holder test below checks.
CtrlParticleHolder MakeParticle(const D3DXVECTOR3& at = D3DXVECTOR3(0, 0, 0))
{
    return CtrlParticleHolder(new CtrlParticle(at));
}

TEST(CtrlParticle, ANewParticleIsWhiteWithUnitFactorsAndIdentityMatrix)
{
    const auto p = MakeParticle(D3DXVECTOR3(1, 2, 3));
    // A fresh particle has colour 0xFFFFFF with no top byte, its size and alpha factors and
    // channel 6 at 1, an identity matrix, and FloatAt gives null both past the end (14) and below
    // zero.
    EXPECT_EQ(p->colour, 0xFFFFFFu);
    EXPECT_EQ(p->position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(p->floats[CtrlParticle::kSize], 1.0f);
    EXPECT_EQ(p->floats[CtrlParticle::kAlpha], 1.0f);
    EXPECT_EQ(p->Channel(6), 1.0f);
    EXPECT_EQ(p->matrix._11, 1.0f);
    EXPECT_EQ(p->matrix._44, 1.0f);
    EXPECT_EQ(p->atlas[0], 1.0f);
    EXPECT_EQ(p->FloatAt(14), nullptr);
    EXPECT_EQ(p->FloatAt(-1), nullptr);
}

TEST(CtrlParticle, AFailingLifeRoutineEndsTheStepWithoutTouchingAnything)
{
    const auto p = MakeParticle();
    int runs = 0;
    p->AddRoutine(RoutineHolder(new Probe(true, &runs)), false);
    // The life routine runs before the others: with lifetime 1 the 0.5 s step survives, the probe
    // runs once and the direction comes from the velocity (3, 0, 0).
    p->SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(1.0f)));
    p->velocity = D3DXVECTOR3(3, 0, 0);
    ASSERT_TRUE(p->Update(0.5f));
    EXPECT_EQ(p->Channel(0), 3.0f);
    EXPECT_EQ(p->direction, D3DXVECTOR3(1, 0, 0));
    p->velocity = D3DXVECTOR3(0, 0, 0);
    // Age 0.5 + 1 = 1.5 passes the lifetime of 1, so Update returns false at once, before the
    // probe, the channel reset and the direction update; the zero velocity is never looked at.
    EXPECT_FALSE(p->Update(1.0f));
    EXPECT_EQ(runs, 1) << "the routines do not run";
    EXPECT_EQ(p->Channel(0), 3.0f) << "the channels are not reset";
    EXPECT_EQ(p->direction, D3DXVECTOR3(1, 0, 0)) << "the direction is not recomputed";
}

TEST(CtrlParticle, AFailingRoutineStopsTheOnesAfterItButTheDirectionIsStillRecomputed)
{
    const auto p = MakeParticle();
    int first = 0, second = 0;
    p->AddRoutine(RoutineHolder(new Probe(false, &first)), false);
    p->AddRoutine(RoutineHolder(new Probe(true, &second)), false);
    p->velocity = D3DXVECTOR3(0, -2, 0);
    // The first probe answers false, so Update returns false and the second probe never runs; the
    // direction is still normalised from (0, -2, 0) to (0, -1, 0) after the routines.
    EXPECT_FALSE(p->Update(0.1f));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(p->direction, D3DXVECTOR3(0, -1, 0));
    // The normal is the direction turned a quarter, (x, y) giving (-y, x): (0, -1) gives (1, 0).
    EXPECT_EQ(p->normal, D3DXVECTOR3(1, 0, 0));
    // A still particle points up.
    p->velocity = D3DXVECTOR3(0, 0, 0);
    p->Update(0.1f);
    // By the same quarter turn the upward fallback (0, 1, 0) gets the normal (-1, 0, 0).
    EXPECT_EQ(p->direction, D3DXVECTOR3(0, 1, 0));
    EXPECT_EQ(p->normal, D3DXVECTOR3(-1, 0, 0));
}

TEST(CtrlParticle, ApplyRunsARoutineOnceAtOnceWithAZeroStep)
{
    const auto p = MakeParticle();
    int runs = 0;
    // Passing true runs the new routine once at once with a step of 0, so runs and channel 0
    // change without any Update; passing false only appends it, and runs stays 1.
    p->AddRoutine(RoutineHolder(new Probe(true, &runs)), true);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(p->Channel(0), 3.0f);
    p->AddRoutine(RoutineHolder(new Probe(true, &runs)), false);
    EXPECT_EQ(runs, 1);
}

TEST(CtrlParticle, TheLastHolderFreesTheParticleAndItsRoutines)
{
    int runs = 0, destroyed = 0;
    CtrlParticleHolder first = MakeParticle();
    auto* probe = new Probe(true, &runs);
    probe->destroyed = &destroyed;
    first->AddRoutine(RoutineHolder(probe), false);
    // Copying the holder shares the particle, so resetting first drops one reference and the
    // particle, with its probe, lives on in second.
    CtrlParticleHolder second = first;
    first.Reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_TRUE(second->Update(0.1f)) << "the particle lives on in the second holder";
    // Dropping the last reference deletes the particle, which deletes its routines, so the probe's
    // destructor counts exactly once.
    second.Reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ParticleList, EndedParticlesAreUnlinkedAndTheWalkGoesOn)
{
    CtrlParticleList list;
    for (float life : {1.0f, 0.05f, 1.0f, 0.05f}) {
        list.push_back(MakeParticle(D3DXVECTOR3(life, 0, 0)));
        list.back()->SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(life)));
    }
    // One 0.1 s step passes both 0.05 s lifetimes; the two ended particles, the last in the list
    // among them, are unlinked while the walk carries on, leaving the two whose x was set to their
    // lifetime 1.
    UpdateCtrlParticleList(list, 0.1f);
    ASSERT_EQ(list.size(), 2u);
    for (const auto& p : list) EXPECT_EQ(p->position.x, 1.0f);
}

TEST(LifeRoutines, AParticleSteppedToExactlyItsLifetimeSurvivesThatStep)
{
    const auto p = MakeParticle();
    IPR_ConstantAge life(0.5f);
    EXPECT_TRUE(life.Step(0.25f, *p));
    EXPECT_TRUE(life.Step(0.25f, *p));
    // Age 0.75 is past 0.5; the test is strict, so the step that reached exactly 0.5 survived.
    EXPECT_FALSE(life.Step(0.25f, *p));
    IPR_HeadAge head(0.1f);
    // IPR_HeadAge of 0.1 still answers true after a 5 s step, so it does not end the particle by
    // age.
    EXPECT_TRUE(head.Step(5.0f, *p));
    const float speed = 2.0f;
    IPR_ConstDistance distance(1.0f, &speed);
    const auto q = MakeParticle();
    // Here the age counts distance: 0.5 s at the speed read through the pointer, 2, adds 1, which
    // equals the limit and survives; 0.01 s more adds 0.02 and ends it.
    EXPECT_TRUE(distance.Step(0.5f, *q));
    EXPECT_FLOAT_EQ(q->Age(), 1.0f);
    EXPECT_FALSE(distance.Step(0.01f, *q));
}

TEST(MotionRoutines, AKinematicStepBeforeAirResistanceDoesNotSeeThatStepsDrag)
{
    const auto p = MakeParticle();
    p->velocity = D3DXVECTOR3(10, 0, 0);
    p->acceleration = D3DXVECTOR3(0, -2, 0);
    p->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    p->AddRoutine(RoutineHolder(new IPR_AirResist(0.5f)), false);
    ASSERT_TRUE(p->Update(1.0f));
    // x = 10 x 1, y = -2 / 2: no drag yet; the drag gathered after the move is cleared
    // at the next step before the move.
    EXPECT_FLOAT_EQ(p->position.x, 10.0f);
    EXPECT_FLOAT_EQ(p->position.y, -1.0f);
    // The drag is -0.5 times the velocity after the move, (10, -2), giving (-5, 1); it stays in
    // force until the next step clears it.
    EXPECT_EQ(p->force, D3DXVECTOR3(-5, 1, 0));
    ASSERT_TRUE(p->Update(1.0f));
    // x goes from 10 to 20 at the unchanged speed 10, so the leftover force never reached the
    // second move.
    EXPECT_FLOAT_EQ(p->position.x, 20.0f);

    // The other order: the drag reaches the move of the same step.
    const auto q = MakeParticle();
    q->velocity = D3DXVECTOR3(10, 0, 0);
    q->AddRoutine(RoutineHolder(new IPR_AirResist(0.5f)), false);
    q->AddRoutine(RoutineHolder(new IPR_Wind(D3DXVECTOR3(10, 0, 0), 1.0f)), false);
    q->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    q->Update(1.0f);
    EXPECT_FLOAT_EQ(q->velocity.x, 5.0f);
    // A net force of -5 along x over 1 s gives v = 10 - 5 = 5 and x = 10 - 5 / 2 = 7.5, the same
    // half t squared term as the y above.
    EXPECT_FLOAT_EQ(q->position.x, 7.5f);
}

TEST(FloatRoutines, IncrementMovesOnlyAfterItsStartAgeAndStopsAtItsAmount)
{
    const auto p = MakeParticle();
    p->SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(10.0f)));
    // From L/2 = 1 s, 2 per second, at most 3, on the size value (index 1).
    p->AddRoutine(RoutineHolder(new IPR_Increment(CtrlParticle::kSize, 1.0f, 3.0f, 2.0f)), false);
    p->Update(0.5f);
    p->Update(0.5f);
    EXPECT_FLOAT_EQ(p->floats[CtrlParticle::kSize], 1.0f) << "nothing in the first half";
    p->Update(0.5f);
    // Age 1.5 is half a second past the start age 1, adding 0.5 x 2 = 1.
    EXPECT_FLOAT_EQ(p->floats[CtrlParticle::kSize], 2.0f);
    p->Update(1.0f);
    EXPECT_FLOAT_EQ(p->floats[CtrlParticle::kSize], 4.0f) << "the last move is what remains";
    p->Update(1.0f);
    // The 3 it may add are used up (1, then 2), so a further second leaves the size at 4.
    EXPECT_FLOAT_EQ(p->floats[CtrlParticle::kSize], 4.0f);
    // A negative rate moves down; an index outside the record is left alone.
    const auto q = MakeParticle();
    IPR_Increment down(CtrlParticle::kAlpha, 0.0f, 5.0f, -0.5f);
    q->Age() = 1.0f;
    // Even with a zero step the move comes from the age: 1 s past start at -0.5 a second takes
    // alpha from 1 to 0.5.
    down.Step(0, *q);
    EXPECT_FLOAT_EQ(q->floats[CtrlParticle::kAlpha], 0.5f);
    IPR_Increment outside(99, 0.0f, 5.0f, 1.0f);
    // Index 99 lies outside the record; the routine leaves it alone and still answers true.
    EXPECT_TRUE(outside.Step(0, *q));
}

TEST(FloatRoutines, IncrementMRampsBetweenItsAges)
{
    struct Case {
        float age, channel;
    };
    for (const Case& c : {Case{0.5f, 2.0f}, Case{1.0f, 2.0f}, Case{1.5f, 3.0f}, Case{2.0f, 4.0f}, Case{3.0f, 4.0f}}) {
        const auto p = MakeParticle();
        p->Age() = c.age;
        // Channel 0 holds 2 up to age 1, rises linearly to 4 at age 2 (3 at age 1.5) and stays at
        // 4 after.
        IPR_IncrementM ramp(0, 2.0f, 4.0f, 1.0f, 2.0f);
        ramp.Step(0, *p);
        EXPECT_FLOAT_EQ(p->Channel(0), c.channel) << "age " << c.age;
    }
}

TEST(FloatRoutines, OscillationsAttachAppliedOnceAndAroundTheirBase)
{
    OscillationBlock block;
    block.mode.Set(1, nullptr);
    block.amplitude.Set(100, nullptr);  // 0.5
    const auto p = MakeParticle();
    block.AttachRoutineAroundOne(CtrlParticle::kChannelAlpha, *p);
    ASSERT_EQ(p->routines.size(), 1u);
    auto* harmonic = dynamic_cast<IPR_Harmonic*>(p->routines[0].Get());
    ASSERT_NE(harmonic, nullptr);
    // Around one the base is 0.5 with amplitude 0.5, so the channel swings between 0 and 1.
    EXPECT_FLOAT_EQ(harmonic->base, 0.5f);
    EXPECT_FLOAT_EQ(p->Channel(CtrlParticle::kChannelAlpha), std::cos(harmonic->phase) * 0.5f + 0.5f)
        << "applied once at once";
    const auto q = MakeParticle();
    block.AttachRoutineAroundZero(CtrlParticle::kChannelAlong, *q);
    // Around zero the base is 0, so the same amplitude swings the channel between -0.5 and 0.5.
    EXPECT_FLOAT_EQ(dynamic_cast<IPR_Harmonic*>(q->routines[0].Get())->base, 0.0f);

    block.mode.Set(2, nullptr);
    const auto r = MakeParticle();
    block.AttachRoutineAroundOne(CtrlParticle::kChannelSize, *r);
    auto* noise = dynamic_cast<IPR_Perlin*>(r->routines[0].Get());
    ASSERT_NE(noise, nullptr);
    // Mode 2 attaches noise instead, with three octaves and an octave amplitude of 4 x 0.5 x 0.5 =
    // 1.
    EXPECT_DOUBLE_EQ(noise->octaves.amplitude, 4.0 * 0.5 * 0.5);
    EXPECT_EQ(noise->octaves.count, 3);
    EXPECT_TRUE(std::isfinite(r->Channel(CtrlParticle::kChannelSize)));
    // Mode 3 attaches no routine at all.
    block.mode.Set(3, nullptr);
    const auto s = MakeParticle();
    block.AttachRoutineAroundOne(1, *s);
    EXPECT_TRUE(s->routines.empty());
}

// A colour block with the given mode, source and colours.
ParticleColorParams Colours(int mode, int source, std::vector<COLORREF> list)
{
    ParticleColorParams c;
    c.mode.Assign(mode);
    c.source.Assign(source);
    c.colours.Assign(list);
    return c;
}

TEST(ColourRoutine, PicksBlendsAndNeverLeavesTheList)
{
    const std::vector<COLORREF> three = {0x000001, 0x000002, 0x000003};
    struct Case {
        int mode;
        std::vector<COLORREF> list;
        float lifetime;  // 0: no life routine
        float age;
        COLORREF expected;
    };
    // Mode 2 picks the entry at t x (n - 1) rounded half to even; mode 1 blends the two neighbours
    // byte by byte: 0xC9 / 2 = 100.5 and 0x65 / 2 = 50.5 truncate to 0x64 and 0x32.
    const Case cases[] = {
        {2, three, 4.0f, 1.0f, 0x000001},    // t 0.25: 0.5 goes to the even 0
        {2, three, 4.0f, 3.0f, 0x000003},    // t 0.75: 1.5 goes to the even 2
        {2, three, 0.0f, 5.0f, 0x000003},    // 5 s without a life routine: past the end, the last
        {2, three, 0.0f, 0.0f, 0x000001},    // lifetime 0 at birth: t = 0, no 0 / 0
        {1, {0x000000, 0x0000FF}, 0.0f, 0.0f, 0x000000},  // lifetime 0 at birth in a blend
        {1, {0x000000, 0x00C965}, 2.0f, 1.0f, 0x006432},  // half way, bytes truncated
        {1, {0x123456}, 2.0f, 1.0f, 0x123456},  // one colour in a blend: that one
        {0, {}, 1.0f, 0.5f, 0xFFFFFF},       // an empty list: white
        {2, {}, 1.0f, 0.5f, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        const ParticleColorParams block = Colours(c.mode, 0, c.list);
        const auto p = MakeParticle();
        // Lifetime 0 at age 0 installs a life routine of zero length; lifetime 0 at a later age
        // removes the life routine with an empty holder.
        if (c.lifetime > 0 || c.age == 0) p->SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(c.lifetime)));
        if (c.lifetime == 0 && c.age > 0) p->SetLifeRoutine(RoutineHolder());
        p->Age() = c.age;
        IPR_Color colour(&block, 0.0f);
        // The colour routine never ends a particle.
        EXPECT_TRUE(colour.Step(0, *p));
        EXPECT_EQ(p->colour, c.expected) << "mode " << c.mode << " age " << c.age;
    }
    // Mode 1 blends the bytes with the fourth byte 0.
    const ParticleColorParams blend = Colours(1, 0, {0xFF000000u | 0x000000u, 0x00FFFFFFu});
    const auto p = MakeParticle();
    p->SetLifeRoutine(RoutineHolder(new IPR_ConstantAge(1.0f)));
    p->Age() = 1.0f;
    IPR_Color(&blend, 0.0f).Step(0, *p);
    EXPECT_EQ(p->colour, 0x00FFFFFFu);
    // A random source uses the particle's own value.
    const ParticleColorParams random = Colours(2, 1, three);
    IPR_Color(&random, 0.75f).Step(0, *p);
    EXPECT_EQ(p->colour, 0x000003u);
}

TEST(Conditions, CrossQuadIsTrueExactlyOutsideTheQuad)
{
    MediaQuad quad;
    quad.SetFromCentre(20.0f, 10.0f, D3DXVECTOR3(100, 50, 0));
    PRC_CrossQuad outside(quad);
    struct Case {
        float x, y;
        bool out;
    };
    // Channels 4 and 5 are 1 after a step: the drawn centre is one unit up (the direction of
    // a still particle) and one to the left (its normal) of the position.
    for (const Case& c : {Case{100, 50, false}, Case{109, 53, false}, Case{112, 50, true}, Case{90, 50, true},
                          Case{100, 56, true}, Case{100, 43, true}}) {
        const auto p = MakeParticle(D3DXVECTOR3(c.x, c.y, 0));
        // Update(0) sets the channels and the still particle's direction and normal, which the
        // check reads: (109, 53) is drawn at (108, 54), inside 90..110 by 45..55, while (90, 50)
        // is drawn at (89, 51), one past the left edge.
        p->Update(0);
        EXPECT_EQ(outside.Check(0, *p), c.out) << c.x << ", " << c.y;
    }
    // The drawn centre is tested: channel 4 moves the point along the direction (up).
    const auto p = MakeParticle(D3DXVECTOR3(100, 50, 0));
    p->Update(0);
    // Ten units along the upward direction put the drawn centre above y 55.
    p->Channel(CtrlParticle::kChannelAlong) = 10.0f;
    EXPECT_TRUE(outside.Check(0, *p));
    // An OR with no conditions is false.
    EXPECT_FALSE(PRC_OR().Check(0, *p)) << "no conditions";

    // Leaving the quad with the die action ends the particle.
    const auto q = MakeParticle(D3DXVECTOR3(100, 50, 0));
    q->velocity = D3DXVECTOR3(30, 0, 0);
    q->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    q->AddRoutine(RoutineHolder(new IPR_InteractionRoutine(DS_SafePtr<RoutineCondition>(new PRC_CrossQuad(quad)),
                                                           DS_SafePtr<RoutineAction>(new PRA_Die()))),
                  false);
    EXPECT_TRUE(q->Update(0.2f));
    // 0.2 s at 30 px/s takes x to 106, drawn at 105 and inside; the next step takes it to 112,
    // drawn at 111, past 110, so the die action ends it.
    EXPECT_FALSE(q->Update(0.2f));
}

TEST(RainSort, SortsByHeightLessSizeAndKeepsTheOrderOfEqualKeys)
{
    CtrlParticleList list;
    // An empty list is left as it is.
    RainDropListSort(list, 2.0f);
    EXPECT_TRUE(list.empty());
    // Keys y - 2 x size: 8, 4, 8, 0, 4.
    const float ys[] = {10, 6, 12, 2, 8}, sizes[] = {1, 1, 2, 1, 2};
    for (int i = 0; i < 5; ++i) {
        list.push_back(MakeParticle(D3DXVECTOR3(float(i), ys[i], 0)));
        list.back()->SizeValue() = sizes[i];
    }
    RainDropListSort(list, 2.0f);
    std::vector<float> order;
    for (const auto& p : list) order.push_back(p->position.x);
    // Ascending keys with ties in list order: 0 from drop 3, 4 from drops 1 then 4, 8 from drops 0
    // then 2.
    EXPECT_EQ(order, (std::vector<float>{3, 1, 4, 0, 2}));
}

TEST(RainSort, NearlySortedListsWithNewcomersAndReversedOnesTakeTheStableOrder)
{
    // Keys in whole numbers so that many are equal; x is each drop's place in the list.
    struct Case {
        const char* name;
        int count;
        int (*key)(int i, int count);
    } const cases[] = {
        {"in order", 300, [](int i, int) { return i / 3; }},
        {"in order but neighbours swapped", 300, [](int i, int) { return i + (i % 2 ? -1 : 1); }},
        {"in order, then newcomers anywhere", 300,
         [](int i, int n) { return i < n - 25 ? i / 2 : (i * 7919) % (n / 2); }},
        {"reversed, far past a few moves a drop", 300, [](int i, int n) { return (n - i) / 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtrlParticleList list;
        std::vector<std::pair<float, float>> expected;  // (key, x)
        for (int i = 0; i < c.count; ++i) {
            list.push_back(MakeParticle(D3DXVECTOR3(float(i), float(c.key(i, c.count)), 0)));
            list.back()->SizeValue() = 0.0f;
            expected.push_back({float(c.key(i, c.count)), float(i)});
        }
        // Size 0 removes the size term, so the key is y alone and the list sort must match a
        // stable sort on it exactly, ties included.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        RainDropListSort(list, 2.0f);
        std::vector<float> got, want;
        for (const auto& p : list) got.push_back(p->position.x);
        for (const auto& e : expected) want.push_back(e.second);
        EXPECT_EQ(got, want);
    }
}

}  // namespace
