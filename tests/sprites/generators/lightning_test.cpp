// The lightning's bolt without a device: a seed repeats it, the passes and corner cutting
// give the node counts, branch records grow one branch a node, branches get one pass fewer
// than their parent down to none, the detail gives way to many branches, and how bright a
// node is in each state of the time line.
#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "framework/noise/noise.h"
#include "platform/win32/crt_rand.h"
#include "player/timing/time_line.h"
#include "sprites/generators/generator_fixture.h"
#include "sprites/generators/lightning.h"

namespace {

using namespace genfix;

// From (0, 0) to (300, 0): jaggedness 0.2, seed 7, branches half as long at 45 degrees,
// tapering to 0.7, core 6 and glow 24 pixels.
std::unique_ptr<DS_LightningGN> Bolt(std::uint32_t detail, std::uint32_t b1 = 0, std::uint32_t b2 = 0,
                                     std::uint32_t b3 = 0)
{
    // The helper sets every field through Set with a null second argument, so each test starts
    // from the same bolt and changes only what it needs.
    auto bolt = std::make_unique<DS_LightningGN>();
    bolt->start.Set(D3DXVECTOR3(0.0f, 0.0f, 0.0f), nullptr);
    bolt->end.Set(D3DXVECTOR3(300.0f, 0.0f, 0.0f), nullptr);
    bolt->detail.Set(detail, nullptr);
    bolt->jaggedness.Set(50u, nullptr);
    bolt->seed.Set(7u, nullptr);
    bolt->branchLength.Set(50u, nullptr);
    bolt->branchAngle.Set(50u, nullptr);
    // Taper 30 makes the end node's width 0.7 (1 - 0.30), as the detail-0 test checks.
    bolt->taper.Set(30u, nullptr);
    bolt->branches1.Set(b1, nullptr);
    bolt->branches2.Set(b2, nullptr);
    bolt->branches3.Set(b3, nullptr);
    bolt->coreWidth.Set(6u, nullptr);
    bolt->glowWidth.Set(24u, nullptr);
    return bolt;
}

// The comparison recurses into each node's child list, so the branches are compared at every
// level. An ASSERT failure returns only from the current call.
void ExpectSameBranch(const std::vector<LightningNode>& a, const std::vector<LightningNode>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].point, b[i].point) << i;
        EXPECT_EQ(a[i].width, b[i].width) << i;
        EXPECT_EQ(a[i].ramp, b[i].ramp) << i;
        ExpectSameBranch(a[i].child, b[i].child);
    }
}

// Counts the nodes that carry a branch, not the nodes inside those branches.
std::size_t BranchesOf(const std::vector<LightningNode>& nodes)
{
    return std::size_t(std::count_if(nodes.begin(), nodes.end(), [](const LightningNode& n) { return !n.child.empty(); }));
}

TEST(Lightning, OneSeedGivesTheSameBoltAtEveryBuildAndInEveryClone)
{
    auto bolt = Bolt(5, 3, 2, 2);
    bolt->BuildBolt();
    const std::vector<LightningNode> first = bolt->bolt;
    EXPECT_GT(DS_LightningGN::CountEnds(first), 2u) << "it has branches";
    // One extra draw moves the shared C random state, so an equal rebuild shows that the build
    // starts again from the seed and does not carry on from whatever state it finds.
    crt::rand();
    bolt->BuildBolt();
    ExpectSameBranch(bolt->bolt, first);
    // The clone is compared both as copied and after its own build, and both must equal the
    // original bolt.
    auto clone = bolt->Clone();
    auto& copy = static_cast<DS_LightningGN&>(*clone);
    ExpectSameBranch(copy.bolt, first);
    copy.BuildBolt();
    ExpectSameBranch(copy.bolt, first);

    // With random set, the build no longer repeats. Node 1 is compared because node 0, the start,
    // never moves.
    bolt->random.Set(1, nullptr);
    bolt->BuildBolt();
    EXPECT_NE(bolt->bolt[1].point, first[1].point) << "unseeded, the next build differs";
}

