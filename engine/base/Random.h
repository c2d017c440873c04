#pragma once
#include <cstdint>

namespace engine {

// The one source of random numbers; seed it for repeatable runs.
void setRandomSeed(uint32_t seed);
int random(int min, int max);  // uniform in [min, max]; min when max < min
float random(float min, float max);
float rand_0_1();  // uniform in [0, 1)
uint32_t randomBits();

}  // namespace engine
