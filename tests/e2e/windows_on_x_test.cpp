// The windows as the X server holds them: on a bare server, where no window manager adds a frame
// or enforces size hints, and under openbox or xfwm4, which add real frames of their own. Runs the
// windows in this process on the xcb platform of an X server of its own (scripts/with-xserver.sh);
// sizes come from the X server and clicks are real pointer events (XTEST, through xdotool).
//
// Waiting uses generous deadlines only to end a broken run; nothing here measures speed.
#include "about/about.h"
#include "about/frm_cmp.h"
#include "about/frm_p.h"
#include "core/context.h"
#include "core/wave_player.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "editor/frm_lb.h"
#include "engine/globals.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "platform/focus_ring.h"
#include "playback/form1.h"
#include "show/frm_music.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusFrame>
#include <QFont>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>

namespace {

bool underWindowManager = false;
Display* probe = nullptr; // a connection of the test's own, as any other X client

// The window as the screen has it: the top-level X window that holds it (the manager's frame, or
// the window itself on a bare server), with its border.
QRect OuterOnScreen(QWidget* w) {
    Window id = Window(w->winId()), root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    for (;;) {
        if (!XQueryTree(probe, id, &root, &parent, &children, &count)) return {};
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        id = parent;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(probe, id, &a)) return {};
    return QRect(a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width);
}

// Ends a wait that went wrong; a working run needs a small part of it, even under the sanitizers
// on a busy machine.
constexpr int PatienceMs = 60000;

// The manager has put the X window into a frame of its own.
bool Framed(Window id) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(probe, id, &root, &parent, &children, &count)) return false;
    if (children) XFree(children);
    return parent != 0 && parent != root;
}

// Lets the server, the manager and the program settle: under a manager the window is in its
// frame, and the geometry has stopped changing.
QRect SettledOuter(QWidget* w) {
    QElapsedTimer clock;
    clock.start();
    while (underWindowManager && !Framed(Window(w->winId())) && clock.elapsed() < PatienceMs) {
        QTest::qWait(30);
        XSync(probe, False);
    }
    QRect last = OuterOnScreen(w);
    int still = 0;
    while (still < 10 && clock.elapsed() < PatienceMs) {
        QTest::qWait(30);
        XSync(probe, False);
        const QRect now = OuterOnScreen(w);
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return last;
}

// What another client (or the user, on a desktop whose manager ignores size hints) does to it.
void ResizeFromOutside(QWidget* w, int width, int height) {
    XResizeWindow(probe, Window(w->winId()), unsigned(width), unsigned(height));
    XSync(probe, False);
}

class EditorOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        delete EditorWindow();
        ResetProgramState();
        OpenHelpTopic = [](HelpTopic) {};
    }
    void TearDown() override {
        CloseEditor();
        delete EditorWindow();
        if (FrmLb* help = HelpWindow()) help->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        OpenHelpTopic = ShowHelpTopic;
    }
    static FrmCmd* Open() {
        ShowEditor();
        FrmCmd* w = EditorWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w, PatienceMs));
        return w;
    }
};

TEST_F(EditorOnScreen, OpensAt3630By7740Twips) {
    FrmCmd* w = Open();
    const QRect outer = SettledOuter(w);
    EXPECT_EQ(outer.width() * TwipsPerPixel, EditorWidthTwips);
    EXPECT_EQ(outer.height() * TwipsPerPixel, EditorFirstHeightTwips);
    // The program's own idea of its frame agrees with the screen.
    EXPECT_EQ(w->frameGeometry().size(), outer.size());
    if (underWindowManager) {
        EXPECT_GT(outer.height(), w->height()) << "the manager gives the window a caption bar";
    } else {
        EXPECT_EQ(outer.size(), w->size()) << "nothing around the window on a bare server";
    }
}

TEST_F(EditorOnScreen, TheWidthComesBackTo3630TwipsAfterAResizeTo400Pixels) {
    FrmCmd* w = Open();
    SettledOuter(w);
    ResizeFromOutside(w, 400, 300);
    const QRect outer = SettledOuter(w);
    EXPECT_EQ(outer.width() * TwipsPerPixel, EditorWidthTwips);
    if (!underWindowManager) {
        EXPECT_EQ(w->height(), 300) << "the height is the user's";
    }
}

