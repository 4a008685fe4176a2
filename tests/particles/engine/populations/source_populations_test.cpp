// Emitting sources: the emission cycle split at each state change, with whole cycles counted
// at once and empty or vanishing cycles returning; channels, newborns and their lifetime; the
// figure source's motion law; every stored version read by class name and cut at every byte.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/laws/tunnel_law.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/root_population.h"
#include "particles/engine/populations/source_populations.h"
#include "particles/engine/populations/track_populations.h"
#include "particles/engine/transforms/life_transforms.h"
#include "particles/trees/builder_tree.h"
#include "particles/trees/tree_test_support.h"
#include "platform/win32/crt_rand.h"

namespace {

// Used both as stored timing values and as step lengths. NaN is read as 0, and infinity counts as
// no pause, or as a step that passes no time.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Remaining starts at the delay, so the first stepped time is spent waiting, and accumulated
// starts at 0.
EmissionChannel FreshChannel(const DS_SafePtr<Particle>& parent, float delay)
{
    EmissionChannel channel;
    channel.parent = parent;
    channel.remaining = delay;
    return channel;
}

// Rate 10 per second. Delay, emission and pause make one cycle, and only emission time adds rate ×
// time to accumulated. With delay 0.5, a 0.75 s step leaves 0.25 s of emission, so 2.5 is owed
// with 0.75 s remaining. A 2.0 s step covers delay, emission and pause exactly, so 10 is owed,
// ending in kPause with 0 s left. A 10.75 s step counts five whole 2 s cycles (50) at once, then
// adds 2.5. An infinite pause makes 3 s of a 1 s cycle owe 30.
TEST(EmissionCycle, StepsSplitAtEachStateChange)
{
    struct Case {
        const char* label;
        float rate, delay, duration, pause;
        std::vector<float> steps;
        float owed;  // accumulated after the steps
        int32_t state;
        float remaining;
    };
    const Case cases[] = {
        {"defaults: 10 per second", 10, 0, 1, 0, {0.25f}, 2.5f, EmissionChannel::kEmission, 0.75f},
        {"delay, then part of the emission", 10, 0.5f, 1, 0.5f, {0.75f}, 2.5f, EmissionChannel::kEmission, 0.75f},
        {"a step ending exactly with the pause", 10, 0.5f, 1, 0.5f, {2.0f}, 10.0f, EmissionChannel::kPause, 0.0f},
        {"into the next delay", 10, 0.5f, 1, 0.5f, {2.25f}, 10.0f, EmissionChannel::kDelay, 0.25f},
        {"only the emission counts", 10, 0.5f, 1, 0.5f, {0.25f, 0.5f, 0.5f, 0.5f}, 10.0f, EmissionChannel::kPause,
         0.25f},
        {"five whole cycles in one step", 10, 0.5f, 1, 0.5f, {10.75f}, 52.5f, EmissionChannel::kEmission, 0.75f},
        {"no emission phase", 10, 0, 0, 1, {5.0f}, 0.0f, EmissionChannel::kDelay, 0.0f},
        {"stored nonsense counts as 0", 10, kNaN, 1, -3.0f, {0.25f}, 2.5f, EmissionChannel::kEmission, 0.75f},
        {"an infinite pause counts as none", 10, 0, 1, kInf, {3.0f}, 30.0f, EmissionChannel::kDelay, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EmissionCycleTiming timing(c.rate, c.delay, c.duration, c.pause);
        const DS_SafePtr<Particle> parent = NewParticle();
        EmissionChannel channel = FreshChannel(parent, timing.delay);
        for (float dt : c.steps) EXPECT_TRUE(AdvanceEmissionChannel(channel, timing, dt));
        EXPECT_NEAR(channel.accumulated, c.owed, 1e-4f);
        EXPECT_EQ(channel.state, c.state);
        EXPECT_NEAR(channel.remaining, c.remaining, 1e-5f);
    }
}

// The cycle is 0.3 + 0.7 + 0.25 = 1.25 s, so 12.5 s is ten whole cycles. 250 steps of 0.05 s must
// reach the same count, state and remaining time as one step, within float tolerance.
TEST(EmissionCycle, OneLongStepOwesWhatManyShortOnesDo)
{
    const EmissionCycleTiming timing(7, 0.3f, 0.7f, 0.25f);
    const DS_SafePtr<Particle> parent = NewParticle();
    EmissionChannel once = FreshChannel(parent, timing.delay);
    EmissionChannel often = FreshChannel(parent, timing.delay);
    AdvanceEmissionChannel(once, timing, 12.5f);
    for (int i = 0; i < 250; ++i) AdvanceEmissionChannel(often, timing, 0.05f);
    EXPECT_NEAR(once.accumulated, often.accumulated, 1e-3f);
    EXPECT_EQ(once.state, often.state);
    EXPECT_NEAR(once.remaining, often.remaining, 1e-4f);
}

// Zero, negative or vanishing cycles still return true and owe nothing. A 5e-7 s emission phase
// counts as vanishing, while the 1e-6 s one below still emits.
TEST(EmissionCycle, VanishingCyclesReturnWithoutEmitting)
{
    struct Case {
        const char* label;
        float delay, duration, pause, dt;
    };
    const Case cases[] = {
        {"all zero", 0, 0, 0, 0.25f},
        {"all negative", -1, -2, -3, 0.25f},
        {"a 1e-30 s cycle", 1e-30f, 1e-30f, 1e-30f, 0.25f},
        {"under a microsecond", 0, 5e-7f, 0, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const EmissionCycleTiming timing(10, c.delay, c.duration, c.pause);
        const DS_SafePtr<Particle> parent = NewParticle();
        EmissionChannel channel = FreshChannel(parent, timing.delay);
        EXPECT_TRUE(AdvanceEmissionChannel(channel, timing, c.dt));
        EXPECT_EQ(channel.accumulated, 0.0f);
    }

    // Just long enough to emit: a long step's millions of cycles are counted at once, and
    // the owed count stays within one call's newborns.
    const EmissionCycleTiming tiny(10, 0, 1e-6f, 0);
    const DS_SafePtr<Particle> parent = NewParticle();
    EmissionChannel channel = FreshChannel(parent, 0);
    EXPECT_TRUE(AdvanceEmissionChannel(channel, tiny, 100.0f));
    // After 100 s of 1e-6 s cycles, accumulated ends exactly at MostParticlesOwed().
    // TakeWholeUnits then hands out kMaxNewbornsPerCall and leaves nothing owed.
    EXPECT_EQ(channel.accumulated, MostParticlesOwed());
    EXPECT_EQ(TakeWholeUnits(channel), kMaxNewbornsPerCall);
    EXPECT_EQ(channel.accumulated, 0.0f);
}

TEST(EmissionCycle, StepsThatPassNoTimeOweNothing)
{
    const EmissionCycleTiming timing(10, 0, 1, 0);
    const DS_SafePtr<Particle> parent = NewParticle();
    // Zero, negative, NaN and infinite steps all pass no time: the channel lives on and owes
    // nothing.
    for (float dt : {0.0f, -1.0f, kNaN, kInf}) {
        EmissionChannel channel = FreshChannel(parent, 0);
        EXPECT_TRUE(AdvanceEmissionChannel(channel, timing, dt));
        EXPECT_EQ(channel.accumulated, 0.0f);
    }
}

// The return value says whether the channel lives on. It is false for a channel with no parent and
// for one whose parent is flagged dead.
TEST(EmissionCycle, ChannelEndsWithItsParent)
{
    const EmissionCycleTiming timing(10, 0, 1, 0);
    EmissionChannel orphan;
    EXPECT_FALSE(AdvanceEmissionChannel(orphan, timing, 0.1f));
    const DS_SafePtr<Particle> parent = NewParticle();
    EmissionChannel channel = FreshChannel(parent, 0);
    parent->flags |= kParticleDead;
    EXPECT_FALSE(AdvanceEmissionChannel(channel, timing, 0.1f));
}

// Parents are placed 10 units apart on x.
ParticleList Parents(int n)
{
    ParticleList parents;
    for (int i = 0; i < n; ++i) parents.push_back(NewParticle(D3DXVECTOR3(10.0f * static_cast<float>(i), 0.0f, 0.0f)));
    return parents;
}

TEST(SourceFig, ChannelsTurnTheirCountsIntoNewbornsThatOutliveTheirParent)
{
    ZQI_PtclSysPhys_SourceFig source;
    source.cycle.delay.value = 0.1f;
    ParticleList parents = Parents(2);
    // SpawnFor only opens one channel per parent, owned by the source and in its delay, and
    // returns no newborns. Births happen in Update.
    EXPECT_TRUE(source.SpawnFor(&parents).empty());
    ASSERT_EQ(source.channels.size(), 2u);
    EXPECT_EQ(source.channels[1]->parent.Get(), parents[1].Get());
    EXPECT_EQ(source.channels[1]->owner, &source);
    EXPECT_EQ(source.channels[1]->state, EmissionChannel::kDelay);
    EXPECT_FLOAT_EQ(source.channels[1]->remaining, 0.1f);

    // 0.1 s of delay, then 0.25 s of emission: 2.5 due per parent, 2 born each.
    const ParticleList first = source.Update(nullptr, 0.35f);
    ASSERT_EQ(first.size(), 4u);
    // Newborns come grouped by channel in parent order, two each, so first[0] belongs to parent 0
    // and first[3] to parent 1.
    EXPECT_EQ(first[0]->Parent(), parents[0].Get());
    EXPECT_EQ(first[3]->Parent(), parents[1].Get());
    for (const auto& p : first) {
        EXPECT_EQ(p->flags, 0u);
        EXPECT_EQ(p->channels[kChannelAge], 0.0f);  // not updated in its birth frame
        ASSERT_EQ(p->transforms.size(), 1u);        // no law: the lifetime only
        auto* life = dynamic_cast<PtclTr_MaxAge*>(p->transforms[0].Get());
        ASSERT_NE(life, nullptr);
        EXPECT_FLOAT_EQ(life->lifetime, 1.0f);
    }
    // The carried halves make one more each.
    EXPECT_EQ(source.Update(nullptr, 0.25f).size(), 6u);
    EXPECT_EQ(source.particles.size(), 10u);

    // A parent that dies takes its channel, not its children.
    parents[0]->flags |= kParticleDead;
    source.Update(nullptr, 0.1f);
    ASSERT_EQ(source.channels.size(), 1u);
    EXPECT_EQ(source.channels[0]->parent.Get(), parents[1].Get());

    Particle* child = source.particles[0].Get();
    // held keeps the child alive as an object after Clear, so its dead flag can still be read.
    // Clear ends every channel and flags the source's particles dead.
    DS_SafePtr<Particle> held = source.particles[0];
    source.Clear();
    EXPECT_TRUE(source.channels.empty());
    EXPECT_TRUE(source.particles.empty());
    EXPECT_TRUE(child->HasFlag(kParticleDead));
}

// A rate of 0xFFFFFFFF over 0.5 s owes far more than one call may return across three channels.
// Update returns exactly kMaxNewbornsPerCall, and each channel is left owing less than one.
TEST(SourceFig, BirthsInOneUpdateStayWithinTheCap)
{
    ZQI_PtclSysPhys_SourceFig source;
    source.rate.Assign(0xFFFFFFFFu);
    const ParticleList parents = Parents(3);
    source.SpawnFor(&parents);
    EXPECT_EQ(source.Update(nullptr, 0.5f).size(), kMaxNewbornsPerCall);
    // What could not be born is not owed to the next frame.
    for (const auto& channel : source.channels) EXPECT_LT(channel->accumulated, 1.0f);
}

TEST(SourceFig, TheLawPlacesAndStartsNewborns)
{
    RegisterEngine();
    ZQI_PtclSysPhys_SourceFig source;
    auto* rect = new ZQI_VGeom2D_Rect();
    source.shape.SetObject(rect);
    auto* law = new ZQI_PtclSysMLaw_Vector();
    source.law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(law);
    source.lifetime.pair.value.Set(30, nullptr);
    EXPECT_FALSE(source.WantsDepthSort());

    // Seeding the CRT random generator makes the placement draw repeatable.
    crt::srand(7);
    const ParticleList parents = Parents(1);
    source.SpawnFor(&parents);
    const ParticleList born = source.Update(nullptr, 0.1f);
    ASSERT_EQ(born.size(), 1u);
    const Particle& p = *born[0];
    ASSERT_GE(p.transforms.size(), 1u);
    auto* life = dynamic_cast<PtclTr_MaxAge*>(p.transforms[0].Get());
    ASSERT_NE(life, nullptr);
    // Lifetime value 30 becomes a PtclTr_MaxAge of 3.0 s. The Vector law places the newborn inside
    // the rect and gives it a nonzero velocity.
    EXPECT_FLOAT_EQ(life->lifetime, 3.0f);
    EXPECT_TRUE(rect->Contains(p.Position()));
    EXPECT_GT(D3DXVec3Length(&p.Velocity()), 0.0f);

    source.law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(new ZQI_PtclSysMLCentred_Tunel());
    // A Tunel law asks for depth sorting; the Vector law does not.
    EXPECT_TRUE(source.WantsDepthSort());
}

TEST(SourceFig, TheRateEnvelopeIsListedAsEmission)
{
    ZQI_PtclSysPhys_SourceFig source;
    std::vector<DS_SafePtr<ZQI_ChronoCtrl>> envelopes;
    source.CollectTimeEnvelopes(envelopes, nullptr);
    ASSERT_EQ(envelopes.size(), 1u);
    // The rate's chrono is the only envelope listed, named "Emission". Apply(0.5) halves the rate
    // that Timing() gives, down to 5.
    EXPECT_EQ(envelopes[0].Get(), source.rate.chrono.value.Get());
    EXPECT_EQ(envelopes[0]->name, u"Emission");
    // The envelope's factor scales the rate the channels use.
    source.rate.Apply(0.5f);
    EXPECT_FLOAT_EQ(source.Timing().rate, 5.0f);
}

TEST(SourceFig, InATreeItEmitsForTheRootAndItsNewbornsParentATrack)
{
    RegisterEngine();
    ZQI_PtclSys_Builder description;
    auto* source = new ZQI_PtclSysPhys_SourceFig();
    source->rate.Assign(8u);
    source->law = DS_SafePtr<ZQI_PtclSys_MotionLaw>(new ZQI_PtclSysMLaw_Vector());  // 100 units per second along x
    auto* track = new ZQI_PtclSysPhys_Track();
    ZQI_PtclSysNode_Emitter& emitter = treetest::AddEmitter(*description.root, source);
    treetest::AddEmitter(emitter, track, new ZQI_PtclSysNode_Track());
    std::unique_ptr<DS_ABObj> object = description.CreateRenderObject();
    // Building the tree opens exactly one channel, for the root particle. Each newborn of the
    // source then becomes a parent for the Track emitter below it.
    ASSERT_EQ(source->channels.size(), 1u);
    // Eight frames of 1/8 s at 8 particles per second: one newborn a frame, none a second old.
    for (int frame = 0; frame <= 8; ++frame) object->Update(0.125f * static_cast<float>(frame));
    ASSERT_EQ(source->particles.size(), 8u);
    EXPECT_EQ(track->particles.size(), 8u);
    const Particle& oldest = *source->particles.front();
    const Particle& youngest = *source->particles.back();
    ExpectVectorNear(oldest.Velocity(), D3DXVECTOR3(100.0f, 0.0f, 0.0f));
    // The oldest newborn is seven frames older than the youngest, so at 100 units per second it is
    // 7 × 0.125 × 100 = 87.5 units further along x.
    EXPECT_NEAR(oldest.Position().x - youngest.Position().x, 87.5f, 0.1f);
    // The track's first particle has the source's oldest newborn as its parent.
    EXPECT_EQ(track->particles.front()->Parent(), &oldest);
}

// ---- stored records ----

Bytes LifeLimitLevel(std::uint32_t value)
{
    // A constant graph, the lifetime word, a zero word, then the base points. Lifetime word 30
    // reads back as Lifetime() 3.0 in the checks.
    return Cat({Header("ZQI_PtclSysPhys_LifeLimit", 1), ConstGraphBytes(), Le32(value), Le32(0), PointsBase()});
}

// Rate 7 and, where stored, mode 1, emission 2 s, pause 0.5 s, delay 0.25 s; lifetime 3 s.
Bytes SourceLevel(std::uint32_t version)
{
    // Versions 1 to 3 keep the rate in this older constant-graph block. Version 4 stores it as an
    // enveloped slider: word 1, value 7, then the default envelope.
    const Bytes oldRate = Cat({ConstGraphBytes(), Le32(7), Le32(0)});
    // Used by versions 3 and 4: a leading word 2, mode 1, then the emission, pause and delay
    // floats in that order.
    const Bytes cycle = Cat({Le32(2), Le32(1), LeF(2.0f), LeF(0.5f), LeF(0.25f)});
    Bytes body;
    switch (version) {
    // Version 1 stores only the emission time, and version 2 adds pause and mode but no delay.
    case 1: body = Cat({oldRate, LeF(2.0f)}); break;
    case 2: body = Cat({oldRate, LeF(2.0f), LeF(0.5f), Le32(1)}); break;
    case 3: body = Cat({oldRate, cycle}); break;
    default: body = Cat({Le32(1), Le32(7), DefaultEnvelopeBytes(), cycle}); break;
    }
    return Cat({Header("ZQI_PtclSysPhys_Source", version), body, LifeLimitLevel(30)});
}

Bytes CentredLawBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_PtclSysMLaw_Centred().Save(ar); });
}

