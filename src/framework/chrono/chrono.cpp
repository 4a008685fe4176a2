#include "framework/chrono/chrono.h"

#include <cmath>
#include <limits>
#include <utility>

#include "framework/archive/archive.h"
#include "framework/params/param_io.h"

namespace {

thread_local ChronoClock* t_clock = nullptr;

// Stored lengths below 0 (or NaN) count as 0.
float NonNegative(float v)
{
    return v > 0.0f ? v : 0.0f;
}

// Phase steps taken one by one before whole periods are jumped arithmetically. Frame by
// frame the edge moves at most a step or two, so normal play never jumps.
constexpr int kStepsBeforeJump = 64;

// A jump lands within a period of t up to rounding, so a handful of checkpoints always ends
// the walk unless the period is lost in the edge's rounding.
constexpr int kMaxCheckpoints = 8;

}  // namespace

ChronoClock* GetCurrentChronoClock()
{
    return t_clock;
}

void SetCurrentChronoClock(ChronoClock* clock)
{
    t_clock = clock;
}

ZQI_Chrono_Default::ZQI_Chrono_Default()
{
    shape.pair.value.scale = 0.01f;
    shape.pair.value.Set(100, nullptr);
}

ZQI_Chrono_Default::ZQI_Chrono_Default(const ZQI_Chrono_Default& other)
    : ZQI_ChronoCtrl(),
      mode(other.mode),
      active(other.active),
      pause(other.pause),
      shape(other.shape),
      edge(other.edge),
      phase(other.phase)
{
    name = other.name;
}

std::unique_ptr<ZQI_ChronoCtrl> ZQI_Chrono_Default::Clone() const
{
    return std::make_unique<ZQI_Chrono_Default>(*this);
}

bool ZQI_Chrono_Default::Save(DS_IOF_Archive& ar)
{
    ar.WriteClassHeader(u"ZQI_Chrono_Default", 1);
    ar.WriteInt(mode.value);
    ar.WriteFloat(active.value);
    ar.WriteFloat(pause.value);
    WriteJitterGraphBlock(ar, shape);
    ar.WriteClassHeader(u"ZQI_ChronoCtrl", 1);
    return true;
}

bool ZQI_Chrono_Default::Read(DS_IOF_Archive& ar, uint32_t)
{
    ReadParamDirect(ar, mode);
    ReadParamDirect(ar, active);
    ReadParamDirect(ar, pause);
    ReadJitterGraphBlock(ar, shape);
    ar.ReadClassHeader();  // "ZQI_ChronoCtrl", no fields
    return true;
}

void ZQI_Chrono_Default::Reset()
{
    phase = 1;
    edge = 0.0f;
}

float ZQI_Chrono_Default::Evaluate(float t)
{
    if (mode.value == 0) {
        edge = t;
        phase = 1;
        return 1.0f;
    }
    const float a = NonNegative(active.value);
    const float p = NonNegative(pause.value);
    if (a == 0.0f && p == 0.0f) {
        edge = t;
        phase = 1;
        return 1.0f;
    }
    // Move the edge past t. The work is bounded whatever the stored lengths and times: every
    // few single steps whole periods are jumped (which keeps the phase), single steps finish
    // the last period, and a period too small to move the edge at this magnitude puts the
    // edge just past t.
    if (std::isfinite(t)) {
        const float period = a + p;
        int steps = 0;
        int checkpoints = 0;
        float blockStart = edge;
        while (!(t < edge)) {
            if (steps++ == kStepsBeforeJump) {
                steps = 0;
                const float whole = std::floor((t - edge) / period);
                const float next = edge + whole * period;
                const bool canJump = whole >= 1.0f && next > edge && std::isfinite(next);
                const bool stepsMove = edge > blockStart;
                if (++checkpoints > kMaxCheckpoints || (!canJump && !stepsMove)) {
                    edge = std::nextafter(t, std::numeric_limits<float>::infinity());
                    break;
                }
                if (canJump) {
                    edge = blockStart = next;
                    continue;
                }
                blockStart = edge;
            }
            edge = edge + (phase == 1 ? a : p);
            phase = 1 - phase;
        }
    }
    if (phase == 1) return 0.0f;
    const float x = a > 0.0f ? 1.0f - (edge - t) / a : 1.0f;
    const float amplitude = shape.pair.jitter.result * shape.pair.value.result;
    return shape.graph.Evaluate(x) * amplitude;
}

ZQI_SmartChronoCtrl::ZQI_SmartChronoCtrl()
{
    SetChrono(DS_SafePtr<ZQI_ChronoCtrl>(new ZQI_Chrono_Default));
}

ZQI_SmartChronoCtrl::ZQI_SmartChronoCtrl(const ZQI_SmartChronoCtrl& other) : MediaParamT<DS_SafePtr<ZQI_ChronoCtrl>>()
{
    if (other.value) SetChrono(DS_SafePtr<ZQI_ChronoCtrl>(other.value->Clone().release()));
    else SetChrono(DS_SafePtr<ZQI_ChronoCtrl>(new ZQI_Chrono_Default));
}

void ZQI_SmartChronoCtrl::SetChrono(const DS_SafePtr<ZQI_ChronoCtrl>& holder)
{
    Set(holder, nullptr);
    if (ChronoClock* clock = GetCurrentChronoClock()) clock->Register(holder);
}

void ChronoClock::Tick(float now)
{
    speed.Advance(now);
    const float t = speed.total;
    // Envelopes that lost their target are dropped in the same pass, the live ones moving down
    // in order: erasing each from the middle would cost a shift of the rest, and a load or a
    // mass teardown leaves thousands of them at once. An entry is looked at only when reached,
    // so an Apply that detaches a later envelope or registers a new one is seen as before.
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        ZQI_ChronoCtrl* envelope = entries[i].Get();
        if (!envelope || !envelope->target) continue;
        envelope->target->Apply(envelope->Evaluate(t));
        if (kept != i) entries[kept] = std::move(entries[i]);
        ++kept;
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(kept), entries.end());
}