TEST_F(EditorOnScreen, ReopensAtItsFirstHeightAfterBeingMadeLow) {
    FrmCmd* w = Open();
    SettledOuter(w);
    w->resize(w->width(), 300);
    SettledOuter(w);
    CloseEditor();
    QTest::qWait(50);
    w = Open();
    const QRect outer = SettledOuter(w);
    EXPECT_EQ(outer.width() * TwipsPerPixel, EditorWidthTwips);
    EXPECT_EQ(outer.height() * TwipsPerPixel, EditorFirstHeightTwips);
}

TEST_F(EditorOnScreen, TheHelpWindowOpensAtItsOuterSize) {
    ShowHelpTopic(HelpTopic::Files);
    FrmLb* help = HelpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help, PatienceMs));
    const QRect outer = SettledOuter(help);
    EXPECT_EQ(outer.width() * TwipsPerPixel, HelpFirstWidthTwips);
    EXPECT_EQ(outer.height() * TwipsPerPixel, HelpFirstHeightTwips);
}

// The pointer goes to the point and clicks there, as the user's mouse does.
bool ClickOnScreen(QPoint at) {
    const std::string command =
        "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
    return std::system(command.c_str()) == 0;
}

// The key goes to the window that has the keyboard, as the user's key press does.
bool PressOnScreen(const char* key) {
    return std::system((std::string("xdotool key ") + key).c_str()) == 0;
}

TEST(AboutOnScreen, AClickAtTheCentreOfDetailsOpensTheInformationDialogAndEscapeClosesIt) {
    ShowAbout();
    FrmP* about = AboutWindow();
    ASSERT_NE(about, nullptr);
    SetTimerEnabled(about->Timer1, false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about, PatienceMs));
    SettledOuter(about);
    ASSERT_TRUE(ClickOnScreen(about->Command1->mapToGlobal(about->Command1->rect().center())));
    EXPECT_TRUE(QTest::qWaitFor([] { return InformationWindow() != nullptr; }, PatienceMs));
    // It takes the keyboard as it opens, so Escape closes it and leaves the About box.
    EXPECT_TRUE(QTest::qWaitFor([] { return InformationWindow() && InformationWindow()->isActiveWindow(); },
                                PatienceMs));
    ASSERT_TRUE(PressOnScreen("Escape"));
    EXPECT_TRUE(QTest::qWaitFor(
        [] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return InformationWindow() == nullptr;
        },
        PatienceMs));
    EXPECT_NE(AboutWindow(), nullptr);
    if (FrmCmp* info = InformationWindow()) info->close();
    about->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- The keyboard alone: what a person who uses no mouse meets ----

class KeyboardOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        static bool ring = (ShowFocusRing(*qApp), true);
        (void)ring;
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VELMORA_SHARE_DIR "/Zandrel.tov"), folder.filePath("Zandrel.tov")));
        oldDir = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder.path()));
        ResetProgramState();
        delete EditorWindow();
        form = CreateForm1();
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form, PatienceMs));
        SettledOuter(form);
        ASSERT_TRUE(Activate(form));
    }
    void TearDown() override {
        CloseList();
        CloseEditor();
        delete form;
        delete EditorWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDir::setCurrent(oldDir);
    }
    // The window takes the keyboard, as a click on it would give it.
    static bool Activate(QWidget* w) {
        w->raise();
        w->activateWindow();
        if (QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, 2000)) return true;
        // A manager may keep the keyboard where it is on a program's own request: click, as a person
        // does, where the window stands once it has stopped moving (the sky steps aside in edit mode).
        SettledOuter(w);
        ClickOnScreen(w->mapToGlobal(QPoint(w->width() / 2, w->height() - 10)));
        return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, PatienceMs);
    }
    static bool HasKeyboard(QWidget* w) {
        return QTest::qWaitFor([w] { return w && QApplication::activeWindow() == w; }, PatienceMs);
    }
    // A menu item chosen from the keyboard: the queued handlers run.
    static void Choose(QAction* item) {
        item->trigger();
        QApplication::sendPostedEvents();
    }

    QTemporaryDir folder;
    QString oldDir;
    Form1* form = nullptr;
};

