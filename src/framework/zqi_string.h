#pragma once
// Stored strings are UTF-16 code units; they stay so in memory and are converted to UTF-8
// only where they meet the OS.
#include <string>

using zqi_string = std::u16string;
