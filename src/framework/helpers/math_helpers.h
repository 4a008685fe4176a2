#pragma once
// Float-to-int conversion with a defined result for every input.
#include <cstdint>

// Rounds to nearest, ties to even (2.5 -> 2, 3.5 -> 4, -1.5 -> -2). NaN and values outside
// the int range give the integer-indefinite value 0x80000000.
int32_t RoundFloatToInt(float value);

// Truncates toward zero. NaN and values outside the int range give 0x80000000.
int32_t TruncateFloatToInt(float value);

// rand() / 32767 in single precision: uniform in [0, 1].
float RandomUnit();
