// The show's undo history: one QUndoStack, steps that hold what a change found and left, and the
// input that tells which changes a person counts as one.
#include "files/show_history.h"

#include "core/context.h"
#include "core/show_start.h"
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "files/unsaved_edits.h"
#include "platform/window_calls.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWheelEvent>
#include <cstring>

namespace {

// ---- Which changes are one step ----

// A new press of a mouse button or of a key that is not a held key's repeat begins a new History.gesture:
// what one History.gesture does to one control is one step. A turn of the wheel goes on until it pauses.
// Typing is one run until the keyboard focus moves (to another control, window or back again).
constexpr ulong WheelPauseMilliseconds = 1000;

// The history's whole state; the program's one reset puts it back (ResetHistory).
struct HistoryState {
    QUndoStack* stack = nullptr; // made at the first use, for the rest of the run
    int gesture = 0;
    int typingRun = 0;
    int dialogOpenings = 0;
    ulong lastWheel = 0;   // the wheel's last turn, by the event's clock
    bool applying = false; // a step is being undone or redone: the changes it makes are not new steps
};
HistoryState History;

const QKeySequence UndoKey(Qt::CTRL | Qt::Key_Z);
const QKeySequence RedoKeys[2] = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)};
const char* const UndoKeysProperty = "velmoraUndoKeys";

bool IsUndoOrRedoKey(const QKeyEvent* key) {
    const QKeySequence pressed(key->keyCombination());
    return pressed == UndoKey || pressed == RedoKeys[0] || pressed == RedoKeys[1];
}

class HistoryInput : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            ++History.gesture;
            break;
        case QEvent::KeyPress:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) ++History.gesture;
            break;
        case QEvent::Wheel: {
            const ulong at = static_cast<QWheelEvent*>(event)->timestamp();
            if (at < History.lastWheel || at - History.lastWheel > WheelPauseMilliseconds) ++History.gesture;
            History.lastWheel = at;
            break;
        }
        case QEvent::FocusIn:
            ++History.typingRun;
            break;
        case QEvent::ShortcutOverride: {
            // A text box claims these keys for its own undo; in the windows with the show's undo
            // they are left to the window, so the box's typing is undone as the show's step.
            auto* box = qobject_cast<QLineEdit*>(watched);
            if (box && box->window()->property(UndoKeysProperty).toBool() &&
                IsUndoOrRedoKey(static_cast<QKeyEvent*>(event))) {
                event->ignore();
                return true;
            }
            break;
        }
        default:
            break;
        }
        return false;
    }
};

// ---- Showing a state the history brings back ----

const HistoryViews* views = nullptr;

void SelectEntry(int no) {
    if (views && views->selectEntry) views->selectEntry(no);
}

void EntryChanged(int no) {
    if (views && views->entryChanged) views->entryChanged(no);
}

void HeaderChanged() {
    if (views && views->headerChanged) views->headerChanged();
}

struct Applying {
    Applying() { History.applying = true; }
    ~Applying() { History.applying = false; }
};

// Records that a file would hold as the same bytes are the same (a name may have been re-typed).
bool SameRecord(const FireworkData& a, const FireworkData& b) {
    uint8_t x[RecordBytes], y[RecordBytes];
    EncodeRecord(a, x);
    EncodeRecord(b, y);
    return std::memcmp(x, y, RecordBytes) == 0;
}

bool SameHeaderTexts(const ShowHeaderData& a, const ShowHeaderData& b) {
    return a.Title == b.Title && a.Author == b.Author && a.Comment == b.Comment;
}

// Makes firework `no` current if it is not, with `state` in it, shown in the editor (with the
// control that made the change in view) and the list, and relaunched when the change did it or the
// current firework changed (as a click on the list would). The editor writes rounded bar values back
// as it fills; the state is then put back whole, so a value such as 12.5 from a file returns exactly.
void ShowFirework(int no, const FireworkData& state, bool relaunched, int control) {
    const bool switched = CurrentNo != no;
    CurrentNo = int16_t(no);
    Fireworks[no] = state;
    SelectEntry(no);
    EntryChanged(no);
    const long launches = LaunchCount;
    FillEditor(); // an option group whose selection changes relaunches here, as on any fill
    const bool rounded = !SameRecord(Fireworks[no], state);
    Fireworks[no] = state;
    ShowEditorControl(control);
    if ((relaunched || switched) && (LaunchCount == launches || rounded)) Relaunch();
}

// The unsaved-edits mark says whether the show has left the step a file holds.
void FollowSavedStep() {
    if (!ShowHistory()->isClean()) {
        ShowEdited();
    } else if (ShowChanged != 0) {
        ShowChanged = 0;
        ShowSaved();
    }
}

// ---- The steps ----

constexpr int HeaderStepId = 1000;

class FireworkStep : public QUndoCommand {
  public:
    FireworkStep(int no, int control, int run, bool relaunched, const FireworkData& before)
        : no(no), control(control), run(run), relaunched(relaunched), before(before), after(Fireworks[no]) {}
    int id() const override { return control < 0 ? -1 : control + 1; }
    bool mergeWith(const QUndoCommand* other) override {
        // The same id is the same kind; the changes must follow one another on the same record.
        const auto* next = static_cast<const FireworkStep*>(other);
        if (next->no != no || next->run != run || !SameRecord(after, next->before)) return false;
        after = next->after;
        setObsolete(SameRecord(before, after)); // a held key that went there and back is no step
        return true;
    }
    void undo() override { ShowFirework(no, before, relaunched, control); }
    void redo() override {
        if (done) ShowFirework(no, after, relaunched, control);
        done = true; // pushed once the change was made: the first redo has nothing to do
    }

