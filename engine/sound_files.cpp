// The wave files the program plays.
#include "engine/sound_files.h"

#include <cstdio>

void ExplosionSoundFile(int soundNo, char (&name)[SoundFileNameBytes]) {
    std::snprintf(name, sizeof name, "%s%d.wav", ExplosionSoundStem, soundNo);
}

std::vector<std::string> SoundFiles() {
    std::vector<std::string> files{LaunchSoundFile};
    for (int n = 1; n <= ExplosionSoundCount; ++n) {
        char name[SoundFileNameBytes];
        ExplosionSoundFile(n, name);
        files.push_back(name);
    }
    return files;
}
