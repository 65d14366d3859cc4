// The main window: start-up, caption and sky sizes, full screen, options, menus and quitting.
#include "core/context.h"
#include "engine/random.h"
#include "platform/window_calls.h"
#include "playback/form1.h"
#include "store/show_file.h"
#include "tests/core/sky_fixture.h"

#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/tick_clock.h"
#include "show/frm_set.h"
#include "show/mode_switch.h"
#include <QAction>
#include <QBackingStore>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <ctime>

namespace {

// Counts calls to the EndProgram hook. It outlives the individual fixtures, so SetUp must put it
// back to zero for each test.
int endCalls = 0;

class Form1Test : public SkyTest {
  protected:
    QTemporaryDir dir;
    QString oldDir;
    Form1* form = nullptr;
    std::vector<std::pair<QString, QString>> boxes; // title, text
    // Read by the hook when a box comes up, so a test can change it between two questions.
    MsgResult answer = MsgResult::Ok;

    void SetUp() override {
        SkyTest::SetUp();
        oldDir = QDir::currentPath();
        // Has to come before Start(), because both the writing and the loading of the show use the
        // bare file name.
        QDir::setCurrent(dir.path());
        MsgBoxHook = [this](const QString& text, const QString& title, MsgButtons) {
            boxes.push_back({title, text});
            return answer;
        };
        endCalls = 0;
        EndProgram = [] { ++endCalls; };
    }
    void TearDown() override {
        if (form) {
            // A test may have left Cancel here; any question raised while the window goes away
            // must get Ok.
            answer = MsgResult::Ok;
            delete form;
        }
        // The hook holds a pointer to this fixture, so it is dropped before the fixture dies, but
        // only after the window is deleted, as a box could still come from there.
        MsgBoxHook = nullptr;
        QDir::setCurrent(oldDir);
        SkyTest::TearDown();
    }

    // A standard show of our own in the working directory, then the program's start-up.
    void StartWithShow(void (*adjust)(FireworkData&) = nullptr) {
        for (int n = 0; n < FireworkCount; ++n) {
            Fireworks[n] = BrightFirework();
            if (adjust) adjust(Fireworks[n]);
            Fireworks[n].Name.Assign(n == 0 ? u"一番花火" : u"二番");
        }
        ShowHeader.Title.Assign(u"テスト大会");
        ASSERT_TRUE(WriteShowFile("Zandrel.tov").ok());
        ResetProgramState();
        Start();
    }
    void Start() {
        form = CreateForm1();
        form->show();
    }
    QString Caption() const { return form->windowTitle(); }
};

TEST(NightSkyWithoutMainWindow, OtherWindowsMayCallItsOperationsSafely) {
    ASSERT_EQ(MainForm(), nullptr);
    ClearSky();
    DisableTimer1();
    SetSkyShowTitle(QStringLiteral("大会"));
    SetEditModeMenus(true);
    EXPECT_FALSE(Playback.Timer1.Enabled);
}

TEST_F(Form1Test, StartUpShowsA400By300SkyAndLaunchesFireworkZeroInShowOrder) {
    StartWithShow();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Caption(), QStringLiteral("Velmora　(400x300)dots"));
    EXPECT_EQ(form->Pm->size(), QSize(400, 300));
    EXPECT_EQ(QSize(Playback.Sky.width, Playback.Sky.height), QSize(400, 300));
    EXPECT_EQ(form->client->size(), QSize(402, 302));
    EXPECT_EQ(WaveSound, -1);
    EXPECT_EQ(PlayMode, 0);
    EXPECT_EQ(ShowRange, 20);
    EXPECT_EQ(ShowPath, "Zandrel.tov");
    EXPECT_EQ(FirstSizing, -1);
    EXPECT_EQ(CurrentNo, 0);
    EXPECT_TRUE(Warehouse.Name == Fireworks[0].Name);
    EXPECT_TRUE(Playback.Timer2.Enabled);
    EXPECT_FALSE(Playback.Timer1.Enabled);
    EXPECT_FALSE(form->Menu1->menuAction()->isEnabled());
    EXPECT_FALSE(form->menuplay[3]->isChecked());

