// The main window: start-up, sizes, caption, options, quitting, and what other windows may do to
// the sky (platform/window_calls.h). The ticks themselves live in burst_loop.cpp and rising_shell.cpp.
//
// Sections, in order:
//   Texts of the main window                  the menus' captions, the quit question
//   Connecting the windows                    ConnectWindows: the window table, the history's views
//   The sky picture box                       SkyPicture (Pm) and its paint
//   The client area                           Form1Client, the border strip around Pm
//   Form1                                     menus, start-up, layout and sizes, menu items, keys, quit
//   What the ticks ask of the window          titles, flush, the sky painted straight to the screen
//   What the other windows may do to the sky  Form1's side of the window table
#include "playback/form1.h"

#include "about/about.h"
#include "core/show_start.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "editor/editor.h"
#include "editor/frm_cmd.h"
#include "editor/help.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "files/file_list.h"
#include "files/frm_list.h"
#include "files/frm_tk.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/app_setup.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/hand_over.h"
#include "platform/sky_image.h"
#include "platform/sky_titles.h"
#include "platform/texture.h"
#include "platform/tick_clock.h"
#include "platform/twips.h"
#include "platform/window_calls.h"
#include "show/frm_music.h"
#include "show/mode_switch.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// ---- Texts of the main window ----
const char* const Menu3Caption = QT_TRANSLATE_NOOP("Form1", "プレイモード");
const char* const MenuPlayCaptions[Form1::MenuPlayCount] = {
    QT_TRANSLATE_NOOP("Form1", "花火大会"), nullptr, "-",
    QT_TRANSLATE_NOOP("Form1", "エディットモード(リピート再生)"), "-"};
const char* const MenuQuitCaption = QT_TRANSLATE_NOOP("Form1", "終了");
const char* const Menu1Caption = QT_TRANSLATE_NOOP("Form1", "各種ウィンドウ");
const char* const MenuWinCallCaptions[Form1::MenuWinCallCount] = {
    QT_TRANSLATE_NOOP("Form1", "花火設定ウィンドウ"), QT_TRANSLATE_NOOP("Form1", "花火リストウィンドウ"),
    QT_TRANSLATE_NOOP("Form1", "音楽ウィンドウ")};
const char* const Menu2Caption = QT_TRANSLATE_NOOP("Form1", "サイズ");
const char* const MenuSetSizeCaptions[Form1::MenuSetSizeCount] = {
    nullptr, QT_TRANSLATE_NOOP("Form1", "１／４　(200*150)"), QT_TRANSLATE_NOOP("Form1", "１／２　(400x300)"),
    QT_TRANSLATE_NOOP("Form1", "リアル　(800x600)"), QT_TRANSLATE_NOOP("Form1", "フルスクリーン")};
const char* const MenuSetWRatioCaption = QT_TRANSLATE_NOOP("Form1", "横縦比を８：６に揃える");
const char* const MenuWinHelpCaption = QT_TRANSLATE_NOOP("Form1", "★サイズについて★...");
const char* const Menu6Caption = QT_TRANSLATE_NOOP("Form1", "オプション");
const char* const MenuOptCaptions[Form1::MenuOptCount] = {QT_TRANSLATE_NOOP("Form1", "花火タイトルの表示"),
                                                          QT_TRANSLATE_NOOP("Form1", "waveサウンド")};
const char* const Menu4Caption = QT_TRANSLATE_NOOP("Form1", "ヘルプ");
const char* const MenuHelpCaption = QT_TRANSLATE_NOOP("Form1", "ヘルプ...");
const char* const MenuAboutCaption = QT_TRANSLATE_NOOP("Form1", "「Velmora」について...");
const char* const QuitTitle = "End";
const char* const QuitText =
    QT_TRANSLATE_NOOP("Form1", "終了します。最後にセーブした以降のデータはなくなります。よろしいですか？");

constexpr int SkyBorder = 2; // the strip of the window's own surface right of and below the sky

Form1* theForm = nullptr;

std::vector<std::function<void()>> afterFirstPicture; // what waits for the first picture, in order

void RunWorkAfterFirstPicture() {
    for (std::function<void()>& work : std::exchange(afterFirstPicture, {})) work();
}

// What the ticks ask of the window (sky_window.h), set while the form exists.
void WindowShowShellTitles();
void WindowFlushSky();
void WindowRefreshSky();

