#pragma once
// Rate counters of the classic systems: how many particles are due in a step.
#include "framework/params/media_param_t.h"
#include "framework/params/scaled_params.h"

class ZQI_ImetterCaunter {
public:
    virtual int Count(float dt) = 0;

protected:
    ~ZQI_ImetterCaunter() = default;
};

// rate = slider x 0.2 per second; the fraction carries over between calls, and a rate of 0
// or less holds the accumulator, so raising it later releases no burst.
class ZQI_EvenImitter : public ZQI_ImetterCaunter {
public:
    ZQI_EvenImitter();
    int Count(float dt) override;

    float accumulator = 0.0f;
    UINTSclaleTo<float> rate;
};

// One emission at random intervals between the bounds; all emissions due are counted at once.
class ZQI_RndImitter : public ZQI_ImetterCaunter {
public:
    // At most this many emissions in one call, whatever the bounds.
    static constexpr int kMaxPerCall = 65536;
    int Count(float dt) override;

    MediaParamT<float> minInterval{0.0f};
    MediaParamT<float> maxInterval{0.0f};
    float elapsed = 0.0f;
    float next = 0.0f;
};
