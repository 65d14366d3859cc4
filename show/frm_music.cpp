// The music window: the cue file of the show being edited, laid on its music.
//
//   ---- Texts and the window's state ----
//   ---- The cues: their launches, undo steps ----
//   ---- Music and cue file ----
//   ---- The time line: drawing, mouse, keys ----
//   ---- The form ----
#include "show/frm_music.h"

#include "core/context.h"
#include "core/play_loop.h"
#include "core/show_start.h"
#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "engine/globals.h"
#include "music/cue_file.h"
#include "music/music_analysis.h"
#include "music/music_show.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "platform/music_output.h"
#include "platform/tick_clock.h"
#include "platform/window_calls.h"
#include "store/file_replace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <sys/stat.h>

std::function<QString()> MusicFileDialogHook;
void (*MusicTickRun)(double due, double heard) = nullptr;

namespace {

// ---- Texts and the window's state ----
const char* const Caption = QT_TRANSLATE_NOOP("FrmMusic", "音楽ウィンドウ");
const char* const OpenCaption = QT_TRANSLATE_NOOP("FrmMusic", "音楽を開く...");
const char* const AutoCaption = QT_TRANSLATE_NOOP("FrmMusic", "Auto");
const char* const PlayCaption = QT_TRANSLATE_NOOP("FrmMusic", "再生");
const char* const StopCaption = QT_TRANSLATE_NOOP("FrmMusic", "停止");
const char* const SaveCaption = QT_TRANSLATE_NOOP("FrmMusic", "保存");
const char* const FireworkCaption = QT_TRANSLATE_NOOP("FrmMusic", "花火");
const char* const TimeLineName = QT_TRANSLATE_NOOP("FrmMusic", "タイムライン");
const char* const ChooseMusic = QT_TRANSLATE_NOOP("FrmMusic", "音楽ファイルを選ぶ");
const char* const MusicFilter =
    QT_TRANSLATE_NOOP("FrmMusic", "音楽 (*.ogg *.opus *.mp3 *.flac *.wav *.m4a);;すべてのファイル (*)");
// %1 the file, %2 why.
const char* const MusicRefused =
    QT_TRANSLATE_NOOP("FrmMusic", "　%1 を開けませんでした。\r%2\rキューはそのままです。");
const char* const MusicElsewhere = QT_TRANSLATE_NOOP(
    "FrmMusic", "　%1 はショーと同じフォルダにありません。\r"
                "キューファイルには音楽の名前だけを書くので、音楽はショーファイルの隣に置いてください。");
const char* const MusicMissing =
    QT_TRANSLATE_NOOP("FrmMusic", "　キューファイルの音楽 %1 が見つかりません。\r%2\r"
                                  "キューはそのまま残ります。「音楽を開く...」で音楽を選んでください。");
const char* const MusicChanged =
    QT_TRANSLATE_NOOP("FrmMusic", "　%1 は、キューを置いたときの音楽と違います（ハッシュが一致しません）。\r"
                                  "キューはそのまま残ります。");
const char* const CuesDamaged =
    QT_TRANSLATE_NOOP("FrmMusic", "　キューファイル %1 を読めませんでした。\r%2\r"
                                  "ファイルはそのまま残ります。保存すると新しいキューで置き換えます。");
const char* const SaveFailed = QT_TRANSLATE_NOOP(
    "FrmMusic", "　キューファイル %1 を保存できませんでした。\r%2\rファイルは元のままです。");
const char* const NoMusicForAuto =
    QT_TRANSLATE_NOOP("FrmMusic", "　先に「音楽を開く...」で音楽を選んでください。");
// %1 the music, %2 its tempo, %3 the cursor's time, %4 the cues.
const char* const StatusText = QT_TRANSLATE_NOOP("FrmMusic", "%1　%2 BPM　カーソル %3　キュー %4");
const char* const NoMusicText = QT_TRANSLATE_NOOP("FrmMusic", "（音楽なし）");
const char* const NoMusicDevice =
    QT_TRANSLATE_NOOP("FrmMusic", "　音楽を鳴らせませんでした（%1）。\r花火だけを再生します。");
const char* const UnsavedTitle =
    QT_TRANSLATE_NOOP("FrmMusic", "保存していないキューの変更があります。閉じますか？");

int64_t NowNsSteady() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString Tr(const char* text) {
    return QCoreApplication::translate("FrmMusic", text);
}

constexpr uint32_t MeasureSeed = 1; // the dry runs' random source, as velmora-render's default
constexpr int WindowWidth = 760, TimeLineHeight = 220;
constexpr int WaveTop = 4, WaveHeight = 110, LaneTop = 124, LaneHeight = 60, RulerTop = 192;
constexpr double PixelsPerSecond = 40;
constexpr int PlayRate = 44100; // the music's device
constexpr int SkyStepMs = 5;    // how often the sky looks at the music's clock

struct MusicWindowState {
    FrmMusic* form = nullptr;
    std::string cuePath;   // the cue file of the show the window works on
    std::string musicPath; // the music open, beside the show; empty: none
    bool haveMusic = false;
    MusicAnalysis analysis;
    std::vector<float> peaks; // the loudest sample of each 1/PixelsPerSecond second
    CueSheet sheet;
    std::array<FireworkSpan, 100> spans{};
    bool spansKnown = false;
    std::vector<ScheduledLaunch> launches;
    int selected = -1;
    int nextNumber = 0; // the firework a new cue takes when none is selected
    double cursor = 0;  // seconds of the show
    QUndoStack* history = nullptr;
    // A drag of the selected cue: where the mouse took it and what the cues were.
    bool dragging = false;
    double grabOffset = 0;
    std::vector<MusicCue> dragBefore;
    // Playing: the music on its own device, the sky stepped on the music's clock.
    MusicAudio audio; // the decoded track at PlayRate, for the output
    bool playing = false;
    QTimer* clock = nullptr;
    size_t nextLaunch = 0; // of M.launches
    bool flying = false;   // a firework of the show is in the air
    FireworkPlay play;
    double tickAt = 0;      // the show's time of the last tick run
    double cutAt = 0;       // when the next launch ends the one in the air
    double startedAt = 0;   // the show's time the play began at
    int64_t startedNs = 0;  // and when, for playing without music
    bool withMusic = false; // the music device runs
    // What the play changes of the program, put back when it stops.
    int16_t playMode = 0, currentNo = 0, randomLaunch = 0;
    int skyWidth = 0, skyHeight = 0;
    bool fake = false, skyClock = false;
};
MusicWindowState M;

double ShowSeconds() {
    double s = M.haveMusic ? M.sheet.offset + M.analysis.seconds : 0;
    for (const ScheduledLaunch& l : M.launches) s = std::max(s, l.end);
    return std::max(s, 10.0);
}

QString Clock(double seconds) {
    const int ms = int(std::lround(std::max(0.0, seconds) * 1000));
    return QStringLiteral("%1:%2.%3")
        .arg(ms / 60000)
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

// ---- The cues: their launches, undo steps ----

// The shells' rise and burst times, measured by dry runs through the playback core: whatever the
// sky played stops, and edit mode's relaunch brings it back.
void MeasureFireworks() {
    ClearSky();
    DisableTimer1();
    SetTimerEnabled(Playback.Timer2, false);
    M.spans = MeasureShow(MeasureSeed);
    M.spansKnown = true;
    if (PlayMode == PlayEditMode) Relaunch();
}

void Reschedule() {
    if (!M.spansKnown) MeasureFireworks();
    M.launches = ScheduleCues(M.sheet, M.spans);
}

void Refresh();
void StartPlaying(double from);
void StopPlaying();

void SetCues(const std::vector<MusicCue>& cues, int selected) {
    M.sheet.cues = cues;
    M.selected = selected < int(cues.size()) ? selected : -1;
    Reschedule();
    Refresh();
}

// One edit of the cues, the whole list before and after (a few thousand cues at most).
class CueStep : public QUndoCommand {
  public:
    CueStep(std::vector<MusicCue> before, int selectedBefore, std::vector<MusicCue> after, int selectedAfter)
        : before(std::move(before)), after(std::move(after)), selectedBefore(selectedBefore),
          selectedAfter(selectedAfter) {}
    void undo() override { SetCues(before, selectedBefore); }
    void redo() override {
        if (done) SetCues(after, selectedAfter);
        done = true; // pushed once the change was made
    }

  private:
    std::vector<MusicCue> before, after;
    int selectedBefore, selectedAfter;
    bool done = false;
};

// Sorts the cues by time, keeping track of the one at `index`; returns where it went.
int SortCues(std::vector<MusicCue>& cues, int index) {
    std::vector<int> order(cues.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return cues[size_t(a)].seconds < cues[size_t(b)].seconds; });
    std::vector<MusicCue> sorted;
    int at = -1;
    for (int i : order) {
        if (i == index) at = int(sorted.size());
        sorted.push_back(cues[size_t(i)]);
    }
    cues = std::move(sorted);
    return at;
}

// Makes `after` the cues as one undoable step.
void EditCues(std::vector<MusicCue> after, int selected) {
    std::vector<MusicCue> before = M.sheet.cues;
    const int selectedBefore = M.selected;
    selected = SortCues(after, selected);
    SetCues(after, selected);
    M.history->push(new CueStep(std::move(before), selectedBefore, after, selected));
}

// The beat nearest `seconds` (of the music), or `seconds` when there are no beats.
double NearestBeat(double seconds) {
    const std::vector<MusicMark>& beats = M.analysis.beats;
    if (beats.empty()) return seconds;
    auto it = std::lower_bound(beats.begin(), beats.end(), seconds,
                               [](const MusicMark& m, double s) { return m.seconds < s; });
    if (it == beats.end()) return beats.back().seconds;
    if (it != beats.begin() && seconds - (it - 1)->seconds < it->seconds - seconds) --it;
    return it->seconds;
}

// The beat `steps` beats from the one at or nearest `seconds`.
double BeatAfter(double seconds, int steps) {
    const std::vector<MusicMark>& beats = M.analysis.beats;
    if (beats.empty()) return std::max(0.0, seconds + steps * 0.5);
    const double at = NearestBeat(seconds);
    auto it = std::lower_bound(beats.begin(), beats.end(), at,
                               [](const MusicMark& m, double s) { return m.seconds < s; });
    const long i = std::clamp<long>(long(it - beats.begin()) + steps, 0, long(beats.size()) - 1);
    return beats[size_t(i)].seconds;
}

double LastCueSeconds() {
    return M.haveMusic ? M.analysis.seconds : 1e9;
}

void MoveSelected(int beats) {
    if (M.selected < 0) return;
    std::vector<MusicCue> after = M.sheet.cues;
    MusicCue& c = after[size_t(M.selected)];
    const double to = std::min(BeatAfter(c.seconds, beats), LastCueSeconds());
    if (to == c.seconds) return;
    c.seconds = to;
    EditCues(std::move(after), M.selected);
}

void RemoveSelected() {
    if (M.selected < 0) return;
    std::vector<MusicCue> after = M.sheet.cues;
    after.erase(after.begin() + M.selected);
    // The selection is worked out before `after` is handed on: the order in which a call's
    // arguments are made is the compiler's, and a moved vector is empty.
    const int selected = after.empty() ? -1 : std::min<int>(M.selected, int(after.size()) - 1);
    EditCues(std::move(after), selected);
}

void AddCue(double musicSeconds, bool snap) {
    if (int(M.sheet.cues.size()) >= MostCues) return;
    double t = snap ? NearestBeat(musicSeconds) : musicSeconds;
    t = std::clamp(t, 0.0, LastCueSeconds());
    std::vector<MusicCue> after = M.sheet.cues;
    const int number = M.selected >= 0 ? M.sheet.cues[size_t(M.selected)].number : M.nextNumber;
    after.push_back({std::round(t * 1000) / 1000, number});
    const int added = int(after.size()) - 1; // before the move, as above
    EditCues(std::move(after), added);
}

// ---- Music and cue file ----

void KeepPeaks(const MusicAudio& audio) {
    M.peaks.clear();
    if (audio.rate <= 0) return;
    const int64_t step = std::max<int64_t>(1, int64_t(audio.rate / PixelsPerSecond));
    for (int64_t f = 0; f < audio.Frames(); f += step) {
        float peak = 0;
        for (int64_t g = f; g < std::min(audio.Frames(), f + step); ++g)
            peak = std::max(
                {peak, std::fabs(audio.samples[size_t(2 * g)]), std::fabs(audio.samples[size_t(2 * g + 1)])});
        M.peaks.push_back(peak);
    }
}

// Analyses the music at `path` (once: the analysis is kept in the cache); false with the reason.
bool LoadMusic(const std::string& path, std::string& why) {
    MusicAnalysis analysis;
    MusicAudio audio;
    if (!AnalyseMusicFile(path, PlayRate, analysis, &audio, why)) return false;
    M.analysis = std::move(analysis);
    KeepPeaks(audio);
    M.audio = std::move(audio);
    M.musicPath = path;
    M.haveMusic = true;
    return true;
}

void ForgetMusic() {
    M.haveMusic = false;
    M.musicPath.clear();
    M.analysis = MusicAnalysis{};
    M.peaks.clear();
    M.audio = MusicAudio{};
}

// The show's cue file, read again: a damaged one and music that is missing or changed are said,
// and the cues stay as the file has them.
void LoadCueFile() {
    M.cuePath = CueFileFor(ShowPath);
    M.sheet = CueSheet{};
    M.selected = -1;
    M.cursor = 0;
    ForgetMusic();
    M.history->clear();
    struct stat st {};
    if (::stat(M.cuePath.c_str(), &st) != 0) return; // no cue file yet
    std::string why;
    CueSheet sheet;
    if (!ReadCueFile(M.cuePath, 0, sheet, why)) {
        MsgBox(Tr(CuesDamaged).arg(QString::fromStdString(M.cuePath), QString::fromStdString(why)),
               QStringLiteral("Load"));
        return;
    }
    M.sheet = sheet;
    if (sheet.music.empty()) return;
    const std::string path = FolderOf(M.cuePath) + "/" + sheet.music;
    if (!LoadMusic(path, why)) {
        MsgBox(Tr(MusicMissing).arg(QString::fromStdString(sheet.music), QString::fromStdString(why)),
               QStringLiteral("Caution"));
        return;
    }
    if (!sheet.hash.empty() && MusicFileHash(path) != sheet.hash)
        MsgBox(Tr(MusicChanged).arg(QString::fromStdString(sheet.music)), QStringLiteral("Caution"));
}

// ---- The time line: drawing, mouse, keys ----

double TimeAt(int x) {
    return M.form->HScroll1->value() / 10.0 + x / PixelsPerSecond;
}
int XAt(double seconds) {
    return int(std::lround((seconds - M.form->HScroll1->value() / 10.0) * PixelsPerSecond));
}

void PaintTimeLine(QWidget* w) {
    QPainter p(w);
    p.fillRect(w->rect(), QColor(16, 16, 32));
    const int width = w->width();
    const double offset = M.sheet.offset;
    // The waveform and its beats.
    const int mid = WaveTop + WaveHeight / 2;
    p.setPen(QColor(90, 140, 200));
    for (int x = 0; x < width; ++x) {
        const double t = TimeAt(x) - offset;
        const long i = long(std::floor(t * PixelsPerSecond));
        if (t < 0 || i < 0 || i >= long(M.peaks.size())) continue;
        const int h = int(M.peaks[size_t(i)] * WaveHeight / 2);
        p.drawLine(x, mid - h, x, mid + h);
    }
    for (const MusicMark& b : M.analysis.beats) {
        const int x = XAt(b.seconds + offset);
        if (x < 0 || x >= width) continue;
        p.setPen(QColor(200, 200, 80, 60 + int(150 * b.strength)));
        p.drawLine(x, WaveTop, x, WaveTop + WaveHeight);
    }
    // The cues: rise (launch to burst) pale, burst (to its end) bright, a cut end in red.
    p.fillRect(0, LaneTop, width, LaneHeight, QColor(28, 28, 48));
    for (const ScheduledLaunch& l : M.launches) {
        const int x0 = XAt(l.launch), x1 = XAt(l.burst), x2 = std::max(XAt(l.end), x1 + 2);
        if (x2 < 0 || x0 >= width) continue;
        p.fillRect(QRect(x0, LaneTop + 30, std::max(1, x1 - x0), 20), QColor(70, 90, 120));
        p.fillRect(QRect(x1, LaneTop + 10, x2 - x1, 40), l.cut ? QColor(170, 110, 40) : QColor(220, 150, 50));
        if (l.cut) {
            // Where the burst would have gone on: a red outline up to its own end.
            const int own = XAt(l.burst + M.spans[size_t(l.number)].burstSeconds);
            p.setPen(QPen(QColor(230, 60, 60), 1, Qt::DashLine));
            p.drawRect(QRect(x2, LaneTop + 10, std::max(1, own - x2), 39));
            p.fillRect(QRect(x2 - 2, LaneTop + 6, 3, 48), QColor(230, 60, 60));
        }
        p.setPen(Qt::black);
        p.drawText(QRect(x1 + 2, LaneTop + 12, std::max(20, x2 - x1), 20), Qt::AlignLeft,
                   QString::number(l.number));
    }
    if (M.selected >= 0) {
        const double burst = M.sheet.cues[size_t(M.selected)].seconds + offset;
        const int x = XAt(burst);
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(x, LaneTop + 2, x, LaneTop + LaneHeight - 2);
        p.drawRect(QRect(x - 5, LaneTop + 4, 10, LaneHeight - 8));
    }
    // The ruler and the cursor.
    p.setPen(QColor(180, 180, 180));
    const int first = int(std::ceil(TimeAt(0)));
    for (int s = first; XAt(s) < width; ++s) {
        const int x = XAt(s);
        p.drawLine(x, RulerTop, x, RulerTop + (s % 5 == 0 ? 8 : 4));
        if (s % 5 == 0) p.drawText(x + 2, RulerTop + 20, Clock(s).left(4));
    }
    p.setPen(QPen(QColor(120, 255, 120), 1));
    const int cx = XAt(M.cursor);
    p.drawLine(cx, 0, cx, TimeLineHeight);
    if (w->hasFocus()) {
        p.setPen(QPen(QColor(255, 255, 255), 1, Qt::DotLine));
        p.drawRect(w->rect().adjusted(0, 0, -1, -1));
    }
}

// The cue whose burst is within a few pixels of `x` in the cues' lane, nearest first; -1: none.
int CueAt(int x) {
    int best = -1, bestDistance = 7;
    for (size_t i = 0; i < M.sheet.cues.size(); ++i) {
        const int d = std::abs(XAt(M.sheet.cues[i].seconds + M.sheet.offset) - x);
        if (d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

bool TimeLineMouse(QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    const int x = int(e->position().x()), y = int(e->position().y());
    const bool free = e->modifiers() & Qt::ShiftModifier;
    const double t = TimeAt(x) - M.sheet.offset; // in the music's time
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (e->button() != Qt::LeftButton) return false;
        const int cue = y >= LaneTop && y < LaneTop + LaneHeight ? CueAt(x) : -1;
        if (cue >= 0) {
            SelectMusicCue(cue);
            M.dragging = true;
            M.dragBefore = M.sheet.cues;
            M.grabOffset = t - M.sheet.cues[size_t(cue)].seconds;
        } else {
            M.cursor = std::max(0.0, TimeAt(x));
            if (M.playing) {
                StopPlaying();
                StartPlaying(M.cursor);
            }
            Refresh();
        }
        return true;
    }
    case QEvent::MouseMove: {
        if (!M.dragging || M.selected < 0) return false;
        double to = std::clamp(t - M.grabOffset, 0.0, LastCueSeconds());
        if (!free) to = NearestBeat(to);
        M.sheet.cues[size_t(M.selected)].seconds = std::round(to * 1000) / 1000;
        Reschedule();
        Refresh();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!M.dragging) return false;
        M.dragging = false;
        std::vector<MusicCue> after = M.sheet.cues;
        const int moved = M.selected;
        M.sheet.cues = M.dragBefore; // the step is made from where the drag began
        M.selected = -1;
        for (size_t i = 0; i < after.size() && M.selected < 0; ++i)
            if (after[i].seconds != M.dragBefore[i].seconds) M.selected = int(i);
        if (M.selected < 0) {
            SetCues(after, moved);
            return true;
        }
        M.selected = moved;
        EditCues(std::move(after), moved);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (e->button() != Qt::LeftButton || CueAt(x) >= 0) return false;
        AddCue(t, !free);
        return true;
    default:
        return false;
    }
}

bool TimeLineKey(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (e->modifiers() & Qt::ControlModifier) return false;
        MoveSelected(e->key() == Qt::Key_Left ? -1 : 1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The cue before or after the selected one.
        if (M.sheet.cues.empty()) return true;
        SelectMusicCue(
            std::clamp(M.selected + (e->key() == Qt::Key_Up ? -1 : 1), 0, int(M.sheet.cues.size()) - 1));
        return true;
    case Qt::Key_Delete:
        RemoveSelected();
        return true;
    case Qt::Key_Insert:
        AddCue(M.cursor - M.sheet.offset, true);
        return true;
    default:
        return false;
    }
}

// Keeps the selected cue, or the cursor, in view.
void ScrollTo(double seconds) {
    const double start = M.form->HScroll1->value() / 10.0;
    const double shown = M.form->PicTime->width() / PixelsPerSecond;
    if (seconds < start || seconds > start + shown - 1)
        M.form->HScroll1->setValue(int(std::max(0.0, seconds - shown / 4) * 10));
}

void Refresh() {
    FrmMusic* f = M.form;
    if (!f) return;
    f->HScroll1->setRange(0, int(ShowSeconds() * 10));
    f->HScroll1->setPageStep(int(f->PicTime->width() / PixelsPerSecond * 10));
    const QString music = M.haveMusic ? QString::fromStdString(FileNameOf(M.musicPath)) : Tr(NoMusicText);
    f->LbStatus->setText(Tr(StatusText)
                             .arg(music)
                             .arg(M.analysis.bpm, 0, 'f', 1)
                             .arg(Clock(M.cursor))
                             .arg(M.sheet.cues.size()));
    const int number = M.selected >= 0 ? M.sheet.cues[size_t(M.selected)].number : M.nextNumber;
    {
        const QSignalBlocker quiet(f->CboFirework);
        for (int i = 0; i < FireworkCount; ++i)
            f->CboFirework->setItemText(i,
                                        QStringLiteral("%1 %2").arg(i).arg(TrimmedText(Fireworks[i].Name)));
        f->CboFirework->setCurrentIndex(number);
    }
    f->CmdAuto->setEnabled(M.haveMusic);
    QString cue;
    if (M.selected >= 0)
        cue = QStringLiteral("%1 %2").arg(Clock(M.sheet.cues[size_t(M.selected)].seconds)).arg(number);
    f->PicTime->setAccessibleDescription(cue);
    f->setWindowTitle(Tr(Caption) + (!M.history || M.history->isClean() ? QString() : QStringLiteral(" *")));
    f->CmdPlay->setEnabled(!M.playing);
    f->CmdStop->setEnabled(M.playing);
    f->PicTime->update();
}

// ---- Playing ----

// The show's time being heard: the music's own clock while it plays, else the interface's.
double HeardSeconds() {
    if (M.withMusic) {
        const int64_t frame = MusicOutputFrame();
        if (frame >= 0) return double(frame) / PlayRate;
    }
    return M.startedAt + double(NowNsSteady() - M.startedNs) / 1e9;
}

// The next tick of the firework in the air: its show time, by its timer's interval.
double NextTickAt() {
    const PlayPhase phase = NextPhase(M.play);
    const int interval = phase == PlayPhase::Shell ? Playback.Timer2.Interval : Playback.Timer1.Interval;
    return M.tickAt + ClassicTicksFor(interval) * ClassicTickMs / 1000;
}

// The sounds the last tick made, into the music at their tick's time.
void PassSounds(double at) {
    for (const WavePlay& w : Playback.recordedWaves)
        if (M.withMusic) MixIntoMusicOutput(w.file, int64_t(std::llround(at * PlayRate)));
    Playback.recordedWaves.clear();
}

void StopPlaying();

// Runs every launch and tick due by now on the music's clock, as velmora-render lays them on a
// video's time line: each shell at its launch, the one in the air ended by the next launch.
void StepSky() {
    const double now = HeardSeconds();
    bool drew = false;
    for (;;) {
        const double nextLaunch = M.nextLaunch < M.launches.size() ? M.launches[M.nextLaunch].launch : 1e300;
        const double nextTick = M.flying ? NextTickAt() : 1e300;
        if (std::min(nextLaunch, nextTick) > now) break;
        if (nextLaunch <= nextTick) {
            const ScheduledLaunch& l = M.launches[M.nextLaunch++];
            M.cutAt = M.nextLaunch < M.launches.size() ? M.launches[M.nextLaunch].launch : 1e300;
            StartFireworkAlone(l.number, M.skyWidth, M.skyHeight, MeasureSeed, M.play);
            M.tickAt = l.launch;
            M.flying = true;
            PassSounds(l.launch);
        } else {
            const PlayTick tick = StepFirework(M.play);
            M.tickAt = nextTick;
            if (tick.last) {
                // The burst's last turn relaunches it, as edit mode does: that launch sound is
                // no part of the show.
                std::erase_if(Playback.recordedWaves,
                              [](const WavePlay& w) { return w.file.rfind("bomb", 0) == 0; });
            }
            PassSounds(nextTick);
            if (MusicTickRun) MusicTickRun(nextTick, now);
            const PlayPhase phase = NextPhase(M.play);
            if (phase != PlayPhase::Shell && phase != PlayPhase::Burst) M.flying = false;
        }
        drew = true;
    }
    if (drew && Playback.window && Playback.window->refreshSky) Playback.window->refreshSky();
    M.cursor = now;
    if (M.form) {
        if (now > ShowSeconds() + 1 && !M.flying && M.nextLaunch >= M.launches.size()) {
            StopPlaying();
            return;
        }
        ScrollTo(now);
        Refresh();
    }
}

void StartPlaying(double from) {
    if (M.playing) return;
    MeasureFireworks(); // the show may have changed since
    M.launches = ScheduleCues(M.sheet, M.spans);
    // The sky is the music's now: edit mode's replay and its clock rest until the play stops.
    M.playMode = PlayMode;
    M.currentNo = CurrentNo;
    M.randomLaunch = RandomLaunch;
    M.skyWidth = Playback.Sky.width;
    M.skyHeight = Playback.Sky.height;
    M.fake = Playback.useFake;
    M.skyClock = Playback.Timer1.clock || Playback.Timer2.clock;
    ClearSky();
    DisableTimer1();
    SetTimerEnabled(Playback.Timer2, false);
    DetachSkyClock();
    StopWave();
    UseRecordingWavePlayer(true); // the fireworks' sounds go into the music's stream
    // Fireworks launched before `from` that would still be in the air are left out: the sky starts
    // with the first launch from there on.
    M.nextLaunch = 0;
    while (M.nextLaunch < M.launches.size() && M.launches[M.nextLaunch].launch < from) ++M.nextLaunch;
    M.flying = false;
    M.startedAt = from;
    M.startedNs = NowNsSteady();
    M.withMusic = false;
    if (M.haveMusic) {
        std::string why;
        const int64_t trackStart = int64_t(std::llround(M.sheet.offset * PlayRate));
        M.withMusic = StartMusicOutput(&M.audio.samples, PlayRate, trackStart,
                                       int64_t(std::llround(from * PlayRate)), why);
        if (!M.withMusic)
            MsgBox(Tr(NoMusicDevice).arg(QString::fromStdString(why)), QStringLiteral("Caution"));
        M.startedNs = NowNsSteady();
    }
    M.playing = true;
    if (M.clock) M.clock->start(SkyStepMs);
    StepSky();
}

void StopPlaying() {
    if (!M.playing) return;
    M.playing = false;
    if (M.clock) M.clock->stop();
    StopMusicOutput();
    M.withMusic = false;
    M.flying = false;
    Playback.recordedWaves.clear();
    UseRecordingWavePlayer(M.fake);
    PlayMode = M.playMode;
    CurrentNo = M.currentNo;
    RandomLaunch = M.randomLaunch;
    for (TickTimer* t : {&Playback.Timer1, &Playback.Timer2}) SetTimerEnabled(*t, false);
    if (M.skyWidth > 0 && M.skyHeight > 0) SkyResize(Playback.Sky, M.skyWidth, M.skyHeight);
    if (M.skyClock && SkyOwner()) AttachSkyClock(SkyOwner());
    // Back to what edit mode plays: the current firework, over and again.
    if (PlayMode == PlayEditMode) Relaunch();
    Refresh();
}

} // namespace

double MusicPlaySeconds() {
    return M.playing ? M.tickAt : -1;
}

double MusicHeardSeconds() {
    return M.playing ? HeardSeconds() : -1;
}

// ---- The form ----

FrmMusic::FrmMusic(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FrmMusic"));
    setWindowTitle(Tr(Caption));
    setFixedSize(WindowWidth, 330);
    CmdOpen = MakeButton(this, Tr(OpenCaption), QRect(8, 8, 120, 28));
    CmdAuto = MakeButton(this, Tr(AutoCaption), QRect(136, 8, 72, 28));
    CmdPlay = MakeButton(this, Tr(PlayCaption), QRect(216, 8, 72, 28));
    CmdStop = MakeButton(this, Tr(StopCaption), QRect(296, 8, 72, 28));
    CmdSave = MakeButton(this, Tr(SaveCaption), QRect(376, 8, 72, 28));
    // As wide as the gap after 保存 allows: the English "Firework" needs more than 花火.
    LbFirework =
        MakeLabel(this, Tr(FireworkCaption), QRect(452, 8, 52, 28), Qt::AlignRight | Qt::AlignVCenter);
    CboFirework = new QComboBox(this);
    CboFirework->setGeometry(508, 8, WindowWidth - 516, 28);
    for (int i = 0; i < FireworkCount; ++i) CboFirework->addItem(QString::number(i));
    CboFirework->setAccessibleName(Tr(FireworkCaption));
    LbFirework->setBuddy(CboFirework);
    PicTime = new QWidget(this);
    PicTime->setGeometry(8, 44, WindowWidth - 16, TimeLineHeight);
    PicTime->setFocusPolicy(Qt::StrongFocus);
    PicTime->setAccessibleName(Tr(TimeLineName));
    PicTime->setMouseTracking(false);
    PicTime->installEventFilter(this);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setGeometry(8, 44 + TimeLineHeight, WindowWidth - 16, 16);
    HScroll1->setAccessibleName(Tr(TimeLineName));
    LbStatus = MakeLabel(this, QString(), QRect(8, 44 + TimeLineHeight + 24, WindowWidth - 16, 24));
    for (QPushButton* b : {CmdOpen, CmdAuto, CmdPlay, CmdStop, CmdSave}) b->setAccessibleName(b->text());
    M.clock = new QTimer(this);
    M.clock->setTimerType(Qt::PreciseTimer);
    connect(M.clock, &QTimer::timeout, this, [] { StepSky(); });
    setTabOrder(CmdOpen, CmdAuto);
    setTabOrder(CmdAuto, CmdPlay);
    setTabOrder(CmdPlay, CmdStop);
    setTabOrder(CmdStop, CmdSave);
    setTabOrder(CmdSave, CboFirework);
    setTabOrder(CboFirework, PicTime);
    setTabOrder(PicTime, HScroll1);

    connect(CmdOpen, &QPushButton::clicked, this, [this] { CmdOpen_Click(); });
    connect(CmdAuto, &QPushButton::clicked, this, [this] { CmdAuto_Click(); });
    connect(CmdPlay, &QPushButton::clicked, this, [this] { CmdPlay_Click(); });
    connect(CmdStop, &QPushButton::clicked, this, [this] { CmdStop_Click(); });
    connect(CmdSave, &QPushButton::clicked, this, [this] { CmdSave_Click(); });
    connect(CboFirework, &QComboBox::currentIndexChanged, this, [this](int i) { CboFirework_Change(i); });
    connect(HScroll1, &QScrollBar::valueChanged, PicTime, [this] { PicTime->update(); });

    // The sky owns the window and may go first (at the end, or in a test).
    connect(this, &QObject::destroyed, [] {
        M.clock = nullptr;
        M.form = nullptr;
        M.history = nullptr;
        StopPlaying();
    });
    M.history = new QUndoStack(this);
    connect(M.history, &QUndoStack::cleanChanged, this, [] { Refresh(); });
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, M.history, &QUndoStack::undo);
    auto* redo = new QAction(this);
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, M.history, &QUndoStack::redo);
    for (QAction* a : {undo, redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // Space plays and stops wherever the focus is, but in the list of fireworks.
    auto* play = new QAction(this);
    play->setShortcut(QKeySequence(Qt::Key_Space));
    play->setShortcutContext(Qt::WindowShortcut);
    connect(play, &QAction::triggered, this, [this] { MusicPlaying() ? CmdStop_Click() : CmdPlay_Click(); });
    addAction(play);
}

void FrmMusic::Form_Load() {
    LoadCueFile();
    M.spansKnown = false;
    Reschedule();
    HScroll1->setValue(0);
    Refresh();
}

void FrmMusic::CmdOpen_Click() {
    QString file;
    if (MusicFileDialogHook) {
        file = MusicFileDialogHook();
    } else {
        const QString folder = QString::fromStdString(FolderOf(ShowPath));
        file = QFileDialog::getOpenFileName(this, Tr(ChooseMusic), folder, Tr(MusicFilter));
    }
    if (!file.isEmpty()) OpenMusicFile(file);
}

void FrmMusic::CmdAuto_Click() {
    if (!M.haveMusic) {
        MsgBox(Tr(NoMusicForAuto), QStringLiteral("Caution"));
        return;
    }
    MeasureFireworks(); // the show may have changed since
    std::vector<MusicCue> cues = AutoChoreograph(
        M.analysis, M.spans, std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1), AutoOrder::ByFit);
    EditCues(std::move(cues), -1);
}

