// The generator base without a device: the particle processes and the list step, the clock,
// emission from sources with its bounds, the default particle and the batches' edges.
#include <cmath>

#include <gtest/gtest.h>

#include "platform/win32/crt_rand.h"
#include "sprites/generators/generator_fixture.h"

namespace {

using namespace genfix;

// Maps a CRT rand() result, 0 to 32767, onto 0 to 1, the scale on which the tests below expect the
// processes' random amounts.
float R(int r) { return float(r) / 32767.0f; }

// Counts its runs and answers as told.
class CountingProcess : public PProcessT<CountingProcess> {
public:
    CountingProcess(int* runs, bool alive) : runs(runs), alive(alive) {}
    // Counts every run in the shared counter and returns alive; a false return ends the particle
    // in the list step.
    bool Process(float, GeneratorParticle&) override
    {
        ++*runs;
        return alive;
    }
    int* runs;
    bool alive;
};

TEST(GeneratorClock, StepsByAtMostAFifthOfASecondTimesTheSpeedAndNeverBack)
{
    TestGenerator g;
    EXPECT_FLOAT_EQ(g.speed.result, 1.0f) << "the speed slider starts at 50, factor 1";
    // Speed 100 doubles the factor, so each clock step is twice the elapsed time once that has
    // been capped at 0.2 s.
    g.speed.Set(100u, nullptr);
    struct Step {
        float t, step;
    };
    // The first call only sets the time. At 10.1 the step is 0.1 x 2. At 15.1, 5 s later, it is
    // capped to 0.2 and then doubled to 0.4. Going back to 12.0 steps 0 but makes 12.0 the new
    // reference, so 12.05 gives 0.05 x 2 = 0.1.
    const Step steps[] = {{10.0f, 0.0f}, {10.1f, 0.2f}, {15.1f, 0.4f}, {12.0f, 0.0f}, {12.05f, 0.1f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.t);
        g.StepClock(s.t);
        EXPECT_NEAR(g.Step(), s.step, 1e-5f);
    }
    // The total is the sum of the steps, 0.2 + 0.4 + 0.1, not the 2.05 s of clock time.
    EXPECT_NEAR(g.Total(), 0.7f, 1e-5f);
}

TEST(GeneratorEmission, NewbornsLieEvenlyBetweenASourcesLastTwoPlaces)
{
    TestGenerator g;
    g.rate.Set(3u, nullptr);
    g.emission.Set(1, nullptr);
    g.lifetime.Set(5u, nullptr);
    GeneratorParticle source(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // The source was made at the origin and then moved to x = 40, so its last two places are 0 and
    // 40. Rate 3 at 1.0 s gives three newborns, which split that span into quarters at 10, 20 and
    // 30.
    source.position = D3DXVECTOR3(40.0f, 0.0f, 0.0f);
    source.channels[GeneratorParticle::kAlpha] = 0.25f;
    g.sources.push_back(source);
    g.EmitFromSources(1.0f);
    ASSERT_EQ(g.particles.size(), 3u);
    float x = 10.0f;
    for (const GeneratorParticle& p : g.particles) {
        EXPECT_FLOAT_EQ(p.position.x, x);
        EXPECT_FLOAT_EQ(p.previous.x, x);
        EXPECT_FLOAT_EQ(p.channels[GeneratorParticle::kAlpha], 0.25f) << "alpha from the source";
        // Each newborn gets, in this order, an age process with lifetime 5, a fade of channel 2
        // ending at age 5 with change -1, and a PKinetic.
        ASSERT_EQ(p.processes.size(), 3u);
        auto it = p.processes.begin();
        EXPECT_FLOAT_EQ(dynamic_cast<PAgeConst&>(**it).lifetime, 5.0f);
        const auto& fade = dynamic_cast<PFade&>(**++it);
        EXPECT_EQ(fade.channel, 2);
        EXPECT_FLOAT_EQ(fade.end, 5.0f);
        EXPECT_FLOAT_EQ(fade.remaining, -1.0f);
        EXPECT_NE(dynamic_cast<PKinetic*>((++it)->get()), nullptr);
        x += 10.0f;
    }
    EXPECT_FLOAT_EQ(g.sources.front().previous.x, 40.0f) << "the source remembers where it is";
    EXPECT_FLOAT_EQ(g.rate.lastEmission, 1.0f);
}

TEST(GeneratorEmission, FractionsAddUpUntilAWholeParticleIsDue)
{
    TestGenerator g;
    // Rate 10 over steps of 0.05 s owes half a particle a step. The half carries over, so one
    // particle is born every second call.
    g.rate.Set(10u, nullptr);
    g.emission.Set(1, nullptr);
    g.sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    std::vector<std::size_t> born;
    float t = 0.0f;
    for (int frame = 1; frame <= 8; ++frame) {
        const std::size_t before = g.particles.size();
        t += 0.05f;
        g.EmitFromSources(t);
        born.push_back(g.particles.size() - before);
    }
    EXPECT_EQ(born, (std::vector<std::size_t>{0, 1, 0, 1, 0, 1, 0, 1}));
}

// Emission is left at its default here and no particle is born, yet lastEmission still moves to
// 1.0.
TEST(GeneratorEmission, NothingIsBornWithEmissionOffOrWithoutSourcesYetTheTimeMoves)
{
    TestGenerator g;
    g.rate.Set(10u, nullptr);
    g.sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    g.EmitFromSources(1.0f);
    EXPECT_TRUE(g.particles.empty());
    EXPECT_FLOAT_EQ(g.rate.lastEmission, 1.0f);
}

TEST(GeneratorEmission, BirthsAreBoundedPerSourceAndPerGenerator)
{
    TestGenerator g;
    // Rate 4e9 over 1000 s asks for far more than one step may make; a single source yields 4096.
    g.rate.Set(4000000000u, nullptr);
    g.emission.Set(1, nullptr);
    g.sources.emplace_back(D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    g.EmitFromSources(1000.0f);
    EXPECT_EQ(g.particles.size(), 4096u) << "a step makes at most 4096 newborns a source";

    // Nineteen more sources make twenty. Three more steps at 4096 each would far exceed the bound,
    // and the sum lands exactly on kMaxLive, so sources count against it too.
    for (int i = 0; i < 19; ++i) g.sources.emplace_back(D3DXVECTOR3(float(i), 0.0f, 0.0f));
    for (int step = 0; step < 3; ++step) g.EmitFromSources(2000.0f + 1000.0f * float(step));
    EXPECT_EQ(g.sources.size() + g.particles.size(), DS_ParticleGenerator::kMaxLive)
        << "sources and particles together stay within the generator's bound";
}

TEST(GeneratorProcesses, FadeLandsOnItsWholeChangeWhateverTheSteps)
{
    const float stepSizes[] = {0.1f, 0.25f, 0.3f, 1.0f, 0.125f};
    for (float dt : stepSizes) {
        SCOPED_TRACE(dt);
        GeneratorParticle p;
        p.processes.push_back(std::make_unique<PAgeConst>(10.0f));
        // Fades alpha between age 0 and age 2 by a total change of -1. Alpha starts at 1 and loses
        // 0.5 a second, so at age 1 it is 1 - age / 2.
        p.processes.push_back(std::make_unique<PFade>(GeneratorParticle::kAlpha, 0.0f, 2.0f, -1.0f));
        while (p.channels[GeneratorParticle::kAge] < 1.0f - 1e-4f) p.RunProcesses(dt);
        const float age = p.channels[GeneratorParticle::kAge];
        EXPECT_NEAR(p.channels[GeneratorParticle::kAlpha], 1.0f - age / 2.0f, 1e-5f);
        while (p.channels[GeneratorParticle::kAge] < 2.5f) p.RunProcesses(dt);
        EXPECT_FLOAT_EQ(p.channels[GeneratorParticle::kAlpha], 0.0f);
    }
}

TEST(GeneratorProcesses, AFadeWhoseEndIsNotAfterItsStartChangesAllAtOnceWhenItsStartComes)
{
    const float ends[] = {1.0f, 0.5f};
    for (float end : ends) {
        SCOPED_TRACE(end);
        GeneratorParticle p;
        p.processes.push_back(std::make_unique<PAgeConst>(10.0f));
        // The fade starts at age 1 and ends at or before that. There is no gradual change: the
        // whole -0.75 lands when age reaches 1, taking alpha from 1 to 0.25.
        p.processes.push_back(std::make_unique<PFade>(GeneratorParticle::kAlpha, 1.0f, end, -0.75f));
        p.RunProcesses(0.5f);
        EXPECT_FLOAT_EQ(p.channels[GeneratorParticle::kAlpha], 1.0f);
        p.RunProcesses(0.5f);
        EXPECT_FLOAT_EQ(p.channels[GeneratorParticle::kAlpha], 0.25f);
        p.RunProcesses(0.5f);
        EXPECT_FLOAT_EQ(p.channels[GeneratorParticle::kAlpha], 0.25f) << "once";
    }
}

TEST(GeneratorProcesses, AnEndedParticleRunsItsLaterProcessesThenGoes)
{
    int runs = 0;
    GeneratorParticleList list;
    list.emplace_back();
    // The first process of the first particle ends it, and its second process still runs. The
    // second particle's one process keeps it. That makes 2 + 1 = 3 runs, with one particle left.
    list.back().processes.push_back(std::make_unique<CountingProcess>(&runs, false));
    list.back().processes.push_back(std::make_unique<CountingProcess>(&runs, true));
    list.emplace_back();
    list.back().processes.push_back(std::make_unique<CountingProcess>(&runs, true));
    UpdateGeneratorParticleList(list, 0.1f);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(list.size(), 1u);
}

TEST(GeneratorProcesses, CopiesCloneEveryProcessInOrder)
{
    GeneratorParticle p(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    p.processes.push_back(std::make_unique<PSpin>(2.0f));
    p.processes.push_back(std::make_unique<PLifeConst>(0.5f));
    GeneratorParticle copy(p);
    // Clearing the original's processes must leave the copy's two in place, so the copy holds
    // clones and not shared processes.
    p.processes.clear();
    ASSERT_EQ(copy.processes.size(), 2u);
    EXPECT_TRUE(copy.RunProcesses(1.0f));
    // One second of spin 2 gives angle 2, and life rises 0.5 a second to 0.5. The next second
    // takes life to 1, where RunProcesses returns false.
    EXPECT_FLOAT_EQ(copy.channels[GeneratorParticle::kAngle], 2.0f);
    EXPECT_FLOAT_EQ(copy.channels[GeneratorParticle::kLife], 0.5f);
    EXPECT_FALSE(copy.RunProcesses(1.0f)) << "life reached 1";
}

TEST(GeneratorProcesses, ChannelIndicesOutsideTheTenChangeNothing)
{
    GeneratorParticle p;
    const auto before = p.channels;
    // Channels run 0 to 9; indices 10, -1 and 99 must leave every channel as it was.
    p.processes.push_back(std::make_unique<PFade>(10, 0.0f, 1.0f, 5.0f));
    p.processes.push_back(std::make_unique<PSteady>(-1, -1.0f, 2.0f, 5.0f));
    p.processes.push_back(std::make_unique<PTwinkle>(99, 1.0f, 0.0f));
    p.RunProcesses(2.0f);
    EXPECT_EQ(p.channels, before);
}

TEST(GeneratorProcesses, TwinkleFlashesOrRestsByTheRandomSequence)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // The test draws the same two numbers the process will, then seeds again so the process
        // draws them in turn: the first picks flash or rest, the second the amount.
        crt::srand(seed);
        const int choice = crt::rand();
        const int amount = crt::rand();
        crt::srand(seed);
        GeneratorParticle p;
        PTwinkle twinkle(5, 2.0f, 0.1f);
        twinkle.Process(0.2f, p);
        // When the first draw is a multiple of 3 the process flashes: it raises the channel up to
        // half above its value 2 and sets the period to 0.2. Otherwise it rests: it keeps 2 and
        // waits 0.2 plus up to 2.3 s. Either way the timer restarts at 0.
        if (choice % 3 == 0) {
            EXPECT_FLOAT_EQ(p.channels[5], 2.0f * (1.0f + 0.5f * R(amount)));
            EXPECT_FLOAT_EQ(twinkle.period, 0.2f);
        } else {
            EXPECT_FLOAT_EQ(p.channels[5], 2.0f);
            EXPECT_FLOAT_EQ(twinkle.period, 0.2f + 2.3f * R(amount));
        }
        EXPECT_EQ(twinkle.timer, 0.0f);
    }
}

TEST(GeneratorProcesses, BrownianDrawsItsRetargetThenYThenX)
{
    BrownianSettings s;
    s.area.corners[3].value = D3DXVECTOR3(100.0f, 100.0f, 0.0f);
    s.speed.Set(1u, nullptr);
    s.retargetPeriod.Set(2u, nullptr);
    s.steeringTime.Set(4u, nullptr);
    crt::srand(7);
    // Drawn in the order the process uses them: the retarget period first, then y, then x.
    const float period = R(crt::rand()), ty = R(crt::rand()), tx = R(crt::rand());
    crt::srand(7);
    GeneratorParticle p(D3DXVECTOR3(50.0f, 50.0f, 0.0f));
    PBrownian b(&s);
    b.Process(0.001f, p);
    // Retarget period 2 gives 1 + 2r seconds to the next retarget.
    EXPECT_FLOAT_EQ(b.retargetLeft, 1.0f + period * 2.0f);
    // (200t - 100) / 4 is 2 x (100t - 50) / 4: twice the gap between the particle at 50 and the
    // point 100t across the area, over steeringTime 4.
    EXPECT_FLOAT_EQ(b.acceleration.x, (200.0f * tx - 100.0f) / 4.0f);
    EXPECT_FLOAT_EQ(b.acceleration.y, (200.0f * ty - 100.0f) / 4.0f);
    EXPECT_FLOAT_EQ(b.steeringLeft, 4.0f - 0.001f);
}

TEST(GeneratorProcesses, BrownianWithoutSteeringTimeTakesItsTargetAtOnceAndStaysFinite)
{
    struct Case {
        const char* what;
        D3DXVECTOR3 c0, c3, at;
    };
    // Areas inside, outside, turned over and shrunk to a point. With no steering time the
    // acceleration stays zero and the position stays finite over 50 steps.
    const Case cases[] = {
        {"inside", {0, 0, 0}, {100, 100, 0}, {50, 50, 0}},
        {"outside", {0, 0, 0}, {100, 100, 0}, {250, 50, 0}},
        {"at the middle of a turned-over area", {100, 100, 0}, {0, 0, 0}, {50, 50, 0}},
        {"a point area", {20, 20, 0}, {20, 20, 0}, {20, 20, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BrownianSettings s;
        s.area.corners[0].value = c.c0;
        s.area.corners[3].value = c.c3;
        s.speed.Set(1u, nullptr);
        s.retargetPeriod.Set(1u, nullptr);
        GeneratorParticle p(c.at);
        PBrownian b(&s);
        for (int i = 0; i < 50; ++i) {
            b.Process(0.1f, p);
            ASSERT_TRUE(std::isfinite(p.position.x) && std::isfinite(p.position.y) && std::isfinite(p.position.z));
            EXPECT_EQ(b.acceleration, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        }
    }
    BrownianSettings s;
    s.area.corners[3].value = D3DXVECTOR3(100.0f, 100.0f, 0.0f);
    // Outside the area 0 to 100 with speed left at its default, the x velocity becomes -100 on the
    // first step, heading back toward the area.
    GeneratorParticle p(D3DXVECTOR3(300.0f, 50.0f, 0.0f));
    PBrownian b(&s);
    b.Process(0.001f, p);
    EXPECT_NEAR(b.velocity.x, -100.0f, 1e-3f) << "outside it heads home at 100 at once";
}

TEST(GeneratorBatches, LockingABatchPastTheEndFails)
{
    TestGenerator g;
    auto object = Build(g);
    EXPECT_EQ(object->BatchCount(), 1u);
    EXPECT_FALSE(object->LockBatch(1));
    EXPECT_FALSE(object->LockBatch(7));
    object->SetQuadCount(5, 3);  // no such batch: nothing
    EXPECT_EQ(object->QuadCount(5), 0u);
}

TEST(GeneratorBatches, QuadCountsAreCappedPerBatch)
{
    TestGenerator g;
    auto object = Build(g);
    object->SetQuadCount(0, std::uint64_t(1) << 40);
    EXPECT_EQ(object->QuadCount(0), DS_ParticlesObj::kMaxQuadsPerBatch);
    CoveredRectList rects;
    // AddCoveredRects returns false yet adds one rect per quad; the quads were never filled, so
    // the last rect has width 0.
    EXPECT_FALSE(object->AddCoveredRects(rects));
    EXPECT_EQ(rects.size(), DS_ParticlesObj::kMaxQuadsPerBatch) << "unfilled quads cover nothing";
    EXPECT_EQ(rects.back().width, 0.0f);
}

TEST(GeneratorVertices, QuadsSegmentsAndColours)
{
    GeneratorQuad q;
    SetQuadVerticesPCT(q, D3DXVECTOR3(10.0f, 20.0f, 3.0f), 4.0f, 6.0f);
    // Centre (10, 20, 3), width 4 and height 6: x spans 8 to 12 and y spans 17 to 23. The order is
    // bottom-left, top-left, bottom-right, top-right, with v at 1 on the larger y and z kept.
    const float expected[4][5] = {{8, 23, 0, 1, 3}, {8, 17, 0, 0, 3}, {12, 23, 1, 1, 3}, {12, 17, 1, 0, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ((std::vector<float>{q[i].x, q[i].y, q[i].u, q[i].v, q[i].z}),
                  (std::vector<float>(expected[i], expected[i] + 5)));
        EXPECT_EQ(q[i].colour, 0xFFFFFFFFu);
    }
    SetOrientedQuadVerticesPCT(q, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(0.0f, 2.0f, 0.0f),
                               D3DXVECTOR3(-2.0f, 0.0f, 0.0f), 1.0f);
    // Centre at the origin with the vectors (0, 2) and (-2, 0) at 1 puts corner 0 at (-1, -1) and
    // corner 3 at (1, 1).
    EXPECT_EQ((std::vector<float>{q[0].x, q[0].y, q[3].x, q[3].y}), (std::vector<float>{-1, -1, 1, 1}));
    SetSegmentQuadPositions(q, D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(10.0f, 0.0f, 0.0f), 2.0f, 4.0f, 10.0f);
    // A segment from (0, 0) to (10, 0) with widths 2 and 4 gives half widths 1 at the start and 2
    // at the end, on either side of the line.
    EXPECT_EQ((std::vector<float>{q[0].y, q[1].y, q[2].x, q[2].y, q[3].y}), (std::vector<float>{1, -1, 10, 2, -2}));

    struct Colour {
        std::uint32_t colorref;
        float alpha;
        std::uint32_t argb;
    };
    // A COLORREF holds red in its low byte and blue in bits 16 to 23, so 0x00332211 becomes ARGB
    // 0xFF112233. Alpha above 1 clamps to 0xFF, and alpha below 0 or NaN gives 0.
    const Colour colours[] = {
        {0x00332211, 1.0f, 0xFF112233},
        {0x00FFFFFF, 0.5f, 0x80FFFFFF},  // 127.5 + 0.5 rounds up
        {0x000000FF, 2.0f, 0xFFFF0000},
        {0x0000FF00, -1.0f, 0x0000FF00},
        {0x00FF0000, std::nanf(""), 0x000000FF},
    };
    for (const Colour& c : colours) EXPECT_EQ(PackGeneratorColour(c.colorref, c.alpha), c.argb) << std::hex << c.argb;
}

}  // namespace
