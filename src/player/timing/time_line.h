#pragma once
// Time lines: whether an object is on, off or fading at each moment of its slide, and how far
// (its level, 0 to 1). The runtime object advances its time line once a frame with the slide
// time; objects read the state and level to fade themselves. Read by class name through the
// ZQI_Timing registry.
#include <cstdint>
#include <memory>
#include <string_view>

#include "framework/archive/item.h"
#include "framework/params/scaled_params.h"

class DS_IOF_Archive;
class ZQI_SmartTiming;

class ZQI_Timing : public DS_IOF_Item {
public:
    static constexpr int kOn = 0;
    static constexpr int kOff = 1;
    static constexpr int kFadingIn = 2;
    static constexpr int kFadingOut = 3;

    // Speed 1.0, clock at 0.
    ZQI_Timing();

    // The base level: "ZQI_Timing", version 1, no fields.
    bool Save(DS_IOF_Archive& ar) override;
    // The dependent time line finds its leader here, once every runtime object exists.
    virtual void BindAfterBuild() {}
    // Steps the clock (at most 0.2 s of slide time, times the speed); returns slideTime.
    virtual float Advance(float slideTime);
    virtual void Reset();
    virtual float GetLevel() const { return level; }
    virtual float GetOnFraction() const { return 0.0f; }
    virtual float GetCycleLength() const { return 0.0f; }
    virtual int GetState() const { return state; }
    // Kept for the classes that take three phase times; no time line here uses it.
    virtual void SetPhaseTimes(int, int, int) {}
    // Manual: the cycle length in hundredths of a second.
    virtual void SetDuration(std::uint32_t) {}
    // Random: takes the block's fade-in, on and fade-out seconds.
    virtual void ApplyTimingDefaults(ZQI_SmartTiming&) {}

    int state = kOn;
    float level = 1.0f;
    MediaSpeedParam speed;

protected:
    // Reads the base level's class name and version, which carry nothing.
    static void ReadBaseLevel(DS_IOF_Archive& ar);
};

// Always on at level 1.
class ZQI_ContinuesTimeLine : public ZQI_Timing {
public:
    bool Save(DS_IOF_Archive& ar) override;
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);
};

// The default time line of a registered class, or null for a name that is not registered.
std::unique_ptr<ZQI_Timing> CreateTimeLineByName(std::u16string_view name);

// A duration in hundredths drawn from [min, max] with the C runtime's rand(); min when the
// range is empty. Computed in 64 bits so the full unsigned range has no zero modulus.
std::uint32_t PickHundredths(std::uint32_t min, std::uint32_t max);

// Stores v when it differs, then announces in any case, so owners and the derived seconds
// always hear a read value.
void StoreAndAnnounce(UINTSclaleTo<float>& param, std::uint32_t v);
