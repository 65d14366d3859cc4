// The firework editor FrmCmd "花火設定": thirty bars, four option groups and the name box bound to
// Fireworks[CurrentNo], stacked in seven frames that a vertical bar slides up and down.
#pragma once

#include "core/editor_rows.h"
#include "editor/help.h"
#include "platform/twips.h"
#include <QWidget>
#include <array>
#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The window's outer metrics in twips.
constexpr int EditorFirstLeftTwips = 270;
constexpr int EditorFirstTopTwips = 1020;
constexpr int EditorFirstHeightTwips = 7740;
constexpr int EditorWidthTwips = 3630;
constexpr int EditorScrollLimitTwips = 11410; // taller than this, the whole column fits
constexpr int ColumnHeight = 810;             // pixels the scrolling rule slides

class FrmCmd : public QWidget {
    Q_OBJECT
  public:
    explicit FrmCmd(QWidget* parent = nullptr);

    QGroupBox* Frame1; // ★ひろがり★
    QGroupBox* Frame2; // ★起爆時の火花の並び★
    QGroupBox* Frame3; // ★火幅★
    QGroupBox* Frame4; // ★位置・速度など★
    QGroupBox* Frame5; // ★花火の設定★
    QGroupBox* Frame6; // ★色★
    QGroupBox* Frame7; // ★爆発サウンド★

    // Empty until made: the frames' events reach the editor's filter while their rows are made.
    QLabel* Label1[BarCount] = {};    // row captions; 10 and 11 caption each other's rows
    QLineEdit* Label2[BarCount] = {}; // value boxes: the value the firework has, or one being typed
    QLabel* Label6[BarCount] = {};    // unit labels; Label6[18] is the colour swatch
    QScrollBar* Hsc1[BarCount] = {};

    QRadioButton* Option1[4]; // SpreadMode
    QRadioButton* Option2[4]; // Arrangement
    QRadioButton* Option3[6]; // ColorEffect
    QRadioButton* Option4[2]; // StopSparks
    QButtonGroup* Group1;
    QButtonGroup* Group2;
    QButtonGroup* Group3;
    QButtonGroup* Group4;

    QLabel* Label3; // 効果
    QLabel* Label4; // behind the frames: the scroll value
    QLabel* Label5; // 花火名
    QLabel* Label7; // 鳴っている間
    QLineEdit* TextNam;
    QScrollBar* VScroll1;
    QPushButton* Command1; // 再打上げ, never shown

    void Hsc1_Change(int i);
    // A value box's keys and focus: Enter and leaving the box commit what was typed, Esc gives the
    // firework's value back; true when the event was the box's.
    bool Label2_Event(int i, QEvent* event);
    void Option1_Click(int k);
    void Option2_Click(int k);
    void Option3_Click(int k);
    void Option4_Click(int k);
    void TextNam_Change();
    void Fill();
    // The controls as a fill shows them, with the option groups on the buttons given, running no
    // handler: for a window made after the fills it would have had.
    void FillSilently(const int (&standing)[4]);

    void StartUp();                        // every opening, before the window is drawn
    void ResizeRule(int outerHeightTwips); // the outer height decides whether the bar is needed
    void ScrollRule(int value);            // slides the column for a value of VScroll1
    void ScrollToControl(int control);     // the column as little moved as it takes to show it
    void FitFrame();                       // takes up a frame the window system has just reported
    HelpTopic FocusTopic() const;          // the topic of the frame that holds the keyboard focus

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int ClientWidth() const;        // pixels inside a frame of frameExtra that make 3630 twips outside
    int FirstClientHeight() const;  // the same for the first height, 7740 twips
    void SetSwatch(int32_t colour); // the swatch's colour and the name of it
    void EnableRow(int i, bool on); // the bar, and the typing into its box, on or off
    void FollowRow(int i);          // what follows a row's value: the swatch, the rate's bar
    void ShowValue(int i, const QString& text);
    void ShowBars();                // every row's bar and box from the record, the swatch and the rate's bar
    void ShowSwatchFor(int effect); // only a single-colour effect shows and takes the base colour // the
                                    // box's text, unless it holds typing a fill keeps
    // The typed value into the record as one step, or refused; `leaving` when the box loses the focus.
    void CommitTyped(int i, bool leaving);
    int BoxIndex(const QObject* o) const; // the value box's index, -1 for no value box
    void ScrollColumnByWheel(QWheelEvent* event);
    int FrameIndex(const QObject* o) const; // the frame's place in the column, -1 for no frame
    // The constructor's parts, in the order they are made.
    void MakeNameRow();
    void MakeFrames();
    void MakeBarRows();
    void MakeOptionGroups();
    void MakeColumnBar();

    QGroupBox* framePressed = nullptr; // the frame a left click began on, for the click topics
    QSize frameExtra{0, 0};            // outer size less client size, as last reported (none at first)
    QScrollBar* wheelBar = nullptr;    // what the wheel turned last, and the part of a step left over
    int wheelRemainder = 0;
    // The typing in a value box belongs to the firework it began on, as it was then; a fill of that
    // firework unchanged keeps it (keptBox during the fill), any other drops it.
    int typedBox = -1, typedNo = -1;
    FireworkData typedFrom{};
    int keptBox = -1;
    QLineEdit* selectOnPress = nullptr; // a box just focused by a click takes the click as "select all"
};

// The button an option group shows for a firework, and whether the firework's index names it.
struct OptionSelection {
    int button;
    bool named;
};
std::array<OptionSelection, 4> OptionSelections(const FireworkData& f);

// The editor window, created on first use; it is hidden, not destroyed, when closed.
FrmCmd* EditorWindow();

// Opens a help topic for a frame click; tests swap it for a recorder.
extern void (*OpenHelpTopic)(HelpTopic topic);
