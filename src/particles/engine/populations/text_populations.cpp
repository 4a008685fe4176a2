/*
 * Implements the text and crawling-text populations. A text stores its parameters, layout, glyph
 * map, appear and disappear effects, and a time line. SpawnFor gives each parent one child per
 * glyph, which is placed, sized, coloured, textured and clipped to the shape's bounds. Under a
 * non-continuous timing hook set through SetHook, each glyph also gets appear and disappear phase
 * transforms, and the hook shares the time line. The crawling text adds a crawl transform to every
 * glyph, and its Update moves the crawl position either freely by speed or by the hook's phase.
 */
#include "particles/engine/populations/text_populations.h"

#include <vector>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"
#include "framework/params/param_io.h"
#include "particles/engine/geometry/slider_setup.h"
#include "particles/engine/particle/spawn_budget.h"
#include "particles/engine/transforms/crawling_text_transform.h"
#include "particles/engine/transforms/glyph_phase_transforms.h"
#include "particles/engine/transforms/life_transforms.h"
#include "player/timing/random_time_line.h"
#include "player/timing/smart_timing.h"

namespace {

// The threshold fraction of an order: by glyph, by printable glyph, or -1 for all together.
float OrderFraction(int32_t order, float a, float b)
{
    // For example, order 0 with a = 0.25 gives 0.25, and order 2 gives -1.
    return order == 0 ? a : order == 1 ? b : -1.0f;
}

DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> NewFadeWithStoredDuration(DS_IOF_Archive& ar)
{
    auto* fade = new ZQI_PtclSys_TxtTypeEffect_Fade();
    // The smart pointer owns the fade; the raw pointer is only used to set the duration.
    DS_SafePtr<ZQI_PtclSys_TxtTypeEffect> held(fade);
    StoreAndAnnounce(fade->duration, ar.ReadUInt());
    return held;
}

float ColourByte(uint32_t colour, int shift)
{
    // For example, colour 0x00FF8000 with shift 8 gives 0x80 / 255, about 0.502.
    return static_cast<float>((colour >> shift) & 0xFFu) / 255.0f;
}

}  // namespace

// ---- text ----

// Made directly, not through the registry, so a text made before the registration has one too.
ZQI_PtclSysPhys_Text::ZQI_PtclSysPhys_Text() : timeLine(new ZQI_RandomTimeLine())
{
    text.text.value = u"Your text comes here";
    text.style.face.value = u"Arial";
    text.style.size.value = 48;
    text.style.value1.value = 0;
    text.style.value2.value = 0;
    text.layout1.value = 1;
    text.layout2.value = 1;
    // Rectangle origin shaper for a plain text.
    ApplyOriginShaper(DS_SafePtr<OriginShaper>(CreateOriginShaperByName(u"DS_PtclSys_Origin_UI_Rect").release()));
}

bool ZQI_PtclSysPhys_Text::Save(DS_IOF_Archive& ar)
{
    return SaveTextLevel(ar);
}

bool ZQI_PtclSysPhys_Text::SaveTextLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_Text", 3);
    WriteTextParams(ar, text);
    WriteParam(ar, option);
    WriteParam(ar, appearOrder);
    WriteParam(ar, disappearOrder);
    WriteTextLayout(ar, layout);
    WriteGlyphMap(ar, glyphMap);
    // Becomes false when an effect or the time line is absent; that object is then not written.
    bool complete = true;
    for (const EffectParam* effect : {&appearEffect, &disappearEffect}) {
        if (effect->value) effect->value->Save(ar);
        else complete = false;
    }
    if (timeLine) timeLine->Save(ar);
    else complete = false;
    SaveGroupLevel(ar);
    return complete;
}