// What the other windows may do to the sky (window_calls.h).
QWidget* FormAsOwner();
void FormShowTitle(const QString& title);
void FormEditModeMenus(bool editMode);
void FormForward();
void FormStepAside(const QRect& editor, const QSize& list);
void FormStepBack();
void FormDock(QWidget* window, bool right);

void DefaultEndProgram() {
    QCoreApplication::exit(0);
}

// The paint source of the border strip: the top-left 100 x 200 of the texture, which repeats
// downward because its bands complete one wave over its height.
const QImage& BorderSource() {
    static const QImage source = [] {
        const QImage& t = BackgroundTexture();
        QImage image(100, 200, QImage::Format_RGB32);
        QPainter p(&image);
        for (int y = 0; y < image.height(); y += t.height()) p.drawImage(0, y, t);
        return image;
    }();
    return source;
}

} // namespace

void (*EndProgram)() = DefaultEndProgram;

// ---------------- Connecting the windows ----------------

void ConnectWindows() {
    static const WindowCalls calls = {
        FormAsOwner,  FormShowTitle, FormEditModeMenus, FormForward,           FormStepAside,
        FormStepBack, FormDock,      FillEditorWindow,  ScrollEditorToControl, ShowHelpWindow};
    SetWindowCalls(&calls);
    static const HistoryViews views = {ListSelectEntry,
                                       [](int no) { ListReplaceEntry(no, ListEntryText(no)); },
                                       [] {
                                           ShowDataDialogFill();
                                           ListShowTitle();
                                       }};
    SetHistoryViews(&views);
}

Form1* MainForm() {
    return theForm;
}

// ---------------- The sky picture box ----------------

SkyPicture::SkyPicture(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SkyPicture::paintEvent(QPaintEvent* event) {
    // From the loop, once this picture has been sent.
    if (!afterFirstPicture.empty()) QTimer::singleShot(0, RunWorkAfterFirstPicture);
    QPainter p(this);
    const QImage sky = SkyImage(Playback.Sky);
    // Clipped to a region of several rectangles, the painter would blend the image span by span and
    // clip every rectangle against the whole region first; into the window's own image of the same
    // pixels the rows are simply copied. Anything else (a grab, a scaled screen) goes the painter's way.
    QImage* target = SkyCopyTarget(p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr);
    const QTransform toDevice = p.deviceTransform();
    if (target && toDevice.type() <= QTransform::TxTranslate && !p.hasClipping()) {
        const QPoint offset(int(toDevice.dx()), int(toDevice.dy()));
        if (QPointF(offset) == QPointF(toDevice.dx(), toDevice.dy()) && p.end()) {
            CopySkyRegion(sky, event->region(), *target, offset);
            return;
        }
    }
    for (const QRect& r : event->region()) p.drawImage(r.topLeft(), sky, r);
}

void SkyPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && theForm)
        theForm->Pm_Click();
}

// ---------------- The client area ----------------

Form1Client::Form1Client(QWidget* parent) : QWidget(parent) {}

void Form1Client::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(rect(), BorderSource());
}

// ---------------- Form1 ----------------

Form1::Form1() : QWidget(nullptr) {
    theForm = this;
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    move(1800 / TwipsPerPixel, 1830 / TwipsPerPixel);
    setMinimumSize(120, 100); // never so small that the sky cannot be seen or clicked

    menuBar = new QMenuBar(this);
    client = new Form1Client(this);
    Pm = new SkyPicture(client);
    Pm->move(0, 0);

    Label1 = NewShowTitleLabel(Pm);
    LbTitle = NewFireworkNameLabel(Pm);

    // The pen bars, which nothing on the screen shows, wait until the sky is there.
    RunAfterFirstPicture([form = QPointer<Form1>(this)] {
        if (form) form->BuildPenBars();
    });

    BuildMenus();
    menuBar->installEventFilter(this);
    // F1 opens the topic of ヘルプ..., leaving the menu's captions as they are.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] { MenuHelp_Click(); });

    InstallSkyTimers();
    static const SkyWindow window = {WindowShowShellTitles, WindowFlushSky, WindowRefreshSky};
    SetSkyWindow(&window);
    AttachSkyClock(this);
    ConnectWindows();
}

Form1::~Form1() {
    going = true; // the docked windows go with it: no layout for them any more
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    DetachSkyClock();
    SetBurstInterval = nullptr;
    EnableShellTimer = nullptr;
    UseNoSkyWindow();
    if (theForm == this) theForm = nullptr;
}

