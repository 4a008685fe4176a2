#pragma once
// Value noise for generated pictures: deterministic, and tileable over a whole number of cells.
#include <cstdint>

namespace pictures {

// Smooth noise in 0..1 at (x, y) measured in cells; repeats every `period` cells (0: never).
float ValueNoise(float x, float y, int period, std::uint32_t seed);

// Octaves of value noise, each twice the frequency and `gain` times the weight of the last;
// normalised to 0..1. Tileable when `period` (cells of the first octave) is non-zero.
float FractalNoise(float x, float y, int octaves, float gain, int period, std::uint32_t seed);

}  // namespace pictures
