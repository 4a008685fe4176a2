#pragma once
// A control that writes what it hears into a shared log, for order tests.
#include <string>
#include <vector>

#include "framework/params/media_param.h"

struct RecordingControl : MediaControl {
    RecordingControl(std::string name, std::vector<std::string>* log) : name(std::move(name)), log(log) {}
    void OnChanged(MediaControl*) override { log->push_back(name); }
    void OnParamDestroyed() override
    {
        ++destroyedCalls;
        log->push_back(name + " destroyed");
    }
    std::string name;
    std::vector<std::string>* log;
    int destroyedCalls = 0;
};
