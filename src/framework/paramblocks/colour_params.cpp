/*
 * Implements the compound colour parameters and the archive form of the particle colour block.
 * SmartColorHSB registers itself as a control of its own three parameters, so an announced change
 * to any of them calls OnChanged, which recomputes r, g, b and a from all three.
 * SmartGradientColor counts the changes it announces, and ParticleColorParams picks colours
 * through clamped indices. WriteParticleColorParams and ReadParticleColorParams share one field
 * order: a version int, the colour count and colours, mode, source, then translucency.
 */
#include "framework/paramblocks/colour_params.h"

#include <algorithm>

#include "framework/archive/archive.h"
#include "framework/helpers/math_helpers.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

}  // namespace

SmartColorHSB::SmartColorHSB()
{
    Register();
    OnChanged(nullptr);
}

// The base is constructed fresh instead of copied, and the copy then registers itself with its own
// copied parameters.
SmartColorHSB::SmartColorHSB(const SmartColorHSB& other)
    : MediaControl(), hue(other.hue), saturation(other.saturation), brightness(other.brightness)
{
    Register();
    OnChanged(nullptr);
}

SmartColorHSB::~SmartColorHSB()
{
    // The parameters end before this control's base; they must not call back into it.
    brightness.RemoveControl(this);
    saturation.RemoveControl(this);
    hue.RemoveControl(this);
}

void SmartColorHSB::Register()
{
    hue.AddControl(this);
    saturation.AddControl(this);
    brightness.AddControl(this);
}

void SmartColorHSB::SetHSB(unsigned h, unsigned s, unsigned v)
{
    hue.Assign(h);
    saturation.Assign(s);
    brightness.Assign(v);
    OnChanged(nullptr);
}

void SmartColorHSB::OnChanged(MediaControl*)
{
    const RgbaFloat c = HsbToRgba(hue.value, saturation.value, brightness.value);
    r = c.r;
    g = c.g;
    b = c.b;
    a = c.a;
}

SmartGradientColor::SmartGradientColor() : MediaParamT<GradientStops>(GradientStops{-1, {}})
{
    // NotifyChanged dispatches to this class's override here, so changes_ is 3 once construction
    // ends.
    InsertStop(0, {0.0f, 0xFFFFFF});
    InsertStop(1, {0.5f, 0x7F7F7F});
    InsertStop(2, {1.0f, 0x000000});
}

void SmartGradientColor::NotifyChanged(MediaControl* sender)
{
    ++changes_;
    MediaParamT<GradientStops>::NotifyChanged(sender);
}

int SmartGradientColor::InsertStop(int index, const GradientStop& stop)
{
    std::vector<GradientStop>& stops = value.second;
    // With three stops, index 7 becomes 3 (an append) and -2 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(stops.size()));
    stops.insert(stops.begin() + index, stop);
    value.first = index;
    NotifyChanged(nullptr);
    return index;
}

ParticleColorParams::ParticleColorParams()
{
    Append<COLORREF>(colours, 0xFFFFFF);
    Append<COLORREF>(colours, 0x000000);
    translucency.scale = -2.55f;
    translucency.offset = 255.0f;
    translucency.Recompute();
}

COLORREF ParticleColorParams::ColourAt(int index) const
{
    const std::vector<COLORREF>& list = colours.value;
    // This check comes first because otherwise clamp's upper bound would be -1.
    if (list.empty()) return kWhite;
    return list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}

COLORREF ParticleColorParams::ColourAtPosition(float t) const
{
    const float last = static_cast<float>(colours.value.size()) - 1.0f;
    // With two colours, t = 0.5 gives round(0.5) = 0 (ties to even), which is white, and t = 0.75
    // gives 1, which is black. An empty list makes last -1 and still yields white.
    return ColourAt(RoundFloatToInt(last * t));
}

void ReadColorVector(DS_IOF_Archive& ar, std::vector<COLORREF>& colours)
{
    colours.clear();
    const std::uint32_t count = ar.ReadDword();
    ar.CheckCount(count, 4);
    colours.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) colours.push_back(ar.ReadDword());
}

void WriteParticleColorParams(DS_IOF_Archive& ar, const ParticleColorParams& block)
{
    ar.WriteInt(1);
    ar.WriteDword(static_cast<std::uint32_t>(block.colours.value.size()));
    for (COLORREF c : block.colours.value) ar.WriteDword(c);
    ar.WriteInt(block.mode.value);
    ar.WriteInt(block.source.value);
    ar.WriteUInt(block.translucency.value);
}

void ReadParticleColorParams(DS_IOF_Archive& ar, ParticleColorParams& block)
{
    (void)ar.ReadInt();
    ReadColorVector(ar, block.colours.value);
    ar.ReadInt(block.mode.value);
    ar.ReadInt(block.source.value);
    block.translucency.Set(ar.ReadUInt(), nullptr);
}
