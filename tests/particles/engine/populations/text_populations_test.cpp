// Text and crawling-text populations: glyph particles with their thresholds, clipping to the
// shape, the crawl along a curve (free and driven by the time line), the guards against empty
// curves and glyphs, caps, and every stored version.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/paramblocks/text_params.h"
#include "geometry/shapes/area_shapes.h"
#include "particles/engine/engine_test_support.h"
#include "particles/engine/item_bytes.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/populations/text_populations.h"
#include "particles/engine/transforms/crawling_text_transform.h"
#include "particles/engine/transforms/glyph_phase_transforms.h"
#include "player/timing/smart_timing.h"

namespace {

TextLayoutGlyph Glyph(uint32_t code, float x, float width, bool printable = true)
{
    // Every glyph is 10 high, which is the y scale the clipping test expects on each particle.
    TextLayoutGlyph g;
    g.code = code;
    g.x = x;
    g.width = width;
    g.height = 10.0f;
    g.printable = printable;
    return g;
}

TextLayoutLine Line(std::vector<TextLayoutGlyph> glyphs, float width = 30.0f)
{
    // The default width of 30 fits three 10-wide glyphs; the line height is 12.
    TextLayoutLine line;
    line.glyphs = std::move(glyphs);
    line.width = width;
    line.lineHeight = 12.0f;
    return line;
}

// A timing block of the given kind holding a time line whose state and level the test sets.
struct Timing {
    explicit Timing(int32_t kind)
    {
        // The kind picks the timing mode; a continuous time line is installed so that Current()
        // has a time line whose state and level Set can write.
        block.value = kind;
        block.SetTimeLine(std::make_unique<ZQI_ContinuesTimeLine>());
    }
    void Set(int state, float level)
    {
        block.Current()->state = state;
        block.Current()->level = level;
    }
    ZQI_SmartTiming block;
};

template <class T>
const T* Find(const Particle& p)
{
    // Returns the first transform of type T on the particle, or nullptr when it has none.
    for (const auto& t : p.transforms)
        if (auto* found = dynamic_cast<const T*>(t.Get())) return found;
    return nullptr;
}

TEST(TextPopulation, ThresholdsByOrderWithASpaceSharingTheNextPrintableValue)
{
    struct Case {
        std::string label;
        int32_t order;
        std::vector<bool> printable;
        std::vector<float> thresholds;
    };
    // Order 1 spaces only the printable glyphs (A at 0, B at 0.5) and gives the space B's value;
    // order 0 spaces all three by thirds; order 2 marks all with -1; with no printable glyph,
    // order 1 leaves every threshold at 0.
    const Case cases[] = {
        {"order 1", 1, {true, false, true}, {0.0f, 0.5f, 0.5f}},
        {"order 0", 0, {true, false, true}, {0.0f, 1.0f / 3.0f, 2.0f / 3.0f}},
        {"together", 2, {true, false, true}, {-1.0f, -1.0f, -1.0f}},
        {"order 1 without printable glyphs", 1, {false, false, false}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Manual timing is what makes the glyphs start hidden and carry appear and disappear
        // transforms; the continuous case below gets neither.
        Timing timing(ZQI_SmartTiming::kManual);
        ZQI_PtclSysPhys_Text text;
        text.SetHook(&timing.block);
        text.appearOrder.value = c.order;
        // Only an appear effect is set, so every disappear threshold stays at 1.
        text.appearEffect.value = DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(new ZQI_PtclSys_TxtTypeEffect_Fade());
        text.layout = {Line({Glyph('A', 0, 10, c.printable[0]), Glyph(' ', 10, 10, c.printable[1]),
                             Glyph('B', 20, 10, c.printable[2])})};
        const ParticleList parents{NewParticle()};
        const ParticleList glyphs = text.SpawnFor(&parents);
        ASSERT_EQ(glyphs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            // Under manual timing each glyph starts out of view until its appear threshold is
            // reached.
            EXPECT_TRUE(glyphs[i]->HasFlag(kParticleOutOfView));
            const TxtAppear* appear = Find<TxtAppear>(*glyphs[i]);
            const TxtDisappear* disappear = Find<TxtDisappear>(*glyphs[i]);
            ASSERT_NE(appear, nullptr);
            ASSERT_NE(disappear, nullptr);
            EXPECT_FLOAT_EQ(appear->threshold, c.thresholds[i]) << i;
            EXPECT_FLOAT_EQ(disappear->threshold, 1.0f) << i;  // no disappear effect
        }
    }
}

TEST(TextPopulation, EmptyLinesAmongTheGlyphLinesChangeNothing)
{
    TextLayoutLine first = Line({Glyph('A', 0, 10), Glyph(' ', 10, 10, false)});
    first.origin = D3DXVECTOR3(1.0f, 2.0f, 0.0f);
    TextLayoutLine second = Line({Glyph('B', 0, 10)});
    second.origin = D3DXVECTOR3(0.0f, -12.0f, 0.0f);
    TextLayoutLine empty = Line({});
    empty.origin = D3DXVECTOR3(50.0f, 50.0f, 0.0f);
    const std::vector<TextLayoutLine> plain{first, second};
    const std::vector<TextLayoutLine> padded{empty, first, empty, empty, second, empty};
    for (int32_t order : {0, 1}) {
        SCOPED_TRACE(order);
        const auto spawn = [&](const std::vector<TextLayoutLine>& layout) {
            Timing timing(ZQI_SmartTiming::kManual);
            ZQI_PtclSysPhys_Text text;
            text.SetHook(&timing.block);
            text.appearOrder.value = order;
            text.appearEffect.value = DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(new ZQI_PtclSys_TxtTypeEffect_Fade());
            text.layout = layout;
            // Two parents, the second one at (5, 0, 0): the three glyphs of the plain layout are
            // spawned once per parent, giving six.
            const ParticleList parents{NewParticle(), NewParticle(D3DXVECTOR3(5.0f, 0.0f, 0.0f))};
            return text.SpawnFor(&parents);
        };
        const ParticleList expected = spawn(plain);
        const ParticleList got = spawn(padded);
        ASSERT_EQ(expected.size(), 6u);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // Positions, shape UVs and thresholds are compared index by index, so empty lines must
            // add no particles, shift no glyph and take no share of the threshold spacing.
            ExpectVectorNear(got[i]->Position(), expected[i]->Position());
            ExpectVectorNear(got[i]->vectors[kVectorShapeUV], expected[i]->vectors[kVectorShapeUV]);
            ASSERT_NE(Find<TxtAppear>(*got[i]), nullptr);
            EXPECT_FLOAT_EQ(Find<TxtAppear>(*got[i])->threshold, Find<TxtAppear>(*expected[i])->threshold) << i;
        }
    }
}

TEST(TextPopulation, ContinuousOrMissingTimingShowsTheGlyphsPlainly)
{
    Timing continuous(ZQI_SmartTiming::kContinuous);
    // The cast gives the braced list one element type; the null hook must behave just like
    // continuous timing.
    for (ZQI_SmartTiming* hook : {&continuous.block, static_cast<ZQI_SmartTiming*>(nullptr)}) {
        ZQI_PtclSysPhys_Text text;
        text.SetHook(hook);
        text.layout = {Line({Glyph('A', 0, 10)})};
        const ParticleList parents{NewParticle()};
        const ParticleList glyphs = text.SpawnFor(&parents);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_FALSE(glyphs[0]->HasFlag(kParticleOutOfView));
        EXPECT_EQ(Find<TxtAppear>(*glyphs[0]), nullptr);
        // No appear or disappear transform is added in either case.
        EXPECT_EQ(glyphs[0]->transforms.size(), 1u);  // the opacity multiplier
    }
}

TEST(TextPopulation, HookSharesTheTextsTimeLineAsTheRandomOne)
{
    Timing timing(ZQI_SmartTiming::kManual);
    ZQI_PtclSysPhys_Text text;
    ASSERT_TRUE(text.timeLine);
    text.SetHook(&timing.block);
    // Get() equality shows that the block's random slot holds the text's own time line, not a copy
    // of it.
    EXPECT_EQ(timing.block.perType[ZQI_SmartTiming::kRandom].Get(), text.timeLine.Get());
}

TEST(TextPopulation, GlyphsAreClippedToTheShapeWithTheirTextureRectangle)
{
    ZQI_PtclSysPhys_Text text;
    auto* rect = new ZQI_VGeom2D_Rect();  // 600 x 400 about the centre
    rect->width.value = 100;
    rect->height.value = 100;
    rect->centre.value = D3DXVECTOR3(1000.0f, 0.0f, 0.0f);
    text.shape.SetObject(rect);
    text.glyphMap[1] = GlyphCell{0.0f, 0.0f, 0.2f, 1.0f, 0};
    // Glyph spans relative to the centre are -80..-60, -60..-40, 0..20 and 45..55, and the shape
    // keeps x from -50 to 50; the first lies wholly outside and is dropped.
    text.layout = {Line({Glyph(1, -80, 20), Glyph(1, -60, 20), Glyph(1, 0, 20), Glyph(1, 45, 10)})};
    const ParticleList parents{NewParticle()};
    const ParticleList glyphs = text.SpawnFor(&parents);
    ASSERT_EQ(glyphs.size(), 3u);  // the first one lies wholly left of the shape
    struct Expect {
        float x, width, uFrom, uTo;
    };
    // The second glyph is cut to -50..-40, so its width halves to 10 and its u range halves to the
    // right part, 0.1..0.2; the fourth is cut to 45..50, width 5, u 0..0.1; the third is kept
    // whole.
    const Expect expected[] = {{950.0f, 10.0f, 0.1f, 0.2f}, {1000.0f, 20.0f, 0.0f, 0.2f}, {1045.0f, 5.0f, 0.0f, 0.1f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(glyphs[i]->Position().x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(glyphs[i]->vectors[kVectorScale].x, expected[i].width) << i;
        EXPECT_FLOAT_EQ(glyphs[i]->pictureRect[0], expected[i].uFrom) << i;
        EXPECT_FLOAT_EQ(glyphs[i]->pictureRect[1], expected[i].uTo) << i;
        EXPECT_FLOAT_EQ(glyphs[i]->vectors[kVectorScale].y, 10.0f) << i;
    }
}

TEST(TextPopulation, WithoutAShapeGlyphsSitAtTheirLinePlaceUnclipped)
{
    ZQI_PtclSysPhys_Text text;
    ASSERT_EQ(text.Shape(), nullptr);
    text.text.style.colour.colour.value = 0x00336699u;
    TextLayoutLine line = Line({Glyph('Q', -5000, 20)});
    line.origin = D3DXVECTOR3(3.0f, 4.0f, 0.0f);
    text.layout = {line};
    const ParticleList parents{NewParticle()};
    const ParticleList glyphs = text.SpawnFor(&parents);
    ASSERT_EQ(glyphs.size(), 1u);
    const Particle& g = *glyphs[0];
    // Without a shape the glyph sits at the line origin plus its x, (3 - 5000, 4) = (-4997, 4),
    // even that far out.
    ExpectVectorNear(g.Position(), D3DXVECTOR3(-4997.0f, 4.0f, 0.0f));
    ExpectVectorNear(g.vectors[kVectorShapeUV], D3DXVECTOR3(4.0f, 12.0f, 0.0f));
    // The lowest byte of the colour (0x99) becomes the first component and the highest used byte
    // (0x33) the third.
    ExpectVectorNear(g.vectors[kVectorColour], D3DXVECTOR3(0x99 / 255.0f, 0x66 / 255.0f, 0x33 / 255.0f));
    EXPECT_TRUE(g.HasFlag(kParticleDiesWithParent | kParticleKeepScale));
    // A code missing from the map is added with an empty rectangle.
    ASSERT_EQ(text.glyphMap.count('Q'), 1u);
    EXPECT_EQ(text.glyphMap['Q'].state, 1);
    EXPECT_FLOAT_EQ(g.pictureRect[1], 0.0f);
}

TEST(TextPopulation, GlyphsTimesParentsAreCapped)
{
    ZQI_PtclSysPhys_Text text;
    std::vector<TextLayoutGlyph> many(1000, Glyph('x', 0, 1));
    text.layout = {Line(many)};
    ParticleList parents;
    for (int i = 0; i < 100; ++i) parents.push_back(NewParticle());
    // 1000 glyphs for each of 100 parents would be 100000 particles; the result stops at
    // kMaxNewbornsPerCall, and a null parent list yields none.
    EXPECT_EQ(text.SpawnFor(&parents).size(), kMaxNewbornsPerCall);
    EXPECT_TRUE(text.SpawnFor(nullptr).empty());
}

// A crawling text of one 10-unit glyph over a straight 100-unit curve, speed 0.
struct Crawl {
    Crawl()
    {
        // A straight curve from x 0 to x 100; with speed 0 only crawlPosition moves the glyph, and
        // the fade of 10 lengthens the wrap period.
        crawl.shape.SetObject(StraightLine(D3DXVECTOR3(0.0f, 0.0f, 0.0f), D3DXVECTOR3(100.0f, 0.0f, 0.0f)).release());
        crawl.crawlSpeed.pair.value.Set(0, nullptr);
        crawl.endFade.Set(10, nullptr);
        TextLayoutLine line = Line({Glyph('A', 0, 10)}, 10.0f);
        line.lineHeight = 0.0f;
        crawl.layout = {line};
        // Keeps the single glyph particle so the cases can read its position and visible span
        // after each update.
        glyph = crawl.SpawnFor(&parents).at(0);
    }
    void At(float position)
    {
        crawl.crawlPosition = position;
        // A zero time step places the glyph from the set position alone, without advancing the
        // crawl.
        crawl.Update(nullptr, 0.0f);
    }
    ZQI_PtclSysPhys_CrawlingText crawl;
    ParticleList parents{NewParticle()};
    DS_SafePtr<Particle> glyph;
};

TEST(CrawlingText, FreeRunningCrawlWrapsPastTheFade)
{
    struct Case {
        int32_t direction;
        float position, x, spanTo;
    };
    // The wrap period is the fade (10) plus the curve (100).
    const Case cases[] = {{0, 50.0f, 40.0f, 1.0f},  {0, -5.0f, 95.0f, 0.5f}, {0, 160.0f, 40.0f, 1.0f},
                          {1, 50.0f, 40.0f, 1.0f}, {1, 150.0f, 30.0f, 1.0f}};
    for (const Case& c : cases) {
        Crawl crawl;
        crawl.crawl.direction.value = c.direction;
        crawl.At(c.position);
        EXPECT_NEAR(crawl.glyph->Position().x, c.x, 1e-3f) << c.direction << " at " << c.position;
        EXPECT_NEAR(crawl.glyph->span[1], c.spanTo, 1e-4f) << c.direction << " at " << c.position;
    }
}

TEST(CrawlingText, TimeLineOnCentresTheFirstLine)
{
    Crawl crawl;
    Timing timing(ZQI_SmartTiming::kManual);
    crawl.crawl.SetHook(&timing.block);
    struct Case {
        int state;
        float level, position;
    };
    // Curve 100, line 10: centred at 45; off at -10; fading in from the far end (direction 0).
    const Case cases[] = {{ZQI_Timing::kOn, 1.0f, 45.0f}, {ZQI_Timing::kOff, 0.0f, -10.0f},
                          {ZQI_Timing::kFadingIn, 0.5f, 72.5f}, {ZQI_Timing::kFadingOut, 0.5f, 17.5f}};
    for (const Case& c : cases) {
        timing.Set(c.state, c.level);
        crawl.crawl.Update(nullptr, 0.1f);
        // Once a hook is set, the crawl is driven by the time line rather than running freely, in
        // every timing state.
        EXPECT_FALSE(crawl.crawl.freeRunning);
        EXPECT_FLOAT_EQ(crawl.crawl.crawlPosition, c.position) << c.state;
    }
    timing.Set(ZQI_Timing::kOn, 1.0f);
    crawl.crawl.Update(nullptr, 0.1f);
    // After the on state, the glyph follows the centred position to x 45.
    EXPECT_NEAR(crawl.glyph->Position().x, 45.0f, 1e-3f);
}

TEST(CrawlingText, EmptyCurvesGlyphsAndFadesStayFinite)
{
    // A curve of length 0 and a fade of 0: nothing to wrap over, the glyph sits at the start.
    Crawl still;
    still.crawl.shape.SetObject(StraightLine(D3DXVECTOR3(5.0f, 5.0f, 0.0f), D3DXVECTOR3(5.0f, 5.0f, 0.0f)).release());
    still.crawl.endFade.Set(0, nullptr);
    // The const_cast is needed because Find returns a const pointer; the glyph's own transform is
    // edited after spawning so that its line width becomes 0.
    auto* crawlTransform = const_cast<PtclTr_CrawlingText*>(Find<PtclTr_CrawlingText>(*still.glyph));
    ASSERT_NE(crawlTransform, nullptr);
    crawlTransform->lineWidth = 0.0f;
    still.At(7.0f);
    ExpectVectorNear(still.glyph->Position(), D3DXVECTOR3(5.0f, 5.0f, 0.0f));
    EXPECT_FLOAT_EQ(still.glyph->span[0], 0.0f);
    EXPECT_FLOAT_EQ(still.glyph->span[1], 0.0f);  // e stayed 7: past the end of the empty curve

    // A glyph without width is drawn whole, wherever it is.
    Crawl thin;
    const_cast<PtclTr_CrawlingText*>(Find<PtclTr_CrawlingText>(*thin.glyph))->glyphWidth = 0.0f;
    thin.crawl.direction.value = 5;  // no wrap
    thin.At(-30.0f);
    EXPECT_FLOAT_EQ(thin.glyph->span[0], 0.0f);
    EXPECT_FLOAT_EQ(thin.glyph->span[1], 1.0f);

    // Without lines nothing moves at all.
    ZQI_PtclSysPhys_CrawlingText empty;
    empty.crawlPosition = 3.0f;
    EXPECT_TRUE(empty.Update(nullptr, 1.0f).empty());
    EXPECT_FLOAT_EQ(empty.crawlPosition, 3.0f);
}

// ---- stored forms ----

Bytes TextParamsBytes()
{
    TextParams block;
    block.text.value = u"Hi";
    return WriteWith([&](DS_IOF_Archive& ar) { WriteTextParams(ar, block); });
}

Bytes GlyphBytes(std::uint32_t version, std::uint32_t code, bool printable)
{
    // A glyph record is its version, its code and four floats, the fourth read back as the glyph
    // height 4; version 2 adds one printable byte, and without it version 1 reads printable as
    // false.
    Bytes b = Cat({Le32(version), Le32(code), LeF(1.0f), LeF(2.0f), LeF(3.0f), LeF(4.0f)});
    if (version >= 2) b.push_back(printable ? 1 : 0);
    return b;
}

Bytes LinesBytes(std::uint32_t version)
{
    // One line: version, origin (5, 6, 0), two glyphs and width 40; version 2 adds the line height
    // 12, which version 1 reads as 0.
    Bytes line = Cat({Le32(version), LeF(5.0f), LeF(6.0f), LeF(0.0f), Le32(2), GlyphBytes(version, 'H', true),
                      GlyphBytes(version, 'i', true), LeF(40.0f)});
    if (version >= 2) line = Cat({line, LeF(12.0f)});
    return Cat({Le32(1), line});
}

Bytes MapBytes()
{
    // Two cells for 'H': the first one stays.
    return Cat({Le32(2), Le32('H'), Le32(0), LeF(0.1f), LeF(0.2f), LeF(0.3f), LeF(0.4f), Le32('H'), Le32(0), LeF(0.9f),
                LeF(0.9f), LeF(0.9f), LeF(0.9f)});
}

Bytes GroupLevel()
{
    // The point-group level with count 1, which layoutRead expects.
    return Cat({Header("ZQI_PtclSysPhys_ConstPntGroup", 1), Le32(1), PointsBase()});
}

Bytes TimeLineBytes()
{
    return WriteWith([](DS_IOF_Archive& ar) { ZQI_ContinuesTimeLine().Save(ar); });
}

// An effect of 0.3 s, written by its own writer.
template <class Effect>
Bytes EffectBytes()
{
    Effect effect;
    // The raw 30 is expected back as a 0.3 s duration in the version-3 case.
    effect.duration.Set(30, nullptr);
    return WriteWith([&](DS_IOF_Archive& ar) { effect.Save(ar); });
}

Bytes TextBody(std::uint32_t version, std::uint32_t order)
{
    // The 7 is the option; versions below 3 put two extra words after it and, after the two
    // orders, the values 150 and 250, which they read back as fade effects of 1.5 s and 2.5 s.
    Bytes b = Cat({TextParamsBytes(), Le32(7)});
    if (version < 3) b = Cat({b, Le32(0), Le32(0)});
    b = Cat({b, Le32(order), Le32(order)});
    if (version < 3) b = Cat({b, Le32(150), Le32(250)});
    b = Cat({b, LinesBytes(version < 2 ? 1 : 2), MapBytes()});
    // Only version 3 stores the effects as objects: a slide to appear and a fade to disappear.
    if (version >= 3) b = Cat({b, EffectBytes<ZQI_PtclSys_TxtTypeEffect_Slide>(), EffectBytes<ZQI_PtclSys_TxtTypeEffect_Fade>()});
    return Cat({b, TimeLineBytes(), GroupLevel()});
}

Bytes CrawlBytes()
{
    // The crawling text's own fields come first and are followed by a complete version-3 text
    // record; the test expects speed 60, direction 1 and end fade 25 from them.
    return Cat({Header("ZQI_PtclSysPhys_CrawlingText", 1), Le32(2), ConstGraphBytes(), Le32(30), Le32(0), Le32(1), Le32(25),
                Header("ZQI_PtclSysPhys_Text", 3), TextBody(3, 0)});
}

struct RecordCase {
    std::string label;
    Bytes bytes;
    std::function<void(const ZQI_PtclSysPhys_Text&)> check;
};

std::vector<RecordCase> RecordCases()
{
    // The checks every version shares; only the printable flag and the line height differ with the
    // lines version.
    const auto layoutRead = [](const ZQI_PtclSysPhys_Text& t, bool printable, float height) {
        ASSERT_EQ(t.layout.size(), 1u);
        ASSERT_EQ(t.layout[0].glyphs.size(), 2u);
        ExpectVectorNear(t.layout[0].origin, D3DXVECTOR3(5.0f, 6.0f, 0.0f));
        EXPECT_EQ(t.layout[0].glyphs[1].code, static_cast<uint32_t>('i'));
        EXPECT_FLOAT_EQ(t.layout[0].glyphs[1].height, 4.0f);
        EXPECT_EQ(t.layout[0].glyphs[0].printable, printable);
        EXPECT_FLOAT_EQ(t.layout[0].width, 40.0f);
        EXPECT_FLOAT_EQ(t.layout[0].lineHeight, height);
        ASSERT_EQ(t.glyphMap.size(), 1u);
        EXPECT_FLOAT_EQ(t.glyphMap.at('H').uTo, 0.2f);
        EXPECT_FLOAT_EQ(t.glyphMap.at('H').vFrom, 0.3f);
        EXPECT_EQ(t.text.text.value, u"Hi");
        EXPECT_EQ(t.option.value, 7);
        EXPECT_EQ(t.count.value, 1u);
        EXPECT_NE(dynamic_cast<ZQI_ContinuesTimeLine*>(t.timeLine.Get()), nullptr);
    };
    const auto fades = [](const ZQI_PtclSysPhys_Text& t) {
        ASSERT_NE(dynamic_cast<ZQI_PtclSys_TxtTypeEffect_Fade*>(t.appearEffect.value.Get()), nullptr);
        ASSERT_NE(dynamic_cast<ZQI_PtclSys_TxtTypeEffect_Fade*>(t.disappearEffect.value.Get()), nullptr);
        EXPECT_FLOAT_EQ(t.appearEffect.value->duration.result, 1.5f);
        EXPECT_FLOAT_EQ(t.disappearEffect.value->duration.result, 2.5f);
    };
    return {
        {"text 1", Cat({Header("ZQI_PtclSysPhys_Text", 1), TextBody(1, 1)}),
         [=](const ZQI_PtclSysPhys_Text& t) {
             layoutRead(t, false, 0.0f);
             fades(t);
             // In version 1 a stored order of 1 is read back as 2 for both appear and disappear,
             // which is why that case is not saved and read again.
             EXPECT_EQ(t.appearOrder.value, 2);
             EXPECT_EQ(t.disappearOrder.value, 2);
         }},
        {"text 2", Cat({Header("ZQI_PtclSysPhys_Text", 2), TextBody(2, 1)}),
         [=](const ZQI_PtclSysPhys_Text& t) {
             layoutRead(t, true, 12.0f);
             fades(t);
             EXPECT_EQ(t.appearOrder.value, 1);
         }},
        {"text 3", Cat({Header("ZQI_PtclSysPhys_Text", 3), TextBody(3, 1)}),
         [=](const ZQI_PtclSysPhys_Text& t) {
             layoutRead(t, true, 12.0f);
             EXPECT_NE(dynamic_cast<ZQI_PtclSys_TxtTypeEffect_Slide*>(t.appearEffect.value.Get()), nullptr);
             EXPECT_NE(dynamic_cast<ZQI_PtclSys_TxtTypeEffect_Fade*>(t.disappearEffect.value.Get()), nullptr);
             EXPECT_FLOAT_EQ(t.appearEffect.value->duration.result, 0.3f);
         }},
        {"crawling text", CrawlBytes(),
         [=](const ZQI_PtclSysPhys_Text& t) {
             layoutRead(t, true, 12.0f);
             const auto& c = dynamic_cast<const ZQI_PtclSysPhys_CrawlingText&>(t);
             EXPECT_FLOAT_EQ(c.crawlSpeed.pair.value.result, 60.0f);
             EXPECT_EQ(c.direction.value, 1);
             EXPECT_FLOAT_EQ(c.endFade.result, 25.0f);
         }},
    };
}

TEST(TextRecords, EveryStoredVersionReadsAndSavesAgain)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        auto text = ReadItem<ZQI_PtclSysPhys_Text>(c.bytes);
        ASSERT_NE(text, nullptr);
        c.check(*text);
        if (c.label == "text 1") continue;  // its orders are renumbered
        bool complete = false;
        // Save reports whether everything was written; each case that is saved must report
        // complete before its bytes are read again.
        const Bytes saved = WriteWith([&](DS_IOF_Archive& ar) { complete = text->Save(ar); });
        EXPECT_TRUE(complete);
        auto again = ReadItem<ZQI_PtclSysPhys_Text>(saved);
        ASSERT_NE(again, nullptr);
        c.check(*again);
    }
}

TEST(TextRecords, EveryCutFails)
{
    for (const RecordCase& c : RecordCases()) {
        SCOPED_TRACE(c.label);
        // Every truncation must fail, including cuts inside the embedded text record of the
        // crawling text.
        ExpectEveryItemCutFails(c.bytes);
    }
}

TEST(TextRecords, CountsBeyondTheBytesLeftFailBeforeAnythingIsMade)
{
    const Bytes tail = Cat({TimeLineBytes(), GroupLevel()});
    // A version-2 text header, its parameters and seven zero words, so that the next word read is
    // the line count.
    const Bytes head = Cat({Header("ZQI_PtclSysPhys_Text", 2), TextParamsBytes(), Le32(0), Le32(0), Le32(0), Le32(0), Le32(0),
                            Le32(0), Le32(0)});
    // In turn: a line count with the top bit set, a huge line count, one line claiming 0x10000000
    // glyphs, and no lines with a huge map count; each must be rejected against the bytes that
    // remain.
    const Bytes cases[] = {
        Cat({head, Le32(0xFFFFFFFFu), MapBytes(), tail}),                                       // negative line count
        Cat({head, Le32(0x7FFFFFFFu), MapBytes(), tail}),                                       // huge line count
        Cat({head, Le32(1), Le32(2), LeF(0), LeF(0), LeF(0), Le32(0x10000000u), LeF(0), tail}), // huge glyph count
        Cat({head, Le32(0), Le32(0x40000000u), tail}),                                          // huge map
    };
    // Registers the engine classes so that ReadObjectByName can build the text from the class name
    // in the header.
    RegisterEngine();
    for (const Bytes& bytes : cases)
        EXPECT_THROW(ReadFrom(bytes, [](DS_IOF_Archive& ar) { ar.ReadObjectByName<ZQI_IOF_Item>(); }), DS_Error);
}

TEST(TextRecords, SaveWithoutAnEffectSaysSo)
{
    ZQI_PtclSysPhys_Text text;
    // complete starts true, so a false result can only come from Save itself, which a text with no
    // effects must return.
    bool complete = true;
    WriteWith([&](DS_IOF_Archive& ar) { complete = text.Save(ar); });
    EXPECT_FALSE(complete);
}

}  // namespace
