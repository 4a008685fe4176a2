/*
 * Tests the scaled sliders built on UINTSclaleTo, whose unsigned value maps to result as value *
 * scale + offset, recomputed as soon as the value changes so that later callbacks already read the
 * new result. Fixed-scale subclasses, the translucency byte, the speed clock, jitter ranges and
 * the age envelope are each checked with worked values.
 */
#include "framework/params/scaled_params.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/params/recording_control.h"

TEST(UINTSclaleTo, ResultIsCurrentBeforeLaterCallbacksRun)
{
    struct Owner {
        UINTSclaleTo<float>* slider;
        std::vector<float> seen;
        // Reads result from inside the callback, so it shows whether the slider recomputed before
        // this control ran.
        void OnChange() { seen.push_back(slider->result); }
    } owner;
    UINTSclaleTo<float> s;
    EXPECT_EQ(s.value, 0u);
    EXPECT_EQ(s.result, 0.0f);
    s.scale = 0.01f;
    owner.slider = &s;
    SmartCalbackCtrl<Owner> cb(&Owner::OnChange, &owner, &s);
    s.AddControl(&cb);
    s.Set(50, nullptr);
    // 50 * 0.01 = 0.5 is already in result when the owner's callback runs.
    EXPECT_EQ(owner.seen, (std::vector<float>{0.5f}));
}

TEST(UINTSclaleTo, CopyRecomputesFromTheCopiedScaleAndOffset)
{
    UINTSclaleTo<float> s;
    s.scale = 2.0f;
    s.offset = 1.0f;
    s.value = 7;  // stored directly, result left stale
    UINTSclaleTo<float> copy(s);
    // 7 * 2 + 1 = 15: the copy recomputes from value, scale and offset instead of taking the stale
    // result.
    EXPECT_EQ(copy.result, 15.0f);
    EXPECT_EQ(copy.undo.Snapshot(), 7u);
    // The copy carries two registrations of its own and none from the source.
    EXPECT_EQ(copy.ControlCount(), 2u);
}

TEST(UINTSclaleTo, FixedScaleSubclasses)
{
    struct Case {
        std::unique_ptr<UINTSclaleTo<float>> slider;
        unsigned value;
        float result;
    };
    Case cases[] = {
        {std::make_unique<TimeParam>(), 150, 1.5f},
        {std::make_unique<ZQI_JitterMediaPrm>(), 50, 0.5f},
        {std::make_unique<ZQI_JitterMediaPrm>(), 100, 0.0f},
        {std::make_unique<ZQI_JitterMediaPrm>(), 150, -0.5f},
        {std::make_unique<ZQI_SmartAlpha>(), 25, 0.75f},
    };
    // TimeParam turns 150 into 1.5, ZQI_JitterMediaPrm maps v to (100 - v) / 100, and
    // ZQI_SmartAlpha likewise turns 25 into 0.75.
    for (auto& c : cases) {
        c.slider->Set(c.value, nullptr);
        EXPECT_FLOAT_EQ(c.slider->result, c.result) << c.value;
    }
    ZQI_JitterMediaPrm fresh;
    // Result 1 matches value 0 under (100 - v) / 100.
    EXPECT_EQ(fresh.result, 1.0f);
}

TEST(UINTSclaleTo, TranslucencyByteWrapsPastOneHundredPercent)
{
    ColorTranslucency ct;
    EXPECT_EQ(ct.colour.value, 0xFFFFFFu);
    EXPECT_EQ(ct.translucency.result, 255);
    struct Case {
        unsigned n;
        int byte;
    } cases[] = {{0, 255}, {1, 252}, {50, 127}, {99, 2}, {100, 0}, {101, 254}, {4000000000u, 0}};
    for (const auto& c : cases) {
        ct.translucency.Set(c.n, nullptr);
        EXPECT_EQ(ct.translucency.result, c.byte) << c.n;
    }
}