    Timer2_Timer(); // the first shell tick puts the titles up
    EXPECT_EQ(form->LbTitle->text(), QStringLiteral("一番花火                "));
    EXPECT_EQ(form->LbTitle->text().size(), 20);
    EXPECT_EQ(form->Label1->text().trimmed(), QStringLiteral("テスト大会"));
}

// The window's own image of the sky: what the screen shows after its next flush.
QImage ShownSky(Form1* form) {
    // The cast relies on the backing store painting into a QImage, as Qt's raster windows do. The
    // store covers the whole window, so the sky's corner is mapped to window coordinates first.
    // The result is a copy, which later repaints don't alter, and its format is fixed because
    // images of different formats don't compare equal.
    const auto* image = static_cast<const QImage*>(form->backingStore()->paintDevice());
    return image->copy(QRect(form->Pm->mapTo(form, QPoint(0, 0)), form->Pm->size()))
        .convertToFormat(QImage::Format_RGB32);
}

// The editor is made at its first use, yet the start-up does to the show what filling it did:
// the option buttons that move relaunch (drawing random numbers), the name box takes the name. The
// show, the random source, the sky's first ticks and the editor as first shown are the same whether
// the editor was made before the start or not.
TEST_F(Form1Test, StartUpIsTheSameWhetherOrNotTheEditorWasMadeFirst) {
    struct Outcome {
        QByteArray records;
        long launches;
        int16_t editorLeft, editorTop;
        std::vector<float> draws;
        std::vector<uint32_t> sky;
        long launchesOnShowing;
        std::vector<int> options;
        bool swatchShown;
        QString name;
        std::vector<int> bars;
    };
    auto startOnce = [this](bool editorFirst) {
        Outcome o;
        if (editorFirst) EditorWindow();
        StartWithShow([](FireworkData& f) {
            // Every option group off its first button, so that each fill of a fresh editor moves it.
            f.SpreadMode = 2, f.Arrangement = 1, f.ColorEffect = 4, f.StopSparks = 1;
        });
        o.launches = LaunchCount; // counted from the reset before the start
        for (const FireworkData& f : Fireworks) {
            uint8_t bytes[RecordBytes];
            EncodeRecord(f, bytes);
            o.records.append(reinterpret_cast<const char*>(bytes), RecordBytes);
        }
        o.editorLeft = EditorLeft, o.editorTop = EditorTop;
        DetachSkyClock();
        for (int tick = 0; tick < 30; ++tick) Playback.Timer2.Enabled ? Timer2_Timer() : Timer1_Timer();
        o.sky = Playback.Sky.buffer;
        const long shown = LaunchCount;
        ShowEditor();
        o.launchesOnShowing = LaunchCount - shown;
        FrmCmd* e = EditorWindow();
        for (QButtonGroup* g : {e->Group1, e->Group2, e->Group3, e->Group4})
            o.options.push_back(g->checkedId());
        o.swatchShown = !e->Label6[SwatchBar]->isHidden();
        o.name = e->TextNam->text();
        for (QScrollBar* bar : e->Hsc1) o.bars.push_back(bar->value());
        for (int k = 0; k < 4; ++k) o.draws.push_back(Rnd());
        CloseEditor();
        delete form;
        form = nullptr;
        return o;
    };
    // The start seeds the random source from the clock's second: both starts within one second.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t first = std::time(nullptr);
        const Outcome made = startOnce(true), unmade = startOnce(false);
        if (std::time(nullptr) != first) continue;
        EXPECT_EQ(made.launches, 5) << "three option groups moved, the list's relaunch and the first launch";
        EXPECT_EQ(unmade.launches, made.launches);
        EXPECT_EQ(unmade.records, made.records);
        EXPECT_EQ(unmade.editorLeft, made.editorLeft);
        EXPECT_EQ(unmade.editorTop, made.editorTop);
        EXPECT_EQ(unmade.draws, made.draws);
        EXPECT_TRUE(unmade.sky == made.sky) << "the sky's first ticks differ";
        EXPECT_EQ(made.launchesOnShowing, 0);
        EXPECT_EQ(unmade.launchesOnShowing, 0);
        EXPECT_EQ(unmade.options, (std::vector<int>{2, 1, 4, 1}));
        EXPECT_EQ(unmade.options, made.options);
        EXPECT_FALSE(unmade.swatchShown) << "a many-colour effect hides the swatch";
        EXPECT_EQ(unmade.swatchShown, made.swatchShown);
        EXPECT_EQ(unmade.name, QStringLiteral("一番花火"));
        EXPECT_EQ(unmade.name, made.name);
        EXPECT_EQ(unmade.bars, made.bars);
        return;
    }
    GTEST_SKIP() << "the clock's second changed during every pair of starts";
}

