#pragma once
// The common level every stored birth geometry ends with, filled with values that differ from
// the construction values so that a reader that skips a field shows.
#include "particles/engine/item_bytes.h"

inline Bytes GeometryLevel()
{
    return Cat({Header("ZQI_PtclSys_Geometry", 1), WStr("g"), LeF(5.0f), LeF(6.0f), LeF(7.0f),
                Le32(40), Le32(30), Le32(1),  // size oscillation: amplitude, frequency, mode
                Le32(60), Le32(20), Le32(2),  // alpha oscillation
                Le32(150), Le32(20),          // size and jitter
                Le32(25), Le32(0),            // translucency and jitter
                Le32(1), Le32(0), Le32(10), Le32(100), Le32(100), Le32(80), Le32(50), Le32(1),  // size envelope
                Le32(1), Le32(0), Le32(20), Le32(100), Le32(100), Le32(70), Le32(40), Le32(1),  // alpha envelope
                Le32(7), Le32(50), Le32(1),   // offset oscillation x
                Le32(9), Le32(50), Le32(2),   // offset oscillation y
                Le32(1), Le32(1), Le32(40), Le32(10), Le32(2), Le32(45), Le32(15)});  // spin
}
