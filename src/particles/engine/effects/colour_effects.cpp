/*
 * Works out colours from a ColorGradientSource, writes them into a particle's colour vector, and
 * serialises the source and the three colour effects. ColorAt picks from the list by rounded
 * position or blends the two stops around the position; for the blend SpanEnd keeps a cached table
 * of running stop positions, rebuilt when the stops' storage, size or change count moves, or after
 * StopsChanged. ColorD passes the life fraction, ColorV a random position fixed when the instance
 * is made or copied, and ColorGradient one minus the gradient's value at the parent's position.
 * Each effect writes its own header and source before the base level.
 */
#include "particles/engine/effects/colour_effects.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"
#include "platform/win32/crt_rand.h"

namespace {
COLORREF Channel(COLORREF c, int shift)
{
    // COLORREF keeps red in the low byte, green at shift 8 and blue at shift 16.
    return (c >> shift) & 0xFFu;
}

COLORREF Blend(COLORREF from, COLORREF to, float f)
{
    COLORREF out = 0;
    for (int shift : {0, 8, 16}) {
        const float a = static_cast<float>(Channel(from, shift));
        const float b = static_cast<float>(Channel(to, shift));
        // Each byte is interpolated and truncated: 0 to 255 at f = 0.5 gives 127.
        const auto byte = static_cast<int32_t>((b - a) * f + a);
        out |= (static_cast<COLORREF>(byte) & 0xFFu) << shift;
    }
    return out;
}
}  // namespace

ColorGradientSource::ColorGradientSource() : colours(std::pair<int, std::vector<COLORREF>>(0, {0xFFFFFFu}))
{
    stops.value.first = -1;
}

std::optional<COLORREF> ColorGradientSource::ColorAt(float t) const
{
    if (mode.value == kGradient) {
        const auto& list = stops.value.second;
        // The negated test also catches a NaN t; black is answered then, and for an empty stop
        // list.
        if (!(t >= 0.0f && t <= 1.0f) || list.empty()) return 0u;
        // A single stop always answers here or on the next line, so SpanEnd only ever sees two or
        // more stops.
        if (t < list.front().first) return list.front().second;
        if (t >= list.back().first) return list.back().second;
        const std::size_t i = SpanEnd(t);
        // Stops at 0 (black) and 1 (white) with t = 0.25: SpanEnd gives 1, f is 0.25 and each
        // channel becomes 63.
        const float f = (t - list[i - 1].first) / (list[i].first - list[i - 1].first);
        // Stored positions may give no fraction (NaN, or infinite spans): the lower colour.
        return Blend(list[i - 1].second, list[i].second, f >= 0.0f ? std::min(f, 1.0f) : 0.0f);
    }
    const auto& list = colours.value.second;
    if (list.empty()) return std::nullopt;
    const float last = static_cast<float>(list.size() - 1);
    // Rounds to the nearest index: three colours with t = 0.3 give floor(1.1) = 1, with t = 0.8
    // floor(2.1) = 2.
    const float index = std::floor(last * t + 0.5f);
    // NaN and out-of-range positions land on an end of the list.
    const float clamped = index >= 0.0f ? std::min(index, last) : 0.0f;
    return list[static_cast<std::size_t>(clamped)];
}

std::size_t ColorGradientSource::SpanEnd(float t) const
{
    const auto& list = stops.value.second;
    StopIndex& x = index_;
    // The table is rebuilt when marked invalid, or when the storage, size or change count differ
    // from those it was built for.
    if (!x.valid || x.data != list.data() || x.size != list.size() || x.changes != stops.Changes()) {
        x.reach.clear();
        float reach = -std::numeric_limits<float>::infinity();
        for (std::size_t k = 1; k < list.size(); ++k) {
            // A NaN position fails the comparison, so it leaves the running largest as it was.
            if (list[k].first > reach) reach = list[k].first;
            x.reach.push_back(reach);
        }
        x.data = list.data();
        x.size = list.size();
        x.changes = stops.Changes();
        x.valid = true;
    }
    // The first stop above t is where the running largest position first passes t. When none
    // is (a last stop of NaN position), the last span answers: its fraction is NaN, so it gives
    // the colour of the stop before the last instead of reading past the list.
    const auto passed = std::upper_bound(x.reach.begin(), x.reach.end(), t) - x.reach.begin();
    return std::min(1 + static_cast<std::size_t>(passed), list.size() - 1);
}

