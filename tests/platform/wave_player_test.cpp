// The wave player: silence for what cannot be played, refusal only while a sound still plays,
// and the recording fake that window tests use.
#include "core/context.h"
#include "platform/sdl_wave.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A wave of `seconds` of a quiet tone: mono 16-bit at 22.05 kHz unless told otherwise. `claimed`,
// when not 0, is the data size the header states instead of the true one.
void WriteWave(const std::string& path, double seconds, int rate = 22050, int bits = 16, int channels = 1,
               uint32_t claimed = 0) {
    const int frame = bits / 8 * channels;
    const uint32_t samples = uint32_t(rate * seconds), dataBytes = samples * uint32_t(frame);
    std::vector<uint8_t> b;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    u32(36 + (claimed ? claimed : dataBytes));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16), u16(1), u16(uint16_t(channels)), u32(uint32_t(rate)), u32(uint32_t(rate * frame)),
        u16(uint16_t(frame)), u16(uint16_t(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    u32(claimed ? claimed : dataBytes);
    b.reserve(b.size() + dataBytes);
    for (uint32_t i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c) {
            if (bits == 8)
                b.push_back(uint8_t(128 + (i % 50) - 25));
            else
                u16(uint16_t(int16_t((i % 50) * 40 - 1000)));
        }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Threads of this process whose name SDL gives its audio output threads. A thread just started
// may not have taken its name yet, so a count below `atLeast` is asked again for a while.
int AudioThreads(int atLeast = 0) {
    int count = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        count = 0;
        for (const QString& task :
             QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("SDLAudio")) ++count;
        }
        if (count >= atLeast) break;
        QThread::msleep(10);
    }
    return count;
}