bool ZQI_PtclSysPhys_Text::Read(DS_IOF_Archive& ar, uint32_t version)
{
    ReadTextParams(ar, text);
    ReadParamDirect(ar, option);
    // Versions 1 and 2 held two ints here, which are skipped.
    if (version < 3) {
        (void)ar.ReadInt();
        (void)ar.ReadInt();
    }
    ReadParamDirect(ar, appearOrder);
    ReadParamDirect(ar, disappearOrder);
    if (version < 2) {
        // The first version numbered "all together" 1.
        if (appearOrder.value == 1) appearOrder.value = 2;
        if (disappearOrder.value == 1) disappearOrder.value = 2;
    }
    // Older records kept only a fade duration per effect, so both effects become fades.
    if (version < 3) {
        appearEffect.Set(NewFadeWithStoredDuration(ar), nullptr);
        disappearEffect.Set(NewFadeWithStoredDuration(ar), nullptr);
    }
    ReadTextLayout(ar, layout);
    ReadGlyphMap(ar, glyphMap);
    if (version >= 3) {
        appearEffect.Set(DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(ar.ReadItemAs<ZQI_PtclSys_TxtTypeEffect>().release()), nullptr);
        disappearEffect.Set(DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>(ar.ReadItemAs<ZQI_PtclSys_TxtTypeEffect>().release()), nullptr);
    }
    timeLine = DS_SafePtr<ZQI_Timing>(ar.ReadObjectByName<ZQI_Timing>().release());
    // A hook set before reading has to share the newly read time line too.
    if (hook_) hook_->ShareRandomTimeLine(timeLine);
    return ReadGroupLevel(ar);
}

bool ZQI_PtclSysPhys_Text::ReadTextLevel(DS_IOF_Archive& ar)
{
    // Qualified, so a crawling text reads its text level with this class's Read and that level's
    // own header version.
    return ZQI_PtclSysPhys_Text::Read(ar, ar.ReadClassHeader());
}

void ZQI_PtclSysPhys_Text::SetHook(void* timing)
{
    // The caller must pass a ZQI_SmartTiming or null; null leaves the text with no hook.
    hook_ = static_cast<ZQI_SmartTiming*>(timing);
    if (hook_) hook_->ShareRandomTimeLine(timeLine);
}

ParticleList ZQI_PtclSysPhys_Text::SpawnFor(const ParticleList* parents)
{
    if (!parents) return {};
    std::size_t glyphCount = 0, printableCount = 0;
    // Each parent walks only the lines that hold glyphs: a stored layout may hold any number
    // of empty ones, which give nothing.
    std::vector<const TextLayoutLine*> lines;
    for (const TextLayoutLine& line : layout) {
        if (line.glyphs.empty()) continue;
        lines.push_back(&line);
        glyphCount += line.glyphs.size();
        for (const TextLayoutGlyph& glyph : line.glyphs) printableCount += glyph.printable ? 1 : 0;
    }
    if (glyphCount == 0) return {};
    const float g = static_cast<float>(glyphCount), p = static_cast<float>(printableCount);
    // One budget for all parents; once it is spent, the remaining glyphs and parents give nothing.
    uint64_t left = SpawnAllowance(glyphCount, parents->size());
    D3DXVECTOR3 centre(0.0f, 0.0f, 0.0f);
    // Without a shape the centre stays at the origin.
    if (ZQI_VGeom2D* s = Shape()) s->Centre(&centre);
    ParticleList newborns;
    for (const DS_SafePtr<Particle>& parent : *parents) {
        // i counts every glyph and j only printable ones, across all lines of one parent, starting
        // again for each parent.
        std::size_t i = 0, j = 0;
        for (const TextLayoutLine* held : lines) {
            const TextLayoutLine& line = *held;
            for (std::size_t k = 0; k < line.glyphs.size() && left > 0; ++k, --left) {
                DS_SafePtr<Particle> glyph = NewChildOf(parent);
                InitGlyph(*glyph, line, k);
                glyph->Position() += line.origin;
                // The shape-UV vector carries the line's baseline height and the line height.
                glyph->vectors[kVectorShapeUV] =
                    D3DXVECTOR3(centre.y + line.baselineShift + line.origin.y, line.lineHeight, 0.0f);
                // A clipped-away glyph still advances i and j and still spends the budget.
                if (ClipGlyph(*glyph)) {
                    glyph->Position() += centre;
                    // A text with no printable glyph has every glyph at the printable fraction 0.
                    AttachGlyphPhases(*glyph, static_cast<float>(i) / g, p > 0.0f ? static_cast<float>(j) / p : 0.0f);
                    newborns.push_back(glyph);
                }
                ++i;
                if (line.glyphs[k].printable) ++j;
            }
        }
        if (left == 0) break;
    }
    particles.insert(particles.end(), newborns.begin(), newborns.end());
    return newborns;
}

