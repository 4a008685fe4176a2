#pragma once
// Text type effects: how a glyph of a text population comes in and goes out as its progress
// runs from 0 to 1 (appearing) or from 1 to 0 (disappearing): a fade, a slide in from a
// direction, or a zoom up from a small scale. The glyph phase transforms run them.
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/paramblocks/geometric_params.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "particles/engine/particle/particle.h"

class DS_IOF_Archive;
class ZQI_PtclSys_TxtTypeEffect_Fade;
class ZQI_PtclSys_TxtTypeEffect_Slide;
class ZQI_PtclSys_TxtTypeEffect_Zoom;

// Double dispatch over the text type effects, for an editor.
class TextEffectVisitor {
public:
    virtual ~TextEffectVisitor() = default;
    virtual bool Fade(ZQI_PtclSys_TxtTypeEffect_Fade& e) = 0;
    virtual bool Slide(ZQI_PtclSys_TxtTypeEffect_Slide& e) = 0;
    virtual bool Zoom(ZQI_PtclSys_TxtTypeEffect_Zoom& e) = 0;
};

class ZQI_PtclSys_TextEffect : public ZQI_IOF_Item {
protected:
    // "ZQI_PtclSys_TextEffect" version 1, no fields.
    static void SaveTextEffectLevel(DS_IOF_Archive& ar);
    static void ReadTextEffectLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSys_TxtTypeEffect : public ZQI_PtclSys_TextEffect {
public:
    enum Phase : int32_t { kAppearing = 0, kDisappearing = 1 };

    virtual const char* TypeName() const = 0;
    virtual bool Accept(TextEffectVisitor& visitor) = 0;
    // The glyph at progress p (0 hidden .. 1 shown) of the phase; always true.
    virtual bool Apply(Particle& particle, float progress, int32_t phase) = 0;

    TimeParam duration;  // seconds the effect takes for one glyph

protected:
    // "ZQI_PtclSys_TxtTypeEffect" version 1: the duration, then the text effect level.
    void SaveTypeLevel(DS_IOF_Archive& ar) const;
    // The duration is announced even when it is unchanged.
    void ReadTypeLevel(DS_IOF_Archive& ar);
};

class ZQI_PtclSys_TxtTypeEffect_Fade : public ZQI_PtclSys_TxtTypeEffect {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeName() const override { return "ZQI_PtclSys_TxtTypeEffect_Fade"; }
    bool Accept(TextEffectVisitor& visitor) override { return visitor.Fade(*this); }
    // Alpha times the progress.
    bool Apply(Particle& particle, float progress, int32_t phase) override;
};

// Fades over the first share of the progress, then leaves the alpha alone.
class ZQI_PtclSys_TxtTypeEffectSmooth : public ZQI_PtclSys_TxtTypeEffect {
public:
    ZQI_PtclSys_TxtTypeEffectSmooth();
    bool Apply(Particle& particle, float progress, int32_t phase) override;

    UINTSclaleTo<float> fadeShare;  // x 0.01, 50
};

class ZQI_PtclSys_TxtTypeEffect_Slide : public ZQI_PtclSys_TxtTypeEffectSmooth {
public:
    ZQI_PtclSys_TxtTypeEffect_Slide();
    bool Save(DS_IOF_Archive& ar) override;
    // Version 1 stores the fade share too.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeName() const override { return "ZQI_PtclSys_TxtTypeEffect_Slide"; }
    bool Accept(TextEffectVisitor& visitor) override { return visitor.Slide(*this); }
    // Offset against the direction by the distance still to go when appearing, along it when
    // disappearing.
    bool Apply(Particle& particle, float progress, int32_t phase) override;

    ZQI_SmartAngle direction;          // degrees, 180: in from the right, out to the left
    MediaParamT<unsigned> distance{100u};
};

class ZQI_PtclSys_TxtTypeEffect_Zoom : public ZQI_PtclSys_TxtTypeEffectSmooth {
public:
    ZQI_PtclSys_TxtTypeEffect_Zoom();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* TypeName() const override { return "ZQI_PtclSys_TxtTypeEffect_Zoom"; }
    bool Accept(TextEffectVisitor& visitor) override { return visitor.Zoom(*this); }
    // Scales the glyph from the start scale up to 1 about a pivot on the glyph.
    bool Apply(Particle& particle, float progress, int32_t phase) override;

    UINTSclaleTo<float> startScale;  // x 0.01, 10
    UINTSclaleTo<float> pivotX;      // fraction of the glyph's width, x 0.01, 50
    UINTSclaleTo<float> pivotY;      // fraction of the line height, x 0.01, 25
    MediaParamT<int32_t> scaleX{1};
    MediaParamT<int32_t> scaleY{1};
};
