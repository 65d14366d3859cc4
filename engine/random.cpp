// PCG32 (O'Neill): small, fast and the same sequence on every build.
#include "engine/random.h"
#include <ctime>

static uint64_t state = 0x853c49e6748fea9bULL;
static const uint64_t increment = 0xda3e39cb94b95bdbULL;

static uint32_t Next() {
    uint64_t old = state;
    state = old * 6364136223846793005ULL + increment;
    uint32_t xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = uint32_t(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

void SeedRandom(uint32_t seed) {
    state = 0;
    Next();
    state += seed;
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