Bytes RectBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) {
        ZQI_VGeom2D_Rect rect;
        // Width 80 lets the figure 1 check confirm that this rect record is the shape that was
        // read.
        rect.width.Set(80, nullptr);
        rect.Save(ar);
    });
}

struct Case {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_PtclSysPhys_SourceFig&)> check;
};

std::vector<Case> Cases()
{
    // Builds a check shared by the first four cases: rate 7, the given cycle fields and mode, a
    // lifetime of 3 s and a Centred law.
    auto cycleOf = [](float duration, float pause, float delay, int32_t mode) {
        return [=](const ZQI_PtclSysPhys_SourceFig& s) {
            EXPECT_EQ(s.rate.value, 7u);
            EXPECT_FLOAT_EQ(s.cycle.duration.value, duration);
            EXPECT_FLOAT_EQ(s.cycle.pause.value, pause);
            EXPECT_FLOAT_EQ(s.cycle.delay.value, delay);
            EXPECT_EQ(s.cycle.mode.value, mode);
            EXPECT_FLOAT_EQ(s.Lifetime(), 3.0f);
            EXPECT_NE(dynamic_cast<ZQI_PtclSysMLaw_Centred*>(s.law.Get()), nullptr);
        };
    };
    // Figure version 2 stores only the law before the Source level.
    const Bytes figure2 = Cat({Header("ZQI_PtclSysPhys_SourceFig", 2), CentredLawBytes()});
    return {
        {"source 4", Cat({figure2, SourceLevel(4)}), cycleOf(2.0f, 0.5f, 0.25f, 1)},
        {"source 3: the rate from an old block", Cat({figure2, SourceLevel(3)}), cycleOf(2.0f, 0.5f, 0.25f, 1)},
        {"source 2: no delay", Cat({figure2, SourceLevel(2)}), cycleOf(2.0f, 0.5f, 0.0f, 1)},
        {"source 1: the emission only", Cat({figure2, SourceLevel(1)}), cycleOf(2.0f, 0.0f, 0.0f, 0)},
        {"figure 1: the shape first, and the law's centre",
         Cat({Header("ZQI_PtclSysPhys_SourceFig", 1), RectBytes(), CentredLawBytes(), SourceLevel(4)}),
         [](const ZQI_PtclSysPhys_SourceFig& s) {
             auto* rect = dynamic_cast<ZQI_VGeom2D_Rect*>(s.Shape());
             ASSERT_NE(rect, nullptr);
             EXPECT_EQ(rect->width.value, 80u);
             ASSERT_NE(s.law.Get(), nullptr);
             // Version 1 stores the shape before the law, and the law's centre object must be that
             // same shape.
             EXPECT_EQ(s.law->GetCentreObject(), s.Shape());
         }},
        {"figure 2 with a non-law object: no law",
         Cat({Header("ZQI_PtclSysPhys_SourceFig", 2), Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(1), PointsBase(),
              SourceLevel(4)}),
         [](const ZQI_PtclSysPhys_SourceFig& s) {
             // A point group stored where the law belongs leaves law null, and so depth sorting
             // stays off.
             EXPECT_EQ(s.law.Get(), nullptr);
             EXPECT_FALSE(const_cast<ZQI_PtclSysPhys_SourceFig&>(s).WantsDepthSort());
         }},
    };
}