// Each tick puts what changed on the screen at once, straight into the window's image; where a title
// label lies over the sky Qt repaints the sky and the label. Either way the window shows what a full
// repaint of the sky and its labels draws. The bursts here come up under the titles.
TEST_F(Form1Test, EachTickShowsTheSkyAtOnceAndTheTitlesStayOverIt) {
    StartWithShow([](FireworkData& f) { f.PosX = 150, f.PosY = 40; });
    // The ticks come from this loop alone: one of the window's own clock, run by a slow machine
    // inside processEvents, would leave its repaint under the titles pending at the comparison.
    DetachSkyClock();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(form->backingStore());
    const QRect labels = form->Label1->geometry() | form->LbTitle->geometry();
    int ticks = 0, underTitles = 0;
    while (ticks < 120) {
        if (Playback.Timer2.Enabled)
            Timer2_Timer();
        else
            Timer1_Timer();
        ++ticks;
        const QImage shown = ShownSky(form);
        for (int y = 0; y < Playback.Sky.height; ++y)
            for (int x = 0; x < Playback.Sky.width; ++x) {
                const uint32_t want = Playback.Sky.buffer[size_t(y) * Playback.Sky.width + x] & 0xFFFFFF;
                if (labels.contains(x, y)) {
                    underTitles += want != 0;
                    continue;
                }
                ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, want) << "tick " << ticks << " at " << x << "," << y;
            }
        QCoreApplication::processEvents();
        if (ticks % 10 == 0) {
            ASSERT_EQ(ShownSky(form), form->Pm->grab().toImage().convertToFormat(QImage::Format_RGB32))
                << "tick " << ticks;
        }
    }
    EXPECT_GT(underTitles, 0) << "no spark came under the titles";
}

TEST_F(Form1Test, MenuBarHoldsEveryCaptionInOrder) {
    StartWithShow();
    QStringList seen;
    for (QAction* menu : form->menuBar->actions()) {
        seen << menu->text();
        for (QAction* item : menu->menu()->actions())
            seen << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    const QStringList expected = {"プレイモード",
                                  "花火大会",
                                  "-",
                                  "エディットモード(リピート再生)",
                                  "-",
                                  "終了",
                                  "各種ウィンドウ",
                                  "花火設定ウィンドウ",
                                  "花火リストウィンドウ",
                                  "音楽ウィンドウ",
                                  "サイズ",
                                  "１／４　(200*150)",
                                  "１／２　(400x300)",
                                  "リアル　(800x600)",
                                  "フルスクリーン",
                                  "-",
                                  "横縦比を８：６に揃える",
                                  "-",
                                  "★サイズについて★...",
                                  "オプション",
                                  "花火タイトルの表示",
                                  "waveサウンド",
                                  "ヘルプ",
                                  "ヘルプ...",
                                  "-",
                                  "「Velmora」について..."};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(form->MenuOpt[0]->isChecked());
    EXPECT_TRUE(form->MenuOpt[1]->isChecked());
}

TEST_F(Form1Test, MissingStandardShowIsReportedAndThePlainFireworksPlay) {
    Start();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("Caution"));
    EXPECT_TRUE(boxes[0].second.contains(QStringLiteral("Zandrel.tov")));
    EXPECT_TRUE(Playback.Timer2.Enabled);
    EXPECT_EQ(Caption(), QStringLiteral("Velmora　(400x300)dots"));
}

TEST_F(Form1Test, SizeItemsAndTheRatioCommandGiveExactSkySizes) {
    StartWithShow();
    const struct {
        int item;
        int w, h;
    } sizes[] = {{1, 200, 150}, {3, 800, 600}, {2, 400, 300}};
    for (const auto& s : sizes) {
        form->MenuSetSize_Click(s.item);
        EXPECT_EQ(form->Pm->size(), QSize(s.w, s.h)) << "item " << s.item;
        EXPECT_EQ(Caption(), QStringLiteral("Velmora　(%1x%2)dots").arg(s.w).arg(s.h));
        EXPECT_EQ(QSize(Playback.Sky.width, Playback.Sky.height), QSize(s.w, s.h));
    }
    const struct { int w, h, ratioH; } ratios[] = {{301, 100, 225}, {400, 500, 300}, {640, 480, 480}};
    for (const auto& r : ratios) {
        form->ChangeWSize(int16_t(r.w), int16_t(r.h));
        ASSERT_EQ(form->Pm->size(), QSize(r.w, r.h));
        form->MenuSetWRatio_Click();
        EXPECT_EQ(form->Pm->size(), QSize(r.w, r.ratioH)) << r.w << " wide";
    }
}

