// The discharge bolt without a device: the zigzag paths over many seeds, the morph between
// two paths and its restart at each switch, the texture columns of the chain's segments and
// the flickering rows drawn from the C runtime's sequence.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win32/crt_rand.h"
#include "sprite_bytes.h"
#include "sprites/discharge_fx.h"
#include "sprites/particle_geom_array.h"

namespace {

using namespace spritefix;

// The C runtime's sequence worked out here, to check the draws the bolt makes.
class ReferenceRand {
public:
    explicit ReferenceRand(unsigned seed) : state_(seed) {}
    int Next()
    {
        state_ = state_ * 214013u + 2531011u;
        return int((state_ >> 16) & 0x7FFF);
    }

private:
    unsigned state_;
};

D3DXVECTOR3 EndOf(const DischargeSegment& s) { return s.centre + s.direction * (s.length * 0.5f); }
D3DXVECTOR3 StartOf(const DischargeSegment& s) { return s.centre - s.direction * (s.length * 0.5f); }
float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    const D3DXVECTOR3 d = a - b;
    return D3DXVec3Length(&d);
}

// A discharge between two points with its sliders' values.
struct Bolt : DS_DischargeFXConstructor {
    Bolt(D3DXVECTOR3 from, D3DXVECTOR3 to, std::uint32_t segments, std::uint32_t zigzagValue)
    {
        start.Assign(from);
        end.Assign(to);
        count.Assign(segments);
        zigzag.Set(zigzagValue, nullptr);
    }
};

// One update of the glowing object: its effect state, then the array's step.
void Frame(DS_DischargeFXConstructor& bolt, ParticleGeomArray& array, float t)
{
    bolt.UpdateEffectState();
    array.Step(t);
}

class Discharge : public ::testing::Test {
protected:
    CanvasDocument canvas;
};

TEST_F(Discharge, EveryPathEndsAtTheEndPointWithAnUndeviatedLastSegment)
{
    struct Case {
        D3DXVECTOR3 from, to;
        std::uint32_t segments, zigzag;
    };
    const Case cases[] = {
        {{8, 24, 0}, {56, 24, 0}, 6, 10},
        {{100, 500, 0}, {700, 40, 0}, 12, 50},
        {{640, 360, 3}, {20, 700, -5}, 30, 100},
        {{1, 1, 0}, {2, 900, 0}, 3, 300},
    };
    for (const Case& c : cases) {
        Bolt bolt(c.from, c.to, c.segments, c.zigzag);
        std::vector<DischargeSegment> path(c.segments);
        for (unsigned seed = 1; seed <= 300; ++seed) {
            SCOPED_TRACE(::testing::Message() << "segments " << c.segments << " seed " << seed);
            crt::srand(seed);
            bolt.BuildPath(path);
            EXPECT_LT(Distance(StartOf(path.front()), c.from), 1e-3f);
            for (std::size_t i = 1; i < path.size(); ++i)
                ASSERT_LT(Distance(StartOf(path[i]), EndOf(path[i - 1])), 1e-3f * std::max(1.0f, path[i - 1].length));
            const DischargeSegment& last = path.back();
            EXPECT_LT(Distance(EndOf(last), c.to), 1e-3f * std::max(1.0f, last.length));
            // Undeviated: it points from where it starts straight at the end, and drew nothing.
            const D3DXVECTOR3 rest = c.to - StartOf(last);
            EXPECT_NEAR(last.length, D3DXVec3Length(&rest), 1e-3f * std::max(1.0f, last.length));
            ReferenceRand reference(seed);
            for (std::uint32_t d = 0; d < 2 * (c.segments - 1); ++d) reference.Next();
            EXPECT_EQ(crt::rand(), reference.Next()) << "two draws per segment but the last";
        }
    }
}

