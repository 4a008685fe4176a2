#pragma once
// Text parameter blocks: the string with its style and layout values, the style itself, and
// a decoration (on/off, colour with translucency, amount). The player draws no fonts: these
// blocks are carried, copied, read and written as data.
#include <cstdint>
#include <string>

#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"

class DS_IOF_Archive;

// The font record of the static text objects.
struct FontData {
    std::int32_t size = 32;
    std::int32_t weight = 700;
    std::int32_t third = 0;
    std::u16string face = u"Arial";

    bool operator==(const FontData&) const = default;
};

struct TextStyleParams {
    TextStyleParams() = default;
    // Copies carry the values (with the translucency's scale and offset) and fresh controls.
    TextStyleParams(const TextStyleParams&) = default;
    TextStyleParams& operator=(const TextStyleParams&) = default;

    int version = 1;
    MediaParamT<zqi_string> face;
    MediaParamT<unsigned int> size;
    MediaParamT<int> value1;
    MediaParamT<int> value2;
    ColorTranslucency colour;
};

struct TextParams {
    TextParams() = default;
    TextParams(const TextParams&) = default;
    TextParams& operator=(const TextParams&) = default;

    int version = 2;
    MediaParamT<zqi_string> text;
    TextStyleParams style;
    MediaParamT<int> layout1;
    MediaParamT<int> layout2;
    MediaParamT<int> layout3{0};  // stored from version 2 on
};

struct TextDecorParams {
    TextDecorParams() = default;
    TextDecorParams(const TextDecorParams&) = default;
    TextDecorParams& operator=(const TextDecorParams&) = default;

    MediaParamT<int> enabled;
    ColorTranslucency colour;
    MediaParamT<unsigned int> amount;
};

// The colour is stored straight in; the translucency goes through Set so its byte follows.
void ReadColourTranslucency(DS_IOF_Archive& ar, ColorTranslucency& c);
void WriteColourTranslucency(DS_IOF_Archive& ar, const ColorTranslucency& c);

// Version 1, face, size, the two style values, colour, translucency percent.
void WriteTextStyleParams(DS_IOF_Archive& ar, const TextStyleParams& style);
// The version is dropped; values are stored without announcing them, except the
// translucency, which is announced when it changes so that its byte follows.
void ReadTextStyleParams(DS_IOF_Archive& ar, TextStyleParams& style);

// Version 2, text, style, the three layout values.
void WriteTextParams(DS_IOF_Archive& ar, const TextParams& block);
// Layout value 3 is read only from a stored version above 1; otherwise it keeps its value.
void ReadTextParams(DS_IOF_Archive& ar, TextParams& block);

// Enabled, colour, translucency percent, amount.
void WriteTextDecorParams(DS_IOF_Archive& ar, const TextDecorParams& decor);
void ReadTextDecorParams(DS_IOF_Archive& ar, TextDecorParams& decor);