TEST_F(Form1Test, ResizeClearsTheSkyAndTheBurstGoesOn) {
    StartWithShow();
    while (Playback.Timer2.Enabled) Timer2_Timer();
    for (int t = 0; t < 5; ++t) Timer1_Timer();
    ASSERT_FALSE(SkyIsBlack());
    form->MenuSetSize_Click(3);
    EXPECT_TRUE(SkyIsBlack());
    EXPECT_TRUE(Playback.Timer1.Enabled);
}

TEST_F(Form1Test, FullScreenHidesTheMenusAndAClickOnTheSkyBringsThemBack) {
    StartWithShow();
    // Item 4 is full screen; unlike the other sizes it hides the menus, which leaves the click on
    // the sky as the way back tested here.
    form->MenuSetSize_Click(4);
    EXPECT_TRUE(form->isMaximized());
    EXPECT_TRUE(form->menuBar->isHidden());
    EXPECT_FALSE(form->Menu3->menuAction()->isVisible());
    EXPECT_EQ(form->Pm->size(), form->size() - QSize(2, 2));
    form->Pm_Click();
    EXPECT_FALSE(form->isMaximized());
    EXPECT_FALSE(form->menuBar->isHidden());
    EXPECT_TRUE(form->Menu4->menuAction()->isVisible());
}

// Maximized by anything but フルスクリーン (a window manager's button, a tiling desktop), the window
// keeps its menus, and neither a click on the sky nor Esc takes the maximize back.
TEST_F(Form1Test, OnlyTheProgramsOwnFullScreenHidesTheMenus) {
    StartWithShow();
    form->show();
    form->showMaximized();
    EXPECT_TRUE(form->isMaximized());
    EXPECT_FALSE(form->menuBar->isHidden());
    EXPECT_TRUE(form->Menu3->menuAction()->isVisible());
    EXPECT_FALSE(form->IsFullScreen());
    form->Pm_Click();
    EXPECT_TRUE(form->isMaximized()) << "a click on the sky restored a window it had not maximized";
    // フルスクリーン from there hides them; the manager's restore brings them back.
    form->MenuSetSize_Click(4);
    EXPECT_TRUE(form->menuBar->isHidden());
    form->showNormal();
    EXPECT_FALSE(form->menuBar->isHidden());
    EXPECT_FALSE(form->IsFullScreen());
    form->showMaximized();
    EXPECT_FALSE(form->menuBar->isHidden()) << "full screen ended with the restore";
}