  private:
    int no, control, run;
    bool relaunched;
    bool done = false;
    FireworkData before, after;
};

class HeaderStep : public QUndoCommand {
  public:
    HeaderStep(int opening, const ShowHeaderData& before)
        : opening(opening), before(before), after(ShowHeader) {}
    int id() const override { return HeaderStepId; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const HeaderStep*>(other);
        if (next->opening != opening || !SameHeaderTexts(after, next->before)) return false;
        after = next->after;
        setObsolete(SameHeaderTexts(before, after));
        return true;
    }
    void undo() override { Show(before); }
    void redo() override {
        if (done) Show(after);
        done = true;
    }

  private:
    // The number written with the show is the writer's, not the user's: it stays as it is.
    static void Show(const ShowHeaderData& h) {
        ShowHeader.Title = h.Title;
        ShowHeader.Author = h.Author;
        ShowHeader.Comment = h.Comment;
        HeaderChanged();
    }
    int opening;
    bool done = false;
    ShowHeaderData before, after;
};

class ShowStep : public QUndoCommand {
  public:
    explicit ShowStep(std::unique_ptr<ShowState> before)
        : before(std::move(before)), after(TakeShowState()) {}
    void undo() override { Show(*before); }
    void redo() override {
        if (done) Show(*after);
        done = true;
    }

  private:
    static void Show(const ShowState& s) {
        ShowHeader = s.header;
        for (int n = 0; n < FireworkCount; ++n) {
            Fireworks[n] = s.fireworks[n];
            EntryChanged(n);
        }
        HeaderChanged();
        ShowFirework(s.current, s.fireworks[s.current], true, WholeRecordControl);
    }
    bool done = false;
    std::unique_ptr<ShowState> before, after;
};

void Push(QUndoCommand* step) {
    ShowHistory()->push(step);
    FollowSavedStep();
}

// Every step gone and the counts from zero, as at start; the stack itself stays, with what is
// connected to it.
void ResetHistory() {
    if (History.stack) History.stack->clear();
    QUndoStack* const stack = History.stack;
    History = HistoryState{};
    History.stack = stack;
}

} // namespace

void SetHistoryViews(const HistoryViews* shown) {
    views = shown;
}

QUndoStack* ShowHistory() {
    if (!History.stack) {
        if (qApp) qApp->installEventFilter(new HistoryInput(qApp)); // no application, no input
        History.stack = new QUndoStack;
        ResetWithProgramState(ResetHistory);
    }
    return History.stack;
}

void RecordFireworkEdit(int no, const FireworkData& before, int control, bool relaunched) {
    if (History.applying || no < 0 || no >= FireworkCount) return;
    if (SameRecord(before, Fireworks[no])) {
        FollowSavedStep(); // an edit that changed no byte (a filling space deleted) leaves the mark
        return;
    }
    const int run = control == NameBoxControl ? History.typingRun : History.gesture;
    Push(new FireworkStep(no, control, run, relaunched, before));
}

void EndEditStep() {
    ++History.gesture, ++History.typingRun;
}

void RecordHeaderEdit(const ShowHeaderData& before, int opening) {
    if (History.applying) return;
    if (SameHeaderTexts(before, ShowHeader)) {
        FollowSavedStep();
        return;
    }
    Push(new HeaderStep(opening, before));
}

int NewDialogOpening() {
    return ++History.dialogOpenings;
}

std::unique_ptr<ShowState> TakeShowState() {
    auto s = std::make_unique<ShowState>();
    s->header = ShowHeader;
    for (int n = 0; n < FireworkCount; ++n) s->fireworks[n] = Fireworks[n];
    s->current = CurrentNo;
    return s;
}

void RecordShowReplaced(std::unique_ptr<ShowState> before) {
    if (History.applying) return;
    Push(new ShowStep(std::move(before)));
}

void StartNewHistory() {
    ShowHistory()->clear();
}

void MarkHistorySaved() {
    ShowHistory()->setClean();
}

void UndoShowEdit() {
    QUndoStack* history = ShowHistory();
    if (History.applying || !history->canUndo()) return;
    {
        Applying guard;
        history->undo();
    }
    ++History.gesture, ++History.typingRun; // what comes next is a change of its own
    FollowSavedStep();
}

void RedoShowEdit() {
    QUndoStack* history = ShowHistory();
    if (History.applying || !history->canRedo()) return;
    {
        Applying guard;
        history->redo();
    }
    ++History.gesture, ++History.typingRun;
    FollowSavedStep();
}

void AddUndoKeys(QWidget* window) {
    ShowHistory(); // from now on the input is watched
    auto* undo = new QAction(window);
    undo->setShortcut(UndoKey);
    QObject::connect(undo, &QAction::triggered, [] { UndoShowEdit(); });
    auto* redo = new QAction(window);
    redo->setShortcuts({RedoKeys[0], RedoKeys[1]});
    QObject::connect(redo, &QAction::triggered, [] { RedoShowEdit(); });
    for (QAction* a : {undo, redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        window->addAction(a);
    }
    window->setProperty(UndoKeysProperty, true);
}
