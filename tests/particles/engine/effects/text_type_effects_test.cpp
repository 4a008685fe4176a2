// Text type effects and the glyph phase transforms: what each effect does to a glyph at a
// progress, how glyphs come and go against a time line whose state and level the test sets,
// and every stored version of the effects.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/transforms/glyph_phase_transforms.h"
#include "player/timing/smart_timing.h"

namespace {

// A time line whose state and level the test sets.
class FakeTimeLine : public ZQI_Timing {
public:
    // Saving reports success but writes nothing. The tests only need a time line whose state and
    // level they can poke.
    bool Save(DS_IOF_Archive&) override { return true; }
};

// Keeps a raw pointer to the fake line while the smart timing owns it. The pointer is taken before
// the move, because `owned` is empty afterwards.
struct HookedTimeLine {
    HookedTimeLine()
    {
        auto owned = std::make_unique<FakeTimeLine>();
        line = owned.get();
        // The timing's mode is set to manual before the time line is handed over.
        timing.value = ZQI_SmartTiming::kManual;
        timing.SetTimeLine(std::move(owned));
    }
    // Writes the state and level straight into the fake line. The glyph transforms see them on the
    // glyph's next Update.
    void Set(int state, float level)
    {
        line->state = state;
        line->level = level;
    }

    ZQI_SmartTiming timing;
    FakeTimeLine* line;
};

// A glyph as the text population leaves it: hidden, with its line values in vector 7.
DS_SafePtr<Particle> HiddenGlyph()
{
    // The position (10, 20), the scale (8, 12) and the shape vector (30, 16) feed the zoom pivot.
    // x is 0.5 x 8 = 4 and y is 30 - 20 - 0.25 x 16 = 6.
    DS_SafePtr<Particle> glyph = NewParticle(D3DXVECTOR3(10.0f, 20.0f, 0.0f));
    glyph->flags |= kParticleOutOfView | kParticleKeepScale;
    glyph->vectors[kVectorScale] = D3DXVECTOR3(8.0f, 12.0f, 0.0f);
    glyph->vectors[kVectorShapeUV] = D3DXVECTOR3(30.0f, 16.0f, 0.0f);
    return glyph;
}

// Takes ownership of a newly allocated effect and holds it as the base text-type effect, as the
// phase transforms expect.
template <class Effect>
DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> Held(Effect* e)
{
    return DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(e);
}

TEST(TextTypeEffects, FadeAndSmoothFadeScaleTheAlpha)
{
    ZQI_PtclSys_TxtTypeEffect_Fade fade;
    ZQI_PtclSys_TxtTypeEffect_Zoom zoom;  // the smooth fade with a share of 0.5
    struct Case {
        ZQI_PtclSys_TxtTypeEffect* effect;
        float progress, alpha;
    };
    // Fade sets alpha to the progress. Zoom fades over its first half: progress / 0.5, capped at
    // 1. That gives 0.25 -> 0.5, 0.5 -> 1, 0.75 -> 1 and 0 -> 0.
    const Case cases[] = {{&fade, 0.25f, 0.25f}, {&fade, 1.0f, 1.0f}, {&zoom, 0.25f, 0.5f},
                          {&zoom, 0.5f, 1.0f},   {&zoom, 0.75f, 1.0f}, {&zoom, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Particle p;
        p.Reset();
        c.effect->Apply(p, c.progress, ZQI_PtclSys_TxtTypeEffect::kAppearing);
        EXPECT_FLOAT_EQ(p.channels[kChannelAlpha], c.alpha) << c.effect->TypeName() << " at " << c.progress;
    }
    // A fade share of 0 leaves no fade part at all, so even progress 0 must give full alpha.
    zoom.fadeShare.Set(0, nullptr);
    Particle p;
    p.Reset();
    zoom.Apply(p, 0.0f, ZQI_PtclSys_TxtTypeEffect::kAppearing);
    EXPECT_FLOAT_EQ(p.channels[kChannelAlpha], 1.0f);  // no fade part, no division by 0
}

TEST(TextTypeEffects, SlideOffsetsAgainstItsDirectionByTheDistanceLeft)
{
    // With direction (-1, 0) and distance 100, the offset is the distance still left to travel.
    // For an appearing glyph at progress 0.75 that is 25 units to the right. A leaving glyph at
    // progress 0 sits 100 units to the left.
    ZQI_PtclSys_TxtTypeEffect_Slide slide;  // 180 degrees, 100 units
    struct Case {
        float progress;
        int32_t phase;
        float x;
    };
    // Direction 180 is (-1, 0): in from the right while appearing, out to the left while going.
    const Case cases[] = {{1.0f, 0, 0.0f}, {0.0f, 0, 100.0f}, {0.75f, 0, 25.0f}, {0.0f, 1, -100.0f}};
    for (const Case& c : cases) {
        Particle p;
        p.Reset();
        // Each case starts from a reset particle and a new frame, so the translation read below
        // comes from this one Apply.
        p.BeginFrame();
        slide.Apply(p, c.progress, c.phase);
        EXPECT_NEAR(p.vectors[kVectorTranslation].x, c.x, 1e-4f) << c.progress << " phase " << c.phase;
        EXPECT_NEAR(p.vectors[kVectorTranslation].y, 0.0f, 1e-4f);
    }
}

TEST(TextTypeEffects, ZoomScalesAboutItsPivotOnlyOnTheSwitchedAxes)
{
    struct Case {
        int32_t x, y;
        float sx, sy;
    };
    // Progress 0.5 with start 0.1: s = 0.9 x 0.5 + 0.1 = 0.55.
    const Case cases[] = {{1, 1, 0.55f, 0.55f}, {1, 0, 0.55f, 1.0f}, {0, 0, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        ZQI_PtclSys_TxtTypeEffect_Zoom zoom;
        zoom.scaleX.value = c.x;
        zoom.scaleY.value = c.y;
        DS_SafePtr<Particle> glyph = HiddenGlyph();
        glyph->BeginFrame();
        zoom.Apply(*glyph, 0.5f, ZQI_PtclSys_TxtTypeEffect::kAppearing);
        // Pivot (0.5 x 8, 30 - 20 - 0.25 x 16, 0) = (4, 6, 0) stays where it is.
        D3DXVECTOR3 pivot(4.0f, 6.0f, 0.0f), moved;
        // Mapping the pivot through the deformation must give the pivot back. That is what scaling
        // about it means.
        D3DXVec3TransformCoord(&moved, &pivot, &glyph->deformation);
        ExpectVectorNear(moved, pivot);
        D3DXVECTOR3 corner(0.0f, 0.0f, 0.0f);
        D3DXVec3TransformCoord(&moved, &corner, &glyph->deformation);
        // A point scales toward the pivot: the corner (0, 0) moves to pivot - pivot x s. With s =
        // 0.55 that is (4 - 2.2, 6 - 3.3) = (1.8, 2.7).
        ExpectVectorNear(moved, D3DXVECTOR3(4.0f - 4.0f * c.sx, 6.0f - 6.0f * c.sy, 0.0f));
    }
}

TEST(GlyphPhases, AGlyphStartsAtItsThresholdAndCompletesOneDurationLater)
{
    HookedTimeLine clock;
    auto* fade = new ZQI_PtclSys_TxtTypeEffect_Fade();
    // Durations are kept in hundredths of a second, so 100 is 1 s, just as the record's 150 reads
    // as 1.5.
    fade->duration.Set(100, nullptr);  // 1 s
    DS_SafePtr<Particle> glyph = HiddenGlyph();
    // The glyph appears once the level reaches 0.5. Its disappearing step has no effect and a
    // threshold of 1.
    AttachTransform<TxtAppear>(*glyph, &clock.timing, Held(fade), 0.5f);
    AttachTransform<TxtDisappear>(*glyph, &clock.timing, DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(), 1.0f);
    clock.Set(ZQI_Timing::kFadingIn, 0.4f);
    // The level is 0.4, below the threshold of 0.5, so the glyph stays hidden.
    glyph->Update(0.1f);
    EXPECT_TRUE(glyph->HasFlag(kParticleOutOfView));
    clock.Set(ZQI_Timing::kFadingIn, 0.5f);
    // Reaching 0.5 starts the fade. The 0.25 s step is a quarter of the 1 s duration, so alpha is
    // 0.25.
    glyph->Update(0.25f);
    EXPECT_FALSE(glyph->HasFlag(kParticleOutOfView));
    EXPECT_FLOAT_EQ(glyph->channels[kChannelAlpha], 0.25f);
    clock.Set(ZQI_Timing::kOn, 1.0f);  // the level is already up; the glyph takes its own time
    // Each further step adds its own time: 0.25 + 0.5 = 0.75, and the next 0.5 s step caps alpha
    // at 1.
    glyph->Update(0.5f);
    EXPECT_FLOAT_EQ(glyph->channels[kChannelAlpha], 0.75f);
    glyph->Update(0.5f);
    EXPECT_FLOAT_EQ(glyph->channels[kChannelAlpha], 1.0f);
}

TEST(GlyphPhases, DurationZeroShowsAtOnceAndAllTogetherFollowsTheLevel)
{
    struct Case {
        std::string label;
        unsigned duration;
        float appearThreshold, disappearThreshold;
        std::vector<std::pair<int, float>> clock;  // state and level, one frame each
        std::vector<float> alpha;
    };
    // With duration 0 the glyph is hidden below 0.25, fully shown from 0.3, still shown at 0.8
    // while fading out, and gone at 0.7 below its 0.75 threshold. With thresholds outside [0, 1],
    // alpha follows the level: 0.2, 1, 0.6 and 0.
    const Case cases[] = {
        {"duration 0", 0, 0.25f, 0.75f,
         {{ZQI_Timing::kFadingIn, 0.2f}, {ZQI_Timing::kFadingIn, 0.3f}, {ZQI_Timing::kFadingOut, 0.8f}, {ZQI_Timing::kFadingOut, 0.7f}},
         {1.0f, 1.0f, 1.0f, 0.0f}},
        {"all together", 100, -1.0f, 2.0f,
         {{ZQI_Timing::kFadingIn, 0.2f}, {ZQI_Timing::kOn, 1.0f}, {ZQI_Timing::kFadingOut, 0.6f}, {ZQI_Timing::kOff, 0.0f}},
         {0.2f, 1.0f, 0.6f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HookedTimeLine clock;
        auto* fade = new ZQI_PtclSys_TxtTypeEffect_Fade();
        fade->duration.Set(c.duration, nullptr);
        // The same held effect drives both phases of the glyph.
        DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> held = Held(fade);
        DS_SafePtr<Particle> glyph = HiddenGlyph();
        AttachTransform<TxtAppear>(*glyph, &clock.timing, held, c.appearThreshold);
        AttachTransform<TxtDisappear>(*glyph, &clock.timing, held, c.disappearThreshold);
        for (std::size_t i = 0; i < c.clock.size(); ++i) {
            clock.Set(c.clock[i].first, c.clock[i].second);
            glyph->Update(0.1f);
            // A hidden glyph waiting to come in is not faded at all: the draw skips it.
            if (glyph->HasFlag(kParticleOutOfView) && c.clock[i].first == ZQI_Timing::kFadingIn) continue;
            EXPECT_NEAR(glyph->channels[kChannelAlpha], c.alpha[i], 1e-5f) << i;
        }
    }
}

TEST(GlyphPhases, WithoutEffectsTheGlyphIsOnlyShownAndHidden)
{
    HookedTimeLine clock;
    DS_SafePtr<Particle> glyph = HiddenGlyph();
    // Without effects the glyph only flips its out-of-view flag. A threshold of 0 is met even at
    // level 0.
    AttachTransform<TxtAppear>(*glyph, &clock.timing, DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(), 0.0f);
    AttachTransform<TxtDisappear>(*glyph, &clock.timing, DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(), 1.0f);
    // A line that is off leaves the glyph hidden.
    clock.Set(ZQI_Timing::kOff, 0.0f);
    glyph->Update(0.1f);
    EXPECT_TRUE(glyph->HasFlag(kParticleOutOfView));
    clock.Set(ZQI_Timing::kFadingIn, 0.0f);
    glyph->Update(0.1f);
    EXPECT_FALSE(glyph->HasFlag(kParticleOutOfView));
    EXPECT_FLOAT_EQ(glyph->channels[kChannelAlpha], 1.0f);
    // Fading out at level 1 reaches the disappear threshold of 1, so the glyph is hidden at once.
    clock.Set(ZQI_Timing::kFadingOut, 1.0f);
    glyph->Update(0.1f);
    EXPECT_TRUE(glyph->HasFlag(kParticleOutOfView));
}

// Builds the bytes of the base levels that every text-type record ends with. The duration sits
// between the two base headers, in hundredths of a second.
Bytes TypeLevel(std::uint32_t duration)
{
    return Cat({Header("ZQI_PtclSys_TxtTypeEffect", 1), Le32(duration), Header("ZQI_PtclSys_TextEffect", 1)});
}

// A reference dynamic_cast throws std::bad_cast on the wrong type, so a record read as the wrong
// class fails the test.
template <class T>
const T& As(const ZQI_IOF_Item& item)
{
    return dynamic_cast<const T&>(item);
}

// Pairs a record's bytes with the checks its read item must pass. The label names the case in the
// trace.
struct RecordCase {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_IOF_Item&)> check;
};

// Slide version 1 stores a fade share, read here as 0.2. Version 2 does not store one, and it
// reads as 0.5. Direction 90 gives an axis y of -1, because angles turn the other way round. The
// zoom's 20, 0 and 100 come back as results 0.2, 0 and 1.
std::vector<RecordCase> RecordCases()
{
    return {
        {"fade", Cat({Header("ZQI_PtclSys_TxtTypeEffect_Fade", 1), TypeLevel(150)}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSys_TxtTypeEffect_Fade>(i).duration.result, 1.5f); }},
        {"slide 1", Cat({Header("ZQI_PtclSys_TxtTypeEffect_Slide", 1), Le32(90), Le32(40), Le32(20), TypeLevel(50)}),
         [](const ZQI_IOF_Item& i) {
             const auto& s = As<ZQI_PtclSys_TxtTypeEffect_Slide>(i);
             EXPECT_EQ(s.direction.value, 90u);
             EXPECT_NEAR(s.direction.axis.y, -1.0f, 1e-6f);
             EXPECT_EQ(s.distance.value, 40u);
             EXPECT_FLOAT_EQ(s.fadeShare.result, 0.2f);
             EXPECT_FLOAT_EQ(s.duration.result, 0.5f);
         }},
        {"slide 2", Cat({Header("ZQI_PtclSys_TxtTypeEffect_Slide", 2), Le32(90), Le32(40), TypeLevel(50)}),
         [](const ZQI_IOF_Item& i) { EXPECT_FLOAT_EQ(As<ZQI_PtclSys_TxtTypeEffect_Slide>(i).fadeShare.result, 0.5f); }},
        {"zoom", Cat({Header("ZQI_PtclSys_TxtTypeEffect_Zoom", 1), Le32(20), Le32(0), Le32(100), Le32(0), Le32(1), TypeLevel(0)}),
         [](const ZQI_IOF_Item& i) {
             const auto& z = As<ZQI_PtclSys_TxtTypeEffect_Zoom>(i);
             EXPECT_FLOAT_EQ(z.startScale.result, 0.2f);
             EXPECT_FLOAT_EQ(z.pivotX.result, 0.0f);
             EXPECT_FLOAT_EQ(z.pivotY.result, 1.0f);
             EXPECT_EQ(z.scaleX.value, 0);
             EXPECT_EQ(z.scaleY.value, 1);
         }},
    };
}

TEST(TextEffectRecords, EveryStoredVersionReadsAndSavesAgain)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        auto effect = ReadItem<ZQI_PtclSys_TxtTypeEffect>(c.bytes);
        ASSERT_NE(effect, nullptr);
        c.check(*effect);
        // The fade share of an old slide is not written again.
        if (c.label == "slide 1") continue;
        // WriteWith collects the bytes that Save writes, so that the saved form can be read back
        // again.
        const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { effect->Save(ar); });
        auto again = ReadItem<ZQI_PtclSys_TxtTypeEffect>(saved);
        ASSERT_NE(again, nullptr);
        // The same checks run on the reread item, so Save must write every checked value.
        c.check(*again);
    }
}

// Hands each case's complete record to ExpectEveryItemCutFails, so that every version listed above
// is checked shortened.
TEST(TextEffectRecords, EveryCutFails)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        ExpectEveryItemCutFails(c.bytes);
    }
}

}  // namespace
