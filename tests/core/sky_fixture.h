// A small fixture for the night sky: clean globals, a seeded random source, a 400 x 300 sky,
// silent recorded sound, and helpers that drive the two ticks by hand.
#pragma once

#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "tests/support/fireworks.h"
#include <gtest/gtest.h>

class SkyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetProgramState();
        SeedRandom(2024);
        UseRecordingWavePlayer(true);
        SkyResize(Playback.Sky, 400, 300);
        Playback.Timer1.Enabled = Playback.Timer2.Enabled = false;
        InstallSkyTimers();
    }
    void TearDown() override {
        UseRecordingWavePlayer(false);
        Playback.Timer1.Enabled = Playback.Timer2.Enabled = false;
    }

    FireworkData& F() { return Fireworks[CurrentNo]; }

    // Launches the current firework and runs its shell to the hand-over, through the playback
    // loop; returns the shell's ticks.
    int LaunchAndRise() {
        LaunchFirework();
        FireworkPlay play;
        BeginFireworkPlay(play);
        while (NextPhase(play) == PlayPhase::Shell) StepFirework(play);
        return play.shellTicks;
    }

    // Runs burst ticks until the firework ends (the next one is launched); returns the burst's ticks.
    int PlayBurst() {
        FireworkPlay play;
        BeginFireworkPlay(play);
        while (NextPhase(play) == PlayPhase::Burst) StepFirework(play);
        return play.burstTurns;
    }

    static bool SkyIsBlack() {
        for (uint32_t p : Playback.Sky.buffer)
            if ((p & 0xFFFFFF) != 0) return false;
        return true;
    }

    static int LitPixels() {
        int lit = 0;
        for (uint32_t p : Playback.Sky.buffer) lit += (p & 0xFFFFFF) != 0;
        return lit;
    }
};
