#pragma once
// The exception a failed load throws. It carries a message for diagnostics only: the start-up
// shows one fixed message for every failed load.
#include <utility>

#include "framework/zqi_string.h"

struct DS_Error {
    zqi_string message;

    explicit DS_Error(zqi_string text) : message(std::move(text)) {}
};
