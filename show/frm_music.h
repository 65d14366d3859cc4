// The music window FrmMusic "音楽ウィンドウ": the show being edited set to a piece of music. The
// music's waveform with its beats, the cues as blocks from each shell's launch through its burst
// to its end, and the commands that open the music, lay the cues automatically, play and save the
// cue file beside the show.
#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QUndoStack;

class FrmMusic : public QWidget {
    Q_OBJECT

  public:
    explicit FrmMusic(QWidget* parent = nullptr);

    QPushButton* CmdOpen;   // "音楽を開く..."
    QPushButton* CmdAuto;   // "Auto"
    QPushButton* CmdPlay;   // "再生"
    QPushButton* CmdStop;   // "停止"
    QPushButton* CmdSave;   // "保存"
    QLabel* LbFirework;     // "花火"
    QComboBox* CboFirework; // the firework of the selected cue, or of the next one added
    QWidget* PicTime;       // the time line: waveform, beats, cues, cursor
    QScrollBar* HScroll1;   // where the time line starts, in tenths of a second
    QLabel* LbStatus;       // the music, its tempo and the cursor's time

    void Form_Load();
    void CmdOpen_Click();
    void CmdAuto_Click();
    void CmdPlay_Click();
    void CmdStop_Click();
    void CmdSave_Click();
    void CboFirework_Change(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Opens the window (made once) on the show being edited and its cue file, and brings it forward.
void ShowMusicWindow();
FrmMusic* MusicWindow(); // null until first opened

// The music window's state, for the tests and the main window.
bool OpenMusicFile(const QString& path); // as if chosen in the file dialog; false: refused, told
int MusicCueCount();
double MusicCueSeconds(int index);
int MusicCueFirework(int index);
int SelectedMusicCue(); // -1: none
void SelectMusicCue(int index);
QUndoStack* MusicHistory();
bool MusicPlaying();
// While playing: the show's time of the last tick the sky ran, and of the music being heard.
double MusicPlaySeconds();
double MusicHeardSeconds();

// Measured runs: each tick of the sky while playing, its time on the show's time line and the
// music's time when it ran (both seconds).
extern void (*MusicTickRun)(double due, double heard);

// Tests choose the music file instead of a person: the hook returns the path (empty: cancel).
extern std::function<QString()> MusicFileDialogHook;
