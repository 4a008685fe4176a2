// Drops on a pane: the stored record, the landing, the slide with its stickiness, the merge
// sweep and the merge itself, the boundary, and how a frame steps and files the drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <set>
#include <vector>

#include "particles/classic/motion_routines.h"
#include "particles/classic/rain_on_glass.h"
#include "particles/classic/rain_routines.h"
#include "particles/classic/rain_ray_bytes.h"
#include "framework/helpers/math_helpers.h"
#include "platform/win32/crt_rand.h"

namespace {

using namespace classicbytes;

// A drop with no routines, so only what a test adds acts on it; size and state bits are set
// straight on the particle, sliding unless told otherwise.
CtrlParticleHolder Drop(float x, float y, float size = 1.0f, std::int32_t bits = rainbits::kSliding)
{
    CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(x, y, 0)));
    p->SizeValue() = size;
    p->stateBits = bits;
    return p;
}

// The first merge routine on the drop, or null when it is not merging.
const IPR_RainMerge* MergeOf(const CtrlParticle& p)
{
    for (const RoutineHolder& r : p.routines)
        if (auto* m = dynamic_cast<const IPR_RainMerge*>(r.Get())) return m;
    return nullptr;
}

TEST(RainRecord, ReadsItsLevelAndTheSystemBelowAndSavesTheSameBytes)
{
    const Bytes bytes = RainRecord();
    const auto rain = ReadDescription<DS_RainOnGlass>(bytes);
    ASSERT_TRUE(rain);
    EXPECT_FLOAT_EQ(rain->counter.rate.result, 10.0f);
    // Corner 3 at (64, 48) and corner 1 at (0, 48) show the stored quad as a 64 by 48 pane from
    // the origin.
    EXPECT_EQ(rain->shape.quad.corners[3].value, D3DXVECTOR3(64, 48, 0));
    EXPECT_EQ(rain->shape.quad.corners[1].value, D3DXVECTOR3(0, 48, 0));
    EXPECT_FLOAT_EQ(rain->slideSpeed.result, 30.0f);
    EXPECT_EQ(rain->slideDirection.value, 90u);
    EXPECT_NEAR(rain->slideDirection.direction.y, 1.0f, 1e-6f) << "the vectors follow the stored angle";
    EXPECT_EQ(rain->speed.value, 150u) << "the system level below";
    EXPECT_FALSE(rain->interaction) << "only an attached copy has its boundary routine";

    ExpectSavesTheRecordItWasReadFrom(*rain, bytes);
}

TEST(RainRecord, EveryCutFailsCleanly)
{
    RegisterClassic();
    ExpectEveryCutFails(RainRecord(), [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); });
}

TEST(RainLanding, AZeroStepChangesNothingAndTheFadeEndsAtExactlyOne)
{
    crt::srand(3);
    DS_RainOnGlass rain;
    rain.params.particleSize.Assign(10);
    CtrlParticleHolder p(new CtrlParticle(D3DXVECTOR3(100, 50, 0)));
    // InitDrop starts the drop flying in from behind its landing place, faded out and marked
    // landing.
    rain.InitDrop(*p);
    EXPECT_EQ(p->position, D3DXVECTOR3(0, 50, 0)) << "ten drop sizes back against a slide at 0 degrees";
    EXPECT_EQ(p->AlphaValue(), 0.0f);
    EXPECT_TRUE(p->stateBits & rainbits::kLanding);

    const D3DXVECTOR3 before = p->position;
    // A zero step is taken while landing and must leave position, alpha and bits as they were.
    ASSERT_TRUE(p->Update(0.0f));
    EXPECT_EQ(p->position, before);
    EXPECT_EQ(p->AlphaValue(), 0.0f);
    EXPECT_TRUE(p->stateBits & rainbits::kLanding);

    float elapsed = 0.0f;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(p->Update(0.02f));
        elapsed += 0.02f;
        // The landing takes 0.15 s; steps whose float sum lies between 0.14 and 0.1501 are left
        // unchecked, since summed steps of 0.02 only approach that end.
        if (elapsed < 0.14f) {
            EXPECT_LT(p->AlphaValue(), 1.0f);
            EXPECT_GT(p->position.x, before.x) << "flying in";
        } else if (elapsed > 0.1501f) {
            EXPECT_EQ(p->AlphaValue(), 1.0f) << elapsed;
            EXPECT_FALSE(p->stateBits & rainbits::kLanding);
        }
    }
}

