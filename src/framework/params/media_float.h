#pragma once
// Float and colour parameters.
#include "framework/params/media_param_t.h"
#include "platform/win32/win_types.h"

// A float parameter stepped by commands: 0 adds 1.0, 1 subtracts 1.0.
class ZQI_MediaFloat : public MediaParamT<float> {
public:
    using MediaParamT<float>::MediaParamT;
    void Command(int code, MediaControl* sender) override
    {
        float next;
        if (code == 0) next = value + 1.0f;
        else if (code == 1) next = value - 1.0f;
        else return;
        if (next == value) return;  // a NaN always differs
        value = next;
        NotifyChanged(sender);
    }
};

// A COLORREF parameter: 0x00BBGGRR, red in the low byte.
class SmartCOLORREF : public MediaParamT<COLORREF> {
public:
    using MediaParamT<COLORREF>::MediaParamT;
};
