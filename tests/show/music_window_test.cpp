// The music window, driven as a user drives it: a track with known beats opened beside a show,
// Auto, a cue moved by key and by mouse, undone and redone, added and removed, and saved; and the
// cue files and music that are damaged, missing or changed, each told and nothing lost.
#include "show/frm_music.h"
#include "tests/files/show_folder_fixture.h"

#include "music/cue_file.h"
#include "music/music_analysis.h"
#include "music/music_audio.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>
#include <cmath>
#include <cstdlib>

namespace {

// The beats the window snaps to: the track's analysis, as the window has it from the cache.
std::vector<double> beats;

bool MakeTrack(const QString& path, int bpm, int seconds) {
    const std::string command = "bash '" VELMORA_SOURCE_DIR "/tests/music/make_track.sh' " +
                                std::to_string(bpm) + " " + std::to_string(seconds) + " '" +
                                path.toStdString() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

double FromBeat(double seconds) {
    double d = 1e9;
    for (double b : beats) d = std::min(d, std::fabs(seconds - b));
    return d;
}

// The beat `steps` after the one at `seconds`.
double NextBeat(double seconds, int steps) {
    for (size_t i = 0; i < beats.size(); ++i)
        if (std::fabs(beats[i] - seconds) < 0.002)
            return beats[std::min(beats.size() - 1, i + size_t(steps))];
    return -1;
}

class MusicWindowTest : public ShowFolderTest {
  protected:
    FrmMusic* w = nullptr;

    void SetUp() override {
        ShowFolderTest::SetUp();
        ASSERT_EQ(::setenv("XDG_CACHE_HOME", QFile::encodeName(root.path()).constData(), 1), 0);
        MakeShow("show.tov", "S", 10);
        ASSERT_TRUE(ReadShowFile("show.tov").ok());
        ShowPath = "show.tov";
        PlayMode = PlayEditMode;
        UseRecordingWavePlayer(true);
        MusicFileDialogHook = [] { return QStringLiteral("track.wav"); };
    }
    void TearDown() override {
        if (MusicWindow()) {
            MusicHistory()->setClean();
            MusicWindow()->hide();
        }
        MusicFileDialogHook = nullptr;
        ::unsetenv("XDG_CACHE_HOME");
        ShowFolderTest::TearDown();
    }
    void Open() {
        ShowMusicWindow();
        w = MusicWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    }
    void OpenWithTrack() {
        ASSERT_TRUE(MakeTrack("track.wav", 120, 12));
        Open();
        w->CmdOpen->click();
        ASSERT_TRUE(boxes.empty()) << boxes[0].text.toStdString();
        MusicAnalysis analysis;
        std::string why;
        ASSERT_TRUE(AnalyseMusicFile("track.wav", 22050, analysis, nullptr, why)) << why;
        beats.clear();
        for (const MusicMark& b : analysis.beats) beats.push_back(b.seconds);
        ASSERT_GE(beats.size(), 4u);
    }
    std::vector<double> Times() const {
        std::vector<double> t;
        for (int i = 0; i < MusicCueCount(); ++i) t.push_back(MusicCueSeconds(i));
        return t;
    }
    QPoint CuePoint(int index) const {
        // The lane of the cues, at the burst of `index` as the time line draws it.
        const double start = w->HScroll1->value() / 10.0;
        return QPoint(int(std::lround((MusicCueSeconds(index) - start) * 40)), 124 + 30);
    }
};

TEST_F(MusicWindowTest, OpenAutoMoveUndoAndSave) {
    OpenWithTrack();
    EXPECT_TRUE(w->LbStatus->text().contains("track.wav")) << w->LbStatus->text().toStdString();
    EXPECT_TRUE(w->CmdAuto->isEnabled());

    w->CmdAuto->click();
    ASSERT_GE(MusicCueCount(), 2);
    for (double t : Times()) EXPECT_LT(FromBeat(t), 0.002) << t;
    for (int i = 0; i < MusicCueCount(); ++i) EXPECT_LT(MusicCueFirework(i), 10);
    EXPECT_EQ(MusicHistory()->count(), 1);
    EXPECT_EQ(PlayMode, PlayEditMode); // the dry runs leave edit mode as it was
    EXPECT_EQ(ShowPath, "show.tov");
    const std::vector<double> laid = Times();

    // The arrows move the selected cue by a beat; undo and both redo keys.
    w->PicTime->setFocus();
    SelectMusicCue(0);
    QTest::keyClick(w->PicTime, Qt::Key_Right);
    EXPECT_NEAR(MusicCueSeconds(0), NextBeat(laid[0], 1), 0.002);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Times(), laid);
    QTest::keyClick(w, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(MusicCueSeconds(0), NextBeat(laid[0], 1), 0.002);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_NEAR(MusicCueSeconds(0), NextBeat(laid[0], 1), 0.002);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(Times(), laid);

    // A drag snaps to the nearest beat; with Shift it lands where the mouse let go.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool snapped;
    } drags[] = {{"snapped", Qt::NoModifier, true}, {"free with Shift", Qt::ShiftModifier, false}};
    for (const auto& d : drags) {
        SCOPED_TRACE(d.name);
        const int last = MusicCueCount() - 1;
        SelectMusicCue(last);
        const QPoint from = CuePoint(last);
        const QPoint to = from - QPoint(10, 0); // a quarter of a second earlier
        QTest::mousePress(w->PicTime, Qt::LeftButton, d.modifiers, from);
        QMouseEvent move(QEvent::MouseMove, to, w->PicTime->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         d.modifiers);
        QApplication::sendEvent(w->PicTime, &move);
        QTest::mouseRelease(w->PicTime, Qt::LeftButton, d.modifiers, to);
        const double moved = Times()[size_t(SelectedMusicCue())];
        if (d.snapped)
            EXPECT_LT(FromBeat(moved), 0.002) << moved;
        else
            EXPECT_NEAR(moved, laid.back() - 0.25, 0.03);
        QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Times(), laid);
    }

