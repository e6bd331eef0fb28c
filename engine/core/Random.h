#pragma once

#include <cstdint>

namespace engine {

// The program's one seeded random source. Same seed, same draws: headless runs are repeatable.
class Random {
public:
    static void seed(std::uint64_t seed);
    static std::uint64_t currentSeed();
    static int range(int minInclusive, int maxExclusive); // min when the range is empty
    static float range(float minInclusive, float maxInclusive);
    static float value(); // [0, 1]
    static bool chance(double probability);
    static std::uint64_t next();
};

} // namespace engine