void Form1::BuildPenBars() {
    if (penBarHolder) return;
    // Built as the form has them, never shown, so the pen stays 1 pixel, solid, copy.
    penBarHolder = NeverShownHolder(this);
    struct PenBar {
        const char* label;
        int min, max, value;
    };
    static const PenBar penBars[3] = {{"Mode", 1, 16, 13}, {"Style", 0, 6, 0}, {"Width", 1, 6, 1}};
    QScrollBar** bars[3] = {&HScroll1, &HScroll2, &HScroll3};
    for (int i = 0; i < 3; ++i) {
        *bars[i] = new QScrollBar(Qt::Horizontal, penBarHolder);
        (*bars[i])->setRange(penBars[i].min, penBars[i].max);
        (*bars[i])->setValue(penBars[i].value);
        (*bars[i])->hide();
        HScrollLabel[i] = new QLabel(QString::fromUtf8(penBars[i].label), penBarHolder);
        HScrollLabel[i]->hide();
    }
}

void Form1::BuildMenus() {
    auto tr8 = [](const char* s) { return QCoreApplication::translate("Form1", s); };

    Menu3 = menuBar->addMenu(tr8(Menu3Caption));
    for (int i = 0; i < MenuPlayCount; ++i) {
        menuplay[i] = nullptr;
        if (!MenuPlayCaptions[i]) continue;
        if (MenuPlayCaptions[i][0] == '-') {
            menuplay[i] = Menu3->addSeparator();
            continue;
        }
        menuplay[i] = Menu3->addAction(tr8(MenuPlayCaptions[i]));
        // Queued: the modes open modal dialogs, and the item's action (a screen reader's, say) must
        // come back before they are answered.
        connect(
            menuplay[i], &QAction::triggered, this, [this, i] { menuplay_Click(i); }, Qt::QueuedConnection);
    }
    menuplay[3]->setCheckable(true);
    menuquit = Menu3->addAction(tr8(MenuQuitCaption));
    connect(
        menuquit, &QAction::triggered, this, [this] { menuquit_Click(); }, Qt::QueuedConnection);

    Menu1 = menuBar->addMenu(tr8(Menu1Caption));
    for (int i = 0; i < MenuWinCallCount; ++i) {
        MenuWinCall[i] = Menu1->addAction(tr8(MenuWinCallCaptions[i]));
        connect(MenuWinCall[i], &QAction::triggered, this, [this, i] { MenuWinCall_Click(i); });
    }
    Menu1->menuAction()->setEnabled(false);

    Menu2 = menuBar->addMenu(tr8(Menu2Caption));
    MenuSetSize[0] = nullptr;
    for (int i = 1; i < MenuSetSizeCount; ++i) {
        MenuSetSize[i] = Menu2->addAction(tr8(MenuSetSizeCaptions[i]));
        connect(MenuSetSize[i], &QAction::triggered, this, [this, i] { MenuSetSize_Click(i); });
    }
    Menu2->addSeparator();
    MenuSetWRatio = Menu2->addAction(tr8(MenuSetWRatioCaption));
    connect(MenuSetWRatio, &QAction::triggered, this, [this] { MenuSetWRatio_Click(); });
    Menu2->addSeparator();
    MenuWinHelp = Menu2->addAction(tr8(MenuWinHelpCaption));
    connect(MenuWinHelp, &QAction::triggered, this, [this] { MenuWinHelp_Click(); });

    Menu6 = menuBar->addMenu(tr8(Menu6Caption));
    for (int i = 0; i < MenuOptCount; ++i) {
        MenuOpt[i] = Menu6->addAction(tr8(MenuOptCaptions[i]));
        MenuOpt[i]->setCheckable(true);
        MenuOpt[i]->setChecked(true);
        // The tick follows the handler, not Qt's own toggling.
        connect(MenuOpt[i], &QAction::triggered, this, [this, i] { MenuOpt_Click(i); });
    }

    Menu4 = menuBar->addMenu(tr8(Menu4Caption));
    MenuHelp = Menu4->addAction(tr8(MenuHelpCaption));
    connect(MenuHelp, &QAction::triggered, this, [this] { MenuHelp_Click(); });
    Menu4->addSeparator();
    MenuAbout = Menu4->addAction(tr8(MenuAboutCaption));
    connect(MenuAbout, &QAction::triggered, this, [this] { MenuAbout_Click(); });
}