void FrmMusic::CmdPlay_Click() {
    StartPlaying(M.cursor);
}

void FrmMusic::CmdStop_Click() {
    StopPlaying();
}

void FrmMusic::CmdSave_Click() {
    std::string why;
    if (!WriteCueFile(M.cuePath, M.sheet, why)) {
        MsgBox(Tr(SaveFailed).arg(QString::fromStdString(M.cuePath), QString::fromStdString(why)),
               QStringLiteral("Save"));
        return;
    }
    M.history->setClean();
    Refresh();
}

void FrmMusic::CboFirework_Change(int index) {
    if (index < 0 || index >= FireworkCount) return;
    if (M.selected < 0) {
        M.nextNumber = index;
        return;
    }
    if (M.sheet.cues[size_t(M.selected)].number == index) return;
    std::vector<MusicCue> after = M.sheet.cues;
    after[size_t(M.selected)].number = index;
    EditCues(std::move(after), M.selected);
}

bool FrmMusic::eventFilter(QObject* watched, QEvent* event) {
    if (watched != PicTime) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        PaintTimeLine(PicTime);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return TimeLineMouse(event);
    case QEvent::KeyPress:
        return TimeLineKey(static_cast<QKeyEvent*>(event));
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        PicTime->update();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void FrmMusic::closeEvent(QCloseEvent* event) {
    if (!M.history->isClean() &&
        MsgBox(Tr(UnsavedTitle), QStringLiteral("Caution"), MsgButtons::OkCancel) != MsgResult::Ok) {
        event->ignore();
        return;
    }
    CmdStop_Click();
    event->accept();
}

void ShowMusicWindow() {
    if (!M.form) M.form = new FrmMusic(SkyOwner());
    // Another show since it was last open, or nothing unsaved: the cue file is read again.
    if (M.cuePath != CueFileFor(ShowPath) || M.history->isClean()) M.form->Form_Load();
    M.form->show();
    M.form->raise();
    M.form->activateWindow();
}

FrmMusic* MusicWindow() {
    return M.form;
}

bool OpenMusicFile(const QString& path) {
    const std::string file = NativeName(path);
    const QString shown = QString::fromStdString(FileNameOf(file));
    char* folder = ::realpath(FolderOf(file).c_str(), nullptr);
    char* showFolder = ::realpath(FolderOf(M.cuePath).c_str(), nullptr);
    const bool beside = folder && showFolder && std::string(folder) == showFolder;
    std::free(folder);
    std::free(showFolder);
    if (!beside) {
        MsgBox(Tr(MusicElsewhere).arg(shown), QStringLiteral("Load"));
        return false;
    }
    std::string why;
    if (!LoadMusic(file, why)) {
        MsgBox(Tr(MusicRefused).arg(shown, QString::fromStdString(why)), QStringLiteral("Load"));
        return false;
    }
    // The cue file names the music and its bytes; an undo leaves the music as it is now.
    M.sheet.music = FileNameOf(file);
    M.sheet.hash = MusicFileHash(file);
    M.history->resetClean();
    Reschedule();
    Refresh();
    return true;
}

int MusicCueCount() {
    return int(M.sheet.cues.size());
}
double MusicCueSeconds(int index) {
    return M.sheet.cues.at(size_t(index)).seconds;
}
int MusicCueFirework(int index) {
    return M.sheet.cues.at(size_t(index)).number;
}
int SelectedMusicCue() {
    return M.selected;
}
void SelectMusicCue(int index) {
    M.selected = index >= 0 && index < int(M.sheet.cues.size()) ? index : -1;
    if (M.selected >= 0) ScrollTo(M.sheet.cues[size_t(M.selected)].seconds + M.sheet.offset);
    Refresh();
}
QUndoStack* MusicHistory() {
    return M.history;
}
bool MusicPlaying() {
    return M.playing;
}