    // A double click adds a cue on the beat nearest it, Delete takes the selected one away.
    QTest::mouseDClick(w->PicTime, Qt::LeftButton, Qt::NoModifier, QPoint(int((beats[0] + 0.1) * 40), 20));
    ASSERT_EQ(MusicCueCount(), int(laid.size()) + 1);
    EXPECT_NEAR(MusicCueSeconds(SelectedMusicCue()), beats[0], 0.002);
    w->PicTime->setFocus();
    QTest::keyClick(w->PicTime, Qt::Key_Delete);
    EXPECT_EQ(Times(), laid);

    // The firework of the selected cue, chosen in the list, is one step too.
    SelectMusicCue(1);
    const int before = MusicCueFirework(1);
    w->CboFirework->setCurrentIndex((before + 1) % 10);
    EXPECT_EQ(MusicCueFirework(1), (before + 1) % 10);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MusicCueFirework(1), before);

    w->CmdSave->click();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(MusicHistory()->isClean());
    CueSheet saved;
    std::string why;
    ASSERT_TRUE(ReadCueFile("show.cues", 0, saved, why)) << why;
    EXPECT_EQ(saved.music, "track.wav");
    EXPECT_EQ(saved.hash, MusicFileHash("track.wav"));
    ASSERT_EQ(saved.cues.size(), laid.size());
    for (size_t i = 0; i < laid.size(); ++i) EXPECT_NEAR(saved.cues[i].seconds, laid[i], 0.0005);
}