void Form1::Form_Load() {
    const std::string missing = StartWithStandardShow(StandardShowFile);
    if (!missing.empty()) MsgBox(QString::fromStdString(missing), QString::fromUtf8(MissingShowTitle));
    // The menu bar's height for the window's width is the first text measured.
    FinishReadingFontConfiguration();
    if (FirstSizing == 0) {
        MenuSetSize_Click(2);
        FirstSizing = -1;
    }
    // The list and the editor were opened here only to close again before anyone saw them: what
    // their opening and closing do, in the same order, without the windows, which are made when
    // they are first called.
    OpenAndCloseListUnseen();
    OpenAndCloseEditorUnseen();
    LaunchFirework();
}

int Form1::DockWidth(bool right) const {
    if (right)
        return listDock && listDock->widget() && !listDock->widget()->isHidden() ? listDock->width() : 0;
    return dockedEditor && !dockedEditor->isHidden() ? dockedEditor->width() : 0;
}

void Form1::LayOut() {
    const bool menus = !menuBar->isHidden();
    const int menuHeight = std::max(menus ? menuBar->heightForWidth(width()) : 0, 0);
    const int left = DockWidth(false), right = DockWidth(true), below = std::max(height() - menuHeight, 0);
    menuBar->setGeometry(0, 0, width(), menuHeight);
    // Each docked window under a caption bar of its own: its caption and its close box.
    const int bar = DockBarHeight, under = std::max(below - bar, 0);
    for (int side = 0; side < 2; ++side) {
        const int w = side ? right : left;
        if (dockBar[side]) dockBar[side]->setVisible(w > 0);
        if (w) dockBar[side]->setGeometry(side ? width() - right : 0, menuHeight, w, bar);
    }
    if (left) dockedEditor->setGeometry(0, menuHeight + bar, left, under);
    if (listDock) listDock->setVisible(right > 0);
    if (right) listDock->setGeometry(width() - right, menuHeight + bar, right, under);
    client->setGeometry(left, menuHeight, std::max(width() - left - right, 0), below);
    if (client->size() != laidOutClient) {
        laidOutClient = client->size();
        Form_Resize();
    }
}

void Form1::ShowMenus(bool show) {
    QMenu* menus[5] = {Menu3, Menu1, Menu2, Menu6, Menu4};
    for (QMenu* m : menus) m->menuAction()->setVisible(show);
    // A menu bar reached from the keyboard keeps the keyboard after its item ran; hidden, it would
    // still take Esc. The window takes the keys again.
    if (!show && menuBar->hasFocus()) menuBar->clearFocus();
    menuBar->setVisible(show);
}

void Form1::resizeEvent(QResizeEvent*) {
    LayOut();
    // A compositor may answer the program's own resize with a size it sent before (one the window
    // had before the docks changed): the width asked for is asked again, for a moment only, so
    // that the user's own resizing is never fought.
    if (sinceDocksChanged.isValid() && sinceDocksChanged.elapsed() < 1000 && width() != dockedWidth &&
        !isMaximized() && !isFullScreen())
        QTimer::singleShot(0, this, [this] {
            if (width() != dockedWidth && !isMaximized() && !isFullScreen()) resize(dockedWidth, height());
        });
}

// A docked window shown or closed widens or narrows the window by its width; the sky keeps its size.
void Form1::DocksChanged() {
    if (going) return;
    const int docks = DockWidth(false) + DockWidth(true);
    if (docks != widenedForDocks && !isMaximized() && !isFullScreen()) {
        dockedWidth = width() + docks - widenedForDocks;
        resize(dockedWidth, height());
        sinceDocksChanged.start();
    }
    widenedForDocks = docks;
    LayOut();
}

