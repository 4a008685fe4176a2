/*
 * Provides the base time line, whose clock is stepped through the speed parameter and whose stored
 * level has no fields. Also holds the continuous time line, the factory that makes time lines by
 * class name, the random duration draw and the read-and-announce helper.
 */
#include "player/timing/time_line.h"

#include "framework/archive/archive.h"
#include "platform/win32/crt_rand.h"

ZQI_Timing::ZQI_Timing()
{
    speed.last = 0.0f;
    speed.total = 0.0f;
}

bool ZQI_Timing::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Timing", 1);
    return true;
}

float ZQI_Timing::Advance(float slideTime)
{
    speed.Advance(slideTime);
    return slideTime;
}

void ZQI_Timing::Reset()
{
    speed.last = 0.0f;
    speed.total = 0.0f;
}

// The header is read only to move past it.
void ZQI_Timing::ReadBaseLevel(DS_IOF_Archive& ar) { (void)ar.ReadClassHeader(); }

bool ZQI_ContinuesTimeLine::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_ContinuesTimeLine", 1);
    return ZQI_Timing::Save(ar);
}

bool ZQI_ContinuesTimeLine::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    ReadBaseLevel(ar);
    return true;
}

std::unique_ptr<ZQI_Timing> CreateTimeLineByName(std::u16string_view name)
{
    return CreateDefaultByName<ZQI_Timing>(name);
}

std::uint32_t PickHundredths(std::uint32_t min, std::uint32_t max)
{
    // Example: min 100, max 300 gives span 201 and a draw from 100 to 300. For 0 to 4294967295 the
    // span is 2^32, which is not zero in 64 bits.
    if (min >= max) return min;
    const std::uint64_t span = std::uint64_t(max) - min + 1;
    return static_cast<std::uint32_t>(min + std::uint64_t(crt::rand()) % span);
}

void StoreAndAnnounce(UINTSclaleTo<float>& param, std::uint32_t v)
{
    // Announced even when unchanged, so owners hear every read value.
    if (param.value != v) param.value = v;
    param.NotifyChanged(nullptr);
}