TEST(Lightning, DetailZeroWithoutBranchesIsTheStraightSegmentToTwoThirds)
{
    auto bolt = Bolt(0);
    bolt->BuildBolt();
    ASSERT_EQ(bolt->bolt.size(), 2u);
    EXPECT_EQ(bolt->bolt[0].point, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    // 300 x 0.67 = 201.
    EXPECT_NEAR(bolt->bolt[1].point.x, 201.0f, 1e-3f) << "pulled back a third (0.67 of the way)";
    EXPECT_EQ(bolt->bolt[1].point.y, 0.0f);
    // Thinnest at the end (the taper), growing by 0.3 / 2 toward the start; ramp 1 to 0.
    EXPECT_FLOAT_EQ(bolt->bolt[1].width, 0.7f);
    EXPECT_FLOAT_EQ(bolt->bolt[0].width, 0.85f);
    EXPECT_EQ(bolt->bolt[0].ramp, 1.0f);
    EXPECT_EQ(bolt->bolt[1].ramp, 0.0f);
}

TEST(Lightning, EachPassDoublesTheSegmentsAndCornerCuttingDoublesTheNodes)
{
    for (std::uint32_t d = 0; d <= 6; ++d) {
        SCOPED_TRACE(d);
        auto bolt = Bolt(d);
        bolt->BuildBolt();
        // 2 << d gives 2 nodes at detail 0, 16 at detail 3 and 128 at detail 6.
        EXPECT_EQ(bolt->bolt.size(), std::size_t(2) << d);
        EXPECT_EQ(bolt->bolt.front().point, D3DXVECTOR3(0.0f, 0.0f, 0.0f)) << "the first node stays";
    }
}

TEST(Lightning, RecordsDrawingOneNodeGiveOneBranch)
{
    // Detail 0: two nodes, three first-level records drawing rand() % 2 each, nothing drawn
    // before them.
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        // The test replays the generator's draws: after srand(seed), each of the three records
        // picks node rand() % 2. Records that pick the same node share one branch, so draws 0, 1,
        // 0 give two branches.
        crt::srand(seed);
        std::set<int> drawn;
        for (int i = 0; i < 3; ++i) drawn.insert(crt::rand() % 2);
        auto bolt = Bolt(0, 3);
        bolt->seed.Set(seed, nullptr);
        bolt->BuildBolt();
        EXPECT_EQ(BranchesOf(bolt->bolt), drawn.size());
    }
}

