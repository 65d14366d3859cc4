// Every global variable of Velmora, shared by the engine and all windows. Plain data only;
// ResetGlobals() puts each at its start-up value, so that every test starts clean. Nothing runs it
// before main: a program calls it (through the playback core's ResetProgramState) before it reads
// a global, as a test does before it begins.
#pragma once

#include "engine/firework.h"
#include "engine/spark.h"
#include <cstdint>
#include <string>

// ---- Show in memory ----
extern FireworkData Fireworks[FireworkCount];
extern ShowHeaderData ShowHeader;
extern int16_t CurrentNo;            // 0..99, the firework being edited or played
extern FireworkData Warehouse;       // one firework kept aside for copying
extern std::string ShowPath;         // plain file name of the show being edited (UTF-8)
extern ShowHeaderData PreviewHeader; // header of the file chosen in the show setup dialog
extern int16_t ShowChanged;          // 1 once the user changed the show since it was last read or written
extern std::string OpenedShow;       // show file opened from outside (a double-click, a second start)

// ---- Sparks and the burst that is playing ----
extern Spark Sparks[SparkSets][SparkCapacity];
extern int16_t SparkMax[SparkSets]; // last index in use, -1 for an empty set
extern int16_t Turn;                // 0 at launch, 1 on the first burst tick
extern int16_t LifeTurns;           // pre-run lifetime, at least 1
extern int16_t EraserTurn;          // turn the eraser starts; <= 2 means box drawing
extern int16_t ForceOutTurn;        // turn the burst is put out
extern int16_t SoundTurn;           // turn the explosion sound is due
extern int16_t SoundDone;           // 1 once the explosion sound has played
extern int16_t PlaySoundNo;         // "ball<n>.wav"
extern int16_t PlayStopSparks;      // 1: sound plays synchronously, the sky stands still
extern int16_t BaseR, BaseG, BaseB; // base colour factors, 0 or 255
extern int16_t ColorPhase;          // 0..99, drawn at each launch for the many-colour effect
extern int16_t ShellTick;           // 0 = shell not started; else shell ticks so far

// ---- Rising shell (window state of the night sky) ----
extern float ShellY;           // sky y of the shell
extern float ShellX;           // x of the trail's newest point
extern float ShellPrevY;       // y of the trail's newest point before this tick's rise
extern int16_t ShellNearCount; // ticks spent within 30 units of the burst height

// ---- Modes and options ----
// PlayMode's values; 3 and not 2 for edit mode, as the play menu's items are numbered (2 is its separator).
constexpr int16_t PlayShowInOrder = 0;
constexpr int16_t PlayShowAtRandom = 1;
constexpr int16_t PlayEditMode = 3;
extern int16_t PlayMode;           // PlayShowInOrder, PlayShowAtRandom or PlayEditMode
extern int ShowRange;              // top of the show range, 0..99
constexpr int StartShowRange = 20; // ShowRange at start, in the program and on the web page
extern int16_t RandomLaunch;       // 0 burst where the record says, 1 at a random place
extern int16_t WaveSound;          // -1 on, 0 off
extern int16_t FirstSizing;        // 0 until the first sizing of the sky, then -1

// ---- Editor ----
extern int16_t Loading;               // 1 while FillEditor runs
extern int16_t EditorLeft, EditorTop; // twips; both 0 means the first place

// ---- The launch's two timer actions, set by the night sky at start-up ----
// The engine knows nothing of timers; these reach the main window's Timer1 and Timer2.
// Either may be null (tests, tools); LaunchCount counts every LaunchFirework call.
extern void (*SetBurstInterval)(int milliseconds);
extern void (*EnableShellTimer)();
extern long LaunchCount;

// Every global back to its start-up value, and the random source with them. The layers above reset
// what they own through the playback core's ResetProgramState, which starts with this.
void ResetGlobals();
// The sparks, the per-burst state and the rising shell back to their start: nothing in flight.
void ResetFlightState();
