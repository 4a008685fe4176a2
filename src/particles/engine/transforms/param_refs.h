#pragma once
// What a transform reads of a jitter block: pointers to the value and the jitter factor of a
// creator's pair, read every frame so that edits reach living particles.
#include "framework/params/scaled_params.h"

struct JitterRef {
    JitterRef() = default;
    JitterRef(const float* valueResult, const float* jitterResult) : value(valueResult), jitter(jitterResult) {}
    JitterRef(const ZQI_JitterParam& p) : value(&p.result), jitter(&p.jitter.result) {}
    JitterRef(const ValueJitterPair& p) : value(&p.value.result), jitter(&p.jitter.result) {}

    explicit operator bool() const { return value && jitter; }
    // V x (J + (1 - J) x s).
    float At(float s) const { return JitteredValue(*value, *jitter, s); }

    const float* value = nullptr;
    const float* jitter = nullptr;
};