ParticleList ZQI_PtclSysPhys_Text::Update(const ParticleList* context, float dt)
{
    return ZQI_PtclSysPhys_Points::Update(context, dt);
}

void ZQI_PtclSysPhys_Text::InitGlyph(Particle& particle, const TextLayoutLine& line, std::size_t glyphIndex)
{
    const TextLayoutGlyph& glyph = line.glyphs[glyphIndex];
    // These glyphs die with their parent and keep their scale.
    particle.flags |= kParticleDiesWithParent | kParticleKeepScale;
    particle.channels[kChannelSize] = 1.0f;
    particle.Position() = D3DXVECTOR3(glyph.x, glyph.y, 0.0f);
    particle.vectors[kVectorScale] = D3DXVECTOR3(glyph.width, glyph.height, 0.0f);
    const uint32_t colour = text.style.colour.colour.value;
    // Red comes from the low byte, green from the next and blue from the third.
    particle.vectors[kVectorColour] = D3DXVECTOR3(ColourByte(colour, 0), ColourByte(colour, 8), ColourByte(colour, 16));
    GlyphCell unknown;
    unknown.state = 1;
    // A code missing from the map is added with state 1 and an all-zero rectangle, so spawning can
    // grow the map that is later saved.
    const GlyphCell& cell = glyphMap.emplace(glyph.code, unknown).first->second;
    particle.pictureRect[0] = cell.uFrom;
    particle.pictureRect[1] = cell.uTo;
    particle.pictureRect[2] = cell.vFrom;
    particle.pictureRect[3] = cell.vTo;
    // For example, translucency 255 gives an alpha factor of 1.
    AttachTransform<PtclTr_PrmMultiplicator>(particle, kChannelAlpha,
                                             static_cast<float>(text.style.colour.translucency.result) / 255.0f);
}

bool ZQI_PtclSysPhys_Text::ClipGlyph(Particle& particle)
{
    ZQI_VGeom2D* s = Shape();
    D3DXVECTOR3 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    // With no shape, or a shape without bounds, the glyph is kept unclipped.
    if (!s || !s->GetBounds(&lo, &hi)) return true;
    // x against the width and u, then y against the height and v.
    for (int axis = 0; axis < 2; ++axis) {
        float& at = axis == 0 ? particle.Position().x : particle.Position().y;
        float& size = axis == 0 ? particle.vectors[kVectorScale].x : particle.vectors[kVectorScale].y;
        float& from = particle.pictureRect[2 * axis];
        float& to = particle.pictureRect[2 * axis + 1];
        const float low = axis == 0 ? lo.x : lo.y, high = axis == 0 ? hi.x : hi.y;
        // The glyph lies wholly before the low edge and is dropped.
        if (low > at + size) return false;
        if (at < low) {
            // Only reached with a positive size: low <= at + size.
            const float kept = size - (low - at);
            // For example, at -2, size 10, low 0 and u from 0 to 1 give kept 8, from 0.2 and at 0.
            from = to - (to - from) * kept / size;
            size = kept;
            at = low;
        }
        // The glyph starts past the high edge and is dropped.
        if (at > high) return false;
        if (high < at + size) {
            const float kept = high - at;
            // For example, at 0, size 8, high 6 and u from 0.2 to 1 give to 0.8 and size 6.
            to = from + (to - from) * kept / size;
            size = kept;
        }
    }
    return true;
}

void ZQI_PtclSysPhys_Text::AttachGlyphPhases(Particle& particle, float a, float b)
{
    // With no hook or a continuous timing, no phase transforms are attached and the out-of-view
    // flag is not set.
    if (!hook_ || hook_->Type() == ZQI_SmartTiming::kContinuous) return;
    particle.flags |= kParticleOutOfView;
    const DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>& appear = appearEffect.value;
    const DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>& disappear = disappearEffect.value;
    // Without an appear effect the fraction is 0; with "all together" it is -1.
    AttachTransform<TxtAppear>(particle, hook_, appear, appear ? OrderFraction(appearOrder.value, a, b) : 0.0f);
    AttachTransform<TxtDisappear>(particle, hook_, disappear,
                                  disappear ? 1.0f - OrderFraction(disappearOrder.value, a, b) : 1.0f);
}

