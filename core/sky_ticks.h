// The night sky's two timer ticks: the rising shell (Timer2) and the burst loop (Timer1),
// acting on a sky surface that needs no window.
#pragma once

#include "core/context.h"

// Headless use (a renderer, a test, a benchmark), the same code the window runs, stepped through
// the play loop (core/play_loop.h):
//     SkyResize(Playback.Sky, 1280, 960);
//     InstallSkyTimers();              // the launch now switches Timer1 and Timer2
//     CurrentNo = 3; LaunchFirework();
//     FireworkPlay play; BeginFireworkPlay(play);
//     while (NextPhase(play) == PlayPhase::Shell || NextPhase(play) == PlayPhase::Burst) StepFirework(play);
//     ... read Playback.Sky.pixels (Playback.Sky.width x Playback.Sky.height) ...
// Sounds go through the wave player (core/wave_player.h); the recording fake keeps them silent.
// The sky and its timers are the context's Playback.Sky, Playback.Timer1 and Playback.Timer2.

// Points the launch's two timer actions at Timer1 and Timer2 (whose ticks are the two handlers).
void InstallSkyTimers();

void Timer1_Timer(); // one turn of the burst loop
void Timer2_Timer(); // one step of the rising shell

// The choice of the next firework when a burst ends, by PlayMode.
int NextFireworkNo();
// The first firework of a show just started over 0..ShowRange, by PlayMode: 0 in order, any of them
// equally likely at random.
int FirstFireworkNo();
