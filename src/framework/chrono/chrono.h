#pragma once
// Time envelopes: a factor computed from the scene's running time, pushed once a frame by
// the thread's chrono clock into the wrapped parameter it drives.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/archive/item.h"
#include "framework/params/ds_safe_ptr.h"
#include "framework/params/jitter_graph_block.h"
#include "framework/params/scaled_params.h"
#include "framework/zqi_string.h"

class DS_IOF_Archive;

// A parameter driven by an envelope.
class ZQI_ChronePrm {
public:
    virtual void Apply(float factor) = 0;

protected:
    ~ZQI_ChronePrm() = default;
};

class ZQI_ChronoCtrl : public ZQI_IOF_Item {
public:
    virtual const char* GetTypeName() const = 0;
    virtual void Reset() = 0;
    // t: the clock's running time in seconds.
    virtual float Evaluate(float t) = 0;
    // A copy with no target, for owners that are copied.
    virtual std::unique_ptr<ZQI_ChronoCtrl> Clone() const = 0;

    zqi_string name;
    // The wrapped parameter this envelope drives (not owned); the clock drops an envelope
    // without one at its next tick.
    ZQI_ChronePrm* target = nullptr;
};

// An on/off cycle: mode 0 gives the constant 1; otherwise an active phase of `active`
// seconds, whose factor follows the shape's graph, alternates with a pause of factor 0.
class ZQI_Chrono_Default : public ZQI_ChronoCtrl {
public:
    ZQI_Chrono_Default();
    ZQI_Chrono_Default(const ZQI_Chrono_Default& other);

    bool Save(DS_IOF_Archive& ar) override;
    // Mode and lengths are stored directly (not announced), then the shape.
    bool Read(DS_IOF_Archive& ar, uint32_t version);
    const char* GetTypeName() const override { return "ZQI_Chrono_Default"; }
    void Reset() override;
    float Evaluate(float t) override;
    std::unique_ptr<ZQI_ChronoCtrl> Clone() const override;

    MediaParamT<int32_t> mode{0};
    MediaParamT<float> active{1.0f};
    MediaParamT<float> pause{1.0f};
    JitterGraphBlock shape;
    float edge = 0.0f;    // when the current phase ends
    int32_t phase = 1;    // 0 active, 1 pause (and before the first evaluation)
};

class ChronoClock;

// The thread's chrono clock, or null when none is installed.
ChronoClock* GetCurrentChronoClock();
void SetCurrentChronoClock(ChronoClock* clock);

// The envelope parameter; starts with a default envelope registered with the clock.
class ZQI_SmartChronoCtrl : public MediaParamT<DS_SafePtr<ZQI_ChronoCtrl>> {
public:
    ZQI_SmartChronoCtrl();
    // A clone of the source's envelope (never the shared one), registered, without target.
    ZQI_SmartChronoCtrl(const ZQI_SmartChronoCtrl& other);
    ZQI_SmartChronoCtrl& operator=(const ZQI_SmartChronoCtrl&) = delete;

    // Sets the envelope (announced when it differs) and registers it with the current
    // thread's clock, when one is installed.
    void SetChrono(const DS_SafePtr<ZQI_ChronoCtrl>& holder);
};

// The per-thread clock that ticks every registered envelope once a frame.
class ChronoClock {
public:
    ChronoClock() = default;
    ChronoClock(const ChronoClock&) = delete;
    ChronoClock& operator=(const ChronoClock&) = delete;

    // Advances the running time, then pushes each envelope's factor into its target in
    // registration order; envelopes without a target leave the clock.
    void Tick(float now);
    void Register(const DS_SafePtr<ZQI_ChronoCtrl>& holder) { entries.push_back(holder); }

    std::vector<DS_SafePtr<ZQI_ChronoCtrl>> entries;
    MediaSpeedParam speed;
};

// A parameter whose current value is its own result times its envelope's factor.
// P: UINTSclaleTo<float>, ZQI_SmartAlpha or MediaParamT<unsigned int>.
template <class P>
class ChronoWrap : public P, public ZQI_ChronePrm {
public:
    ChronoWrap() { Attach(); }
    // A copy gets a clone of the envelope and drives it itself.
    ChronoWrap(const ChronoWrap& other)
        : P(other), ZQI_ChronePrm(), chrono(other.chrono), word(other.word), current_(other.current_), applied_(other.applied_)
    {
        Attach();
    }
    ChronoWrap& operator=(const ChronoWrap&) = delete;
    ~ChronoWrap()
    {
        if (chrono.value) chrono.value->target = nullptr;
    }

    void Apply(float factor) override
    {
        current_ = OwnValue() * factor;
        applied_ = true;
    }
    // The value the owner uses: written by each tick; the parameter's own value until the
    // first one.
    float Current() const { return applied_ ? current_ : OwnValue(); }

    // The value before the envelope: the slider's result, or the plain value.
    float OwnValue() const
    {
        if constexpr (requires { this->result; }) return this->result;
        else return static_cast<float>(this->value);
    }

    // Replaces the envelope by a newly read one; the old one leaves the clock at its next tick.
    void InstallEnvelope(DS_SafePtr<ZQI_ChronoCtrl> holder)
    {
        if (chrono.value) chrono.value->target = nullptr;
        chrono.SetChrono(holder);
        if (holder) holder->target = this;
    }

    ZQI_SmartChronoCtrl chrono;
    int32_t word = 1;

private:
    float current_ = 0.0f;
    bool applied_ = false;

    void Attach()
    {
        if (chrono.value) chrono.value->target = this;
    }
};