void Form1::Dock(QWidget* window, bool right) {
    if (right) {
        if (!listDock) {
            listDock = new QScrollArea(this); // the list is taller than a small sky: it scrolls there
            listDock->setFrameShape(QFrame::NoFrame);
            listDock->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            listDock->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            listDock->setFixedWidth(ListClientWidth + listDock->verticalScrollBar()->sizeHint().width());
        }
        listDock->setWidget(window); // the list it held has gone with its closing
        connect(window, &QObject::destroyed, this, [this] { DocksChanged(); });
    } else {
        if (window == dockedEditor) return;
        window->setParent(this, Qt::Widget);
        dockedEditor = window;
    }
    window->installEventFilter(this);
    // Read by a screen reader as the window it stands for.
    window->setAccessibleName(window->windowTitle());
    const int side = right ? 1 : 0;
    if (!dockBar[side]) {
        dockBar[side] = new QWidget(this);
        dockBar[side]->setAutoFillBackground(true);
        dockCaption[side] = new QLabel(dockBar[side]);
        dockCaption[side]->setAlignment(Qt::AlignCenter);
        auto* close = new QToolButton(dockBar[side]);
        close->setText(QStringLiteral("×"));
        close->setAccessibleName(tr("閉じる"));
        close->setToolTip(tr("閉じる"));
        close->setAutoRaise(true);
        const int w = right ? listDock->width() : window->width();
        dockCaption[side]->setGeometry(0, 0, w - DockBarHeight, DockBarHeight);
        close->setGeometry(w - DockBarHeight, 0, DockBarHeight, DockBarHeight);
        connect(close, &QToolButton::clicked, this, [this, side] {
            QWidget* docked = side ? (listDock ? listDock->widget() : nullptr) : dockedEditor.data();
            if (docked) docked->close(); // as its own close box would
        });
    }
    dockCaption[side]->setText(window->windowTitle());
}

bool Form1::MenusWanted() const {
    return !(fullScreen && isMaximized());
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // The window manager may restore the window itself: full screen ends with it.
    if (!isMaximized()) fullScreen = false;
    if (MenusWanted() == menuBar->isHidden()) {
        ShowMenus(MenusWanted());
        LayOut();
    }
}

void Form1::Form_Resize() {
    SkyClear(Playback.Sky);
    const int w = std::max(client->width() - SkyBorder, 1), h = std::max(client->height() - SkyBorder, 1);
    Pm->resize(w, h);
    SkyResize(Playback.Sky, w, h); // 800 x 600 units on the new pixels
    AdviseLargePages(Playback.Sky.buffer.data(), Playback.Sky.buffer.size() * sizeof(uint32_t));
    setWindowTitle(tr("Velmora　(%1x%2)dots").arg(w).arg(h));
    if (MenusWanted() == menuBar->isHidden()) {
        ShowMenus(MenusWanted());
        LayOut();
    }
    RefreshSky();
}

// Only the program's own full screen: a window the window manager maximized, or a tiling desktop
// opened so, keeps its place and its menus.
void Form1::Pm_Click() {
    ClearSky();
    if (IsFullScreen()) showNormal();
}

bool Form1::IsFullScreen() const {
    return fullScreen && isMaximized();
}

// Sets the client area directly so that the sky gets exactly WinX x WinY pixels; the menu bar
// may wrap on a narrow window, so the height is corrected until the sky matches.
void Form1::ChangeWSize(int16_t WinX, int16_t WinY) {
    const int wantW = std::max<int>(WinX, 1) + SkyBorder + DockWidth(false) + DockWidth(true);
    const int wantH = std::max<int>(WinY, 1) + SkyBorder;
    sinceDocksChanged.invalidate(); // a size of its own, no more the one of the docks' change
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int menuHeight = menuBar->isHidden() ? 0 : menuBar->heightForWidth(wantW);
        resize(wantW, wantH + std::max(menuHeight, 0));
        LayOut();
        if (Pm->width() == WinX && Pm->height() == WinY) break;
    }
}

void Form1::SetWinRatio() {
    const int target = int(std::floor(double(Pm->width()) * 6 / 8));
    if (Pm->height() == target) return;
    ChangeWSize(int16_t(Pm->width()), int16_t(target));
}

void Form1::menuplay_Click(int index) {
    ::menuplay_Click(index);
}

void Form1::MenuWinCall_Click(int index) {
    // The window called takes the keyboard, whether it opens now or was open behind the sky.
    QWidget* window = nullptr;
    if (index == 2) {
        ShowMusicWindow(); // brings itself forward
        return;
    }
    if (index == 0) {
        ShowEditor();
        window = EditorWindow();
    } else {
        ShowList();
        window = ListWindow();
    }
    if (window) GiveKeyboard(window);
}

