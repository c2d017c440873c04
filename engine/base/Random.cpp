/*
 * Draws every number from one shared Mersenne Twister, seeded from the system's random device
 * until setRandomSeed replaces that, so one extra draw anywhere shifts all later results.
 */
#include "engine/base/Random.h"

#include <random>

namespace engine {

namespace {
std::mt19937& generator() {
    static std::mt19937 g(std::random_device{}());
    return g;
}
}  // namespace

void setRandomSeed(uint32_t seed) {
    generator().seed(seed);
}

int random(int min, int max) {
    // An empty range returns min without using up a draw.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max)(generator());
}

float random(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, max)(generator());
}

float rand_0_1() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(generator());
}

uint32_t randomBits() {
    return generator()();
}

}  // namespace engine