// Docked (Wayland itself): edit mode puts the editor at the sky's left and the list at its right,
// inside the sky's window, which widens by them and keeps the sky's size; closing them, or a
// show's start, narrows it again. The sizes of the サイズ menu stay the sky's.
TEST_F(Form1Test, DockedTheEditorAndTheListStandBesideTheSkyInItsWindow) {
    SetWindowsDocked(true);
    StartWithShow();
    const QSize alone = form->size();
    ASSERT_EQ(form->Pm->size(), QSize(400, 300));
    menuplay_Click(PlayEditMode);
    QCoreApplication::processEvents();
    FrmCmd* editor = EditorWindow();
    FrmList* list = ListWindow();
    ASSERT_TRUE(IsEditorOpen());
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(editor->isWindow());
    EXPECT_FALSE(list->isWindow());
    EXPECT_EQ(editor->window(), form);
    EXPECT_EQ(list->window(), form);
    EXPECT_EQ(form->Pm->size(), QSize(400, 300)) << "the sky keeps its size";
    const QRect sky(form->Pm->mapTo(form, QPoint(0, 0)), form->Pm->size());
    const QRect left(editor->mapTo(form, QPoint(0, 0)), editor->size());
    const QRect right(form->listDock->mapTo(form, QPoint(0, 0)), form->listDock->size());
    EXPECT_EQ(left.right() + 1, sky.left()) << "the editor at the sky's left";
    EXPECT_EQ(sky.right() + 1 + 2, right.left()) << "the list at its right, past the border strip";
    EXPECT_EQ(editor->width() * TwipsPerPixel, EditorWidthTwips);
    EXPECT_EQ(form->width(), alone.width() + left.width() + right.width());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(Caption(), QStringLiteral("Velmora　(400x300)dots"));

    form->MenuSetSize_Click(3); // リアル: the sky 800 x 600, the docks beside it still
    EXPECT_EQ(form->Pm->size(), QSize(800, 600));
    // Its caption bar's close box closes it as its own would; the window menu brings it back.
    ASSERT_NE(form->dockBar[0], nullptr);
    EXPECT_EQ(form->dockCaption[0]->text(), editor->windowTitle());
    QToolButton* close = form->dockBar[0]->findChild<QToolButton*>();
    ASSERT_NE(close, nullptr);
    close->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(IsEditorOpen());
    EXPECT_EQ(form->Pm->size(), QSize(800, 600));
    EXPECT_EQ(form->width(), 800 + 2 + right.width());
    form->MenuWinCall_Click(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(IsEditorOpen());
    EXPECT_FALSE(EditorWindow()->isWindow());
    EXPECT_EQ(form->Pm->size(), QSize(800, 600));

    PrepareShowMode(); // a show starts: both close, the window is the sky's alone again
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->size(), QSize(800 + 2, form->height()));
    EXPECT_EQ(form->Pm->size(), QSize(800, 600));
    SetWindowsDocked(false);
}

TEST_F(Form1Test, OptionsFlipTheTitlesAndTheWaveSoundWithTheirTicks) {
    StartWithShow();
    form->MenuOpt_Click(0);
    EXPECT_TRUE(form->LbTitle->isHidden());
    EXPECT_TRUE(form->Label1->isHidden());
    EXPECT_FALSE(form->MenuOpt[0]->isChecked());
    // The texts are set by the shell's tick whether or not the labels show, so switching them on
    // again later finds them up to date.
    Timer2_Timer();
    EXPECT_EQ(form->LbTitle->text().trimmed(), QStringLiteral("一番花火"))
        << "hidden labels still get their texts";
    form->MenuOpt_Click(0);
    EXPECT_FALSE(form->LbTitle->isHidden());
    EXPECT_FALSE(form->Label1->isHidden());
    EXPECT_TRUE(form->MenuOpt[0]->isChecked());

    form->MenuOpt_Click(1);
    EXPECT_EQ(WaveSound, 0);
    EXPECT_FALSE(form->MenuOpt[1]->isChecked());
    form->MenuOpt_Click(1);
    EXPECT_EQ(WaveSound, -1);
    EXPECT_TRUE(form->MenuOpt[1]->isChecked());
}

TEST_F(Form1Test, EditModeMenusEnableTheWindowMenuAndTickTheItem) {
    StartWithShow();
    // Start-up leaves the window menu disabled, so this call alone must enable it, and the reverse
    // call must disable it again.
    SetEditModeMenus(true);
    EXPECT_TRUE(form->menuplay[3]->isChecked());
    EXPECT_TRUE(form->Menu1->menuAction()->isEnabled());
    EXPECT_TRUE(form->MenuWinCall[1]->isEnabled());
    SetEditModeMenus(false);
    EXPECT_FALSE(form->Menu1->menuAction()->isEnabled());
    SetSkyShowTitle(QStringLiteral("新しい大会"));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("新しい大会"));
}

TEST_F(Form1Test, QuitAsksFirstAndCancelChangesNothing) {
    StartWithShow();
    answer = MsgResult::Cancel;
    form->menuquit_Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, QStringLiteral("End"));
    EXPECT_EQ(boxes[0].second,
              QStringLiteral("終了します。最後にセーブした以降のデータはなくなります。よろしいですか？"));
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Playback.Timer2.Enabled);
    EXPECT_EQ(endCalls, 0);

    answer = MsgResult::Ok;
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Playback.Timer1.Enabled || Playback.Timer2.Enabled);
    EXPECT_EQ(endCalls, 1);
}

} // namespace
