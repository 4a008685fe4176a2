// Falling stars without a device: how often stars are born, how they fade, fly and spin, and
// when they leave trails.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "sprites/generators/generator_fixture.h"

namespace {

using namespace genfix;

// Stars of fade-in 0.5 s, hold 1 s, fade-out 0.5 s, speed value 10, in (0, 0)-(100, 50).
std::unique_ptr<DS_FallingStars> Stars(unsigned direction)
{
    auto stars = std::make_unique<DS_FallingStars>();
    stars->starSpeed.Set(10u, nullptr);
    stars->direction.Set(direction, nullptr);
    stars->starSize.Set(8u, nullptr);
    stars->fadeInTime.Set(50u, nullptr);
    stars->holdTime.Set(100u, nullptr);
    stars->fadeOutTime.Set(50u, nullptr);
    stars->region.corners[3].value = D3DXVECTOR3(100.0f, 50.0f, 0.0f);
    stars->sources.emplace_back(D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    return stars;
}

// The built stars after the first frame that made exactly one star; none are made after.
std::unique_ptr<DS_ParticlesObj> OneStar(DS_FallingStars& description, float& t)
{
    // The rate value is 50 times the stars a second, so 5000 gives 100; with the 0.01 s step
    // below, two stars are due.
    description.starRate.Set(5000u, nullptr);  // 100 a second
    // The count born in a step is random, so seeds are tried in turn until one gives exactly one
    // star; 0 or 2 falls through to the next seed.
    for (unsigned seed = 1; seed < 200; ++seed) {
        crt::srand(seed);
        auto object = Build(description);
        auto& stars = static_cast<DS_FallingStars&>(object->Generator());
        object->Update(0.0f);
        object->Update(0.01f);  // n = 2: none, one or two stars
        if (stars.sources.size() != 1) continue;
        // Only the built copy's rate is zeroed, so no further star is born and the tests can
        // follow this one alone.
        stars.starRate.Set(0u, nullptr);
        // The caller goes on from the clock time of the frame that made the star, which is that
        // star's age zero.
        t = 0.01f;
        return object;
    }
    // ADD_FAILURE does not end the test, so each caller checks for the null it gets here.
    ADD_FAILURE() << "no seed made one star";
    return nullptr;
}

TEST(FallingStars, AttachDropsTheStoredStarsAndMakesFourBatches)
{
    auto description = Stars(0);
    auto object = Build(*description);
    // Building copies the description but starts with no stars, while the description keeps the
    // one that Stars added.
    EXPECT_TRUE(object->Generator().sources.empty());
    // As TrailsOnlyWithEmissionOn shows, batches 0 and 2 hold a quad a star and batches 1 and 3 a
    // quad a trail particle.
    EXPECT_EQ(object->BatchCount(), 4u);
    EXPECT_EQ(description->sources.size(), 1u) << "the description keeps its own";
}

TEST(FallingStars, AtOneStarASecondTwoAreDueOnceAWholeSecondHasPassed)
{
    auto description = Stars(0);
    // Rate value 50 is one star a second; 25 frames 0.1 s apart span 2.4 s, so exactly two seconds
    // fill up.
    description->starRate.Set(50u, nullptr);
    auto object = Build(*description);
    auto& stars = static_cast<DS_FallingStars&>(object->Generator());
    crt::srand(11);
    float t = 0.0f;
    int emissions = 0;
    for (int frame = 0; frame < 25; ++frame) {
        const float lastStar = stars.starRate.lastEmission;
        const std::size_t before = stars.sources.size();
        object->Update(t);
        t += 0.1f;
        // lastEmission moves only when stars fall due, so an unchanged value must mean no new
        // stars.
        if (stars.starRate.lastEmission == lastStar) {
            EXPECT_EQ(stars.sources.size(), before) << "no stars while none is due";
            continue;
        }
        ++emissions;
        // The 0.11 s tolerance allows for the due second falling between two 0.1 s frames.
        EXPECT_NEAR(stars.starRate.lastEmission - lastStar, 1.0f, 0.11f) << "a whole second of clock time";
        EXPECT_LE(stars.sources.size() - before, 2u);
    }
    EXPECT_EQ(emissions, 2);
}

TEST(FallingStars, TheStarCountIsTheNextRandomModuloOneMoreThanTheDue)
{
    // Rate value 50 over exactly one second: n = 2, k = rand() % 3, then four draws a star.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        crt::srand(seed);
        // The first draw after seeding decides the count, so the same seed is drawn once here and
        // then set again for the generator.
        const int k = crt::rand() % 3;
        crt::srand(seed);
        DS_FallingStars stars;
        stars.starRate.Set(50u, nullptr);
        stars.StepClock(0.0f);
        // Five steps of 0.2 s bring the clock to 1.0 s, a whole second at one a second, so n is 2
        // and k lies in 0 to 2.
        for (int i = 0; i < 5; ++i) stars.StepClock(0.2f * float(i + 1));
        stars.EmitStars();
        EXPECT_EQ(int(stars.sources.size()), k);
    }
}

// Stars are born anywhere in the region, x across its width and y down its height, each from
// a draw of its own. Regions far from square and away from the origin show an axis that took
// the other's extent or lost the corner it starts from.
TEST(FallingStars, NewStarsAreBornAllOverTheRegionAlongEachAxis)
{
    struct Case {
        const char* name;
        D3DXVECTOR3 from, to;  // corners 0 and 3
    };
    const Case cases[] = {
        {"20 wide, 400 tall", D3DXVECTOR3(30.0f, -20.0f, 0.0f), D3DXVECTOR3(50.0f, 380.0f, 0.0f)},
        {"400 wide, 20 tall", D3DXVECTOR3(-100.0f, 10.0f, 0.0f), D3DXVECTOR3(300.0f, 30.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crt::srand(7);
        DS_FallingStars stars;
        stars.region.corners[0].value = c.from;
        stars.region.corners[3].value = c.to;
        stars.starRate.Set(5000u, nullptr);  // 100 a second
        stars.StepClock(0.0f);
        for (int step = 1; step <= 20; ++step) {
            stars.StepClock(0.5f * float(step));
            stars.EmitStars();
        }
        ASSERT_GE(stars.sources.size(), 200u);
        const float midX = (c.from.x + c.to.x) / 2.0f, midY = (c.from.y + c.to.y) / 2.0f;
        // Each bound starts at the opposite corner, so the first star inside sets it and a missing
        // spread stays negative.
        float minX = c.to.x, maxX = c.from.x, minY = c.to.y, maxY = c.from.y;
        int quarters[2][2] = {}, outside = 0;
        for (const GeneratorParticle& star : stars.sources) {
            const D3DXVECTOR3 p = star.position;
            // Stars outside are counted and left out of the bounds and quarters, so one stray
            // point cannot make the spread look full.
            if (p.x < c.from.x || p.x > c.to.x || p.y < c.from.y || p.y > c.to.y) {
                ++outside;
                continue;
            }
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            // The index is 1 below the middle and 0 above it on each axis, so the four cells are
            // the region's quarters.
            ++quarters[p.x < midX][p.y < midY];
        }
        EXPECT_EQ(outside, 0) << "born outside the region";
        EXPECT_GT(maxX - minX, 0.9f * (c.to.x - c.from.x));
        EXPECT_GT(maxY - minY, 0.9f * (c.to.y - c.from.y));
        for (const auto& column : quarters) {
            // With 200 or more stars spread evenly, each quarter expects about 50, so 20 leaves
            // room for random spread.
            for (int n : column) EXPECT_GT(n, 20) << "each quarter of the region gets its share";
        }
    }
}

TEST(FallingStars, FadeInHoldAndFadeOut)
{
    auto description = Stars(0);
    float t = 0.0f;
    auto object = OneStar(*description, t);
    ASSERT_NE(object, nullptr);
    auto& stars = static_cast<DS_FallingStars&>(object->Generator());
    struct Check {
        float age, alpha;
    };
    // Alpha is 0.5 a quarter second in, halfway through the 0.5 s fade-in, and again at 1.75 s,
    // halfway through the fade-out.
    const Check checks[] = {{0.25f, 0.5f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {1.5f, 1.0f}, {1.75f, 0.5f}};
    float age = 0.0f;
    for (const Check& c : checks) {
        SCOPED_TRACE(c.age);
        // The small margin stops the summed 0.05 steps from falling just short of the target age
        // and taking an extra step.
        while (age < c.age - 1e-4f) {
            t += 0.05f;
            age += 0.05f;
            object->Update(t);
        }
        ASSERT_EQ(stars.sources.size(), 1u);
        EXPECT_NEAR(stars.sources.front().channels[GeneratorParticle::kAlpha], c.alpha, 1e-3f);
    }
    while (age < 1.999f) {
        t += 0.05f;
        age += 0.05f;
        object->Update(t);
    }
    // At exactly 2 s the star still counts as alive; the next step takes its age past the end.
    t += 0.05f;
    object->Update(t);
    EXPECT_TRUE(stars.sources.empty()) << "gone at 2 s";
}

TEST(FallingStars, StarsFlyInTheirDirectionAtEightPixelsASecondPerSpeedStep)
{
    struct Case {
        unsigned direction;
        float dx, dy;
    };
    // Speed value 10 is 80 pixels a second; direction 90 moves toward negative y.
    const Case cases[] = {{0, 80.0f, 0.0f}, {90, 0.0f, -80.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto description = Stars(c.direction);
        float t = 0.0f;
        auto object = OneStar(*description, t);
        ASSERT_NE(object, nullptr);
        auto& star = object->Generator().sources.front();
        const D3DXVECTOR3 start = star.position;
        const float angle = star.channels[GeneratorParticle::kAngle];
        // Five steps of 0.1 s make half a second, so the star moves 40 px and turns 0.002 × 80 ×
        // 0.5 = 0.08.
        for (int i = 0; i < 5; ++i) object->Update(t += 0.1f);
        EXPECT_NEAR(star.position.x - start.x, c.dx * 0.5f, 1e-2f);
        EXPECT_NEAR(star.position.y - start.y, c.dy * 0.5f, 1e-2f);
        // The sign of the spin may differ from star to star, so only the size of the turn is
        // checked.
        EXPECT_NEAR(std::fabs(star.channels[GeneratorParticle::kAngle] - angle), 0.002f * 80.0f * 0.5f, 1e-4f)
            << "spinning at 0.002 x speed either way";
        EXPECT_TRUE(start.x >= 0.0f && start.x <= 100.0f && start.y >= 0.0f && start.y <= 50.0f);
    }
}

TEST(FallingStars, TrailsOnlyWithEmissionOn)
{
    for (int emission : {0, 1}) {
        SCOPED_TRACE(emission);
        auto description = Stars(0);
        description->emission.Set(emission, nullptr);
        // Lifetime value 100 is one second, so no trail particle dies within the half second run
        // here.
        description->rate.Set(50u, nullptr);  // 100 trail particles a second a star
        description->lifetime.Set(100u, nullptr);
        float t = 0.0f;
        auto object = OneStar(*description, t);
        ASSERT_NE(object, nullptr);
        for (int i = 0; i < 5; ++i) object->Update(t += 0.1f);
        auto& g = object->Generator();
        if (emission == 0) {
            EXPECT_TRUE(g.particles.empty());
        } else {
            // About 50 particles are due in 0.5 s at 100 a second; 40 leaves room for the emission
            // clock.
            EXPECT_GT(g.particles.size(), 40u);
            EXPECT_EQ(object->QuadCount(1), g.particles.size());
            EXPECT_EQ(object->QuadCount(3), g.particles.size());
        }
        EXPECT_EQ(object->QuadCount(0), 1u);
        EXPECT_EQ(object->QuadCount(2), 1u);
    }
}

TEST(FallingStars, StarBirthsAreBoundedPerStep)
{
    auto description = Stars(0);
    // A step of 0.2 s at this rate would make millions of stars, so only the per-step bound can
    // keep the count down.
    description->starRate.Set(4000000000u, nullptr);
    auto object = Build(*description);
    object->Update(0.0f);
    object->Update(0.2f);
    EXPECT_LE(object->Generator().sources.size(), std::size_t(DS_FallingStars::kMaxStarsPerStep));
}

}  // namespace
