/*
 * Draws every number from one shared 64-bit Mersenne Twister, so each draw moves the sequence on
 * for all callers. The callback given to Reset::add restores the default seed and a fresh engine.
 */
#include "engine/core/Random.h"

#include "engine/core/Reset.h"

#include <random>

namespace engine {

namespace {
constexpr std::uint64_t defaultSeed = 1;
struct RandomState {
    std::uint64_t seed = defaultSeed;
    std::mt19937_64 engine{defaultSeed};
};
RandomState randomState;
const bool randomRegistered = (Reset::add([] { randomState = RandomState{}; }), true);

// Uniform draws from raw bits: the standard distributions differ between library versions.
double unit() {
    // The top 53 bits fill a double's precision exactly; dividing by 2^53 gives 0 up to just below
    // 1.
    return double(randomState.engine() >> 11) * (1.0 / 9007199254740992.0);
}
} // namespace

void Random::seed(std::uint64_t seed) {
    (void)randomRegistered;
    randomState.seed = seed;
    randomState.engine.seed(seed);
}

std::uint64_t Random::currentSeed() {
    return randomState.seed;
}
std::uint64_t Random::next() {
    return randomState.engine();
}

int Random::range(int minInclusive, int maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened to 64 bits so that the full int range cannot overflow. For -2 to 3 the span is 5,
    // and remainders 0 to 4 give -2 to 2.
    auto span = std::uint64_t(std::int64_t(maxExclusive) - minInclusive);
    return int(minInclusive + std::int64_t(randomState.engine() % span));
}

float Random::range(float minInclusive, float maxInclusive) {
    return float(minInclusive + (maxInclusive - minInclusive) * unit());
}

float Random::value() {
    return float(unit());
}
bool Random::chance(double probability) {
    // unit() stays below 1, so probability 1 always succeeds and 0 never does.
    return unit() < probability;
}

} // namespace engine