// ---- crawling text ----

ZQI_PtclSysPhys_CrawlingText::ZQI_PtclSysPhys_CrawlingText()
{
    SetUpSlider(crawlSpeed.pair.value, 2.0f, 0.0f, 100);
    SetUpSlider(endFade, 1.0f, 0.0f, 100);
    text.layout1.value = 0;
    text.layout2.value = 0;
    // Replaces the rectangle shaper installed by the text constructor, which ran first.
    ApplyOriginShaper(DS_SafePtr<OriginShaper>(CreateOriginShaperByName(u"DS_PtclSys_Origin_UI_Curve").release()));
}

bool ZQI_PtclSysPhys_CrawlingText::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysPhys_CrawlingText", 1);
    // Crawl-block version, which Read discards.
    ar.WriteInt(2);
    WriteJitterGraphBlock(ar, crawlSpeed);
    WriteParam(ar, direction);
    WriteParam(ar, endFade);
    return SaveTextLevel(ar);
}

bool ZQI_PtclSysPhys_CrawlingText::Read(DS_IOF_Archive& ar, uint32_t)
{
    (void)ar.ReadInt();
    ReadJitterGraphBlock(ar, crawlSpeed);
    ReadParamDirect(ar, direction);
    ReadParam(ar, endFade);
    return ReadTextLevel(ar);
}

void ZQI_PtclSysPhys_CrawlingText::InitGlyph(Particle& particle, const TextLayoutLine& line, std::size_t glyphIndex)
{
    ZQI_PtclSysPhys_Text::InitGlyph(particle, line, glyphIndex);
    const TextLayoutGlyph& glyph = line.glyphs[glyphIndex];
    // Every glyph's transform gets the same state_ pointer along with the glyph and line measures.
    AttachTransform<PtclTr_CrawlingText>(particle, &state_, glyph.x, glyph.y, line.lineHeight, glyph.width, line.width);
}

ParticleList ZQI_PtclSysPhys_CrawlingText::Update(const ParticleList* context, float dt)
{
    // With an empty layout even the population's own particles are not stepped.
    if (layout.empty()) return {};
    const ZQI_SmartTiming* timing = Hook();
    freeRunning = !timing || timing->Type() == ZQI_SmartTiming::kContinuous;
    if (freeRunning) {
        // The jitter is drawn anew every frame.
        const float speed = crawlSpeed.pair.Jittered(RandomUnit()) * crawlSpeed.graph.Evaluate(0.0f);
        // Direction 1 moves forward and 0 backward; for example, speed 50, dt 0.02 and direction 0
        // move by -1.
        crawlPosition += (2.0f * static_cast<float>(direction.value) - 1.0f) * speed * dt;
    } else {
        ZQI_VGeom2D* s = Shape();
        const float length = s ? CrawlCurveLength(*s) : 0.0f;
        const float width = layout.front().width;
        // For example, curve length 400 and width 100 centre the text at 150.
        const float centred = (length - width) * 0.5f;
        const GlyphPhaseClock clock = GlyphPhaseClock::Of(timing);
        const bool leftToRight = direction.value == kLeftToRight;
        switch (clock.state) {
        // Off puts the text one width before the start, whatever the direction.
        case ZQI_Timing::kOff: crawlPosition = -width; break;
        case ZQI_Timing::kOn: crawlPosition = centred; break;
        case ZQI_Timing::kFadingIn: {
            const float from = leftToRight ? -width : length;
            // Level 0 gives from and 1 gives centred; for example, left to right with width 100
            // and length 400, level 0.5 gives -100 + 0.5 x 250 = 25.
            crawlPosition = from + clock.level * (centred - from);
            break;
        }
        case ZQI_Timing::kFadingOut: {
            const float to = leftToRight ? length : -width;
            // Level 1 is centred and level 0 is the exit point.
            crawlPosition = to + clock.level * (centred - to);
            break;
        }
        default: break;
        }
    }
    return ZQI_PtclSysPhys_Points::Update(context, dt);
}