void Form1::MenuSetSize_Click(int index) {
    if (isMaximized() || isMinimized()) showNormal();
    switch (index) {
    case 1: // a quarter, a half and one pixel a unit
        ChangeWSize(SkyUnitsX / 4, SkyUnitsY / 4);
        break;
    case 2:
        ChangeWSize(SkyUnitsX / 2, SkyUnitsY / 2);
        break;
    case 3:
        ChangeWSize(SkyUnitsX, SkyUnitsY);
        break;
    case 4:
        fullScreen = true;
        showMaximized();
        break;
    default:
        break;
    }
}

void Form1::MenuSetWRatio_Click() {
    if (isMaximized() || isMinimized()) showNormal();
    SetWinRatio();
}

void Form1::MenuWinHelp_Click() {
    ShowHelpTopic(HelpTopic::WindowSize);
}

void Form1::MenuOpt_Click(int index) {
    if (index == 0) {
        const bool show = LbTitle->isHidden();
        LbTitle->setVisible(show);
        Label1->setVisible(show);
        MenuOpt[0]->setChecked(show);
    } else if (index == 1) {
        WaveSound = int16_t(~WaveSound);
        MenuOpt[1]->setChecked(WaveSound != 0);
    }
}

void Form1::MenuHelp_Click() {
    ShowHelpTopic(HelpTopic::Modes);
}

void Form1::MenuAbout_Click() {
    ShowAbout();
}

void Form1::menuquit_Click() {
    close();
}

// Full screen hides the menus: Esc and F11 bring the window back as a click on the sky does, and F11
// goes to full screen as "フルスクリーン" does. Keys of the sky itself only: its tool windows keep theirs.
void Form1::keyPressEvent(QKeyEvent* event) {
    // Keys a docked window left unused are its own, as they are in a window of its own.
    QWidget* focused = QApplication::focusWidget();
    const bool docked = focused && ((dockedEditor && dockedEditor->isAncestorOf(focused)) ||
                                    (listDock && listDock->isAncestorOf(focused)) || focused == dockedEditor);
    if (docked || !FullScreenKey(event)) QWidget::keyPressEvent(event);
}

bool Form1::FullScreenKey(const QKeyEvent* event) {
    const int key = event->key();
    if ((key != Qt::Key_Escape && key != Qt::Key_F11) || event->modifiers() != Qt::NoModifier) return false;
    if (IsFullScreen())
        Pm_Click();
    else if (key == Qt::Key_F11)
        MenuSetSize_Click(4);
    else
        return false;
    return true;
}

// The menu bar keeps the keyboard of the sky once it has been reached from the keyboard, and takes
// Esc whether or not a menu of it is open: the window's keys come first unless a menu is in use.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShowToParent || type == QEvent::HideToParent) &&
        (watched == dockedEditor || (listDock && watched == listDock->widget()))) {
        QTimer::singleShot(0, this, [this] { DocksChanged(); }); // once its own show or hide is done
        return false;
    }
    if (watched == menuBar && event->type() == QEvent::KeyPress && !menuBar->activeAction() &&
        FullScreenKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // A show handed over while the box was open plays instead of ending: the start that brought it
    // has already ended, trusting that it would.
    if (MsgBox(tr(QuitText), QString::fromUtf8(QuitTitle), MsgButtons::OkCancel) != MsgResult::Ok ||
        HandedOverShowWaits() || !KeepUnsavedEdits(QString::fromUtf8(QuitTitle)) || HandedOverShowWaits()) {
        event->ignore();
        return;
    }
    StopReceiving(); // a start from now on opens its show itself
    event->accept();
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    if (EndProgram) EndProgram();
}

void RunAfterFirstPicture(std::function<void()> work) {
    afterFirstPicture.push_back(std::move(work));
    QTimer::singleShot(1000, RunWorkAfterFirstPicture);
}

Form1* CreateForm1() {
    Form1* form = new Form1;
    form->Form_Load();
    return form;
}

// ---------------- What the ticks ask of the window ----------------