// Runs the event loop for `ms` milliseconds.
void RunEvents(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// `ms` milliseconds of the night sky's ticks, each of which lets the output rest when it may.
void RunTicks(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        RestWaveWhenQuiet();
        QThread::msleep(55);
    }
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

// Standard error while `act` runs.
template <class Act> std::string StandardErrorOf(Act act) {
    std::fflush(stderr);
    const int saved = ::dup(2);
    FILE* capture = std::tmpfile();
    ::dup2(::fileno(capture), 2);
    act();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    std::rewind(capture);
    for (int c; (c = std::fgetc(capture)) != EOF;) text += char(c);
    std::fclose(capture);
    return text;
}

// A sound converted whole for the device must stay within 64 MB (about six minutes): a longer one,
// as a low-rate file of 100 MB would be (about 2 GB once converted), is silence with one warning,
// and is not read again at the next play.
TEST_F(SdlWavePlayerTest, SoundsTooLongOnceConvertedAreSilenceWithOneWarning) {
    const struct {
        const char* name;
        double seconds;
        int rate, bits, channels;
        uint32_t claimed;
        bool plays;
    } cases[] = {
        {"8 kHz 8-bit mono, 7 minutes", 420, 8000, 8, 1, 0, false},
        {"44.1 kHz 16-bit stereo, 5 minutes", 300, 44100, 16, 2, 0, true},
        {"a header claiming 4 GB for one second", 1, 22050, 16, 1, 0xFFFFFF00u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWave("ball1.wav", c.seconds, c.rate, c.bits, c.channels, c.claimed);
        const std::string said = StandardErrorOf([] {
            for (int play = 0; play < 2; ++play) {
                EXPECT_TRUE(PlayWave("ball1.wav", WaveAsync));
                StopWave();
            }
            EXPECT_TRUE(PlayWave("ball1.wav", WaveAsync));
        });
        if (SDL_GetCurrentAudioDriver() == nullptr) GTEST_SKIP() << "no audio driver, not even the dummy one";
        EXPECT_EQ(WaveStillPlaying(), c.plays);
        if (c.plays) {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find("ball1.wav"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        StopWave();
        ShutDownWavePlayer(); // forgets what was loaded
        std::remove("ball1.wav");
    }
}

// A failed allocation in a timer tick or an event handler drops that event; the program goes on.
TEST(EventDelivery, AnAllocationFailureInAHandlerDoesNotEndTheProgram) {
    int after = 0;
    QTimer::singleShot(0, [] { throw std::bad_alloc(); });
    QTimer::singleShot(0, [&after] { ++after; });
    const std::string said = StandardErrorOf([] {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    });
    EXPECT_EQ(after, 1);
    EXPECT_NE(said.find("out of memory"), std::string::npos) << said;
}

// SDL's audio thread wakes for every buffer even on a paused device, so the device is open only
// while a sound plays, and the next sound opens it again.
TEST_F(SdlWavePlayerTest, NoAudioThreadRunsBetweenSounds) {
    WriteWave("short.wav", 0.1);
    EXPECT_EQ(AudioThreads(), 0);
    ASSERT_TRUE(PlayWave("short.wav", WaveAsync));
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_EQ(AudioThreads(1), 1);
    RunTicks(600);
    EXPECT_FALSE(WaveStillPlaying());
    EXPECT_EQ(AudioThreads(), 0) << "the device stays open after its sound";

    ASSERT_TRUE(PlayWave("short.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_EQ(AudioThreads(1), 1);
    EXPECT_FALSE(PlayWave("short.wav", WaveAsync | WaveNoStop)); // still refused while it plays
    StopWave();
    RunTicks(400);
    EXPECT_EQ(AudioThreads(), 0) << "the device stays open after a stop";

    EXPECT_TRUE(PlayWave("missing.wav", WaveAsync));
    RunTicks(400);
    EXPECT_EQ(AudioThreads(), 0) << "a missing sound leaves the device open";
}

// A sound reaches the device as written, in the format of the sound that opens it: the program's own
// (mono, 16 bits, 22.05 kHz) without resampling on the interface thread, a user's own 44.1 kHz stereo
// or 8-bit sound without losing what it holds. The disk driver writes what the device played to a file;
// it may begin with silence played while the sound was being read.
TEST_F(SdlWavePlayerTest, ASoundIsPlayedAsWrittenInItsOwnFormat) {
    const struct {
        const char* name;
        int rate, bits, channels;
    } cases[] = {
        {"the program's own: 22.05 kHz 16-bit mono", 22050, 16, 1},
        {"44.1 kHz 16-bit stereo", 44100, 16, 2},
        {"11.025 kHz 8-bit mono", 11025, 8, 1},
    };
    const QByteArray oldDriver = qgetenv("SDL_AUDIODRIVER");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = dir.filePath(QStringLiteral("played.raw")).toStdString();
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QByteArray::fromStdString(out));
        WriteWave("own.wav", 0.2, c.rate, c.bits, c.channels);
        const qint64 soundBytes = QFileInfo(QStringLiteral("own.wav")).size() - 44; // a plain 44-byte header
        EXPECT_TRUE(PlayWave("own.wav", WaveSync));
        // The driver writes at the pace of playing; on a loaded machine it may be late.
        for (int waited = 0; waited < 5000 && QFileInfo(QString::fromStdString(out)).size() < soundBytes;
             waited += 50)
            RunEvents(50);
        ShutDownWavePlayer();
        qputenv("SDL_AUDIODRIVER", oldDriver);
        qunsetenv("SDL_DISKAUDIOFILE");

        auto bytesOf = [](const std::string& path) {
            QFile f(QString::fromStdString(path));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray samples = bytesOf("own.wav").mid(44);
        const QByteArray played = bytesOf(out);
        std::remove(out.c_str());
        if (played.isEmpty()) GTEST_SKIP() << "SDL has no disk audio driver here";
        ASSERT_EQ(samples.size(), soundBytes);
        EXPECT_GE(played.indexOf(samples), 0) << played.size() << " bytes played";
    }
}

TEST(RecordingWavePlayer, RecordsEachPlayAndRefusesNoStopWhilePretendingToPlay) {
    UseRecordingWavePlayer(true);
    EXPECT_TRUE(PlayWave("ball3.wav", WaveSync));
    Playback.fakeWavePlaying = true;
    EXPECT_TRUE(WaveStillPlaying());
    EXPECT_FALSE(PlayWave("bomb_1.wav", WaveAsync | WaveNoStop));
    EXPECT_TRUE(PlayWave("ball1.wav", WaveAsync));
    ASSERT_EQ(Playback.recordedWaves.size(), 3u);
    EXPECT_EQ(Playback.recordedWaves[0].file, "ball3.wav");
    EXPECT_EQ(Playback.recordedWaves[0].flags, WaveSync);
    EXPECT_FALSE(Playback.recordedWaves[1].played);
    EXPECT_TRUE(Playback.recordedWaves[2].played);
    UseRecordingWavePlayer(false);
    EXPECT_TRUE(Playback.recordedWaves.empty());
}

} // namespace