TEST_F(Discharge, OneSegmentIsOneStraightQuadAndNoZigzagGivesEqualSegments)
{
    const D3DXVECTOR3 a(10, 20, 0), e(70, 100, 0);  // 100 pixels apart
    struct Case {
        std::uint32_t segments, zigzag;
    };
    for (const Case& c : {Case{1, 50}, Case{1, 300}, Case{5, 0}, Case{40, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.segments << " segments, zigzag " << c.zigzag);
        Bolt bolt(a, e, c.segments, c.zigzag);
        std::vector<DischargeSegment> path(c.segments);
        crt::srand(3);
        bolt.BuildPath(path);
        const float step = 100.0f / float(c.segments);
        for (std::size_t i = 0; i < path.size(); ++i) {
            const D3DXVECTOR3 expected = a + (e - a) * ((float(i) + 0.5f) / float(c.segments));
            EXPECT_LT(Distance(path[i].centre, expected), 1e-3f);
            EXPECT_NEAR(path[i].length, step, 1e-3f);
            EXPECT_NEAR(path[i].direction.x, 0.6f, 1e-5f);
            EXPECT_NEAR(path[i].direction.y, 0.8f, 1e-5f);
            EXPECT_NEAR(path[i].across.x, 0.8f, 1e-5f);
            EXPECT_NEAR(path[i].across.y, -0.6f, 1e-5f);
        }
    }
}

TEST_F(Discharge, StartAndEndOnOneSpotDrawNothingAndNoNaN)
{
    struct Case {
        const char* what;
        D3DXVECTOR3 from, to;
    };
    const Case cases[] = {
        {"the same point", {30, 30, 0}, {30, 30, 0}},
        {"only z apart", {30, 30, 0}, {30, 30, 9}},
        {"not finite", {NAN, 30, 0}, {40, 30, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bolt bolt(c.from, c.to, 4, 50);
        ParticleGeomArray array;
        array.Bind(&bolt);
        for (float t : {0.05f, 0.1f, 0.25f}) Frame(bolt, array, t);
        for (const SpriteParticle& s : array.sprites) {
            EXPECT_EQ(s.halfWidth, 0.0f);
            for (float v : {s.axisX.x, s.axisX.y, s.axisY.x, s.axisY.y}) EXPECT_EQ(v, 0.0f);
            EXPECT_TRUE(std::isfinite(s.position.x) || std::isnan(c.from.x));
        }
    }
}

TEST_F(Discharge, TheMorphRestartsAtEachSwitchFromTheOldNextPath)
{
    Bolt bolt({100, 100, 0}, {500, 300, 0}, 5, 60);  // view speed 50: view time is absolute time
    ParticleGeomArray array;
    crt::srand(11);
    array.Bind(&bolt);
    // Frames 0.03 s apart, morph rate 5 per second: f grows by 0.15 a frame, and every switch
    // (when more than 0.1 s has passed since the last) starts it again at one frame's worth.
    const float expected[] = {0.15f, 0.3f, 0.45f, 0.6f, 0.15f, 0.3f, 0.45f, 0.6f, 0.15f};
    std::vector<DischargeSegment> oldNext;
    for (std::size_t frame = 0; frame < std::size(expected); ++frame) {
        SCOPED_TRACE(frame);
        oldNext = bolt.nextPath;
        const float switchedBefore = bolt.lastSwitch;
        Frame(bolt, array, 0.03f * float(frame + 1));
        const float f = (bolt.viewTime - bolt.lastSwitch) * bolt.morphRate.result;
        EXPECT_NEAR(f, expected[frame], 1e-4f);
        if (frame > 0 && bolt.lastSwitch != switchedBefore) {
            for (std::size_t i = 0; i < oldNext.size(); ++i)
                EXPECT_EQ(bolt.currentPath[i].centre, oldNext[i].centre);
        }
        for (std::size_t i = 0; i < array.sprites.size(); ++i) {
            const SpriteParticle& s = array.sprites[i];
            const DischargeSegment &from = bolt.currentPath[i], &to = bolt.nextPath[i];
            EXPECT_NEAR(s.position.x, from.centre.x + (to.centre.x - from.centre.x) * f, 1e-3f);
            EXPECT_NEAR(s.position.y, from.centre.y + (to.centre.y - from.centre.y) * f, 1e-3f);
            EXPECT_NEAR(s.halfWidth, (from.length + (to.length - from.length) * f) * 0.5f, 1e-3f);
            EXPECT_EQ(s.halfHeight, 25.0f);  // size 50
        }
    }
}

TEST_F(Discharge, OnlyTheChainsEndsShowTheEndsOfThePicture)
{
    struct Case {
        std::uint32_t segments;
        std::vector<std::pair<float, float>> columns;
    };
    const Case cases[] = {
        {1, {{0.0f, 1.0f}}},
        {2, {{0.0f, 0.805f}, {0.195f, 1.0f}}},
        {4, {{0.0f, 0.805f}, {0.195f, 0.805f}, {0.195f, 0.805f}, {0.195f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segments);
        Bolt bolt({0, 0, 0}, {300, 0, 0}, c.segments, 50);
        ParticleGeomArray array;
        array.Bind(&bolt);
        Frame(bolt, array, 0.05f);
        ASSERT_EQ(array.sprites.size(), c.columns.size());
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(array.sprites[i].uRange[0], c.columns[i].first);
            EXPECT_EQ(array.sprites[i].uRange[1], c.columns[i].second);
        }
    }
}

// The rows one change draws: even first draw the lower strand, odd second draw swaps them.
std::pair<float, float> RowsOf(ReferenceRand& r)
{
    std::pair<float, float> rows = r.Next() % 2 == 0 ? std::pair(0.5f, 1.0f) : std::pair(0.0f, 0.5f);
    if (r.Next() % 2 == 1) std::swap(rows.first, rows.second);
    return rows;
}

TEST_F(Discharge, RowsFlickerFromTheSeededSequence)
{
    struct Case {
        const char* what;
        std::uint32_t flicker;
        std::vector<float> times;
        std::vector<bool> changes;
    };
    const Case cases[] = {
        // 0.1 s between changes, on absolute time.
        {"value 0", 0, {0.04f, 0.08f, 0.12f, 0.16f, 0.2f, 0.24f}, {false, false, true, false, false, true}},
        // Float 0: every frame.
        {"value 100", 100, {0.01f, 0.02f, 0.03f, 0.05f}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One segment: its paths draw nothing, so only the rows draw.
        Bolt bolt({0, 0, 0}, {300, 0, 0}, 1, 50);
        bolt.flicker.Set(c.flicker, nullptr);
        ParticleGeomArray array;
        array.Bind(&bolt);
        crt::srand(77);
        ReferenceRand reference(77);
        std::pair<float, float> rows(0.0f, 1.0f);
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            SCOPED_TRACE(c.times[i]);
            Frame(bolt, array, c.times[i]);
            if (c.changes[i]) rows = RowsOf(reference);
            EXPECT_EQ(array.sprites[0].vRange[0], rows.first);
            EXPECT_EQ(array.sprites[0].vRange[1], rows.second);
        }
        EXPECT_EQ(crt::rand(), reference.Next());
    }
}

TEST_F(Discharge, AfterARestartTheRowsFlickerAgainAtOnce)
{
    Bolt bolt({0, 0, 0}, {300, 0, 0}, 1, 50);
    bolt.flicker.Set(0u, nullptr);  // 0.1 s
    ParticleGeomArray array;
    array.Bind(&bolt);
    for (int i = 1; i <= 40; ++i) Frame(bolt, array, 0.05f * float(i));  // two seconds
    bolt.Restart();
    EXPECT_EQ(bolt.viewTime, 0.0f);
    EXPECT_EQ(bolt.viewLast, 0.0f);
    EXPECT_EQ(bolt.lastSwitch, 0.0f);
    // The clock starts again at 0: the rows change 0.1 s after the first frame, not only once
    // the clock has passed the two seconds of the last change.
    crt::srand(5);
    ReferenceRand reference(5);
    Frame(bolt, array, 0.04f);
    Frame(bolt, array, 0.12f);
    EXPECT_EQ(crt::rand(), reference.Next()) << "no change within 0.1 s";
    crt::srand(5);
    Frame(bolt, array, 0.16f);
    ReferenceRand fresh(5);
    const std::pair<float, float> rows = RowsOf(fresh);
    EXPECT_EQ(array.sprites[0].vRange[0], rows.first);
    EXPECT_EQ(array.sprites[0].vRange[1], rows.second);
    EXPECT_EQ(crt::rand(), fresh.Next()) << "the change drew its two values";
}

TEST_F(Discharge, NewSpritesMakeBothPathsForTheCount)
{
    Bolt bolt({0, 0, 0}, {300, 0, 0}, 3, 50);
    ParticleGeomArray array;
    array.Bind(&bolt);
    EXPECT_EQ(bolt.currentPath.size(), 3u);
    EXPECT_EQ(bolt.nextPath.size(), 3u);
    bolt.count.Set(7u, nullptr);
    EXPECT_EQ(bolt.currentPath.size(), 7u);
    Frame(bolt, array, 0.05f);
    EXPECT_LT(Distance(EndOf(bolt.currentPath.back()), {300, 0, 0}), 1e-3f);
    EXPECT_LT(Distance(EndOf(bolt.nextPath.back()), {300, 0, 0}), 1e-3f);
    // Fewer sprites keep the paths; the chain's last sprite ends the picture.
    bolt.count.Set(2u, nullptr);
    Frame(bolt, array, 0.1f);
    ASSERT_EQ(array.sprites.size(), 2u);
    EXPECT_EQ(array.sprites[1].uRange[1], 1.0f);
}

}  // namespace