namespace {

void WindowShowShellTitles() {
    if (!theForm) return;
    const FireworkData& f = Fireworks[CurrentNo];
    SetSkyTitles(theForm->Label1, theForm->LbTitle, FixedTextString(ShowHeader.Title),
                 FixedTextString(f.Name));
}

void WindowFlushSky() {
    if (!theForm) return;
    const QRegion r = SkyDirtyRegion(Playback.Sky);
    SkyClearDirty(Playback.Sky);
    if (!r.isEmpty()) theForm->Pm->repaint(r);
}

// Puts the changed part of the sky straight into the window's backing store and onto the screen,
// without the widgets' repaint: no posted request to wake the loop again, no walk over the window's
// widgets, no painter. What lies under a visible child (the title labels) is left to Qt, which
// paints the sky and then the label over it. Returns the part not done (all of it where the
// backing store is not a plain image of the window's own size: scaled, not shown, being resized).
QRegion PaintSkyDirect(SkyPicture* pm, const QRegion& changed) {
    QWidget* window = pm->window();
    QBackingStore* store = window->backingStore();
    QWindow* handle = window->windowHandle();
    if (!store || !handle || !handle->isExposed() || !pm->isVisible() || !pm->updatesEnabled() ||
        store->size() != window->size() || handle->devicePixelRatio() != 1)
        return changed;
    QRegion direct = changed;
    for (QObject* o : pm->children())
        if (auto* child = qobject_cast<QWidget*>(o); child && child->isVisible()) direct -= child->geometry();
    if (direct.isEmpty()) return changed;
    const QPoint offset = pm->mapTo(window, QPoint(0, 0));
    const QRegion inWindow = direct.translated(offset);
    store->beginPaint(inWindow);
    QImage* target = SkyCopyTarget(store->paintDevice());
    const bool copied = target && target->size() == window->size();
    if (copied) {
        QImage& image = *target;
        static const uchar* advised = nullptr; // the window's image last given large pages
        static qsizetype advisedBytes = 0;
        if (image.constBits() != advised || image.sizeInBytes() != advisedBytes) {
            advised = image.constBits(), advisedBytes = image.sizeInBytes();
            AdviseLargePages(advised, size_t(advisedBytes));
        }
        CopySkyRegion(SkyImage(Playback.Sky), direct, image, offset);
    }
    store->endPaint();
    if (!copied) return changed;
    store->flush(inWindow, handle);
    return changed - direct;
}

void WindowRefreshSky() {
    if (!theForm) return;
    const QRegion r = SkyDirtyRegion(Playback.Sky);
    SkyClearDirty(Playback.Sky);
    if (r.isEmpty()) return;
    const QRegion rest = PaintSkyDirect(theForm->Pm, r);
    if (!rest.isEmpty()) theForm->Pm->update(rest);
}

} // namespace

// ---------------- What the other windows may do to the sky ----------------

namespace {

void FormForward() {
    if (!theForm) return;
    if (theForm->isMinimized()) theForm->setWindowState(theForm->windowState() & ~Qt::WindowMinimized);
    theForm->show();
    theForm->raise();
    theForm->activateWindow();
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

QWidget* FormAsOwner() {
    return theForm;
}

void FormShowTitle(const QString& title) {
    if (!theForm) return;
    SetFieldLabel(theForm->Label1, title);
    theForm->Label1->adjustSize();
}

void FormEditModeMenus(bool editMode) {
    if (!theForm) return;
    theForm->menuplay[3]->setChecked(editMode);
    theForm->Menu1->menuAction()->setEnabled(editMode);
    for (QAction* a : theForm->MenuWinCall) a->setEnabled(editMode);
}

// Where the sky stood before edit mode moved it, and where it put it.
QPoint skyStepFrom, skyStepTo;
bool skyStepped = false;

void FormStepAside(const QRect& editor, const QSize& list) {
    if (!theForm || !theForm->isVisible() || theForm->isMaximized() || theForm->isMinimized()) return;
    const QRect sky = theForm->frameGeometry();
    QScreen* screen = theForm->screen();
    if (!sky.intersects(editor) || !screen) return;
    const QRect free = screen->availableGeometry();
    const QPoint to(editor.right() + 1, sky.top());
    const int listOuter = list.width() + sky.width() - theForm->width(); // framed as the sky is
    if (to.x() + sky.width() + listOuter - 1 > free.right()) return;     // no room: it stays
    skyStepFrom = theForm->pos();
    theForm->move(to + (theForm->pos() - sky.topLeft()));
    skyStepTo = theForm->pos();
    skyStepped = true;
}

void FormStepBack() {
    if (!skyStepped || !theForm) return;
    skyStepped = false;
    if (theForm->pos() == skyStepTo && !theForm->isMaximized()) theForm->move(skyStepFrom);
}

void FormDock(QWidget* window, bool right) {
    if (theForm) theForm->Dock(window, right);
}

} // namespace
