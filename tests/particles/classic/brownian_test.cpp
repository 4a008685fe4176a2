// Brownian wanderers and fireflies: made at attach inside their rectangle, steered back when
// they leave it, still at speed 0, turning every 5-15 s at the lowest frequency, emptied for
// good by a restart on a time line that is not continuous; fireflies switch a fresh layer per
// glowing block, stay white, shed no trails without a lifetime, and split the pictures of a
// version-1 record in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "particles/classic/brown_animation.h"
#include "particles/classic/classic_budget.h"
#include "particles/classic/classic_bytes.h"
#include "particles/classic/colour_routine.h"
#include "particles/classic/firefly.h"
#include "particles/classic/particle_system_mech.h"
#include "platform/win32/crt_rand.h"
#include "player/compositor/ds_2d_light.h"

namespace {

using namespace classicbytes;

// Corners (100, 50), (100, 350), (500, 50), (500, 350): 400 x 300.
Bytes Region()
{
    Bytes b;
    // Twelve little-endian floats: x, y, z for each of the four corners in turn, appended one by
    // one.
    for (float f : {100.f, 50.f, 0.f, 100.f, 350.f, 0.f, 500.f, 50.f, 0.f, 500.f, 350.f, 0.f}) b = Cat({b, LeF(f)});
    return b;
}

// Speed 25 (factor 1), turn frequency 50 (1.1 a second), steering 50 (1.02 s).
Bytes BrownRecord(std::uint32_t count)
{
    // The system level passes 14 as the first alpha start, so both stored alpha starts are 14, as
    // a writer would store them. Without that, the saved bytes compared below would differ at that
    // field.
    return Cat({Header("ZQI_BrownAnimation", 1), Le32(count), Le32(25), Le32(50), Le32(50), Region(), SystemLevel(5, 11, 14)});
}

// A version-2 firefly record is a version-4 trail record followed by a whole brown record as its
// base.
Bytes FireflyRecord(std::uint32_t count) { return Cat({Header("ZQI_Firefly", 2), TracerRecord(4, 14), BrownRecord(count)}); }

// Reads whatever class the record names. The cut tests use it to try every truncated prefix.
const auto kReadItem = [](DS_IOF_Archive& ar) { ar.ReadObjectByName<DS_IOF_Item>(); };

bool Inside(const CtrlParticle& p)
{
    // The bounds are inclusive and match the corners of Region.
    return p.position.x >= 100 && p.position.x <= 500 && p.position.y >= 50 && p.position.y <= 350;
}

TEST(BrownianRecords, BothReadTheirLevelsSaveThemBackAndFailCleanlyWhenCut)
{
    const Bytes brownBytes = BrownRecord(20);
    const auto brown = ReadDescription<ZQI_BrownAnimation>(brownBytes);
    ASSERT_TRUE(brown);
    EXPECT_EQ(brown->count.value, 20u);
    EXPECT_FLOAT_EQ(brown->wanderSpeed.result, 1.0f);
    EXPECT_FLOAT_EQ(brown->turnFrequency.result, 1.1f);
    EXPECT_FLOAT_EQ(brown->steeringTime.result, 1.02f);
    EXPECT_EQ(brown->region.quad.corners[3].value, D3DXVECTOR3(500, 350, 0));
    EXPECT_FLOAT_EQ(brown->ownSpeed.result, 1.0f);
    const Bytes fireflyBytes = FireflyRecord(20);
    const auto firefly = ReadDescription<ZQI_Firefly>(fireflyBytes);
    ASSERT_TRUE(firefly);
    EXPECT_FLOAT_EQ(firefly->tracer.lifetime.result, 1.5f);
    EXPECT_EQ(firefly->tracer.params.presetName.value, u"trail");
    EXPECT_EQ(firefly->count.value, 20u);
    for (auto [bytes, item] : {std::pair{&brownBytes, static_cast<DS_IOF_Item*>(brown.get())},
                               std::pair{&fireflyBytes, static_cast<DS_IOF_Item*>(firefly.get())}}) {
        const Bytes saved = SaveToBytes(*item);
        // The trailing description level is left out, so only the bytes before it must match the
        // start of the saved record.
        const Bytes head(bytes->begin(), bytes->end() - std::ptrdiff_t(DescriptionLevel().size()));
        ASSERT_GE(saved.size(), head.size());
        EXPECT_TRUE(std::equal(head.begin(), head.end(), saved.begin()));
        // Each truncation of the record must make the read fail.
        ExpectEveryCutFails(*bytes, kReadItem);
    }
}

// A version-1 firefly: the record a version-2 writer stores, with the version put back to 1.
Bytes VersionOne(ZQI_Firefly& firefly)
{
    Bytes b = SaveToBytes(firefly);
    // Header size minus 4 is the first byte of the little-endian version field. Le32(2) is 02 00
    // 00 00, so writing 1 there gives version 1.
    const std::size_t at = Header("ZQI_Firefly", 2).size() - 4;
    b[at] = 1;
    return b;
}

TEST(FireflyRecords, VersionOneSplitsThePicturesTrailFirstAndGivesTheTrailTheLook)
{
    ZQI_Firefly written;
    // With two pictures, a version-1 read gives the first to the trail and the second to the
    // firefly.
    written.params.textures.value.links = {DS_ImageFileLink(u"c:\\trail.png", 1), DS_ImageFileLink(u"c:\\fly.png", 2)};
    written.params.colour.colours.Assign({0x112233u, 0x445566u, 0x778899u});
    written.params.colour.mode.Assign(2);
    written.params.colour.source.Assign(1);
    written.params.colour.translucency.Set(40, nullptr);
    written.params.effectLink = DS_HLSLEffectFile(u"vantorix.dll", 1000);
    // The trail's own picture is one the split must replace: the check below expects trail.png,
    // not old.png.
    written.tracer.params.textures.value.links = {DS_ImageFileLink(u"c:\\old.png", 3)};
    const auto read = ReadDescription<ZQI_Firefly>(VersionOne(written));
    ASSERT_TRUE(read);
    const ClassicParticleParams& trail = read->tracer.params;
    ASSERT_EQ(trail.textures.value.links.size(), 1u);
    EXPECT_EQ(trail.textures.value.links[0].path, u"c:\\trail.png");
    ASSERT_EQ(read->params.textures.value.links.size(), 1u);
    EXPECT_EQ(read->params.textures.value.links[0].path, u"c:\\fly.png");
    EXPECT_EQ(trail.colour.colours.value, (std::vector<COLORREF>{0x112233u, 0x445566u, 0x778899u}));
    EXPECT_EQ(trail.colour.mode.value, 2);
    EXPECT_EQ(trail.colour.source.value, 1);
    // The trail's translucency comes out equal to the firefly's.
    EXPECT_EQ(trail.colour.translucency.result, read->params.colour.translucency.result);
    EXPECT_EQ(trail.effectLink.id, 1000);
    EXPECT_EQ(trail.effectLink.path, u"vantorix.dll");

    // Fewer than two pictures convert only what is there.
    written.params.textures.value.links = {DS_ImageFileLink(u"c:\\only.png", 4)};
    const auto one = ReadDescription<ZQI_Firefly>(VersionOne(written));
    EXPECT_EQ(one->tracer.params.textures.value.links[0].path, u"c:\\only.png");
    EXPECT_EQ(one->params.textures.value.links[0].path, u"c:\\only.png") << "left as read";
    written.params.textures.value.links.clear();
    // With no pictures, the trail keeps its own old.png and the firefly stays empty.
    const auto none = ReadDescription<ZQI_Firefly>(VersionOne(written));
    ASSERT_EQ(none->tracer.params.textures.value.links.size(), 1u);
    EXPECT_EQ(none->tracer.params.textures.value.links[0].path, u"c:\\old.png") << "left as read";
    EXPECT_TRUE(none->params.textures.value.links.empty());
}

std::unique_ptr<ZQI_BrownAnimation> Attached(std::uint32_t count)
{
    auto brown = ReadDescription<ZQI_BrownAnimation>(BrownRecord(count));
    // Attach is what creates the wanderers inside the region.
    brown->Attach(nullptr);
    return brown;
}

TEST(BrownianSystem, TwentyWanderersStayTwentyAndComeBackWithinAboutASteeringTime)
{
    // A fixed seed for the CRT-style generator makes the walk the same on every run.
    crt::srand(9);
    auto brown = Attached(20);
    ASSERT_EQ(brown->particles.size(), 20u);
    for (const CtrlParticleHolder& p : brown->particles) EXPECT_TRUE(Inside(*p));
    std::map<const CtrlParticle*, float> outside;
    float longest = 0.0f;
    int left = 0;
    for (int frame = 1; frame <= 1200; ++frame) {  // 60 s
        // Update takes the absolute time, not a step. 1200 frames at 0.05 s make the 60 s of the
        // comment.
        brown->Update(0.05f * float(frame));
        ASSERT_EQ(brown->particles.size(), 20u);
        for (const CtrlParticleHolder& p : brown->particles) {
            // Time spent outside is kept per particle address. It is reset to 0 whenever the
            // particle is back inside the rectangle.
            float& time = outside[p.Get()];
            if (Inside(*p)) {
                time = 0.0f;
                continue;
            }
            // A departure is counted once, at its first outside frame, because its time is still 0
            // there.
            if (time == 0.0f) ++left;
            time += 0.05f;
            longest = std::max(longest, time);
        }
    }
    EXPECT_GT(left, 5) << "the walk does leave the rectangle";
    // No particle may stay outside for two steering times, 2 x 1.02 = 2.04 s.
    EXPECT_LT(longest, 2.0f * 1.02f);
}

TEST(BrownianSystem, AttachMakesOrTrimsToTheCountWithinTheSystemsBound)
{
    auto brown = Attached(20);
    const CtrlParticle* first = brown->particles.front().Get();
    brown->count.Assign(5);
    // EnsureBrownCount brings the particle list down to the new count of 5 without another attach.
    brown->EnsureBrownCount();
    EXPECT_EQ(brown->particles.size(), 5u);
    EXPECT_EQ(brown->particles.front().Get(), first) << "removed from the end";
    // The largest count is clamped to the system's bound, yet some wanderers are still made.
    auto huge = Attached(0xFFFFFFFFu);
    EXPECT_LE(huge->particles.size(), kMaxClassicParticlesPerSystem);
    EXPECT_GT(huge->particles.size(), 0u);
}

TEST(BrownianSystem, ARestartOffAContinuousTimeLineEmptiesItForGood)
{
    auto brown = ReadDescription<ZQI_BrownAnimation>(BrownRecord(20));
    std::unique_ptr<DS_ABObj> running = brown->CreateRenderObject();
    // Under the default timing, CreateRenderObject already holds all 20 wanderers.
    EXPECT_EQ(static_cast<ZQI_ParticleSystemMech&>(*running).System().particles.size(), 20u);
    // With manual timing the created object starts empty, and the updates below never fill it.
    brown->timing.Set(ZQI_SmartTiming::kManual, nullptr);
    std::unique_ptr<DS_ABObj> manual = brown->CreateRenderObject();
    const ZQI_ParticleSystemCtrl& played = static_cast<ZQI_ParticleSystemMech&>(*manual).System();
    EXPECT_TRUE(played.particles.empty());
    for (int frame = 1; frame <= 100; ++frame) manual->Update(0.1f * float(frame));
    EXPECT_TRUE(played.particles.empty()) << "only an attach makes wanderers";
}

TEST(BrownianSystem, SpeedZeroStandsStill)
{
    auto brown = Attached(20);
    // The speed is set to 0 after the particles exist. Their positions must then stay put for 20 s
    // of updates.
    brown->wanderSpeed.Set(0, nullptr);
    std::vector<D3DXVECTOR3> before;
    for (const CtrlParticleHolder& p : brown->particles) before.push_back(p->position);
    for (int frame = 1; frame <= 200; ++frame) brown->Update(0.1f * float(frame));
    std::size_t i = 0;
    // The comparison depends on the particle list keeping its order across updates.
    for (const CtrlParticleHolder& p : brown->particles) EXPECT_EQ(p->position, before[i++]);
}

TEST(BrownianSystem, TheLowestTurnFrequencyTurnsEveryFiveToFifteenSeconds)
{
    ZQI_BrownAnimation brown;
    // A default animation has the lowest turn frequency, 0.1.
    EXPECT_FLOAT_EQ(brown.turnFrequency.result, 0.1f);
    crt::srand(4);
    float low = 100.0f, high = 0.0f;
    CtrlParticle p(D3DXVECTOR3(0, 0, 0));
    for (int i = 0; i < 400; ++i) {
        // Each fresh walk draws its first turn time. Stepping just past it draws the next, and
        // both draws must lie in 5..15 s. Only the first draws feed low and high, and 400 of them
        // should come within 0.2 s of each end.
        IPR_Brownian walk(brown.Refs());
        low = std::min(low, walk.nextTurn);
        high = std::max(high, walk.nextTurn);
        walk.Step(walk.nextTurn + 0.01f, p);
        EXPECT_GE(walk.nextTurn, 5.0f);
        EXPECT_LE(walk.nextTurn, 15.0f);
    }
    EXPECT_GE(low, 5.0f);
    EXPECT_LT(low, 5.2f);
    EXPECT_LE(high, 15.0f);
    EXPECT_GT(high, 14.8f);
}

// Takes the layer switches and whether each asked for a fresh layer.
class RecordingLight : public DS_2D_Light {
public:
    void SwitchLayer(int& layersLeft, bool fresh) override
    {
        // Each switch uses up one layer and records whether it asked for a fresh one.
        --layersLeft;
        freshFlags.push_back(fresh);
    }
    std::vector<bool> freshFlags;
};

TEST(FireflySystem, EachGlowingBlockSwitchesAFreshLayer)
{
    struct Case {
        int trailGlow, fireflyGlow, switches;
    };
    // Glow mode 2 on a block needs one layer switch, and mode 1 or 0 needs none. So {2, 2} gives
    // two switches and {1, 1} gives none.
    for (const Case& c : {Case{0, 0, 0}, Case{2, 0, 1}, Case{0, 2, 1}, Case{2, 2, 2}, Case{1, 1, 0}}) {
        auto firefly = ReadDescription<ZQI_Firefly>(FireflyRecord(3));
        firefly->tracer.params.glowMode.Assign(c.trailGlow);
        firefly->params.glowMode.Assign(c.fireflyGlow);
        // NeedsBackground reports the same count of switches that Draw makes.
        EXPECT_EQ(firefly->NeedsBackground(), c.switches);
        RecordingLight light;
        int layers = c.switches;
        testing::internal::CaptureStderr();  // neither block has its effect here
        firefly->Draw(light, &layers);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(light.freshFlags, std::vector<bool>(std::size_t(c.switches), true))
            << c.trailGlow << " " << c.fireflyGlow;
        // Drawing uses exactly the layers NeedsBackground asked for.
        EXPECT_EQ(layers, 0);
    }
}

TEST(FireflySystem, FirefliesStayWhiteWhateverTheColoursAndNoLifetimeMeansNoTrails)
{
    auto firefly = ReadDescription<ZQI_Firefly>(FireflyRecord(10));
    // Colours and colour mode 2 are set on the fireflies themselves. They must still stay white
    // and get no colour routine.
    firefly->params.colour.colours.Assign({0x0000FFu, 0x00FF00u});
    firefly->params.colour.mode.Assign(2);
    firefly->Attach(nullptr);
    for (int frame = 1; frame <= 20; ++frame) firefly->Update(0.05f * float(frame));
    // The trail lifetime is 1.5 s, and 20 frames reach 1 s of time, enough to shed trails.
    EXPECT_FALSE(firefly->tracer.particles.empty()) << "a lifetime of 1.5 s sheds trails";
    for (const CtrlParticleHolder& p : firefly->particles) {
        EXPECT_EQ(p->colour, 0xFFFFFFu);
        for (const RoutineHolder& r : p->routines) EXPECT_EQ(dynamic_cast<const IPR_Color*>(r.Get()), nullptr);
    }

    auto dark = ReadDescription<ZQI_Firefly>(FireflyRecord(10));
    // A trail lifetime of 0 makes the tracer shed nothing.
    dark->tracer.lifetime.Set(0, nullptr);
    dark->Attach(nullptr);
    for (int frame = 1; frame <= 20; ++frame) dark->Update(0.05f * float(frame));
    EXPECT_TRUE(dark->tracer.particles.empty());
}

}  // namespace