TEST(Lightning, BranchesGetOnePassFewerDownToNone)
{
    struct Case {
        std::uint32_t detail;
        std::size_t nodes[4];
    };
    // Main bolt, first-, second- and third-level branch.
    const Case cases[] = {{3, {16, 8, 4, 2}}, {0, {2, 2, 2, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        auto bolt = Bolt(c.detail, 1, 1, 1);
        bolt->BuildBolt();
        // The walk goes down through the first carrier of each level; a third-level branch carries
        // no further branch.
        const std::vector<LightningNode>* branch = &bolt->bolt;
        for (int level = 0; level < 4; ++level) {
            ASSERT_EQ(branch->size(), c.nodes[level]) << "level " << level;
            auto carrier = std::find_if(branch->begin(), branch->end(), [](const LightningNode& n) { return !n.child.empty(); });
            if (level == 3) {
                EXPECT_EQ(carrier, branch->end());
                break;
            }
            ASSERT_NE(carrier, branch->end());
            EXPECT_EQ(carrier->child.front().point, carrier->point) << "a branch starts at its node";
            EXPECT_FLOAT_EQ(carrier->child.front().ramp, carrier->ramp);
            branch = &carrier->child;
        }
        // Four branch lists (main bolt and three levels) give two ends each, 8 in all. Each list
        // of n nodes has n - 1 segments: 16 + 8 + 4 + 2 - 4 = 26.
        EXPECT_EQ(DS_LightningGN::CountEnds(bolt->bolt), 8u);
        EXPECT_EQ(DS_LightningGN::CountSegments(bolt->bolt), c.nodes[0] + c.nodes[1] + c.nodes[2] + c.nodes[3] - 4);
    }
}

TEST(Lightning, TheDetailGivesWayToBranchesWithinTheSegmentBound)
{
    struct Case {
        std::uint32_t detail, b1, b2, b3;
        int effective;
    };
    // Expected effective detail: 20 first-level records pull detail 12 down to 11. A huge detail
    // is held at 12, and 16 records still fit at 12. Third-level records without second-level ones
    // add nothing. 65536 records leave detail 0, and one more record, or huge second- and
    // third-level counts, gives -1.
    const Case cases[] = {
        {12, 20, 0, 0, 11},
        {4000000000u, 0, 0, 0, 12},
        {12, 16, 0, 0, 12},
        {12, 1, 0, 4000000000u, 12},  // third-level records need second-level ones
        {5, 65536, 0, 0, 0},
        {3, 65537, 0, 0, -1},
        {3, 1, 4000000000u, 4000000000u, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.detail << " " << c.b1 << " " << c.b2 << " " << c.b3);
        auto bolt = Bolt(c.detail, c.b1, c.b2, c.b3);
        EXPECT_EQ(bolt->EffectiveDetail(), c.effective);
        // Only these cases are built: 11 gives 2 << 11 = 4096 nodes, and a negative detail leaves
        // the bolt empty.
        if (c.effective == 11 || c.effective < 0) {
            bolt->BuildBolt();
            EXPECT_EQ(bolt->bolt.size(), c.effective < 0 ? 0u : std::size_t(2) << c.effective);
        }
    }
}

TEST(Lightning, NodeBrightnessByTheStateOfTheTimeLine)
{
    auto bolt = Bolt(0);
    bolt->timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    ZQI_Timing& line = *bolt->timing.Current();
    // The expected flicker noise below is computed with fixed arguments at this last time of 0.25.
    bolt->lastTime = 0.25f;
    const float noise = float(OctaveNoise1D(4, 250.0, 75.0, 0.5));
    struct Case {
        int state;
        float level, ramp;
        std::uint32_t flicker;
        float brightness;
    };
    // Off gives the level itself. While fading in, the brightness is (level + ramp - 0.666) x 3,
    // held at 1. For example, 0.2 + 0.5 - 0.666 = 0.034 gives 0.102, while 0.6 + 0.5 gives 1.302,
    // held to 1. With flicker 100, being fully on is dimmed by the noise.
    const Case cases[] = {
        {ZQI_Timing::kOff, 0.3f, 1.0f, 0, 0.3f},
        {ZQI_Timing::kFadingOut, 0.5f, 0.0f, 0, 0.25f},
        {ZQI_Timing::kFadingIn, 0.2f, 1.0f, 0, 1.0f},
        {ZQI_Timing::kFadingIn, 0.2f, 0.5f, 0, (0.2f + 0.5f - 0.666f) * 3.0f},
        {ZQI_Timing::kFadingIn, 0.6f, 0.5f, 0, 1.0f},
        {ZQI_Timing::kOn, 1.0f, 0.5f, 0, 1.0f},
        {ZQI_Timing::kOn, 1.0f, 0.5f, 100, 1.0f - (noise + 1.0f) * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.level << " " << c.ramp);
        line.state = c.state;
        line.level = c.level;
        bolt->flicker.Set(c.flicker, nullptr);
        EXPECT_NEAR(bolt->NodeBrightness(c.ramp), c.brightness, 1e-5f);
    }
    // A zero noise would make the flicker case equal the plain on case and prove nothing.
    EXPECT_NE(noise, 0.0f) << "the flicker case flickers";
}

TEST(Lightning, ANewBoltComesWithTheTimeLineAfterItWasOff)
{
    auto description = Bolt(4, 2);
    // With random set, each new build makes a different bolt, so a rebuild can be seen in the node
    // positions.
    description->random.Set(1, nullptr);
    description->timing.SetTimeLine(std::make_unique<ZQI_Timing>());
    auto object = Build(*description);
    auto& bolt = static_cast<DS_LightningGN&>(object->Generator());
    ZQI_Timing& line = *bolt.timing.Current();
    object->Update(0.1f);
    EXPECT_TRUE(bolt.built);
    EXPECT_EQ(bolt.lastTime, 0.1f);
    const std::vector<LightningNode> shown = bolt.bolt;
    // A second update while the bolt is on keeps the built bolt.
    object->Update(0.2f);
    ExpectSameBranch(bolt.bolt, shown);
    line.state = ZQI_Timing::kOff;
    // Going off clears built, but the old nodes stay in place.
    object->Update(0.3f);
    EXPECT_FALSE(bolt.built);
    ExpectSameBranch(bolt.bolt, shown);
    line.state = ZQI_Timing::kFadingIn;
    // Fading in after being off builds a new bolt.
    object->Update(0.4f);
    EXPECT_TRUE(bolt.built);
    EXPECT_NE(bolt.bolt[1].point, shown[1].point);
    object->Restart();
    EXPECT_EQ(bolt.lastTime, 0.0f);
}

}  // namespace
