#pragma once
// The timing block of every scene-object description: which kind of time line the object
// uses, the time line in use, one kept time line per kind (so switching back restores the
// earlier one), the timing mode and the timing flags. Its base parameter is the kind.
#include <array>
#include <cstdint>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/media_param_t.h"
#include "player/timing/time_line.h"

class ZQI_SmartTiming : public DS_IOF_Item, public MediaParamT<std::int32_t> {
public:
    static constexpr std::int32_t kContinuous = 0;
    static constexpr std::int32_t kRandom = 1;
    static constexpr std::int32_t kManual = 2;
    static constexpr std::int32_t kDependent = 3;
    static constexpr std::int32_t kKindCount = 4;
    // Mode 2: the object's clock advances by the step times the level.
    static constexpr std::int32_t kModeLevelClock = 2;
    // In flags: the object's clock is not scaled by the level.
    static constexpr std::int32_t kFlagUnscaledClock = 0x20;

    // Type 0, mode 0, the continuous time line.
    ZQI_SmartTiming();
    // Shares the current and the kept time lines with the source.
    ZQI_SmartTiming(const ZQI_SmartTiming& other);
    ZQI_SmartTiming& operator=(const ZQI_SmartTiming&) = delete;
    ~ZQI_SmartTiming() override;

    bool Save(DS_IOF_Archive& ar) override;
    // Type, mode and flags, then the time line by class name, which becomes current and the
    // kept one of its kind, reset. A type outside 0..3 fails the load.
    bool Read(DS_IOF_Archive& ar, std::uint32_t version);

    // The kind's kept time line becomes current, made the first time the kind is chosen;
    // then the change is announced. A kind outside 0..3 has no time line to choose.
    void NotifyChanged(MediaControl* sender) override;
    void OnTypeChanged(MediaControl* sender) { NotifyChanged(sender); }

    // A new holder of t becomes current and the kept one of the selected kind.
    void SetTimeLine(std::unique_ptr<ZQI_Timing> t);
    void ShareRandomTimeLine(const DS_SafePtr<ZQI_Timing>& holder);

    std::int32_t Type() const { return value; }
    ZQI_Timing* Current() const { return current.Get(); }

    MediaParamT<std::int32_t> mode{0};
    DS_SafePtr<ZQI_Timing> current;
    std::array<DS_SafePtr<ZQI_Timing>, kKindCount> perType;
    std::int32_t flags = 0;
    float fadeInSeconds = 0.5f;
    float onSeconds = 1.0f;
    float fadeOutSeconds = 0.5f;

private:
    static bool IsKind(std::int32_t type) { return type >= 0 && type < kKindCount; }
};

// A count moved on every change that can redirect a mirroring chain (a block's current time
// line, a mirror's leader or mode, a block or mirror made or destroyed). Mirrors keep the
// resolved end of their chain for one value of it.
std::uint64_t TimingChainsGeneration();
void TimingChainsChanged();

// The stored class names of the four kinds, in kind order.
extern const char16_t* const kTimeLineClassNames[ZQI_SmartTiming::kKindCount];