TEST_F(KeyboardOnScreen, EditModeAndTheWindowMenuGiveTheKeyboardToTheWindowTheyOpen) {
    Choose(form->menuplay[3]); // エディットモード
    ASSERT_TRUE(IsEditorOpen());
    EXPECT_TRUE(HasKeyboard(EditorWindow())) << "entering edit mode leaves the keyboard on the sky";
    // Already open behind the sky, or opened now: each item hands the keyboard to its window.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        for (int i = 0; i < Form1::MenuWinCallCount; ++i) {
            ASSERT_TRUE(Activate(form));
            Choose(form->MenuWinCall[i]);
            QWidget* called = i == 0   ? static_cast<QWidget*>(EditorWindow())
                              : i == 1 ? static_cast<QWidget*>(ListWindow())
                                       : static_cast<QWidget*>(MusicWindow());
            EXPECT_TRUE(HasKeyboard(called)) << "item " << i;
        }
        CloseList();
        CloseEditor();
        if (MusicWindow()) MusicWindow()->hide();
    }
}

// フルスクリーン chosen from the keyboard, as a person without a mouse reaches it: Alt, Right past the
// disabled 各種ウィンドウ to サイズ, Return opens it on its first item, three Downs and Return. The
// menu bar keeps the keyboard after that, which is where Esc once went astray.
TEST_F(KeyboardOnScreen, EscapeAndF11BringTheWindowBackFromFullScreen) {
    struct Step {
        const char* key;
        std::function<bool()> done;
    };
    const Step steps[] = {
        {"alt", [this] { return form->menuBar->activeAction() == form->Menu3->menuAction(); }},
        {"Right", [this] { return form->menuBar->activeAction() == form->Menu2->menuAction(); }},
        {"Return", [this] { return form->Menu2->isVisible(); }},
        {"Down", [this] { return form->Menu2->activeAction() == form->MenuSetSize[2]; }},
        {"Down", [this] { return form->Menu2->activeAction() == form->MenuSetSize[3]; }},
        {"Down", [this] { return form->Menu2->activeAction() == form->MenuSetSize[4]; }},
        {"Return", [this] { return form->isMaximized() && form->menuBar->isHidden(); }},
    };
    for (const char* key : {"Escape", "F11"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(Activate(form));
        for (const Step& step : steps) {
            SCOPED_TRACE(step.key);
            ASSERT_TRUE(PressOnScreen(step.key));
            ASSERT_TRUE(QTest::qWaitFor(step.done, PatienceMs));
        }
        ASSERT_TRUE(PressOnScreen(key));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form->isMaximized() && !form->menuBar->isHidden(); },
                                    PatienceMs));
    }
    // F11 also goes to full screen, as the menu item does.
    ASSERT_TRUE(Activate(form));
    ASSERT_TRUE(PressOnScreen("F11"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->isMaximized(); }, PatienceMs));
}

TEST_F(KeyboardOnScreen, TheFocusedControlHasARingPlainToSee) {
    Choose(form->menuplay[3]);
    FrmList* list = ListWindow();
    // Edit mode opens the editor as well, which a manager (xfwm4) may give the keyboard once it has
    // framed it: both windows settle before the list takes the keyboard.
    for (QWidget* w : {static_cast<QWidget*>(EditorWindow()), static_cast<QWidget*>(list)}) {
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, PatienceMs));
        SettledOuter(w);
    }
    ASSERT_TRUE(Activate(list));
    list->Command1->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, PatienceMs));
        // The ring stands round the control, in its window, and shows on the screen in its colour.
        QPointer<QFocusFrame> ring;
        for (QFocusFrame* f : list->findChildren<QFocusFrame*>())
            if (f->isVisible()) ring = f;
        ASSERT_NE(ring, nullptr) << "no ring round " << focused->metaObject()->className();
        const QRect around = ring->geometry();
        EXPECT_TRUE(around.contains(focused->geometry())) << "the ring does not enclose the control";
        QTest::qWait(50);
        // Still in the list: the ring follows the keyboard, and a point maps only within one window.
        ASSERT_TRUE(ring && ring->window() == list) << "the keyboard left the list meanwhile";
        const QImage shot = list->grab().toImage();
        const QPoint corner = ring->mapTo(list, QPoint(0, ring->height() / 2));
        EXPECT_EQ(QColor(shot.pixel(corner)), QColor(0, 84, 227)) << "the ring's left edge";
        // Tab moves the keyboard, and the ring with it.
        ASSERT_TRUE(PressOnScreen("Tab"));
        EXPECT_TRUE(
            QTest::qWaitFor([focused] { return QApplication::focusWidget() != focused; }, PatienceMs));
    }
}

