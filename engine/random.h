// The program's one random source: uniform single-precision values in [0, 1).
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
void SeedRandomFromClock(); // seconds since local midnight
float Rnd();
// Back to the state the program starts with (ResetGlobals does it), as unseeded as at start.
void ResetRandom();
