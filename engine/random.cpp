// PCG32 (O'Neill): small, fast and the same sequence on every build.
#include "engine/random.h"
#include <ctime>

namespace {

constexpr uint64_t StartState = 0x853c49e6748fea9bULL; // PCG32's own example state
constexpr uint64_t Increment = 0xda3e39cb94b95bdbULL;

// The random source's whole state.
struct RandomSource {
    uint64_t state;
};
RandomSource Random = {StartState};

uint32_t Next() {
    uint64_t old = Random.state;
    Random.state = old * 6364136223846793005ULL + Increment;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

} // namespace

void SeedRandom(uint32_t seed) {
    Random.state = 0;
    Next();
    Random.state += seed;
    Next();
}

void SeedRandomFromClock() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    SeedRandom(uint32_t(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec));
}

// 24 random bits make every value exactly representable and strictly below 1.
float Rnd() {
    return float(Next() >> 8) * (1.0f / 16777216.0f);
}

void ResetRandom() {
    Random = RandomSource{StartState};
}
