// Particles along a stored spline: the path system's life, pre-roll, sideways ramps, speed
// jitter and spread births; the trace's even laying over a cycle and its restart; both read
// from their records, with cut and oversized records failing cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "particles/classic/classic_budget.h"
#include "particles/classic/classic_bytes.h"
#include "particles/classic/float_routines.h"
#include "particles/classic/particle_path.h"
#include "particles/classic/particle_system_mech.h"
#include "particles/classic/particle_trace.h"
#include "particles/classic/path_routines.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"

namespace {

using namespace classicbytes;

// A point on the x axis with its handles a third of the way to its neighbours.
Bytes LinePoint(float x, float out, float in)
{
    // After the leading word come nine floats: the point, its out handle and its in handle, each
    // as x, y, z.
    return Cat({Le32(1), LeF(x), LeF(0.f), LeF(0.f), LeF(out), LeF(0.f), LeF(0.f), LeF(in), LeF(0.f), LeF(0.f)});
}

// A straight spline from (0, 0) to (length, 0): its arc length is the length.
Bytes LinePoints(float length)
{
    // The point count comes first; with both handles a third of the way along, the control points
    // are evenly spaced on the line, so the curve runs straight from 0 to the length.
    return Cat({Le32(2), LinePoint(0.f, length / 3, 0.f), LinePoint(length, 0.f, -length / 3)});
}

// Builds in memory the same line that LinePoints stores; Rebuild runs once both points are in, so
// what the path derives from its points covers the whole line.
void AddLine(SplinePath& path, float length)
{
    for (float x : {0.0f, length}) {
        DS_SafePtr<DX_BSplinePnt> p(new DX_BSplinePnt(x, 0.0f));
        p->outHandle.Assign(D3DXVECTOR3(x == 0.0f ? length / 3 : 0.0f, 0, 0));
        p->inHandle.Assign(D3DXVECTOR3(x == 0.0f ? 0.0f : -length / 3, 0, 0));
        path.points.push_back(p);
    }
    path.Rebuild();
}

// Rate 100 (20 a second), speed 100, jitter 30, width 40, wobble 0 at 250, levels 20 and 30,
// ramps 10 % and 90 %.
Bytes PathRecord(const Bytes& points)
{
    return Cat({Header("ZQI_ParticlePath", 1), points, Le32(100), Le32(100), Le32(30), Le32(40), Le32(0), Le32(250),
                Le32(20), Le32(30), Le32(10), Le32(90), SystemLevel(5, 11, 14)});
}

// Count 11, lifetime 150 (1.5 s), scatter 3, drift 25.
Bytes TraceRecord(const Bytes& points)
{
    return Cat({Header("ZQI_ParticleTrace", 1), points, Le32(11), Le32(150), Le32(3), Le32(25), SystemLevel(5, 11, 14)});
}

// Reads the class named in the record's header, which needs the classic classes registered, as the
// cut test does first.
const auto kReadItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };

