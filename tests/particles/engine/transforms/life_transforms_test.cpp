/*
 * Checks the life transforms on single particles: how max age, phoenix and timer transforms
 * advance the life fraction and end a particle, and how inheritance copies from a parent. It also
 * covers channel factors from jitter blocks, graphs and the age envelope, colours picked from a
 * list, and atlas frame stepping. Most cases attach transforms and call Particle::Update, whose
 * return value says whether the particle lives on; a few call Apply directly. The case tables
 * carry worked fractions, factors and colours.
 */
#include "particles/engine/transforms/life_transforms.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "particles/engine/engine_test_support.h"
#include "platform/win32/crt_rand.h"

namespace {

// Runs the steps on one particle holding only the transform; returns the particle.
template <class T, class... Args>
DS_SafePtr<Particle> WithTransform(Args&&... args)
{
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<T>(*p, std::forward<Args>(args)...);
    return p;
}

TEST(LifeTransforms, LifeFractionAndEndOfLife)
{
    struct Step {
        float dt;
        bool alive;
        float life;
    };
    struct Case {
        const char* name;
        DS_SafePtr<Particle> particle;
        std::vector<Step> steps;
    };
    // Max age 2 s gives 0.5 after 1 s and 0.95 after 0.9 s more; 0.2 s more passes the end, so the
    // particle ends with life 1. Phoenix 1 s wraps 1.0 to 0. One 2.5 s step wraps only once, to
    // 1.5. Die on timer ends the particle at 3 s without moving the life.
    const Case cases[] = {
        {"max age 2 s", WithTransform<PtclTr_MaxAge>(2.0f), {{1.0f, true, 0.5f}, {0.9f, true, 0.95f}, {0.2f, false, 1.0f}}},
        {"max age 0", WithTransform<PtclTr_MaxAge>(0.0f), {{0.01f, false, 0.0f}}},
        {"phoenix 1 s", WithTransform<PtclTr_PhoenixLife>(1.0f),
         {{0.5f, true, 0.5f}, {0.5f, true, 0.0f}, {0.25f, true, 0.25f}}},
        // One wrap per update only.
        {"phoenix, one long step", WithTransform<PtclTr_PhoenixLife>(1.0f), {{2.5f, true, 1.5f}}},
        // An endless lifetime of 0 gives a period of 0: the fraction stays 0, never NaN.
        {"phoenix period 0", WithTransform<PtclTr_PhoenixLife>(0.0f), {{0.0f, true, 0.0f}, {0.5f, true, 0.0f}}},
        {"phoenix period below 0", WithTransform<PtclTr_PhoenixLife>(-1.0f), {{0.5f, true, 0.0f}}},
        {"die on timer 3 s", WithTransform<PtclTr_DieOnTimer>(3.0f), {{2.99f, true, 0.0f}, {0.01f, false, 0.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Step& s : c.steps) {
            // The steps of a case run on the same particle, so each step builds on the one before
            // it.
            EXPECT_EQ(c.particle->Update(s.dt), s.alive);
            EXPECT_FLOAT_EQ(c.particle->Life(), s.life);
        }
    }
}

TEST(LifeTransforms, InheritanceCopiesFromTheParentAndNeedsOne)
{
    DS_SafePtr<Particle> parent = NewParticle();
    parent->Life() = 0.75f;
    parent->Direction() = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    DS_SafePtr<Particle> child = NewChild(parent, 0);
    AttachTransform<PtclTr_InheritAge>(*child);
    AttachTransform<PtclTr_InheritVectorPrm>(*child, 3);
    // Both transforms run once, copying the parent's life 0.75 and its direction into the child.
    ApplyTransformsOnce(*child);
    EXPECT_EQ(child->Life(), 0.75f);
    EXPECT_EQ(child->Direction(), D3DXVECTOR3(0.0f, 0.0f, 1.0f));

    DS_SafePtr<Particle> orphan = NewParticle();
    orphan->Life() = 0.25f;
    AttachTransform<PtclTr_InheritAge>(*orphan);
    AttachTransform<PtclTr_InheritVectorPrm>(*orphan, 99);
    // With no parent, the orphan keeps its own life of 0.25, even with index 99.
    ApplyTransformsOnce(*orphan);
    EXPECT_EQ(orphan->Life(), 0.25f);
}

TEST(LifeTransforms, ChannelFactorsFromJitterBlocksAndGraphs)
{
    ZQI_JitterParam block;
    block.Set(3, nullptr);  // V = 3
    struct Case {
        unsigned jitterPercent;
        float seed;
        float factor;
    };
    // Each expected factor equals V x (1 - j + j x seed), with V = 3 and j the jitter as a
    // fraction. For example, 3 x (1 - 1 + 0.3) = 0.9, 3 x 0.5 = 1.5, and 3 x (1 - 2) = -3.
    const Case cases[] = {{0, 0.3f, 3.0f}, {100, 0.3f, 0.9f}, {50, 0.0f, 1.5f}, {200, 0.0f, -3.0f}};
    for (const Case& c : cases) {
        block.jitter.Set(c.jitterPercent, nullptr);
        DS_SafePtr<Particle> p = NewParticle();
        p->channels[7] = c.seed;  // seed of the size channel
        p->channels[8] = c.seed;  // seed of the alpha channel
        AttachTransform<PtclTr_JitterCtrl>(*p, kChannelSize, JitterRef(block));
        // The control and the updater transforms give the same factor from the same block and
        // seed.
        AttachTransform<PtclTr_JitterUpdater>(*p, kChannelAlpha, JitterRef(block));
        p->Update(0.0f);
        EXPECT_NEAR(p->channels[kChannelSize], c.factor, 1e-5f) << c.jitterPercent;
        EXPECT_NEAR(p->channels[kChannelAlpha], c.factor, 1e-5f) << c.jitterPercent;
    }

    JitterGraphBlock graphBlock;
    graphBlock.pair.value.Set(2, nullptr);
    auto* line = new ZQI_VGraph_Line();
    line->SetNodes({{0.0f, 0.0f}, {1.0f, 1.0f}});
    graphBlock.graph.SetGraph(DS_SafePtr<ZQI_VGraph>(line));
    DS_SafePtr<Particle> p = NewParticle();
    // The lambda is attached first and sets the life to 0.25 before the time transform reads it.
    AttachTransform<LambdaTransform>(*p, [](float, Particle& q) {
        q.Life() = 0.25f;
        return true;
    });
    AttachTransform<PtclTr_TimePrm>(*p, kChannelAlpha, &graphBlock);
    p->Update(0.0f);
    // The value 2 times the line graph at 0.25 gives 0.5.
    EXPECT_FLOAT_EQ(p->channels[kChannelAlpha], 0.5f);

    // Without a graph the step changes nothing.
    graphBlock.graph.SetGraph(DS_SafePtr<ZQI_VGraph>());
    p->Update(0.0f);
    // After this update the alpha channel reads 1, not the 0.5 left by the update before.
    EXPECT_FLOAT_EQ(p->channels[kChannelAlpha], 1.0f);
}

TEST(LifeTransforms, AgeEnvelopeRampsInAndOut)
{
    AgeEnvelopeParams env;
    env.sliders[1].Set(20, nullptr);  // fade-in end 0.2
    env.sliders[2].Set(80, nullptr);  // fade-out start 0.8
    struct Case {
        float life, factor;
    };
    // Life 0.1 is halfway up the ramp that ends at 0.2, and 0.9 is halfway down the ramp that
    // starts at 0.8. Life 0.5 lies on the level.
    for (const Case& c : {Case{0.1f, 0.5f}, Case{0.5f, 1.0f}, Case{0.9f, 0.5f}}) {
        DS_SafePtr<Particle> p = NewParticle();
        p->Life() = c.life;
        AttachTransform<PtclTr_AgeTransform>(*p, kChannelSize, &env);
        p->Update(0.0f);
        EXPECT_NEAR(p->channels[kChannelSize], c.factor, 1e-5f) << c.life;
    }

    // An endless life a frame past its wrap, under the default ramp that ends at 1: the level,
    // not an infinite factor.
    const AgeEnvelopeParams defaults;
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<PtclTr_PhoenixLife>(*p, 0.1f);
    AttachTransform<PtclTr_AgeTransform>(*p, kChannelSize, &defaults);
    // A 0.1 s period stepped by 0.25 s wraps once, leaving the life at 1.5, past the ramp's end.
    p->Update(0.25f);
    EXPECT_FLOAT_EQ(p->Life(), 1.5f);
    EXPECT_EQ(p->channels[kChannelSize], 1.0f);
}

TEST(LifeTransforms, ColourFromTheList)
{
    ParticleColorParams block;
    // COLORREF holds red in the low byte, so the list is red, green, blue.
    block.colours.value = {0x0000FF, 0x00FF00, 0xFF0000};
    struct Case {
        int mode;
        int source;
        float life;
        float phase;
        D3DXVECTOR3 colour;
    };
    // In mode 2, life 0.34 picks the second colour, green. Mode 1 at life 0.5 gives an even mix of
    // red and green.
    const Case cases[] = {
        {2, 0, 1.0f, 0.0f, {0, 0, 255}},     // index clamped to the last colour
        {2, 0, 0.34f, 0.0f, {0, 255, 0}},
        {2, 1, 0.0f, 0.0f, {255, 0, 0}},     // by the phase, not the life
        {2, 0, -0.5f, 0.0f, {255, 0, 0}},    // below 0: the first colour
        {1, 0, 0.5f, 0.0f, {127.5f, 127.5f, 0}},
        {0, 0, 0.9f, 0.0f, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        block.mode.value = c.mode;
        block.source.value = c.source;
        DS_SafePtr<Particle> p = NewParticle();
        p->Life() = c.life;
        // The phase is 0 when the source is the phase, and 0.5 otherwise.
        PtclTr_Color colour(&block, c.source ? 0.0f : 0.5f);
        colour.Apply(0.0f, *p);
        ExpectVectorNear(p->vectors[kVectorColour], c.colour);
    }

    // Too few colours leave the colour unchanged.
    for (auto [mode, colours] : {std::pair{0, std::vector<COLORREF>{}}, std::pair{2, std::vector<COLORREF>{}},
                                 std::pair{1, std::vector<COLORREF>{0x123456}}}) {
        block.mode.value = mode;
        block.colours.value = colours;
        DS_SafePtr<Particle> p = NewParticle();
        PtclTr_Color(&block, 0.5f).Apply(0.0f, *p);
        // The colour stays white, (1, 1, 1), when the list has too few colours for the mode.
        EXPECT_EQ(p->vectors[kVectorColour], D3DXVECTOR3(1.0f, 1.0f, 1.0f)) << mode;
    }
}

TEST(LifeTransforms, AtlasAnimationEndsOrLoopsAfterTheLastFrame)
{
    const float fps = 10.0f;
    for (int32_t repeat : {0, 1}) {
        DS_SafePtr<Particle> p = NewParticle();
        // A 2 x 2 atlas at 10 frames per second, where each 0.11 s step moves on one frame.
        AttachTransform<PtclTr_TexAtlasAnimation>(*p, 2, 2, &fps, &repeat);
        std::vector<std::pair<float, float>> frames;
        bool alive = true;
        for (int i = 0; i < 4 && alive; ++i) {
            alive = p->Update(0.11f);
            frames.emplace_back(p->atlasFrame[0], p->atlasFrame[2]);
        }
        const std::vector<std::pair<float, float>> expected{{1, 0}, {0, 1}, {1, 1}, {0, 0}};
        // The fourth step brings the frame back to (0, 0). Without repeat the particle ends there;
        // with repeat it lives on.
        EXPECT_EQ(frames, expected);
        EXPECT_EQ(alive, repeat == 1);
    }
    // One frame step per update however long the step; no frame rate never steps.
    const float none = 0.0f;
    const int32_t loop = 1;
    DS_SafePtr<Particle> p = NewParticle();
    AttachTransform<PtclTr_TexAtlasAnimation>(*p, 0, 0, &fps, &loop);
    AttachTransform<PtclTr_TexAtlasAnimation>(*p, 4, 4, &none, &loop);
    // One 10 s update keeps the particle alive under looping.
    EXPECT_TRUE(p->Update(10.0f));
    EXPECT_EQ(p->atlasFrame[0], 0.0f);  // a 1 x 1 atlas wraps at once
}

}  // namespace
