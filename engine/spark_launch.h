// Turning the current firework into a burst that is ready to play.
#pragma once

// Pre-runs the lifetime, sets the per-burst state, builds the live set and its snapshot,
// and starts the rising shell through EnableShellTimer.
void LaunchFirework();
// The launch without what only the display needs; the lifetime pre-run starts from it.
void PreRunLaunch();
// Runs PreRunLaunch and plays the live set off-screen to set LifeTurns.
void PreRunLifetime();

// What a launch takes from a record that may come from a damaged file: the values the burst
// actually uses, clamped so that no record can hang the program or read outside a table.
int EffectiveSparkCount(int sparkCount); // 0..501
int EffectiveMode(int mode);             // 0..3, anything else 0
constexpr int MaxForceOutTurns = 1000;   // so every burst ends by its 1000th turn
int EffectiveForceOutTurns(int turns);   // 1..MaxForceOutTurns
int EffectiveTailTurns(int turns);       // 1..50
int EffectiveWait(int milliseconds);     // 1..100
