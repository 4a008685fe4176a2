#pragma once
// Unsigned sliders with a derived value (value x scale + offset) kept current by a control
// that listens to the slider itself, right after its undo control, so that owners' callbacks
// registered later always see the derived value already updated.
#include <cstdint>
#include <limits>
#include <type_traits>

#include "framework/helpers/math_helpers.h"
#include "framework/params/media_controls.h"
#include "framework/params/media_float.h"

template <class T>
class UINTSclaleTo : public MediaParamT<unsigned int> {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, unsigned char>);

public:
    UINTSclaleTo() : MediaParamT<unsigned int>(0u) { AddControl(&recompute_); }
    // The value is copied directly, then announced with a null sender, which refreshes the
    // snapshot and recomputes the result from the copied scale and offset.
    UINTSclaleTo(const UINTSclaleTo& other) : MediaParamT<unsigned int>(), scale(other.scale), offset(other.offset)
    {
        AddControl(&recompute_);
        value = other.value;
        NotifyChanged(nullptr);
    }
    UINTSclaleTo& operator=(const UINTSclaleTo& other)
    {
        Assign(other.value);
        result = other.result;
        scale = other.scale;
        offset = other.offset;
        return *this;
    }

    void Recompute() { result = Scaled(value, scale, offset); }

    static T Scaled(unsigned int v, float scale, float offset)
    {
        float f = static_cast<float>(v) * scale + offset;
        if constexpr (std::is_same_v<T, float>) {
            return f;
        } else {
            // Out of 0-255 the low 8 bits of the truncated integer are kept (101 % -> 254).
            return static_cast<unsigned char>(static_cast<uint32_t>(TruncateFloatToInt(f)) & 0xFFu);
        }
    }

    T result{};
    float scale = 1.0f;
    float offset = 0.0f;

protected:
    // For subclasses with their own constants: result follows directly, a non-zero default
    // value is then Set (announced, null sender).
    UINTSclaleTo(float scale, float offset, unsigned int defaultValue) : UINTSclaleTo()
    {
        this->scale = scale;
        this->offset = offset;
        Recompute();
        if (defaultValue != 0) Set(defaultValue, nullptr);
    }

private:
    SmartCalbackCtrl<UINTSclaleTo> recompute_{&UINTSclaleTo::Recompute, this, this};
};

// Hundredths of a second: value 150 gives 1.5.
class TimeParam : public UINTSclaleTo<float> {
public:
    TimeParam() : UINTSclaleTo<float>(0.01f, 0.0f, 0) {}
};

// A jitter percentage: result = 1 - n/100.
class ZQI_JitterMediaPrm : public UINTSclaleTo<float> {
public:
    ZQI_JitterMediaPrm() : UINTSclaleTo<float>(-0.01f, 1.0f, 0) {}
};

// An opacity from a transparency percentage: result = 1 - n/100.
class ZQI_SmartAlpha : public UINTSclaleTo<float> {
public:
    ZQI_SmartAlpha() : UINTSclaleTo<float>(-0.01f, 1.0f, 0) {}
};

// The speed factor of a time-driven object (result; 1.0 is normal speed) and its clock.
class MediaSpeedParam : public UINTSclaleTo<float> {
public:
    MediaSpeedParam() : UINTSclaleTo<float>(1.0f, 0.0f, 1) {}

    // Advances the clock to now: the step is min(now - last, 0.2 s) x speed, never
    // negative; the first call, and a time earlier than the last, give a step of 0.
    void Advance(float now);

    float step = 0.0f;
    float total = 0.0f;
    float last = std::numeric_limits<float>::infinity();
};

// value x (j + (1 - j) x r): with the jitter at n % the result varies between
// value x (1 - n/100) and value.
inline float JitteredValue(float value, float jitter, float r)
{
    return value * (jitter + (1.0f - jitter) * r);
}

// A value slider and a jitter slider (jitter = 1 - n/100), as members of many classes.
struct ValueJitterPair {
    UINTSclaleTo<float> value;
    ZQI_JitterMediaPrm jitter;

    float Jittered(float r) const { return JitteredValue(value.result, jitter.result, r); }
};

// The same pair with a class identity, shared through DS_SafePtr by some owners.
class ZQI_JitterParam : public UINTSclaleTo<float> {
public:
    ZQI_JitterParam() = default;
    virtual ~ZQI_JitterParam() = default;
    // Both sliders in degrees: scales 0.017453292, offsets 0.
    static void ZQI_JitterParamDegrees(ZQI_JitterParam& p);

    float Jittered(float r) const { return JitteredValue(result, jitter.result, r); }

    ZQI_JitterMediaPrm jitter;
};

// An integer parameter that keeps value x scale + offset current by listening to itself.
template <class T>
class MediaFloat : public MediaParamT<T>, public MediaControlT<MediaParamT<T>> {
public:
    MediaFloat() : MediaControlT<MediaParamT<T>>(this)
    {
        this->AddControl(static_cast<MediaControl*>(this));
        OnChanged(nullptr);
    }
    MediaFloat(const MediaFloat& other) : MediaParamT<T>(other), MediaControlT<MediaParamT<T>>(this), scale(other.scale), offset(other.offset)
    {
        this->AddControl(static_cast<MediaControl*>(this));
        OnChanged(nullptr);
    }
    MediaFloat& operator=(const MediaFloat& other)
    {
        this->Assign(other.value);
        scale = other.scale;
        offset = other.offset;
        OnChanged(nullptr);
        return *this;
    }

    void OnChanged(MediaControl*) override { result = static_cast<float>(this->value) * scale + offset; }

    float result = 0.0f;
    float scale = 1.0f;
    float offset = 0.0f;
};

// A colour and its translucency percentage; the byte is 255 - 2.55 x n (0 % is opaque).
struct ColorTranslucency {
    ColorTranslucency();
    SmartCOLORREF colour{0xFFFFFFu};
    UINTSclaleTo<unsigned char> translucency;
};

// The age envelope of particle transforms: seven sliders (see AgeFactor).
struct AgeEnvelopeParams {
    AgeEnvelopeParams();
    AgeEnvelopeParams(const AgeEnvelopeParams& other) = default;
    AgeEnvelopeParams& operator=(const AgeEnvelopeParams& other) = default;

    // The factor at age fraction a: a fade from level at birth up to 1 until the fade-in
    // end, a fade down to the level at death after the fade-out start, times the multiplier.
    float AgeFactor(float a) const;

    int32_t version = 1;
    UINTSclaleTo<float> sliders[7];
};
