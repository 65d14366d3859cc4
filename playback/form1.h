// The main window Form1: the night sky Pm with its title labels, the menu bar, the sizes and
// the options. Its load handler is the program's start-up.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <cstdint>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;

// The sky picture box: shows the sky surface's pixels, repainting only what changed.
class SkyPicture : public QWidget {
  public:
    explicit SkyPicture(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The client area under the menu bar; its own surface shows in the 2-pixel strip around Pm.
class Form1Client : public QWidget {
  public:
    explicit Form1Client(QWidget* parent);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class Form1 : public QWidget {
    Q_DECLARE_TR_FUNCTIONS(Form1)

  public:
    Form1();
    ~Form1() override;

    void Form_Load(); // the start-up of the program
    void Form_Resize();
    void Pm_Click();
    bool IsFullScreen() const; // the program's own フルスクリーン, which hides the menus

    void ChangeWSize(int16_t WinX, int16_t WinY);
    void SetWinRatio();

    void menuplay_Click(int index);
    void MenuWinCall_Click(int index);
    void MenuSetSize_Click(int index);
    void MenuSetWRatio_Click();
    void MenuWinHelp_Click();
    void MenuOpt_Click(int index);
    void MenuHelp_Click();
    void MenuAbout_Click();
    void menuquit_Click();

    QMenuBar* menuBar;
    Form1Client* client;
    SkyPicture* Pm;
    QLabel* Label1;  // show title
    QLabel* LbTitle; // firework name
    // "Mode", "Style", "Width": kept hidden, the pen never changes; made once the first picture is
    // on the screen (BuildPenBars).
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* HScroll2 = nullptr;
    QScrollBar* HScroll3 = nullptr;
    QLabel* HScrollLabel[3] = {};
    QWidget* penBarHolder = nullptr; // never shown: holds the pen bars and their labels
    // Where the windows are docked: the editor at the sky's left, the list in listDock at its right.
    QPointer<QWidget> dockedEditor;
    QWidget* dockBar[2] = {}; // above each docked window: its caption and close box
    QLabel* dockCaption[2] = {};
    static constexpr int DockBarHeight = 18;
    QScrollArea* listDock = nullptr;        // made when the list is first docked
    void Dock(QWidget* window, bool right); // makes `window` the docked editor or list

    QMenu* Menu3; // "プレイモード"
    static constexpr int MenuPlayCount = 5;
    QAction* menuplay[MenuPlayCount]; // 0 show, 2 separator, 3 edit mode, 4 separator (1 unused)
    QAction* menuquit;
    QMenu* Menu1; // "各種ウィンドウ": the editor, the list, the music window
    static constexpr int MenuWinCallCount = 3;
    QAction* MenuWinCall[MenuWinCallCount];
    QMenu* Menu2; // "サイズ"
    static constexpr int MenuSetSizeCount = 5;
    QAction* MenuSetSize[MenuSetSizeCount]; // 1..4
    QAction* MenuSetWRatio;
    QAction* MenuWinHelp;
    QMenu* Menu6; // "オプション"
    static constexpr int MenuOptCount = 2;
    QAction* MenuOpt[MenuOptCount];
    QMenu* Menu4; // "ヘルプ"
    QAction* MenuHelp;
    QAction* MenuAbout;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void BuildPenBars();       // once, after the first picture
    void LayOut();             // menu bar on top, the client below; runs Form_Resize when the client changed
    void ShowMenus(bool show); // the five menus, hidden in full screen
    bool MenusWanted() const;
    bool FullScreenKey(const QKeyEvent* event); // Esc and F11 in and out of full screen; true when taken
    bool fullScreen = false; // フルスクリーン chosen and the window still maximized since
    QSize laidOutClient;
    bool going = false;
    int widenedForDocks = 0;
    int dockedWidth = 0;             // the window's width asked for when the docks last changed
    QElapsedTimer sinceDocksChanged; // what the window was widened by for the docked windows
    int DockWidth(bool right) const; // 0 while nothing is docked there
    void DocksChanged();
};

// Runs `work` once, from the event loop, after the main window's first picture has gone to the
// screen, or a second after `RunAfterFirstPicture` at the latest (a window never painted).
void RunAfterFirstPicture(std::function<void()> work);

// The one main window, or null before start-up and after it has gone.
Form1* MainForm();
Form1* CreateForm1(); // builds the window and runs its start-up; the caller shows it

// Fills the table through which the windows reach those above them (platform/window_calls.h) and
// the undo history's views, as the main window does when it is made. Tests of windows without the
// main window run it first.
void ConnectWindows();

// The quit confirmation's OK ends the program through this (tests replace it).
extern void (*EndProgram)();
