/*
 * Keeps a timing block's kind as its parameter value and swaps the current time line when the kind
 * changes, creating one per kind the first time it is chosen. Holds the global count that mirrors
 * use to cache their chain ends. Every path that can change what a block's time line is moves that
 * count.
 */
#include "player/timing/smart_timing.h"

#include "framework/archive/archive.h"

// Indexed by kind; NotifyChanged uses it to create a kind's first time line.
const char16_t* const kTimeLineClassNames[ZQI_SmartTiming::kKindCount] = {
    u"ZQI_ContinuesTimeLine", u"ZQI_RandomTimeLine", u"ZQI_ManualTimeLine", u"ZQI_DependedTimeLine"};

namespace {
std::uint64_t chainsGeneration = 0;
}  // namespace

std::uint64_t TimingChainsGeneration()
{
    return chainsGeneration;
}

void TimingChainsChanged()
{
    ++chainsGeneration;
}

ZQI_SmartTiming::ZQI_SmartTiming() : MediaParamT<std::int32_t>(kContinuous)
{
    // Runs the kind change once, so a new block already holds a continuous time line.
    OnTypeChanged(nullptr);
}

ZQI_SmartTiming::ZQI_SmartTiming(const ZQI_SmartTiming& other)
    : DS_IOF_Item(),
      MediaParamT<std::int32_t>(other),
      mode(other.mode),
      current(other.current),
      perType(other.perType),
      flags(other.flags),
      fadeInSeconds(other.fadeInSeconds),
      onSeconds(other.onSeconds),
      fadeOutSeconds(other.fadeOutSeconds)
{
    // The copy shares its time lines, but it is a new block that a mirror could follow.
    TimingChainsChanged();
}

ZQI_SmartTiming::~ZQI_SmartTiming()
{
    TimingChainsChanged();
}

void ZQI_SmartTiming::NotifyChanged(MediaControl* sender)
{
    if (IsKind(value)) {
        const auto kind = static_cast<std::size_t>(value);
        // A kept line is reused with its state, so switching back resumes it.
        current = perType[kind];
        if (!current) {
            // A name that is not registered leaves current null; the next choice of the kind tries
            // again.
            std::unique_ptr<ZQI_Timing> made = CreateTimeLineByName(kTimeLineClassNames[kind]);
            ZQI_Timing* raw = made.get();
            current = DS_SafePtr<ZQI_Timing>(made.release());
            perType[kind] = current;
            // Applied after the line is stored; only the random line uses the block's seconds.
            if (raw) raw->ApplyTimingDefaults(*this);
        }
    }
    // Moved even for an out-of-range kind, which leaves current unchanged.
    TimingChainsChanged();
    MediaParam::NotifyChanged(sender);
}

bool ZQI_SmartTiming::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_SmartTiming", 1);
    ar.WriteInt(value);
    ar.WriteInt(mode.value);
    ar.WriteDword(static_cast<std::uint32_t>(flags));
    // Only the current time line is written; lines kept for other kinds are not stored.
    if (ZQI_Timing* t = Current()) return t->Save(ar);
    // A block without a time line stores the continuous one, which reads back as the same.
    ZQI_ContinuesTimeLine always;
    return always.Save(ar);
}

bool ZQI_SmartTiming::Read(DS_IOF_Archive& ar, std::uint32_t)
{
    const std::int32_t type = ar.ReadInt();
    // Checked before storing, so a bad record leaves the block's kind as it was.
    if (!IsKind(type)) throw DS_Error(u"timing type out of range");
    value = type;
    mode.value = ar.ReadInt();
    flags = static_cast<std::int32_t>(ar.ReadDword());
    std::unique_ptr<ZQI_Timing> read = ar.ReadObjectByName<ZQI_Timing>();
    ZQI_Timing* raw = read.get();
    current = DS_SafePtr<ZQI_Timing>(read.release());
    perType[static_cast<std::size_t>(type)] = current;
    // Restarts the read line's clock and phase.
    if (raw) raw->Reset();
    TimingChainsChanged();
    return true;
}

void ZQI_SmartTiming::SetTimeLine(std::unique_ptr<ZQI_Timing> t)
{
    current = DS_SafePtr<ZQI_Timing>(t.release());
    // Out of range, the line becomes current without being kept under any kind.
    if (IsKind(value)) perType[static_cast<std::size_t>(value)] = current;
    TimingChainsChanged();
}

void ZQI_SmartTiming::ShareRandomTimeLine(const DS_SafePtr<ZQI_Timing>& holder)
{
    perType[kRandom] = holder;
    // Assigned only when it differs.
    if (value == kRandom && !(current == holder)) current = holder;
    TimingChainsChanged();
}