void ExpectSavedHead(const Bytes& bytes, DS_IOF_Item& item)
{
    const Bytes saved = SaveToBytes(item);
    // Only the bytes before the trailing description level must match, as a prefix of what the
    // save writes; the rest of the save is not compared.
    const Bytes head(bytes.begin(), bytes.end() - std::ptrdiff_t(DescriptionLevel().size()));
    ASSERT_GE(saved.size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
}

TEST(PathRecords, BothReadTheirPointsAndValuesAndSaveThemBack)
{
    const Bytes pathBytes = PathRecord(LinePoints(300));
    const auto path = ReadDescription<ZQI_ParticlePath>(pathBytes);
    ASSERT_TRUE(path);
    ASSERT_EQ(path->path.points.size(), 2u);
    EXPECT_EQ(path->path.points[1]->value.x, 300.0f);
    EXPECT_EQ(path->path.points[0]->outHandle.value.x, 100.0f);
    // Stored values come back scaled: rate 100 as 20 a second, jitter 30 as a factor of 0.7, level
    // 30 as 0.3 and ramp 90 as 0.9.
    EXPECT_FLOAT_EQ(path->counter.rate.result, 20.0f);
    EXPECT_FLOAT_EQ(path->particleSpeed.result, 100.0f);
    EXPECT_FLOAT_EQ(path->speedJitter.result, 0.7f);
    EXPECT_EQ(path->width.value, 40u);
    EXPECT_FLOAT_EQ(path->wobbleFrequency.result, 0.1f);
    EXPECT_FLOAT_EQ(path->endLevel.result, 0.3f);
    EXPECT_FLOAT_EQ(path->fadeOutStart.result, 0.9f);
    EXPECT_EQ(path->params.presetName.value, u"preset");
    ExpectSavedHead(pathBytes, *path);

    const Bytes traceBytes = TraceRecord(LinePoints(100));
    const auto trace = ReadDescription<ZQI_ParticleTrace>(traceBytes);
    ASSERT_TRUE(trace);
    EXPECT_EQ(trace->count.value, 11u);
    EXPECT_FLOAT_EQ(trace->lifetime.result, 1.5f);
    EXPECT_EQ(trace->scatter.value, 3u);
    EXPECT_FLOAT_EQ(trace->driftSpeed.result, 25.0f);
    ExpectSavedHead(traceBytes, *trace);
}

TEST(PathRecords, CutRecordsAndPointCountsPastTheBytesFailCleanly)
{
    RegisterClassic();
    ExpectEveryCutFails(PathRecord(LinePoints(300)), kReadItem);
    ExpectEveryCutFails(TraceRecord(LinePoints(100)), kReadItem);
    // A point count far beyond the 400 bytes that follow must end in DS_Error instead of a read
    // past the record.
    for (const Bytes& huge : {Cat({Header("ZQI_ParticlePath", 1), Le32(0x7FFFFFFFu), Bytes(400, 0)}),
                              Cat({Header("ZQI_ParticleTrace", 1), Le32(0xFFFFFFFFu), Bytes(400, 0)})}) {
        ArchiveReader reader(huge.data(), huge.size());
        EXPECT_THROW(kReadItem(reader.Archive()), DS_Error);
    }
}

// A path system over a straight path of the length at the speed (pixels a second).
template <class System = ZQI_ParticlePath>
std::unique_ptr<System> LinePath(float length, unsigned speed)
{
    auto s = std::make_unique<System>();
    AddLine(s->path, length);
    s->particleSpeed.Set(speed, nullptr);
    return s;
}

CtrlParticleHolder Born(ZQI_ParticlePath& system)
{
    CtrlParticleHolder p(new CtrlParticle(system.path.points.front()->value));
    system.InitPathParticle(*p);
    return p;
}

TEST(PathSystem, LifeAndPreRollAreTheTimeToRunThePath)
{
    struct Case {
        float length;
        unsigned speed;
        float preRoll;
        int steps;
    };
    // The pre-roll is length over speed, 300 / 100 = 3 s and 2000 / 50 = 40 s; the expected step
    // counts are one more than its tenths of a second, and speed 0 gives neither.
    for (const Case& c : {Case{300, 100, 3.0f, 31}, Case{2000, 50, 40.0f, 401}, Case{300, 0, 0.0f, 0}}) {
        auto path = LinePath<StepCounting<ZQI_ParticlePath>>(c.length, c.speed);
        EXPECT_FLOAT_EQ(path->GetPreRollTime(), c.preRoll) << c.length;
        path->Restart();
        EXPECT_EQ(path->steps, c.steps) << c.length << " at " << c.speed;
    }
    auto path = LinePath(300, 100);
    CtrlParticleHolder p = Born(*path);
    EXPECT_TRUE(p->Update(2.9f));
    // At 100 pixels a second, 2.9 s puts the particle at 290 of 300.
    EXPECT_NEAR(p->position.x, 290.0f, 0.01f);
    EXPECT_FALSE(p->Update(0.2f)) << "past the end at 3.1 s";
    // Life is counted in pixels of path, not in seconds.
    EXPECT_FLOAT_EQ(p->LifeLength(), 300.0f) << "the envelopes run over the path's length";
}

TEST(PathSystem, AContinuousTimeLineStartsWithThePathFilledToItsEnd)
{
    auto path = LinePath(2000, 50);
    path->counter.rate.Set(100, nullptr);
    std::unique_ptr<DS_ABObj> object = path->CreateRenderObject();
    // The cast takes the render object made for a path system to be a ZQI_ParticleSystemMech
    // holding the played system.
    const ZQI_ParticleSystemCtrl& played = static_cast<ZQI_ParticleSystemMech&>(*object).System();
    float nearest = 1e9f, farthest = 0.0f;
    for (const CtrlParticleHolder& p : played.particles) {
        nearest = std::min(nearest, p->position.x);
        farthest = std::max(farthest, p->position.x);
    }
    // 40 s of path at 20 births a second gives about 800 particles, which should reach from the
    // start to the end.
    EXPECT_GT(played.particles.size(), 780u);
    EXPECT_LT(nearest, 5.0f);
    EXPECT_GT(farthest, 1990.0f);
}

// Channel 6 over the particle's own wobble: the sideways range the ramps leave at a distance.
float RampAt(ZQI_ParticlePath& system, float distance)
{
    // The same seed on every call gives each probe drop the same wobble phase.
    crt::srand(11);
    CtrlParticleHolder p = Born(system);
    const auto* wobble = dynamic_cast<const IPR_Harmonic*>(p->routines.front().Get());
    EXPECT_NE(wobble, nullptr);
    // Dividing by the wobble's cosine leaves the ramp alone; this check keeps that divisor away
    // from zero.
    const float c = std::cos(wobble->phase);
    EXPECT_GT(std::fabs(c), 0.1f);
    // At speed 100 the distance in pixels over 100 is the time in seconds.
    p->Update(distance / 100.0f);
    return p->Channel(CtrlParticle::kChannelWidth) / c;
}

TEST(PathSystem, SidewaysRampsSwellInAndOutUnlessTheyCross)
{
    struct Case {
        unsigned fadeIn, fadeOut, startLevel, endLevel;
        float distance, range;
    };
    // On a 200-pixel path the 10 % and 90 % ramps span 0 to 20 and 180 to 200: 10 is half way up,
    // 190 half way down and 199 at 0.05. Levels 50 and 20 start and end the ramps at 0.5 and 0.2;
    // a fade-in ending at or after the fade-out start leaves no range anywhere.
    const Case cases[] = {
        {10, 90, 0, 0, 10.0f, 0.5f},     {10, 90, 0, 0, 20.5f, 1.0f},     {10, 90, 0, 0, 100.0f, 1.0f},
        {10, 90, 0, 0, 190.0f, 0.5f},    {10, 90, 0, 0, 199.0f, 0.05f},   {10, 90, 50, 20, 0.01f, 0.5f},
        {10, 90, 50, 20, 199.99f, 0.2f}, {50, 40, 50, 50, 0.01f, 0.0f},   {50, 40, 50, 50, 199.99f, 0.0f},
        {40, 40, 50, 50, 0.01f, 0.0f},   {40, 40, 50, 50, 199.99f, 0.0f},
    };
    for (const Case& c : cases) {
        auto path = LinePath(200, 100);
        path->fadeInEnd.Set(c.fadeIn, nullptr);
        path->fadeOutStart.Set(c.fadeOut, nullptr);
        path->startLevel.Set(c.startLevel, nullptr);
        path->endLevel.Set(c.endLevel, nullptr);
        EXPECT_NEAR(RampAt(*path, c.distance), c.range, 0.002f)
            << c.fadeIn << "/" << c.fadeOut << " levels " << c.startLevel << "/" << c.endLevel << " at " << c.distance;
    }
}

TEST(PathSystem, FullJitterSpreadsSpeedFactorsFromOneToTwo)
{
    auto path = LinePath(200, 100);
    // Full jitter: over 300 births the factors should cover nearly all of 1 to 2 and never leave
    // it.
    path->speedJitter.Set(100, nullptr);
    crt::srand(5);
    float low = 3.0f, high = 0.0f;
    for (int i = 0; i < 300; ++i) {
        CtrlParticleHolder p = Born(*path);
        const auto* walk = dynamic_cast<const IPR_PathTracker*>(p->LifeAge());
        ASSERT_NE(walk, nullptr);
        low = std::min(low, walk->factor);
        high = std::max(high, walk->factor);
    }
    EXPECT_GE(low, 1.0f);
    EXPECT_LT(low, 1.03f);
    EXPECT_LE(high, 2.0f);
    EXPECT_GT(high, 1.97f);
    path->speedJitter.Set(0, nullptr);
    const CtrlParticleHolder steady = Born(*path);
    // With no jitter the factor is exactly 1, not merely near it.
    EXPECT_EQ(dynamic_cast<const IPR_PathTracker*>(steady->LifeAge())->factor, 1.0f);
}

TEST(PathSystem, OneFramesBirthsAreSpreadAlongThePath)
{
    auto path = LinePath(200, 100);
    path->counter.rate.Set(100, nullptr);  // 20 a second: 4 in 0.2 s
    path->wobbleMode.Assign(1);
    // Births are 1/20 s apart in time, so at 100 pixels a second they sit 5 pixels apart from the
    // start: 0, 5, 10, 15.
    EXPECT_TRUE(path->Emit(0.2f).empty()) << "the path steps its newborns itself";
    std::vector<float> xs;
    for (const CtrlParticleHolder& p : path->particles) xs.push_back(p->position.x);
    ASSERT_EQ(xs.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(xs[k], 5.0f * float(k), 1e-3f);

    auto point = std::make_unique<ZQI_ParticlePath>();
    // A single point has no segment, so a full second of births lays nothing.
    point->path.points.emplace_back(new DX_BSplinePnt(5, 5));
    point->path.Rebuild();
    point->Emit(1.0f);
    EXPECT_TRUE(point->particles.empty()) << "one point is no path";
}

// A time line held in one state with a fixed cycle.
class HeldTimeLine : public ZQI_Timing {
public:
    // Only the cycle is fixed; each test sets the state through the line pointer.
    float GetCycleLength() const override { return cycle; }
    float cycle = 5.0f;
};

struct Trace {
    Trace(float length, unsigned count)
    {
        AddLine(system.path, length);
        system.count.Assign(count);
        auto owned = std::make_unique<HeldTimeLine>();
        // The test keeps a plain pointer to the line the system comes to own, so it can change its
        // state and cycle later.
        line = owned.get();
        system.timing.Set(ZQI_SmartTiming::kManual, nullptr);
        system.timing.SetTimeLine(std::move(owned));
        // Attach comes last, after the manual timing and its line are in place.
        system.Attach(nullptr);
    }
    std::vector<float> Xs() const
    {
        std::vector<float> xs;
        for (const CtrlParticleHolder& p : system.particles) xs.push_back(p->position.x);
        return xs;
    }
    ZQI_ParticleTrace system;
    HeldTimeLine* line = nullptr;
};

TEST(TraceSystem, ACycleLaysCountParticlesEvenlyFromTheStart)
{
    Trace t(100, 11);
    // Count 11 over a 5 s cycle lays one every 0.5 s, and 100 pixels over 10 gaps puts them 10
    // apart, so frame n lays at 10 n.
    for (int frame = 0; frame < 11; ++frame) {
        t.system.Emit(0.5f);
        ASSERT_EQ(t.system.particles.size(), std::size_t(frame + 1)) << "one each 0.5 s";
        EXPECT_NEAR(t.system.particles.back()->position.x, 10.0f * float(frame), 1e-3f);
    }
}

TEST(TraceSystem, AStoppedTimeLineStartsTheWritingAgainAtTheStart)
{
    Trace t(100, 11);
    for (int frame = 0; frame < 5; ++frame) t.system.Emit(0.5f);
    EXPECT_NEAR(t.Xs().back(), 40.0f, 1e-3f);
    // Turning the line off and on again restarts the laying from the path's start, as index 5 at 0
    // and index 6 at 10 show.
    t.line->state = ZQI_Timing::kOff;
    t.system.Emit(0.5f);
    EXPECT_EQ(t.system.particles.size(), 5u) << "nothing is laid while off";
    t.line->state = ZQI_Timing::kOn;
    t.system.Emit(0.5f);
    t.system.Emit(0.5f);
    EXPECT_NEAR(t.Xs()[5], 0.0f, 1e-3f);
    EXPECT_NEAR(t.Xs()[6], 10.0f, 1e-3f);

    struct Case {
        float cycle;
        unsigned count;
    };
    // A zero cycle, or a count of one or none, lays nothing.
    for (const Case& c : {Case{0.0f, 11}, Case{5.0f, 1}, Case{5.0f, 0}}) {
        Trace idle(100, c.count);
        idle.line->cycle = c.cycle;
        idle.system.Emit(0.5f);
        EXPECT_TRUE(idle.system.particles.empty()) << c.cycle << " " << c.count;
    }
}

TEST(TraceSystem, AHugeStoredCountLaysAtMostTheSystemsBoundInAFrame)
{
    Trace t(100, 0xFFFFFFFFu);
    // Far more slots fall in the frame than the bound allows; the bound caps what is laid while
    // the cursor still moves the full 4 pixels.
    t.system.Emit(0.2f);  // 4 pixels: about 170 million spacings
    EXPECT_LE(t.system.particles.size(), kMaxClassicParticlesPerSystem);
    EXPECT_GT(t.system.particles.size(), 1000u);
    D3DXVECTOR3 at, direction;
    t.system.cursor->AdvanceOffset(0.0f, 0.0f, &at, &direction);
    EXPECT_NEAR(at.x, 4.0f, 0.01f) << "the head jumped over the rest";
}

TEST(TraceSystem, ParticlesScatterAroundTheHeadAndDriftAcrossThePath)
{
    Trace t(100, 11);
    t.system.scatter.Assign(3);
    t.system.driftSpeed.Set(20, nullptr);
    crt::srand(3);
    for (int frame = 0; frame < 6; ++frame) t.system.Emit(0.5f);
    for (const CtrlParticleHolder& p : t.system.particles) {
        const float across = std::hypot(p->velocity.y, p->velocity.z);
        EXPECT_NEAR(p->velocity.x, 0.0f, 1e-4f) << "no drift along the path";
        EXPECT_NEAR(across, 20.0f, 1e-3f);
        // Each particle lies 3 from its head, and heads fall on multiples of 10 along x, so y
        // squared plus the squared x distance to the nearest multiple of 10 is 9.
        EXPECT_NEAR(p->position.y * p->position.y + std::pow(p->position.x - std::round(p->position.x / 10) * 10, 2.0f),
                    9.0f, 0.01f);
    }
}

}  // namespace
