#pragma once
// Text populations turn a laid-out text into particles, one per glyph, for every parent: the
// text population places the glyphs in its shape, clipped to the shape's bounds, and lets them
// come and go by its appear and disappear effects as the time line fades; the crawling text
// runs the glyphs along its curve shape, free at a speed or driven by the time line.
#include <cstdint>
#include <vector>

#include "framework/paramblocks/text_params.h"
#include "framework/params/jitter_graph_block.h"
#include "particles/engine/effects/text_type_effects.h"
#include "particles/engine/populations/point_groups.h"
#include "particles/engine/populations/text_layout.h"
#include "player/timing/time_line.h"

class ZQI_SmartTiming;

class ZQI_PtclSysPhys_Text : public ZQI_PtclSysPhys_ConstPntGroup {
public:
    using EffectParam = MediaParamT<DS_SafePtr<ZQI_PtclSys_TxtTypeEffect>>;

    ZQI_PtclSysPhys_Text();
    ZQI_PtclSysPhys_Text(const ZQI_PtclSysPhys_Text&) = delete;
    ZQI_PtclSysPhys_Text& operator=(const ZQI_PtclSysPhys_Text&) = delete;

    // An effect missing from the population cannot be written; Save then answers false.
    bool Save(DS_IOF_Archive& ar) override;
    // Versions below 3 carry fade durations in place of the effects; version 1 numbers the
    // orders differently.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // The node's timing block: kept, and given the text's time line as its random time line.
    void SetHook(void* timing) override;
    // Every glyph of every line for every parent, those outside the shape dropped.
    ParticleList SpawnFor(const ParticleList* parents) override;
    ParticleList Update(const ParticleList* context, float dt) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.Text(*this, a, b); }

    // The glyph's place, size, colour, texture rectangle and opacity.
    virtual void InitGlyph(Particle& particle, const TextLayoutLine& line, std::size_t glyphIndex);
    // Cuts the glyph to the shape's bounds; false when nothing of it is inside. Without a shape
    // (or one without bounds) nothing is cut.
    virtual bool ClipGlyph(Particle& particle);
    // With a time line that is not continuous: hides the glyph and gives it its phase
    // transforms, thresholds from its place in the text (a) or among the printable glyphs (b).
    virtual void AttachGlyphPhases(Particle& particle, float a, float b);

    ZQI_SmartTiming* Hook() const { return hook_; }

    TextParams text;
    MediaParamT<int32_t> option{0};
    MediaParamT<int32_t> appearOrder{0};     // 0 by glyph, 1 by printable glyph, other: together
    MediaParamT<int32_t> disappearOrder{1};
    EffectParam appearEffect;
    EffectParam disappearEffect;
    std::vector<TextLayoutLine> layout;
    GlyphMap glyphMap;
    DS_SafePtr<ZQI_Timing> timeLine;

protected:
    // "ZQI_PtclSysPhys_Text" version 3, then the point-group level.
    bool SaveTextLevel(DS_IOF_Archive& ar) const;
    bool ReadTextLevel(DS_IOF_Archive& ar);

private:
    ZQI_SmartTiming* hook_ = nullptr;
};

// What a crawling glyph reads of its population every frame.
struct CrawlState {
    const ZQI_SmartGeom<ZQI_VGeom2D>* shape = nullptr;
    const UINTSclaleTo<float>* endFade = nullptr;
    const MediaParamT<int32_t>* direction = nullptr;
    const float* position = nullptr;
    const bool* freeRunning = nullptr;
};

class ZQI_PtclSysPhys_CrawlingText : public ZQI_PtclSysPhys_Text {
public:
    enum Direction : int32_t { kRightToLeft = 0, kLeftToRight = 1 };

    ZQI_PtclSysPhys_CrawlingText();

    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // Moves the crawl (free at the speed, or placed by the time line's state and level), then
    // updates the glyphs; without lines it does nothing at all.
    ParticleList Update(const ParticleList* context, float dt) override;
    bool Accept(ZQI_PtclSysPhysVisitor& visitor, void* a, void* b) override { return visitor.CrawlingText(*this, a, b); }

    // The text's glyph, then the transform that runs it along the curve.
    void InitGlyph(Particle& particle, const TextLayoutLine& line, std::size_t glyphIndex) override;
    bool ClipGlyph(Particle&) override { return true; }
    void AttachGlyphPhases(Particle&, float, float) override {}

    JitterGraphBlock crawlSpeed;  // value x 2, 100 (200 units per second)
    UINTSclaleTo<float> endFade;  // 100
    MediaParamT<int32_t> direction{kRightToLeft};
    float crawlPosition = 0.0f;
    bool freeRunning = true;

private:
    CrawlState state_{&shape, &endFade, &direction, &crawlPosition, &freeRunning};
};
