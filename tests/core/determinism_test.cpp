// The standard show played headless from a fixed seed must draw the very same sky in every build:
// a hash of the sky after every tick, one value per firework, against values kept here. A change
// that moves a single pixel of any firework (or the order of the show, or its sounds) shows up.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "store/show_file.h"

#include <cinttypes>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 64-bit FNV-1a, a whole pixel at a time.
constexpr uint64_t HashStart = 0xCBF29CE484222325ull;
uint64_t Mix(uint64_t h, uint64_t word) {
    return (h ^ word) * 0x100000001B3ull;
}

uint64_t MixSky(uint64_t h) {
    const int count = Playback.Sky.pixels ? Playback.Sky.width * Playback.Sky.height : 0;
    for (int k = 0; k < count; ++k) h = Mix(h, Playback.Sky.pixels[k] & 0xFFFFFFu);
    return h;
}

struct FireworkPin {
    int number;         // the firework that played
    int shellTicks;     // ticks of its rising shell
    int burstTicks;     // turns of its burst
    uint64_t skyHash;   // every sky after every tick, shell and burst
    uint64_t soundHash; // the sounds it asked for, in order
};

bool operator==(const FireworkPin& a, const FireworkPin& b) {
    return a.number == b.number && a.shellTicks == b.shellTicks && a.burstTicks == b.burstTicks &&
           a.skyHash == b.skyHash && a.soundHash == b.soundHash;
}

void PrintTo(const FireworkPin& p, std::ostream* os) {
    char line[128];
    std::snprintf(line, sizeof line, "{%d, %d, %d, 0x%016" PRIX64 "ull, 0x%016" PRIX64 "ull}", p.number,
                  p.shellTicks, p.burstTicks, p.skyHash, p.soundHash);
    *os << line;
}

// The program's own start: show order over fireworks 0 to 20, sound on, here through the
// recording fake so that nothing waits; the seed fixed instead of taken from the clock.
std::vector<FireworkPin> PlayStandardShow(int width, int height, uint32_t seed) {
    ResetProgramState();
    UseRecordingWavePlayer(true);
    Playback.recordedWaves.clear();
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    InstallSkyTimers();
    SkyResize(Playback.Sky, width, height);
    EXPECT_TRUE(ReadShowFile(VELMORA_SHARE_DIR "/Zandrel.tov").ok());
    WaveSound = -1;
    SeedRandom(seed);

    std::vector<FireworkPin> pins;
    LaunchFirework();
    for (int played = 0; played <= ShowRange; ++played) {
        FireworkPin pin{CurrentNo, 0, 0, HashStart, HashStart};
        FireworkPlay play;
        BeginFireworkPlay(play);
        for (PlayPhase phase; (phase = NextPhase(play)) != PlayPhase::Ended;) {
            EXPECT_NE(phase, PlayPhase::Stuck) << "firework " << pin.number;
            if (phase == PlayPhase::Stuck) break;
            StepFirework(play);
            pin.skyHash = MixSky(pin.skyHash);
        }
        pin.shellTicks = play.shellTicks;
        pin.burstTicks = play.burstTurns;
        for (const WavePlay& w : Playback.recordedWaves) {
            for (char c : w.file) pin.soundHash = Mix(pin.soundHash, uint8_t(c));
            pin.soundHash = Mix(pin.soundHash, w.flags);
        }
        Playback.recordedWaves.clear();
        pins.push_back(pin);
    }
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    UseRecordingWavePlayer(false);
    return pins;
}

// Made by running this test once and copying what it printed; change them only together with a
// deliberate change of what the program draws.
const std::vector<FireworkPin> StandardShowPins = {
    {0, 41, 44, 0x4D8625F94299CF25ull, 0x3452FDF1DA1A6D43ull},
    {1, 43, 66, 0x8046C6F80C6D4E25ull, 0x16BC8763144DE881ull},
    {2, 40, 70, 0xA7A380DAFCDC3B25ull, 0x90755D33A9838EC4ull},
    {3, 43, 45, 0x2A66C5D69A704F8Aull, 0x96C12B64A6ADE5AAull},
    {4, 50, 74, 0xA394ADF8729C508Eull, 0x3917582F8E5B00F8ull},
    {5, 40, 44, 0x74A0846AACBE2D70ull, 0x0BEBE20653B3537Bull},
    {6, 37, 75, 0x13F2A61063E175E4ull, 0x1E06FC342534D3ABull},
    {7, 39, 70, 0xAD076BB8E262E825ull, 0xB306690EEFA1027Eull},
    {8, 41, 50, 0xAE4730816AD81A1Aull, 0x120A11B004DD4AA5ull},
    {9, 40, 46, 0xE478B8FA3CB809B4ull, 0x90755D33A9838EC4ull},
    {10, 45, 48, 0xACFE2D3D9E52F010ull, 0xEF968FA53CECE797ull},
    {11, 40, 44, 0xDE10F617B8673E25ull, 0x96C12B64A6ADE5AAull},
    {12, 48, 71, 0x23D441E5CCE6CC25ull, 0x3917582F8E5B00F8ull},
    {13, 37, 48, 0x038ADEA2531D8EAEull, 0x3452FDF1DA1A6D43ull},
    {14, 30, 58, 0xA2621D842B3BFF8Bull, 0x120A11B004DD4AA5ull},
    {15, 41, 46, 0xF990040058EE28B0ull, 0x16BC8763144DE881ull},
    {16, 42, 25, 0x4C7B6B0CF2854280ull, 0x90755E33A9839077ull},
    {17, 43, 58, 0x90930A5893C844BFull, 0xEF968FA53CECE797ull},
    {18, 41, 60, 0x173A396A66576225ull, 0xB306690EEFA1027Eull},
    {19, 45, 76, 0xB5D5D4889F1DA125ull, 0x3917582F8E5B00F8ull},
    {20, 42, 92, 0x77FFB5A22B340B0Eull, 0x0BEBE20653B3537Bull},
};

TEST(Determinism, StandardShowDrawsTheSameSkyInEveryBuild) {
    const std::vector<FireworkPin> pins = PlayStandardShow(800, 600, 20261220);
    EXPECT_EQ(pins, StandardShowPins) << [&] {
        std::ostringstream table;
        table << "this build gives:\n";
        for (const FireworkPin& p : pins) table << "    " << ::testing::PrintToString(p) << ",\n";
        return table.str();
    }();
}

} // namespace