// Play runs the sky on the music's clock, the cues' fireworks one after another; Stop gives the sky
// back to edit mode's replay of the current firework.
TEST_F(MusicWindowTest, PlayFollowsTheCuesAndStopGivesEditModeBack) {
    OpenWithTrack();
    w->CmdAuto->click();
    ASSERT_GE(MusicCueCount(), 1);
    const long launches = LaunchCount;
    w->CmdPlay->click();
    ASSERT_TRUE(MusicPlaying());
    EXPECT_FALSE(w->CmdPlay->isEnabled());
    // Until the sky has run ticks past the first cue's burst.
    const double firstBurst = MusicCueSeconds(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return MusicPlaySeconds() > firstBurst; }, 30000));
    EXPECT_GT(LaunchCount, launches);
    EXPECT_GE(MusicHeardSeconds(), MusicPlaySeconds());
    w->CmdStop->click();
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(PlayMode, PlayEditMode);
    EXPECT_EQ(ShowPath, "show.tov");
    EXPECT_TRUE(Playback.Timer2.Enabled); // edit mode's relaunch of the current firework
    EXPECT_TRUE(Playback.useFake);
}

// What the window finds beside the show when it opens: each case is told in one box, and the
// cue file stays byte for byte as it was.
TEST_F(MusicWindowTest, BadMusicAndCueFilesAreToldAndKept) {
    ASSERT_TRUE(MakeTrack("track.wav", 120, 4));
    const std::string hash = MusicFileHash("track.wav");
    const std::string other(64, 'a');
    const struct {
        const char* name;
        std::string text;
        int cues;         // the cues the window then shows
        const char* told; // a part of the box's text, or "" for no box
    } cases[] = {
        {"good", "velmora-cues 1\nmusic = track.wav\nsha256 = " + hash + "\noffset = 0\n1.000 2\n", 1, ""},
        {"music missing", "velmora-cues 1\nmusic = gone.ogg\noffset = 0\n1.000 2\n2.000 3\n", 2, "gone.ogg"},
        {"hash changed", "velmora-cues 1\nmusic = track.wav\nsha256 = " + other + "\noffset = 0\n1.000 2\n",
         1, "ハッシュ"},
        {"damaged", "velmora-cues 1\nmusic = track.wav\n2.000 3\n1.000 2\n", 0, "show.cues"},
        {"hostile name", "velmora-cues 1\nmusic = ../../etc/passwd\n1.000 2\n", 0, "show.cues"},
        {"firework out of range", "velmora-cues 1\nmusic = track.wav\n1.000 100\n", 0, "show.cues"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        WriteBytes("show.cues", QByteArray::fromStdString(c.text));
        Open();
        EXPECT_EQ(MusicCueCount(), c.cues);
        if (*c.told) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.told))) << boxes[0].text.toStdString();
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(FileBytes("show.cues"), QByteArray::fromStdString(c.text));
        w->hide();
    }
}

TEST_F(MusicWindowTest, MusicOutsideTheShowFolderOrUndecodableIsRefused) {
    ASSERT_TRUE(MakeTrack("track.wav", 120, 4));
    Open();
    WriteBytes("noise.ogg", QByteArray(4096, 'x'));
    ASSERT_TRUE(QDir().mkdir("sub"));
    ASSERT_TRUE(QFile::copy("track.wav", "sub/track.wav"));
    for (const char* file : {"noise.ogg", "sub/track.wav", "missing.mp3"}) {
        SCOPED_TRACE(file);
        boxes.clear();
        EXPECT_FALSE(OpenMusicFile(QString::fromUtf8(file)));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Load"));
        EXPECT_FALSE(w->CmdAuto->isEnabled());
    }
}

TEST_F(MusicWindowTest, ASaveThatFailsSaysSoAndKeepsTheCues) {
    OpenWithTrack();
    w->CmdAuto->click();
    const int cues = MusicCueCount();
    ASSERT_TRUE(QDir().mkdir("show.cues")); // the cue file's name taken by a folder
    w->CmdSave->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Save"));
    EXPECT_TRUE(boxes[0].text.contains("show.cues"));
    EXPECT_EQ(MusicCueCount(), cues);
    EXPECT_FALSE(MusicHistory()->isClean());
}

} // namespace