// ---- The X server, and a window manager on it when asked ----

// A process group of its own, so that Stop ends what it starts too (xfwm4's session bus).
pid_t Spawn(const char* const argv[], int keepFd = -1) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int fd = 3; fd < 256; ++fd)
            if (fd != keepFd) ::close(fd);
        ::execvp(argv[0], const_cast<char* const*>(argv));
        ::_exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(-pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

// The manager announces itself on the root window early in its start, and may take no window yet
// then: it is ready once it has put a window of the test's own into a frame. That window is mapped
// again now and then, in case the manager missed its first request.
bool WaitForWindowManager() {
    const Atom check = XInternAtom(probe, "_NET_SUPPORTING_WM_CHECK", False);
    const Window root = DefaultRootWindow(probe);
    int waited = 0;
    for (;; waited += 20) {
        if (waited >= PatienceMs) return false;
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(probe, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success &&
            data) {
            XFree(data);
            if (items == 1) break;
        }
        ::usleep(20000);
    }
    const Window trial = XCreateSimpleWindow(probe, root, 0, 0, 50, 50, 0, 0, 0);
    bool framed = false;
    for (int tries = 0; !framed && waited < PatienceMs; waited += 20, ++tries) {
        if (tries % 100 == 0) {
            XUnmapWindow(probe, trial);
            XMapWindow(probe, trial);
        }
        XSync(probe, False);
        framed = Framed(trial);
        if (!framed) ::usleep(20000);
    }
    XDestroyWindow(probe, trial);
    XSync(probe, False);
    return framed;
}

} // namespace

int main(int argc, char** argv) {
    const char* manager = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--window-manager=", 17) == 0) manager = argv[i] + 17;
    // openbox as it is; xfwm4 on a session bus of its own (its settings come through xfconf on it),
    // its compositor off so that the windows stand on the screen as they are.
    const char* const openboxArgs[] = {"openbox", "--sm-disable", nullptr};
    const char* const xfwm4Args[] = {"dbus-run-session",    "--",   "xfwm4", "--compositor=off",
                                     "--sm-client-disable", nullptr};
    const char* const* managerArgs = nullptr;
    if (manager && std::strcmp(manager, "openbox") == 0) managerArgs = openboxArgs;
    if (manager && std::strcmp(manager, "xfwm4") == 0) managerArgs = xfwm4Args;
    if (manager && !managerArgs) {
        std::fprintf(stderr, "unknown window manager %s\n", manager);
        return 2;
    }
    underWindowManager = managerArgs != nullptr;
    // Sizes come from a server of its own, never from a desktop's.
    const char* own = std::getenv("VELMORA_XSERVER");
    const char* display = std::getenv("DISPLAY");
    if (!own || !display || std::strcmp(own, display) != 0) {
        std::fprintf(stderr, "needs an X server of its own: run it through scripts/with-xserver.sh\n");
        return 1;
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    probe = XOpenDisplay(display);
    pid_t managerPid = -1;
    char configHome[] = "/tmp/velmora-wm-XXXXXX";
    if (underWindowManager) {
        // A config folder of its own, so no user's settings change the frame.
        if (!::mkdtemp(configHome)) return 1;
        ::setenv("XDG_CONFIG_HOME", configHome, 1);
        managerPid = Spawn(managerArgs);
        if (!probe || !WaitForWindowManager()) {
            std::fprintf(stderr, "%s did not start\n", manager);
            Stop(managerPid);
            return 1;
        }
    }
    int result = 1;
    {
        UseRecordingWavePlayer(true);
        ConnectWindows(); // the windows reach one another as in the program
        QApplication app(argc, argv);
        QApplication::setFont(QFont(QStringLiteral("IPAPGothic"), 9));
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        UseRecordingWavePlayer(false);
    }
    if (probe) XCloseDisplay(probe);
    Stop(managerPid);
    if (underWindowManager) ::rmdir(configHome);
    return result;
}