TEST(RainDrops, CellsSizesAndAnglesInWholeDegreesWithinTheSpread)
{
    crt::srand(11);
    DS_RainOnGlass rain;
    rain.params.startAngle.Assign(10);
    rain.params.startAngleSpread.Assign(20);
    std::set<int> angles;
    int sliding = 0;
    for (int i = 0; i < 2000; ++i) {
        CtrlParticle p(D3DXVECTOR3(0, 0, 0));
        rain.InitDrop(p);
        // The turn is read from the matrix's first row and must land on a whole degree.
        const double degrees = std::atan2(double(p.matrix._12), double(p.matrix._11)) * 180.0 / 3.14159265358979;
        const int whole = int(std::lround(degrees));
        EXPECT_NEAR(degrees, double(whole), 1e-3);
        EXPECT_EQ(p.atlas[0], 0.5f);
        EXPECT_EQ(p.atlas[1], 0.5f);
        // Cell (0, 0) of the 2 by 2 atlas is the sliding drop; the other three cells hold still
        // drops of 0.5 to 0.8.
        if (p.atlas[2] == 0.0f && p.atlas[3] == 0.0f) {
            ++sliding;
            EXPECT_TRUE(p.stateBits & rainbits::kSliding);
            EXPECT_EQ(p.SizeValue(), 1.0f);
            EXPECT_EQ(whole, 10) << "the start angle, turned the positive way";
        } else {
            EXPECT_FALSE(p.stateBits & rainbits::kSliding);
            EXPECT_GE(p.SizeValue(), 0.5f);
            EXPECT_LE(p.SizeValue(), 0.8f);
            EXPECT_GE(whole, -10);
            EXPECT_LE(whole, 30);
            angles.insert(whole);
        }
    }
    // With one of four cells sliding, about 500 of 2000 drops slide; the bounds leave room for the
    // seed's draws.
    EXPECT_GT(sliding, 350);
    EXPECT_LT(sliding, 650);
    // Start 10 with spread 20 gives -10 to 30, 41 whole degrees, all of which 2000 drops reach.
    EXPECT_EQ(angles.size(), 41u) << "every whole degree from -10 to 30";
}

