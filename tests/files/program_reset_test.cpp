// Two shows started one after the other in one process, as tests and tools start them: after the
// program's one reset the second finds no trace of the first.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/show_start.h"
#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "files/show_history.h"
#include "platform/tick_clock.h"
#include "store/show_versions.h"
#include "tests/files/show_folder_fixture.h"
#include <QMouseEvent>
#include <QUndoStack>
#include <QWidget>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// What the second show shows and keeps: its sky, sounds, timers, history and random source.
struct ShowTrace {
    int current = 0;
    long launches = 0;
    uint64_t skyHash = 0;
    std::vector<std::string> waves;
    bool timer1 = false, timer2 = false;
    int timer1Interval = 0;
    int historySteps = 0;
    float nextRandom = 0;
};

uint64_t Hash(const std::vector<uint32_t>& pixels) {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t p : pixels) h = (h ^ p) * 1099511628211ull;
    return h;
}

// Flock's locks belong to one open file: a lock still held by the program refuses this one.
bool FreeToLock(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

class ProgramResetTest : public ShowFolderTest {
  protected:
    // What a window does after every reset: the launch reaches the timers, sound goes to the fake.
    static void Install() {
        InstallSkyTimers();
        UseRecordingWavePlayer(true);
        SkyResize(Playback.Sky, 200, 150);
    }

    // Show b.tov started at random, random places, over 0..30 (nothing seeds the random source),
    // an edit recorded, and some ticks played.
    static ShowTrace PlaySecondShow() {
        EXPECT_TRUE(ReadShowToStart("b.tov", "b.tov").ok());
        StartShow({PlayShowAtRandom, 1, 30});
        const FireworkData before = Fireworks[CurrentNo];
        Fireworks[CurrentNo].SparkCount = 77;
        RecordFireworkEdit(CurrentNo, before, 4, true);
        FireworkPlay play;
        BeginFireworkPlay(play);
        for (int i = 0; i < 150; ++i) StepFirework(play);
        ShowTrace t;
        t.current = CurrentNo;
        t.launches = LaunchCount;
        t.skyHash = Hash(Playback.Sky.buffer);
        for (const WavePlay& w : Playback.recordedWaves) t.waves.push_back(w.file);
        t.timer1 = Playback.Timer1.Enabled;
        t.timer2 = Playback.Timer2.Enabled;
        t.timer1Interval = Playback.Timer1.Interval;
        t.historySteps = ShowHistory()->count();
        t.nextRandom = Rnd();
        return t;
    }
};

TEST_F(ProgramResetTest, TheSecondShowFindsNoTraceOfTheFirst) {
    MakeShow("a.tov", "A");
    MakeShow("b.tov", "B");
    ResetProgramState();
    Install();
    const ShowTrace alone = PlaySecondShow();
    ASSERT_GT(alone.waves.size(), 0u);
    ASSERT_EQ(alone.historySteps, 1);

    // The first show leaves all it can: a played burst, a sound still playing, edits in the
    // history after gestures, a session's snapshot and locks, the sky's clock running, the random
    // source drawn on.
    ResetProgramState();
    Install();
    ASSERT_TRUE(ReadShowToStart("a.tov", "a.tov").ok());
    StartShow({PlayShowInOrder, 0, 20});
    QWidget owner;
    AttachSkyClock(&owner);
    FireworkPlay play;
    BeginFireworkPlay(play);
    for (int i = 0; i < 300; ++i) StepFirework(play);
    Playback.fakeWavePlaying = true;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    for (int n = 0; n < 3; ++n) {
        QApplication::sendEvent(&owner, &press);
        const FireworkData before = Fireworks[n];
        Fireworks[n].SparkCount = int16_t(10 + n);
        RecordFireworkEdit(n, before, 4, true);
    }
    const ShowHeaderData header = ShowHeader;
    ShowHeader.Title.Assign(u"edited");
    RecordHeaderEdit(header, NewDialogOpening());
    ASSERT_TRUE(WriteCurrentSnapshot(".", "a.tov").ok());
    ASSERT_TRUE(HoldShowFolder(work.toStdString()).ok());
    const std::string snapshot = CurrentSnapshotName();
    const std::string lock = ".versions/unsaved/" + snapshot.substr(0, snapshot.size() - 4) + ".lock";
    ASSERT_FALSE(FreeToLock(lock));
    ASSERT_FALSE(FreeToLock(work.toStdString()));
    for (int n = 0; n < 5; ++n) Rnd();
    QTimer* skyClock = owner.findChild<QTimer*>();
    ASSERT_NE(skyClock, nullptr);
    ASSERT_TRUE(skyClock->isActive());

    ResetProgramState();
    EXPECT_TRUE(FreeToLock(lock)) << "the first session's snapshot lock is still held";
    EXPECT_TRUE(FreeToLock(work.toStdString())) << "the first session still holds its show folder";
    EXPECT_FALSE(skyClock->isActive()) << "the sky's clock still runs for the first show";
    EXPECT_EQ(ShowHistory()->count(), 0);
    DetachSkyClock();
    Install();
    const ShowTrace after = PlaySecondShow();
    EXPECT_EQ(after.current, alone.current);
    EXPECT_EQ(after.launches, alone.launches);
    EXPECT_EQ(after.skyHash, alone.skyHash);
    EXPECT_EQ(after.waves, alone.waves);
    EXPECT_EQ(after.timer1, alone.timer1);
    EXPECT_EQ(after.timer2, alone.timer2);
    EXPECT_EQ(after.timer1Interval, alone.timer1Interval);
    EXPECT_EQ(after.historySteps, alone.historySteps);
    EXPECT_EQ(after.nextRandom, alone.nextRandom);
}

} // namespace
