// The wave player: silence for what cannot be played, refusal only while a sound still plays,
// and the recording fake that window tests use.
#include "platform/sdl_wave.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A mono 16-bit wave of `seconds` of a quiet tone.
void WriteWave(const std::string& path, double seconds) {
    const int rate = 22050;
    const uint32_t samples = uint32_t(rate * seconds), dataBytes = samples * 2;
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(dataBytes);
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t((i % 50) * 40 - 1000)));
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

class SdlWavePlayerTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString oldDir;
    void SetUp() override {
        oldDir = QDir::currentPath();
        QDir::setCurrent(dir.path());
        UseRecordingWavePlayer(false);
        SetWaveOutput(&SdlWaveOutput);
    }
    void TearDown() override {
        StopWave();
        ShutDownWavePlayer();
        SetWaveOutput(nullptr);
        QDir::setCurrent(oldDir);
    }
};

TEST_F(SdlWavePlayerTest, MissingOrBrokenFilesAreSilenceAndNeverRefuse) {
    FILE* f = std::fopen("broken.wav", "wb");
    std::fputs("RIFF this is no wave", f);
    std::fclose(f);
    EXPECT_TRUE(PlayWave("nothing.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(PlayWave("broken.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(PlayWave("broken.wav", WaveSync));
    EXPECT_FALSE(WaveStillPlaying());
}

TEST_F(SdlWavePlayerTest, NoStopRefusesOnlyWhileASoundStillPlays) {
    WriteWave("long.wav", 3.0);
    ASSERT_TRUE(PlayWave("long.wav", WaveAsync));
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_FALSE(PlayWave("long.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(PlayWave("long.wav", WaveAsync)); // without no-stop the new sound cuts in
    StopWave();
    EXPECT_FALSE(WaveStillPlaying());
    EXPECT_TRUE(PlayWave("long.wav", WaveAsync | WaveNoStop));
}

TEST_F(SdlWavePlayerTest, SynchronousPlayReturnsWhenTheSoundHasEnded) {
    WriteWave("short.wav", 0.05);
    EXPECT_TRUE(PlayWave("short.wav", WaveSync));
    EXPECT_FALSE(WaveStillPlaying());
}

TEST(RecordingWavePlayer, RecordsEachPlayAndRefusesNoStopWhilePretendingToPlay) {
    UseRecordingWavePlayer(true);
    EXPECT_TRUE(PlayWave("ball3.wav", WaveSync));
    FakeWavePlaying = true;
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_FALSE(PlayWave("bomb_1.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(PlayWave("ball1.wav", WaveAsync));
    ASSERT_EQ(RecordedWaves.size(), 3u);
    EXPECT_EQ(RecordedWaves[0].file, "ball3.wav");
    EXPECT_EQ(RecordedWaves[0].flags, WaveSync);
    EXPECT_FALSE(RecordedWaves[1].played);
    EXPECT_TRUE(RecordedWaves[2].played);
    UseRecordingWavePlayer(false);
    EXPECT_TRUE(RecordedWaves.empty());
}

} // namespace
