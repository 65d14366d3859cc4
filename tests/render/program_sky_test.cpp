// The tool's frames against the program itself: the night-sky window Form1, started in a folder
// whose standard show is the fixture, replays a firework as the list window does, its ticks are
// driven by hand, and what its sky picture shows after every tick must be the tool's frame.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/wave_player.h"
#include "editor/editor.h"
#include "engine/random.h"
#include "platform/dialogs.h"
#include "playback/form1.h"
#include "tests/render/program_folder.h"
#include "tests/render/render_fixture.h"
#include "tools/render/frame_folder.h"
#include "tools/render/render_run.h"

#include <QDir>

namespace {

int DifferingPixels(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

class ProgramSkyTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        program.Enter(dir.path(), showPath);
    }
    void TearDown() override { program.Leave(); }
    ProgramFolder program;
};

TEST_F(ProgramSkyTest, EveryFrameIsWhatTheProgramsSkyShowsForTheSameFireworkAndSeed) {
    struct Case {
        int number;
        uint32_t seed;
    };
    // Random colours and flicker make the seed matter; the shell is part of both.
    const Case cases[] = {{MarbleNo, 5}, {ForcedNo, 99}, {RoundNo, 1}};
    for (const Case& c : cases) {
        const QString frames = Path("tool") + QString::number(c.number);
        Run r = RunTool({"-n", QString::number(c.number), "--seed", QString::number(c.seed), "--shell",
                         "--frames", frames});
        ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    }

    ResetProgramState();
    Form1* form = CreateForm1();
    form->show();
    form->MenuSetSize_Click(3); // 800 x 600, the tool's default
    ASSERT_EQ(form->Pm->size(), QSize(800, 600));

    for (const Case& c : cases) {
        // The list window's way of playing a firework: make it current and relaunch, in edit mode.
        PlayMode = 3;
        CurrentNo = int16_t(c.number);
        SeedRandom(c.seed);
        Relaunch();
        const QString frames = Path("tool") + QString::number(c.number) + "/";
        long k = 0;
        // The sky picture's own painting, without the title labels that sit on it as child widgets.
        auto sameAsTool = [&](const char* what) {
            QImage shown(form->Pm->size(), QImage::Format_RGB32);
            form->Pm->render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            const QImage tool = QImage(frames + QString::fromStdString(FrameFileName(k)))
                                    .convertToFormat(QImage::Format_RGB32);
            const int differing = tool.size() != shown.size() ? -1
                                  : shown == tool             ? 0
                                                              : DifferingPixels(shown, tool);
            EXPECT_EQ(differing, 0) << "firework " << c.number << ", " << what << ", frame " << k;
            ++k;
            return differing == 0;
        };
        FireworkPlay play;
        BeginFireworkPlay(play);
        bool same = true;
        for (PlayPhase p = NextPhase(play); same && (p == PlayPhase::Shell || p == PlayPhase::Burst);
             p = NextPhase(play))
            same = sameAsTool(StepFirework(play).shell ? "shell" : "burst");
        ASSERT_TRUE(same);
        ASSERT_EQ(NextPhase(play), PlayPhase::Ended);
        EXPECT_FALSE(QFile::exists(frames + QString::fromStdString(FrameFileName(k))))
            << "the tool has more frames";
    }
    form->close();
    delete form;
}

} // namespace
