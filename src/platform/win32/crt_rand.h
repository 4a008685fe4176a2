#pragma once
// The C runtime's rand()/srand() as the scene was written against: one process-wide
// 15-bit linear congruential generator. Scene code calls these, never the host's rand.
namespace crt {

constexpr int RAND_MAX_VALUE = 0x7FFF;

// Next value in [0, 32767]: state = state * 214013 + 2531011, value = (state >> 16) & 0x7FFF.
int rand();
// Restarts the sequence; the process starts as if srand(1) had been called.
void srand(unsigned seed);

}  // namespace crt