TEST(SourceRecords, EveryStoredVersionReads)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        auto source = ReadItem<ZQI_PtclSysPhys_SourceFig>(c.bytes);
        ASSERT_NE(source, nullptr);
        c.check(*source);
    }
    RegisterEngine();
    // Source and LifeLimit occur only as levels inside the figure record, so no reader is found
    // under their names.
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_Source"), nullptr);
    EXPECT_EQ(FindReader<ZQI_IOF_Item>(u"ZQI_PtclSysPhys_LifeLimit"), nullptr);
}

TEST(SourceRecords, EveryCutFails)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

// The newest record is read, saved, read again and saved again, and both saves must give identical
// bytes. The stored delay of 0.25 must survive the round trip.
TEST(SourceRecords, SavedFigureSourceReadsBackToTheSameBytes)
{
    auto source = ReadItem<ZQI_PtclSysPhys_SourceFig>(Cases()[0].bytes);
    ASSERT_NE(source, nullptr);
    const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { source->Save(ar); });
    auto again = ReadItem<ZQI_PtclSysPhys_SourceFig>(saved);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(WriteWith([&](DS_IOF_Archive& ar) { again->Save(ar); }), saved);
    EXPECT_FLOAT_EQ(again->cycle.delay.value, 0.25f);
}

}  // namespace
