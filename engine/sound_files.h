// The wave files the program plays, named once for the players, the sound generator, the
// renderer, the web page and the build (which reads the three constants below from this file).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

inline constexpr char LaunchSoundFile[] = "bomb_1.wav"; // every rising shell
inline constexpr char ExplosionSoundStem[] = "ball";    // then SoundNo and ".wav"
constexpr int ExplosionSoundCount = 10;                 // SoundNo 1..10

constexpr size_t SoundFileNameBytes = 24;
// "ball<n>.wav" into `name`, without allocating: the burst loop calls it on a tick.
void ExplosionSoundFile(int soundNo, char (&name)[SoundFileNameBytes]);
// Every sound, the launch sound first, then the explosions by number: what the standard files and
// a web site hold.
std::vector<std::string> SoundFiles();
