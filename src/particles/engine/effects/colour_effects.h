#pragma once
// Effects that set a particle's colour every frame from a colour source: by the life
// fraction, by a random position drawn once per particle, or by a spatial gradient at the
// parent's position. The source is a list of colours picked by position or a gradient of
// stops interpolated by position.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/paramblocks/colour_params.h"
#include "geometry/gradients/gradients.h"
#include "particles/engine/effects/effect_base.h"

class ColorGradientSource {
public:
    enum Mode : int32_t { kList = 0, kGradient = 1 };

    // List mode with one white colour; stops white, grey, black, none selected.
    ColorGradientSource();

    // The colour at t, or none when a list-mode source has no colours. A list position
    // outside [0, 1] picks the nearer end of the list.
    std::optional<COLORREF> ColorAt(float t) const;
    // For writers that change the stops in place without announcing it (the reader does):
    // what was worked out from them is worked out again at the next use.
    void StopsChanged() { index_.valid = false; }

    MediaParamT<int32_t> mode{0};
    ZQI_SmartArray<COLORREF> colours;
    SmartGradientColor stops;

private:
    // The stop that ends t's span: the first from stop 1 on whose position is above t.
    std::size_t SpanEnd(float t) const;

    // For stops 1 to n - 1: the largest position up to each (NaN ones left out), so the stop
    // that ends a span is found by a binary search however many stops a file stores. Worked
    // out at the first use after the stops changed (announced, resized, moved or marked); a
    // copy starts without one.
    struct StopIndex {
        StopIndex() = default;
        StopIndex(const StopIndex&) {}
        StopIndex& operator=(const StopIndex&)
        {
            valid = false;
            return *this;
        }
        std::vector<float> reach;
        const GradientStop* data = nullptr;
        std::size_t size = 0;
        std::uint64_t changes = 0;
        bool valid = false;
    };
    mutable StopIndex index_;
};

// Block version (1, ignored when read), mode, counted colours, stops version (1, ignored),
// counted stops. Counts are checked against the bytes left before the lists are sized.
void ReadColorGradientSource(DS_IOF_Archive& ar, DS_SafePtr<ColorGradientSource>& holder);
void WriteColorGradientSource(DS_IOF_Archive& ar, const ColorGradientSource& source);

// The particle's colour vector from a COLORREF: (R, G, B) / 255.
void SetParticleColour(Particle& particle, COLORREF colour);

class ZQI_PtclSysEffect_ColorD : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEffect_ColorD();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    DS_SafePtr<ColorGradientSource> source;

protected:
    bool WriteColorDLevel(DS_IOF_Archive& ar) const;
    // Sets the colour at t; an empty list leaves the colour as it is.
    void ApplyAt(float t, Particle& particle) const;
};

class ZQI_PtclSysEffect_ColorV : public ZQI_PtclSysEffect_ColorD {
public:
    ZQI_PtclSysEffect_ColorV();
    ZQI_PtclSysEffect_ColorV(const ZQI_PtclSysEffect_ColorV& other);
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    bool Apply(EffectContext& context, Particle& particle) override;

    float position;
};

class ZQI_PtclSysEff_ColorGradient : public ZQI_ParticlSystem_Effect {
public:
    ZQI_PtclSysEff_ColorGradient();
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    // A particle without a parent, or an effect without a gradient, keeps its colour.
    bool Apply(EffectContext& context, Particle& particle) override;

    ZQI_CustomGradient gradient;
    DS_SafePtr<ColorGradientSource> source;
};
