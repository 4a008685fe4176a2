/*
 * Shared behaviour of sound descriptions. The measured length feeds the timing block's on seconds,
 * and through ApplyToTimeLine it also sets a random time line's on phase. CreateRenderObject wraps
 * a prepared clone in DS_Sound, whose Update and SetEnabled drive the clone's Poll and Stop. Read
 * restores volume and balance; for archives before version 3 it rebuilds the time line from three
 * old values after the description level is read.
 */
#include "player/sound/sound_ctrl.h"

#include <algorithm>
#include <limits>

#include "framework/archive/archive.h"
#include "framework/archive/ds_error.h"
#include "player/resources/file_link.h"
#include "player/timing/random_time_line.h"

DS_Sound_Ctrl::DS_Sound_Ctrl(const DS_Sound_Ctrl& other)
    : DS_ABObj_Constructor(other), volume(other.volume), balance(other.balance), duration(other.duration)
{
}

bool DS_Sound_Ctrl::ApplyToTimeLine(ZQI_Timing& timeLine, int)
{
    auto* random = dynamic_cast<ZQI_RandomTimeLine*>(&timeLine);
    if (!random) return false;
    // A negative duration counts as zero; setting the minimum equal to the maximum fixes the on
    // phase to that length.
    const auto hundredths = static_cast<std::uint32_t>(std::max(duration, 0));
    random->ranges.onMax.Assign(hundredths);
    random->ranges.onMin.Assign(random->ranges.onMax.value);
    random->ranges.fadeOut.Set(0u, nullptr);
    random->ranges.fadeIn.Set(0u, nullptr);
    return false;
}

DescriptionTextureRecord DS_Sound_Ctrl::GetTextureRecord()
{
    static const DS_ImageFileLink icon(u"vantorix.dll", 2016);
    return {&icon, 0, false, 1.0f};
}

std::unique_ptr<DS_ABObj> DS_Sound_Ctrl::CreateRenderObject()
{
    // The raw pointer is taken before the move because clone is empty afterwards; only the clone
    // is prepared, never this description.
    std::unique_ptr<DS_Sound_Ctrl> clone = Clone();
    DS_Sound_Ctrl* ctrl = clone.get();
    auto object = std::make_unique<DS_Sound>(std::move(clone));
    ctrl->Prepare();
    return object;
}

bool DS_Sound_Ctrl::WriteSoundLevel(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"DS_Sound_Ctrl", kVersion);
    ar.WriteUInt(volume.value);
    ar.WriteUInt(balance.value);
    return WriteBody(ar);
}

bool DS_Sound_Ctrl::Read(DS_IOF_Archive& ar, std::uint32_t version)
{
    volume.value = ar.ReadUInt();
    balance.value = ar.ReadUInt();
    std::int32_t oldType = 0;
    std::uint64_t offMinSeconds = 0;
    std::uint64_t offMaxSeconds = 0;
    if (version < 3) {
        oldType = ar.ReadInt();
        offMinSeconds = ar.ReadUInt();
        offMaxSeconds = ar.ReadUInt();
    }
    DS_ABObj_Constructor::Read(ar, ar.ReadClassHeader());
    // Version 3 and later carry no old timing values.
    if (version >= 3) return true;
    // The timing block keeps one time line per kind; it cannot hold any other.
    if (oldType < 0 || oldType >= ZQI_SmartTiming::kKindCount) throw DS_Error(u"sound timing type out of range");
    timing.value = oldType;
    // Kinds other than continuous and random keep the time line that the description level read.
    if (oldType == ZQI_SmartTiming::kContinuous) {
        timing.SetTimeLine(std::make_unique<ZQI_ContinuesTimeLine>());
    } else if (oldType == ZQI_SmartTiming::kRandom) {
        auto t = std::make_unique<ZQI_RandomTimeLine>();
        // Seconds become hundredths; a product past 32 bits keeps the longest phase.
        constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
        // Example: 50,000,000 s gives 5,000,000,000 hundredths, which is past 4,294,967,295, so
        // that maximum is stored.
        t->offMin().Assign(static_cast<std::uint32_t>(std::min(offMinSeconds * 100, kMost)));
        t->offMax().Assign(static_cast<std::uint32_t>(std::min(offMaxSeconds * 100, kMost)));
        timing.SetTimeLine(std::move(t));
    }
    return true;
}

bool DS_Sound_Ctrl::TimeLineIs(int state) const
{
    const ZQI_Timing* t = timing.Current();
    return t && t->GetState() == state;
}

void DS_Sound_Ctrl::SetMeasuredDuration(std::int64_t hundredths)
{
    // Clamped into a non-negative int; onSeconds follows it, so 8300 hundredths give 83.0 s.
    duration = static_cast<int>(std::clamp<std::int64_t>(hundredths, 0, std::numeric_limits<std::int32_t>::max()));
    timing.fadeInSeconds = 0.0f;
    timing.fadeOutSeconds = 0.0f;
    timing.onSeconds = static_cast<float>(duration) * 0.01f;
}

// ctrl_ points at the description the base now holds, which is the clone just passed in.
DS_Sound::DS_Sound(std::unique_ptr<DS_Sound_Ctrl> clone)
    : DS_ABObj(std::move(clone)), ctrl_(static_cast<DS_Sound_Ctrl*>(Description()))
{
}

void DS_Sound::SetEnabled(bool on)
{
    // Once active_ is false, Update stops polling, so the sound cannot restart until it is enabled
    // again.
    if (!on) ctrl_->Stop();
    active_ = on;
}

void DS_Sound::Update(float localClock)
{
    if (active_) ctrl_->Poll(localClock);
}
