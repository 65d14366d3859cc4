// The names of the wave files: show folders and web sites made by earlier builds hold these.
#include "engine/sound_files.h"

#include <gtest/gtest.h>

TEST(SoundFiles, AreTheLaunchSoundThenTheTenExplosionsByNumber) {
    const std::vector<std::string> files = SoundFiles();
    ASSERT_EQ(files.size(), 11u);
    EXPECT_EQ(files.front(), "bomb_1.wav");
    EXPECT_EQ(files[1], "ball1.wav");
    EXPECT_EQ(files.back(), "ball10.wav");
    char name[SoundFileNameBytes];
    for (int n = 1; n <= ExplosionSoundCount; ++n) {
        ExplosionSoundFile(n, name);
        EXPECT_EQ(files[size_t(n)], name);
    }
}