TEST(RainSlide, SmallDropsSlideFromRestStopDeadAgainstTheSlideAndStayStillWithoutOne)
{
    struct Case {
        const char* name;
        D3DXVECTOR3 g;
        float size;
        D3DXVECTOR3 velocity;
        bool moves;
        bool staysStill;
    };
    // g is the slide vector given to the dynamic routine; each row is a drop of the given size and
    // velocity, stepped 0.1 s.
    const Case cases[] = {
        {"at rest: g . v = 0 counts as sliding", D3DXVECTOR3(50, 0, 0), 1.0f, D3DXVECTOR3(0, 0, 0), true, false},
        {"moving against g", D3DXVECTOR3(50, 0, 0), 0.9f, D3DXVECTOR3(-5, 0, 0), false, false},
        {"slide speed 0", D3DXVECTOR3(0, 0, 0), 1.0f, D3DXVECTOR3(0, 0, 0), false, true},
        {"large drop against g is only pushed", D3DXVECTOR3(50, 0, 0), 1.2f, D3DXVECTOR3(-5, 0, 0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtrlParticleHolder p = Drop(10, 10, c.size);
        p->velocity = c.velocity;
        p->AddRoutine(RoutineHolder(new IPR_RainDynamic(c.g, 5.0f, 0.5f)), false);
        p->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
        ASSERT_TRUE(p->Update(0.1f));
        if (c.moves) {
            EXPECT_NE(p->position, D3DXVECTOR3(10, 10, 0));
        } else {
            // A stopped drop keeps its place and has its velocity set to zero, not merely slowed.
            EXPECT_EQ(p->position, D3DXVECTOR3(10, 10, 0));
            EXPECT_EQ(p->velocity, D3DXVECTOR3(0, 0, 0)) << "stopped dead";
        }
        if (c.staysStill) {
            for (int i = 0; i < 20; ++i) p->Update(0.1f);
            EXPECT_EQ(p->position, D3DXVECTOR3(10, 10, 0)) << "and stays";
        }
    }
    // A drop that is not sliding (cells 1 to 3) never moves on its own.
    CtrlParticleHolder still = Drop(10, 10, 0.6f, 0);
    still->AddRoutine(RoutineHolder(new IPR_RainDynamic(D3DXVECTOR3(50, 0, 0), 5.0f, 0.5f)), false);
    still->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    for (int i = 0; i < 5; ++i) still->Update(0.1f);
    // Five steps with a slide of 50 still leave it where it was placed.
    EXPECT_EQ(still->position, D3DXVECTOR3(10, 10, 0));
}

TEST(RainMerge, TheSweepMergesTouchingDropsNotSeparatedOnesAndSkipsLandingOnes)
{
    const float gap = std::nextafter(9.0f, 10.0f);  // half extents 4.5: 9 apart just touch
    const std::int32_t landing = rainbits::kLanding;
    struct DropAt {
        float x, y;
        std::int32_t bits;
    };
    struct Case {
        const char* name;
        std::vector<DropAt> drops;
        // For each drop, the index of the partner it flows into, -1 for none.
        std::vector<int> partners;
    };
    const std::vector<Case> cases = {
        {"edges touching along x", {{0, 0, 0}, {9, 0, 0}}, {1, -1}},
        {"edges touching along y", {{0, 0, 0}, {0, 9, 0}}, {1, -1}},
        {"any gap along x", {{0, 0, 0}, {gap, 0, 0}}, {-1, -1}},
        {"any gap along y", {{0, 0, 0}, {0, gap, 0}}, {-1, -1}},
        {"a landing first drop ends its own scan", {{0, 0, landing}, {1, 0, 0}, {2, 0, 0}}, {-1, 2, -1}},
        {"a landing later drop is passed over", {{0, 0, 0}, {1, 0, landing}, {2, 0, 0}}, {2, -1, -1}},
        {"a drop merges once; the next takes the one after",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         {1, 2, 3, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS_RainOnGlass rain;
        rain.params.particleSize.Assign(10);
        // The drops are kept in a list of their own because the sweep may reorder the system's
        // list, as the no-number test shows.
        std::vector<CtrlParticleHolder> drops;
        for (const DropAt& d : c.drops) {
            drops.push_back(Drop(d.x, d.y, 1.0f, d.bits));
            rain.particles.push_back(drops.back());
        }
        // The sweep takes the half-extent factor; times a drop's size it gives half the side of
        // the drop's square.
        rain.MergeOverlapping(rain.HalfExtentFactor());
        for (std::size_t i = 0; i < drops.size(); ++i) {
            const IPR_RainMerge* m = MergeOf(*drops[i]);
            if (c.partners[i] < 0) {
                EXPECT_EQ(m, nullptr) << i;
                continue;
            }
            ASSERT_NE(m, nullptr) << i;
            EXPECT_EQ(m->partner.Get(), drops[std::size_t(c.partners[i])].Get()) << i;
            // Every drop given a partner is also marked merging.
            EXPECT_TRUE(drops[i]->stateBits & rainbits::kMerging);
        }
    }
}

// The merge rule drop by drop: sorted by top edge (ties in list order), each free drop flows
// into the first later free drop whose square it touches.
std::vector<int> PairwisePartners(const std::vector<CtrlParticleHolder>& drops, float k)
{
    struct Square {
        float left, right, top, bottom;
        bool busy;
        int index;
    };
    std::vector<Square> squares;
    for (std::size_t i = 0; i < drops.size(); ++i) {
        CtrlParticle& p = *drops[i];
        const float r = p.SizeValue() * k;
        // Busy drops neither merge nor take a merge; a target found here is not made busy, so it
        // may still merge onward, as in the chain row above.
        const bool busy = (p.stateBits & (rainbits::kLanding | rainbits::kMerging)) != 0;
        squares.push_back({p.position.x - r, p.position.x + r, p.position.y - r, p.position.y + r, busy, int(i)});
    }
    // stable_sort keeps list order among equal tops, which the one-row cases depend on.
    std::stable_sort(squares.begin(), squares.end(), [](const Square& a, const Square& b) { return a.top < b.top; });
    std::vector<int> partners(drops.size(), -1);
    for (std::size_t a = 0; a < squares.size(); ++a) {
        if (squares[a].busy) continue;
        // The scan stops at the first later free square that overlaps in x; later overlaps are
        // ignored.
        for (std::size_t b = a + 1; b < squares.size() && squares[b].top <= squares[a].bottom; ++b) {
            if (squares[b].busy || squares[b].left > squares[a].right || squares[a].left > squares[b].right) continue;
            partners[std::size_t(squares[a].index)] = squares[b].index;
            break;
        }
    }
    return partners;
}

TEST(RainMerge, PartnersFollowTheDropByDropRuleOnScatteredDropsAndOneRow)
{
    struct Case {
        const char* name;
        float width, height;  // where the drops fall
        bool sameSize;
        bool halfInOneRow = false;  // every other drop on one line across the pane
    } const cases[] = {
        {"scattered over a pane", 640.0f, 480.0f, false},
        {"crowded", 60.0f, 60.0f, false},
        {"one row", 4000.0f, 0.0f, false},
        {"one row, whole pixels, equal drops", 300.0f, 0.0f, true},
        {"scattered, with a long row among them", 640.0f, 480.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three seeds, 400 drops each, about one in five of them landing.
        for (unsigned seed : {1u, 2u, 3u}) {
            crt::srand(seed);
            DS_RainOnGlass rain;
            rain.params.particleSize.Assign(10);
            std::vector<CtrlParticleHolder> drops;
            for (int i = 0; i < 400; ++i) {
                float x = RandomUnit() * c.width, y = RandomUnit() * c.height;
                if (c.halfInOneRow && i % 2) y = 240.0f;
                // Whole-pixel x with equal sizes makes many squares touch exactly at their edges
                // and share tops.
                if (c.sameSize) x = std::floor(x);
                const float size = c.sameSize ? 1.0f : 0.5f + RandomUnit();
                const std::int32_t bits = crt::rand() % 5 == 0 ? rainbits::kLanding : rainbits::kSliding;
                drops.push_back(Drop(x, y, size, bits));
                rain.particles.push_back(drops.back());
            }
            const std::vector<int> expected = PairwisePartners(drops, rain.HalfExtentFactor());
            rain.MergeOverlapping(rain.HalfExtentFactor());
            int merged = 0;
            for (std::size_t i = 0; i < drops.size(); ++i) {
                const IPR_RainMerge* m = MergeOf(*drops[i]);
                const CtrlParticle* got = m ? m->partner.Get() : nullptr;
                const CtrlParticle* want = expected[i] < 0 ? nullptr : drops[std::size_t(expected[i])].Get();
                EXPECT_EQ(got, want) << seed << " drop " << i;
                merged += got != nullptr;
            }
            // At least one merge per run, so the comparison is not between two empty results.
            EXPECT_GT(merged, 0);
        }
    }
}

TEST(RainMerge, ADropWhosePositionIsNoNumberSortsLastAndMergesWithNothing)
{
    DS_RainOnGlass rain;
    rain.params.particleSize.Assign(10);
    CtrlParticleHolder lost = Drop(0, std::nanf(""), 1.0f, 0);
    CtrlParticleHolder a = Drop(0, 5, 1.0f, 0), b = Drop(1, 0, 1.0f, 0);
    for (const CtrlParticleHolder& p : {lost, a, b}) rain.particles.push_back(p);
    rain.MergeOverlapping(rain.HalfExtentFactor());
    ASSERT_EQ(rain.particles.size(), 3u);
    // After the sweep the list runs by top edge: b at y 0 first, the NaN drop last.
    EXPECT_EQ(rain.particles.front().Get(), b.Get());
    EXPECT_EQ(rain.particles.back().Get(), lost.Get());
    EXPECT_EQ(MergeOf(*lost), nullptr);
    ASSERT_NE(MergeOf(*b), nullptr);
    // b's square spans y -4.5 to 4.5, a's top is at 0.5 and their x ranges overlap, so b flows
    // into a.
    EXPECT_EQ(MergeOf(*b)->partner.Get(), a.Get());
}

TEST(RainMerge, NoDropFlowsIntoOneThatIsNowhere)
{
    // Drop 0 at (0, 0) has a drop that is no finite place next in line; drop 2 lies far off.
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float x, y, size;
    };
    const Case cases[] = {
        {"x no number", nan, 1.0f, 1.0f},
        {"y no number", 0.0f, nan, 1.0f},
        {"size no number", 0.0f, 1.0f, nan},
        {"x endless", inf, 1.0f, 1.0f},
        {"size endless", 0.0f, 1.0f, inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DS_RainOnGlass rain;
        rain.params.particleSize.Assign(10);
        // far lies 100 to the right, so near's only candidate is the lost drop.
        CtrlParticleHolder near = Drop(0, 0, 1.0f, 0), lost = Drop(c.x, c.y, c.size, 0), far = Drop(100, 2, 1.0f, 0);
        for (const CtrlParticleHolder& p : {near, lost, far}) rain.particles.push_back(p);
        rain.MergeOverlapping(rain.HalfExtentFactor());
        for (const CtrlParticleHolder& p : {near, lost, far}) {
            EXPECT_EQ(MergeOf(*p), nullptr);
            // No drop is left marked merging either.
            EXPECT_FALSE(p->stateBits & rainbits::kMerging);
        }
    }
}

TEST(RainMerge, SizesGrowToTheCubeRootOfTheSummedCubesUpToALimit)
{
    struct Case {
        float a, b, merged;
    };
    // Cube roots of summed cubes: 1 + 1 gives 2^(1/3) = 1.2599, and 0.125 + 0.216 = 0.341 gives
    // 0.6986; 1.2 + 1.2 would give 1.512, held at the limit 1.3.
    for (const Case& c : {Case{1.0f, 1.0f, 1.2599f}, Case{1.2f, 1.2f, 1.3f}, Case{0.5f, 0.6f, 0.6986f}}) {
        EXPECT_NEAR(IPR_RainMerge::MergedSize(c.a, c.b), c.merged, 5e-5f) << c.a << " + " << c.b;
    }
    // The limit is returned exactly, not as a near value.
    EXPECT_EQ(IPR_RainMerge::MergedSize(1.2f, 1.2f), 1.3f);
}

TEST(RainMerge, TheDropFlowsIntoItsPartnerWhichGrowsSlidesAndStandsUpright)
{
    CtrlParticleHolder a = Drop(0, 0, 1.0f, 0);
    CtrlParticleHolder b = Drop(8, 0, 1.0f, 0);
    D3DXMatrixRotationZ(&b->matrix, 0.5f);
    b->atlas[2] = 0.5f;
    a->velocity = D3DXVECTOR3(3, 0, 0);
    // Apply starts the merge on a: its velocity is zeroed and one routine is added, and a second
    // Apply adds none.
    EXPECT_FALSE(PRA_RainMerge::Shared().Apply(*a, b));
    EXPECT_EQ(a->velocity, D3DXVECTOR3(0, 0, 0));
    EXPECT_FALSE(PRA_RainMerge::Shared().Apply(*a, b)) << "a merging drop takes no second partner";
    EXPECT_EQ(a->routines.size(), 1u);

    ASSERT_TRUE(a->Update(0.05f));
    // Half of a 0.1 s merge: a is half way to b at x 8, and its alpha is 0.5.
    EXPECT_FLOAT_EQ(a->position.x, 4.0f);
    EXPECT_FLOAT_EQ(a->AlphaValue(), 0.5f);
    ASSERT_TRUE(a->Update(0.05f));
    // With its time used up exactly, a zero step moves nothing (no 0 / 0).
    ASSERT_TRUE(a->Update(0.0f));
    EXPECT_TRUE(std::isfinite(a->position.x));
    EXPECT_TRUE(std::isfinite(a->AlphaValue()));
    // The partner may have left its system's list: the merge completes against it all the same.
    EXPECT_FALSE(a->Update(0.01f)) << "the drop ends";
    // b grows to the cube root of 1 + 1, slides again, has atlas[2] reset to 0 and has its turn
    // cleared.
    EXPECT_NEAR(b->SizeValue(), 1.2599f, 5e-5f);
    EXPECT_TRUE(b->stateBits & rainbits::kSliding);
    EXPECT_EQ(b->atlas[2], 0.0f);
    EXPECT_EQ(b->matrix._12, 0.0f);
    EXPECT_EQ(b->matrix._11, 1.0f);
}

TEST(RainBoundary, ALandedDropLeavingTheQuadEndsWhileALandingOneIsSpared)
{
    DS_RainOnGlass rain;
    // 64 by 48 centred at (32, 24): the pane spans 0 to 64 and 0 to 48.
    rain.shape.quad.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
    // Attaching makes the boundary routine and sets the own size and own alpha flags.
    rain.Attach(nullptr);
    ASSERT_TRUE(rain.interaction);
    EXPECT_TRUE(rain.params.flags & ClassicParticleSettings::kFlagOwnSize);
    EXPECT_TRUE(rain.params.flags & ClassicParticleSettings::kFlagOwnAlpha);
    struct Case {
        const char* name;
        D3DXVECTOR3 at;
        std::int32_t bits;
        bool keeps;
    };
    const float nan = std::nanf("");
    // Points on an edge or corner count as inside; a landing drop is kept even outside; a NaN
    // position counts as outside.
    const Case cases[] = {
        {"inside", D3DXVECTOR3(10, 10, 0), 0, true},
        {"below", D3DXVECTOR3(10, 60, 0), 0, false},
        {"left", D3DXVECTOR3(-1, 10, 0), rainbits::kSliding, false},
        {"right", D3DXVECTOR3(65, 10, 0), 0, false},
        {"above", D3DXVECTOR3(10, -1, 0), 0, false},
        {"on the left edge", D3DXVECTOR3(0, 10, 0), 0, true},
        {"on the bottom right corner", D3DXVECTOR3(64, 48, 0), 0, true},
        {"landing outside", D3DXVECTOR3(-50, 10, 0), rainbits::kLanding, true},
        {"no longer a number", D3DXVECTOR3(nan, 10, 0), 0, false},
    };
    for (const Case& c : cases) {
        CtrlParticle p(c.at);
        p.stateBits = c.bits;
        EXPECT_EQ(rain.interaction->Step(0.1f, p), c.keeps) << c.name;
    }
}

TEST(RainBoundary, AConditionPutInPlaceOfTheQuadIsTheOneTested)
{
    DS_RainOnGlass rain;
    rain.shape.quad.SetFromCentre(64, 48, D3DXVECTOR3(32, 24, 0));
    rain.Attach(nullptr);
    auto* routine = dynamic_cast<IPR_RainInteractionRoutine*>(rain.interaction.Get());
    ASSERT_NE(routine, nullptr);
    routine->condition = DS_SafePtr<RoutineCondition>(new PRC_OR());  // holds for nothing
    CtrlParticle below(D3DXVECTOR3(10, 60, 0));
    // A condition that holds for nothing keeps even a drop below the pane, so the routine tests
    // the condition, not the quad.
    EXPECT_TRUE(routine->Step(0.1f, below));
}

TEST(RainFrame, DropsAreSteppedTwiceAFrameAndNewbornsNotAtAll)
{
    DS_RainOnGlass rain;
    rain.params.particleSize.Assign(4);
    rain.shape.quad.SetFromCentre(200, 200, D3DXVECTOR3(100, 100, 0));
    // No births yet, so only the one mover is stepped.
    rain.counter.rate.Set(0, nullptr);
    CtrlParticleHolder mover = Drop(10, 10, 1.0f, 0);
    mover->velocity = D3DXVECTOR3(1, 0, 0);
    mover->AddRoutine(RoutineHolder(new IPR_Kinematic()), false);
    rain.particles.push_back(mover);
    // The first update sets the start time; the second is a frame of 0.1 s.
    rain.Update(0.0f);
    rain.Update(0.1f);
    // Speed 1 over the 0.1 s frame stepped twice gives 1 x 0.1 x 2 = 0.2.
    EXPECT_FLOAT_EQ(mover->position.x, 10.2f);

    rain.counter.rate.Set(50, nullptr);  // 10 a second: one due after 0.1 s
    rain.Update(0.2f);
    ASSERT_EQ(rain.particles.size(), 2u);
    CtrlParticle& born = *rain.particles.back();
    EXPECT_EQ(born.AlphaValue(), 0.0f) << "not yet stepped";
    EXPECT_TRUE(born.stateBits & rainbits::kLanding);
}

// The same pane stepping every drop through its whole routine list, as any system does.
class EveryRoutineEveryStep : public DS_RainOnGlass {
public:
    // Every drop runs its whole routine list each step, with no skipping of drops at rest, giving
    // the reference the fast pane must match.
    void StepParticles(float dt) override { UpdateCtrlParticleList(particles, dt); }
};

struct DropsAndNextRand {
    // One row of floats per drop, in list order.
    std::vector<std::vector<float>> drops;
    // The rand() that follows the run, showing whether both panes drew the same numbers.
    int nextRand = 0;
    // Drops at rest, and all drops, before the last step.
    std::size_t resting = 0, before = 0;
};

// The slide's pane through its pre-roll and frames of 0.1 s, none, and one back in time,
// its colours changed half way, then a last step of the given length when there is one;
// every drop's state as floats, and the rand() to come.
template <class System>
DropsAndNextRand PlayPane(int mode, int source, std::vector<COLORREF> later, float lastStep)
{
    // Both panes start from the same seed so their drops match draw for draw.
    crt::srand(11);
    System rain;
    rain.params.particleSize.Assign(26);
    rain.params.startAngleSpread.Assign(25);
    rain.params.colour.mode.Assign(mode);
    rain.params.colour.source.Assign(source);
    rain.params.colour.colours.Assign({0xFFF4E8u, 0x102030u});
    rain.shape.quad.SetFromCentre(1280, 720, D3DXVECTOR3(640, 360, 0));
    rain.counter.rate.Set(250, nullptr);
    rain.slideSpeed.Set(90, nullptr);
    rain.slideDirection.Set(270, nullptr);
    // The slide's vectors are recomputed from the angle just set.
    rain.slideDirection.UpdateVectors();
    rain.Attach(nullptr);
    // Restart after Attach runs the pre-roll.
    rain.Restart();
    // Time 0.2 repeats for a frame with no time, and 0.25 after 0.3 goes back; colours change from
    // 0.35 on.
    const float times[] = {0.0f, 0.1f, 0.2f, 0.2f, 0.3f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f};
    for (float t : times) {
        if (t > 0.3f) rain.params.colour.colours.Assign(later);
        rain.Update(t);
    }
    DropsAndNextRand out;
    for (const CtrlParticleHolder& h : rain.particles)
        if (h->stateBits & rainbits::kResting) ++out.resting;
    out.before = rain.particles.size();
    if (lastStep != 0.0f) rain.EmitAndStep(lastStep);
    for (const CtrlParticleHolder& h : rain.particles) {
        const CtrlParticle& p = *h;
        // The colour is split into two 16-bit halves so each is exact as a float, and kResting is
        // masked off because only the fast pane sets it.
        std::vector<float> v = {p.position.x, p.position.y, p.position.z, p.velocity.x, p.velocity.y,
                                p.acceleration.x, p.acceleration.y, p.force.x, p.force.y, p.direction.x,
                                p.direction.y, p.normal.x, p.normal.y, float(p.colour & 0xFFFFu),
                                float(p.colour >> 16), float(p.stateBits & ~rainbits::kResting),
                                float(p.routines.size())};
        v.insert(v.end(), std::begin(p.floats), std::end(p.floats));
        v.insert(v.end(), std::begin(p.atlas), std::end(p.atlas));
        // All 16 matrix entries from _11 on.
        v.insert(v.end(), &p.matrix._11, &p.matrix._11 + 16);
        out.drops.push_back(v);
    }
    out.nextRand = crt::rand();
    return out;
}

TEST(RainFrame, DropsAtRestEndEveryStepAsTheirWholeRoutineListWould)
{
    struct Case {
        const char* name;
        int mode, source;
        std::vector<COLORREF> later;
        float lastStep;
    };
    // A step back in time or one whose square is no number is not still for a drop at rest.
    const Case cases[] = {
        {"one colour for all, then another", 0, 0, {0x00FF00u}, 0.0f},
        {"no colour left: white", 0, 0, {}, 0.0f},
        {"a blend at a random place per drop", 1, 1, {0x0000FFu, 0xFF0000u}, 0.0f},
        {"a step back", 0, 0, {0x00FF00u}, -0.05f},
        {"a step without end", 0, 0, {0x00FF00u}, 1e30f},
    };
    for (const Case& c : cases) {
        // The reference pane and the fast pane play the same frames from the same seed.
        const DropsAndNextRand full = PlayPane<EveryRoutineEveryStep>(c.mode, c.source, c.later, c.lastStep);
        const DropsAndNextRand fast = PlayPane<DS_RainOnGlass>(c.mode, c.source, c.later, c.lastStep);
        // The reference pane never marks a drop at rest.
        EXPECT_EQ(full.resting, 0u) << c.name;
        // More than a quarter of the fast pane's drops are at rest, so its skipping is actually
        // used.
        EXPECT_GT(fast.resting, fast.before / 4) << c.name << ": most drops sit still";
        ASSERT_EQ(fast.drops.size(), full.drops.size()) << c.name;
        for (std::size_t i = 0; i < full.drops.size(); ++i) {
            // Compared byte for byte, so NaNs must match bit for bit and -0 differs from 0.
            ASSERT_EQ(0, std::memcmp(fast.drops[i].data(), full.drops[i].data(), full.drops[i].size() * sizeof(float)))
                << c.name << ": drop " << i;
        }
        EXPECT_EQ(fast.nextRand, full.nextRand) << c.name << ": the same rand() calls";
    }
}

TEST(RainFrame, AContinuousRestartPreRollsOneHundredAndFiftySteps)
{
    EXPECT_EQ(RestartSteps<DS_RainOnGlass>(), 150);
}

}  // namespace