TEST(MediaSpeedParam, AdvanceStartsAtZeroCapsTheStepAndNeverGoesBack)
{
    MediaSpeedParam speed;
    EXPECT_EQ(speed.value, 1u);
    EXPECT_EQ(speed.result, 1.0f);
    speed.scale = 0.01f;
    speed.Set(200, nullptr);  // speed factor 2
    struct Step {
        float now, step, last, total;
    } steps[] = {
        {10.0f, 0.0f, 10.0f, 0.0f},
        {10.05f, (10.05f - 10.0f) * 2.0f, 10.05f, (10.05f - 10.0f) * 2.0f},
        {13.0f, 0.2f * 2.0f, 13.0f, (10.05f - 10.0f) * 2.0f + 0.4f},
        {12.0f, 0.0f, 12.0f, (10.05f - 10.0f) * 2.0f + 0.4f},
    };
    for (const auto& s : steps) {
        // The first Advance only sets last; after that step = (now - last) * factor, a gap of 3 is
        // capped at 0.2 before the factor is applied, and a clock that goes back to 12 gives step
        // 0 while last still follows it.
        speed.Advance(s.now);
        EXPECT_EQ(speed.step, s.step) << s.now;
        EXPECT_EQ(speed.last, s.last) << s.now;
        EXPECT_FLOAT_EQ(speed.total, s.total) << s.now;
    }
    MediaSpeedParam copy(speed);  // the clock travels with a copy
    EXPECT_EQ(copy.last, 12.0f);
    EXPECT_EQ(copy.result, 2.0f);
}

TEST(JitterParam, DefaultsJitteredRangeAndDegrees)
{
    ZQI_JitterParam p;
    EXPECT_EQ(p.result, 0.0f);
    EXPECT_EQ(p.jitter.result, 1.0f);
    p.Set(10, nullptr);
    p.jitter.Set(40, nullptr);
    EXPECT_FLOAT_EQ(p.Jittered(0.0f), 6.0f);
    EXPECT_FLOAT_EQ(p.Jittered(1.0f), 10.0f);
    // Rescales both sliders so their values read as degrees and their results as radians: 10
    // becomes 10 * pi / 180.
    ZQI_JitterParam::ZQI_JitterParamDegrees(p);
    EXPECT_FLOAT_EQ(p.result, 10 * 0.017453292f);
    EXPECT_FLOAT_EQ(p.jitter.result, 40 * 0.017453292f);
}

TEST(MediaFloat, ListensToItselfAfterTheUndoControl)
{
    MediaFloat<unsigned> f;
    f.scale = 0.5f;
    f.offset = 1.0f;
    f.Set(4u, nullptr);
    EXPECT_EQ(f.result, 3.0f);
    // The undo control stays first, ahead of the slider's own recompute listener.
    EXPECT_EQ(f.Controls().front(), &f.undo);
    MediaFloat<unsigned> copy(f);
    EXPECT_EQ(copy.result, 3.0f);
}

TEST(AgeEnvelopeParams, ConstructedEnvelopeMultipliesByOneAtEveryAge)
{
    AgeEnvelopeParams env;
    // Slider 3 starts at 100, and with the default sliders the factor is 1 at every age.
    EXPECT_EQ(env.sliders[3].value, 100u);
    for (float a : {0.0f, 0.25f, 0.5f, 1.0f}) EXPECT_EQ(env.AgeFactor(a), 1.0f) << a;
    env.sliders[1].Set(20, nullptr);
    env.sliders[2].Set(60, nullptr);
    env.sliders[4].Set(50, nullptr);
    EXPECT_FLOAT_EQ(env.AgeFactor(0.1f), 0.75f);
    EXPECT_FLOAT_EQ(env.AgeFactor(0.8f), 0.5f);
}

TEST(AgeEnvelopeParams, AgesOutsideTheLifeTakeTheNearerEnd)
{
    AgeEnvelopeParams env;
    env.sliders[4].Set(50, nullptr);
    env.sliders[5].Set(25, nullptr);
    for (int fadeOutStart : {100, 60}) {
        SCOPED_TRACE(fadeOutStart);
        env.sliders[1].Set(20, nullptr);
        env.sliders[2].Set(static_cast<unsigned>(fadeOutStart), nullptr);
        // Ages above 1 give the same factor as 1 and ages below 0 the same as 0, whether the
        // fade-out starts at 100 or at 60.
        EXPECT_FLOAT_EQ(env.AgeFactor(1.5f), env.AgeFactor(1.0f));
        EXPECT_FLOAT_EQ(env.AgeFactor(-0.5f), env.AgeFactor(0.0f));
        EXPECT_FLOAT_EQ(env.AgeFactor(-0.5f), 0.5f);
    }
}
