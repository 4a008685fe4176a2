#pragma once
// Compound colour parameters: a colour given as hue, saturation and brightness, a gradient
// of positioned stops, colour lists with a selection, and the particle colour block.
// Colours are COLORREF values (0x00BBGGRR, red in the low byte).
#include <cstdint>
#include <utility>
#include <vector>

#include "framework/paramblocks/hsb.h"
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "framework/params/shared_params.h"
#include "platform/win32/win_types.h"

class DS_IOF_Archive;

// Observes its own hue (degrees), saturation and brightness (percent) and keeps the RGBA
// floats current; alpha is always 1.
class SmartColorHSB : public MediaControl {
public:
    SmartColorHSB();
    SmartColorHSB(const SmartColorHSB& other);
    SmartColorHSB& operator=(const SmartColorHSB&) = delete;
    ~SmartColorHSB() override;

    // Assigns the three values without announcing them, then recomputes the colour.
    void SetHSB(unsigned hue, unsigned saturation, unsigned brightness);
    void OnChanged(MediaControl* sender) override;

    MediaParamT<unsigned int> hue{0u};
    MediaParamT<unsigned int> saturation{0u};
    MediaParamT<unsigned int> brightness{0u};
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

private:
    void Register();
};

using GradientStop = std::pair<float, COLORREF>;
using GradientStops = std::pair<int, std::vector<GradientStop>>;

// The selected stop index (-1 for none) and the stops {position in [0, 1], colour}.
class SmartGradientColor : public MediaParamT<GradientStops> {
public:
    // Stops (0, white), (0.5, 0x7F7F7F), (1, black); the last one selected.
    SmartGradientColor();
    SmartGradientColor(const SmartGradientColor&) = default;
    SmartGradientColor& operator=(const SmartGradientColor&) = default;

    // Inserts the stop before position index (an index outside the list is taken to its
    // nearer end), selects it and announces the change. Returns the index used.
    int InsertStop(int index, const GradientStop& stop);

    // Counts the announced changes, so what is worked out from the stops knows to redo it.
    void NotifyChanged(MediaControl* sender) override;
    std::uint64_t Changes() const { return changes_; }

private:
    std::uint64_t changes_ = 0;
};

// A list and its selected index held in one value.
template <class T>
class ZQI_SmartArray : public MediaParamT<std::pair<int, std::vector<T>>> {
public:
    using MediaParamT<std::pair<int, std::vector<T>>>::MediaParamT;
};

// Appends the item and selects it (announced when the selection changes), then announces
// the list's change.
template <class T>
void Append(ZQI_SmartVector<T>& list, const T& item)
{
    const int oldCount = static_cast<int>(list.value.size());
    list.value.push_back(item);
    list.selection.Set(oldCount, nullptr);
    list.NotifyChanged(nullptr);
}

// Colours of the classic particle systems and the preset-tree leaves.
struct ParticleColorParams {
    // Mode 0, source 0, colours [white, black] with the black one selected, translucency 0 %.
    ParticleColorParams();
    ParticleColorParams(const ParticleColorParams&) = default;
    ParticleColorParams& operator=(const ParticleColorParams&) = default;

    // Colour number index, taken into [0, count - 1]; white when the list is empty.
    COLORREF ColourAt(int index) const;
    // The colour at position t in [0, 1]: number round((count - 1) * t), as ColourAt.
    COLORREF ColourAtPosition(float t) const;

    MediaParamT<int> mode{0};    // 0 first colour, 1 blend of the first two, else by position
    MediaParamT<int> source{0};  // 0 t is age / lifetime, else a random value per particle
    ZQI_SmartVector<COLORREF> colours;
    UINTSclaleTo<unsigned char> translucency;  // percent; byte 255 - 2.55 x percent
};

// Empties the list, then reads a count and that many colours.
void ReadColorVector(DS_IOF_Archive& ar, std::vector<COLORREF>& colours);

void WriteParticleColorParams(DS_IOF_Archive& ar, const ParticleColorParams& block);
// Colours, mode and source are stored without announcing them (the selection is kept);
// the translucency is announced when it changes, so its byte follows.
void ReadParticleColorParams(DS_IOF_Archive& ar, ParticleColorParams& block);