void ReadColorGradientSource(DS_IOF_Archive& ar, DS_SafePtr<ColorGradientSource>& holder)
{
    if (!holder) holder = DS_SafePtr<ColorGradientSource>(new ColorGradientSource());
    ColorGradientSource& source = *holder;
    (void)ar.ReadInt();
    ReadParamDirect(ar, source.mode);
    const uint32_t colourCount = ar.ReadDword();
    // Each colour takes 4 bytes; each stop below takes 8, a float and a dword.
    ar.CheckCount(colourCount, 4);
    auto& colours = source.colours.value.second;
    colours.clear();
    colours.reserve(colourCount);
    for (uint32_t i = 0; i < colourCount; ++i) colours.push_back(ar.ReadDword());
    (void)ar.ReadInt();
    const uint32_t stopCount = ar.ReadDword();
    ar.CheckCount(stopCount, 8);
    auto& stops = source.stops.value.second;
    stops.clear();
    // The stops are changed in place here, so the cached table is marked out of date.
    source.StopsChanged();
    stops.reserve(stopCount);
    for (uint32_t i = 0; i < stopCount; ++i) {
        // The position goes into a local first because the order in which emplace_back's arguments
        // are evaluated is unspecified.
        const float position = ar.ReadFloat();
        stops.emplace_back(position, ar.ReadDword());
    }
}

void WriteColorGradientSource(DS_IOF_Archive& ar, const ColorGradientSource& source)
{
    ar.WriteInt(1);
    ar.WriteInt(source.mode.value);
    ar.WriteDword(static_cast<uint32_t>(source.colours.value.second.size()));
    for (COLORREF c : source.colours.value.second) ar.WriteDword(c);
    ar.WriteInt(1);
    ar.WriteDword(static_cast<uint32_t>(source.stops.value.second.size()));
    for (const auto& [position, colour] : source.stops.value.second) {
        ar.WriteFloat(position);
        ar.WriteDword(colour);
    }
}

void SetParticleColour(Particle& particle, COLORREF c)
{
    // One over 255, so a byte of 255 becomes 1.0.
    constexpr float kByte = 0.003921569f;
    particle.vectors[kVectorColour] = D3DXVECTOR3(static_cast<float>(Channel(c, 0)) * kByte,
                                                  static_cast<float>(Channel(c, 8)) * kByte,
                                                  static_cast<float>(Channel(c, 16)) * kByte);
}

ZQI_PtclSysEffect_ColorD::ZQI_PtclSysEffect_ColorD() : source(new ColorGradientSource()) {}

bool ZQI_PtclSysEffect_ColorD::Save(DS_IOF_Archive& ar)
{
    return WriteColorDLevel(ar);
}

bool ZQI_PtclSysEffect_ColorD::WriteColorDLevel(DS_IOF_Archive& ar) const
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_ColorD", 1);
    WriteColorGradientSource(ar, *source);
    return WriteBody(ar);
}

bool ZQI_PtclSysEffect_ColorD::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadColorGradientSource(ar, source);
    return ReadBaseLevel(ar);
}

void ZQI_PtclSysEffect_ColorD::ApplyAt(float t, Particle& particle) const
{
    if (const auto colour = source->ColorAt(t)) SetParticleColour(particle, *colour);
}

bool ZQI_PtclSysEffect_ColorD::Apply(EffectContext&, Particle& particle)
{
    ApplyAt(particle.Life(), particle);
    return true;
}

// One position per instance, so the colour it picks stays the same on every frame.
ZQI_PtclSysEffect_ColorV::ZQI_PtclSysEffect_ColorV() : position(static_cast<float>(crt::rand()) / 32767.0f) {}

ZQI_PtclSysEffect_ColorV::ZQI_PtclSysEffect_ColorV(const ZQI_PtclSysEffect_ColorV& other)
    : ZQI_PtclSysEffect_ColorD(other), position(static_cast<float>(crt::rand()) / 32767.0f)
{
}

bool ZQI_PtclSysEffect_ColorV::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEffect_ColorV", 1);
    return WriteColorDLevel(ar);
}

bool ZQI_PtclSysEffect_ColorV::Read(DS_IOF_Archive& ar, uint32_t)
{
    // ColorV's level has no fields; the next header read is the ColorD level's.
    return ZQI_PtclSysEffect_ColorD::Read(ar, ar.ReadClassHeader());
}

bool ZQI_PtclSysEffect_ColorV::Apply(EffectContext&, Particle& particle)
{
    ApplyAt(position, particle);
    return true;
}

ZQI_PtclSysEff_ColorGradient::ZQI_PtclSysEff_ColorGradient() : source(new ColorGradientSource())
{
    source->mode.Set(ColorGradientSource::kGradient, nullptr);
}

bool ZQI_PtclSysEff_ColorGradient::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_PtclSysEff_ColorGradient", 1);
    WriteColorGradientSource(ar, *source);
    if (gradient.value) gradient.value->Save(ar);
    return WriteBody(ar);
}

bool ZQI_PtclSysEff_ColorGradient::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadColorGradientSource(ar, source);
    ReadGradientInto(ar, gradient);
    return ReadBaseLevel(ar);
}

bool ZQI_PtclSysEff_ColorGradient::Apply(EffectContext&, Particle& particle)
{
    const Particle* parent = particle.Parent();
    if (!parent || !gradient.value) return true;
    const float g = gradient.value->ValueAt(parent->Position());
    // The gradient's value is turned around: g = 0.2 picks the colour at 0.8. In gradient mode a g
    // outside [0, 1] gives black.
    if (const auto colour = source->ColorAt(1.0f - g)) SetParticleColour(particle, *colour);
    return true;
}
