/*
 * Builds stored effect records byte for byte. Each builder writes the class name as a wide string,
 * a version, and its fields as Le32 or F32 values. It then appends the constructor base level
 * produced by FxLevel::Build. Where a version gates a field, that field is written only for that
 * version and later, so older records come out shorter. The wave and pulse builders take an
 * already built inner level and append it where the others put a base level, nesting one record
 * inside another.
 */
#pragma once
// Hand-written stored levels of the light, colour, pattern, copy and blur effects, each over
// a DS_FX_Constructor level.
#include "background/fx_fixture.h"

namespace fxtest {

// Signed modes are cast to unsigned, so a negative mode is stored as its two's-complement bit
// pattern.
inline Bytes LightRecord(std::uint32_t intensity, std::int32_t mode, const FxLevel& base = {})
{
    return Cat({WStr("DS_LightFX"), Le32(1), Le32(intensity), Le32(std::uint32_t(mode)), base.Build()});
}

// The "DS_LightFX_II" level of version v (the layer choice only from version 3).
inline Bytes LightBlendLevel(std::uint32_t v, std::uint32_t intensity, std::int32_t wave, std::int32_t technique,
                             std::uint32_t colour, std::int32_t choice, const FxLevel& base = {})
{
    Bytes b = Cat({WStr("DS_LightFX_II"), Le32(v), Le32(intensity), Le32(std::uint32_t(wave)),
                   Le32(std::uint32_t(technique)), Le32(colour)});
    // Only version 3 and later append the layer choice after the colour. For versions 1 and 2 the
    // choice argument is ignored, and the record is four bytes shorter.
    if (v > 2) b = Cat({b, Le32(std::uint32_t(choice))});
    return Cat({b, base.Build()});
}

inline Bytes LightWaveRecord(std::uint32_t v, D3DXVECTOR3 start, D3DXVECTOR3 end, std::uint32_t waveLength,
                             std::int32_t oneWay, const Bytes& blendLevel)
{
    Bytes b = Cat({WStr("DS_LightWaveFX"), Le32(v), F32(start.x), F32(start.y), F32(start.z), F32(end.x), F32(end.y),
                   F32(end.z), Le32(waveLength)});
    // The one-way flag follows the wave length only from version 2. The given blend level is then
    // appended whole, carrying its own base level.
    if (v > 1) b = Cat({b, Le32(std::uint32_t(oneWay))});
    return Cat({b, blendLevel});
}

inline Bytes ColorShiftRecord(std::int32_t wave, std::uint32_t amplitude, std::uint32_t hue, std::uint32_t sat,
                              std::uint32_t val, const FxLevel& base = {})
{
    return Cat({WStr("DS_ColorShiftFX"), Le32(1), Le32(std::uint32_t(wave)), Le32(amplitude), Le32(hue), Le32(sat),
                Le32(val), base.Build()});
}

inline Bytes SaturationWaveLevel(std::int32_t wave, std::uint32_t band, std::uint32_t saturation,
                                 std::uint32_t direction, std::uint32_t waveLength, const FxLevel& base = {})
{
    return Cat({WStr("DS_SaturationWaveFX"), Le32(1), Le32(std::uint32_t(wave)), Le32(band), Le32(saturation),
                Le32(direction), Le32(waveLength), base.Build()});
}

// Version 1 has no fields of its own; the wave level follows the version directly.
inline Bytes SaturationPulseRecord(const Bytes& waveLevel) { return Cat({WStr("DS_SaturationFX"), Le32(1), waveLevel}); }

inline Bytes DayToNightRecord(std::uint32_t colour, std::uint32_t hue, std::uint32_t sat, std::uint32_t bri,
                              const float rgba[4], std::uint32_t desaturation, const FxLevel& base = {})
{
    // rgba must point to at least four floats.
    return Cat({WStr("DS_DayToNight"), Le32(1), Le32(colour), Le32(hue), Le32(sat), Le32(bri), F32(rgba[0]),
                F32(rgba[1]), F32(rgba[2]), F32(rgba[3]), Le32(desaturation), base.Build()});
}

inline Bytes PatternLevel(const std::string& path, std::uint32_t id, std::int32_t flipV, std::int32_t flipH,
                          std::uint32_t rotation, std::uint32_t scale, std::uint32_t ox, std::uint32_t oy,
                          const FxLevel& base = {})
{
    // A zero is always written between the id and the vertical flip.
    return Cat({WStr("DS_PatternBrush"), Le32(1), WStr(path), Le32(id), Le32(0), Le32(std::uint32_t(flipV)),
                Le32(std::uint32_t(flipH)), Le32(rotation), Le32(scale), Le32(ox), Le32(oy), base.Build()});
}

inline Bytes CopyRecord(std::uint32_t v, std::int32_t extra1, std::int32_t extra2, std::int32_t vflag,
                        std::int32_t hflag, const std::string& guid, const FxLevel& base = {})
{
    // Four fixed values, 1 to 4, come before the extras and flags. The GUID text is written only
    // from version 2.
    Bytes b = Cat({WStr("DS_BackgroundCopy"), Le32(v), Le32(1), Le32(2), Le32(3), Le32(4),
                   Le32(std::uint32_t(extra1)), Le32(std::uint32_t(extra2)), Le32(std::uint32_t(vflag)),
                   Le32(std::uint32_t(hflag))});
    if (v > 1) b = Cat({b, WStr(guid)});
    return Cat({b, base.Build()});
}

inline Bytes EraseRecord(std::int32_t direction, const FxLevel& base = {})
{
    return Cat({WStr("DS_EraseLayerFX"), Le32(1), Le32(std::uint32_t(direction)), base.Build()});
}

inline Bytes BlurRecord(std::uint32_t radius, std::int32_t pulse, const FxLevel& base = {})
{
    return Cat({WStr("DS_BlureFX"), Le32(1), Le32(radius), Le32(std::uint32_t(pulse)), base.Build()});
}

}  // namespace fxtest
