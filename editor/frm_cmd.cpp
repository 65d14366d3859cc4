// The firework editor FrmCmd: the controls built from one table, their binding to the current record,
// FillEditor and Relaunch, the column layout with its scrolling and resize rules, and the frame clicks.
//
// Sections, in order:
//   Frames, colours and texts       the frames in column order, palette colours, captions, twips
//   Building the window             the name row, frames, bar rows, option groups, the column's bar
//   Record binding                  the change handlers, each an undo step, and Fill
//   Layout, opening and closing     the resize and scroll rules, wheel, frame clicks for help
//   What the other windows call     EditorWindow, ShowEditor, CloseEditor, the table's fill and scroll
#include "editor/frm_cmd.h"

#include "core/editor_rows.h"
#include "core/sky_surface.h"
#include "editor/editor.h"
#include "engine/globals.h"
#include "engine/spark_launch.h"
#include "files/file_list.h"
#include "files/show_history.h"
#include "files/unsaved_edits.h"
#include "platform/form_parts.h"
#include "platform/text_fields.h"
#include "platform/wheel.h"
#include "platform/window_calls.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

void (*OpenHelpTopic)(HelpTopic topic) = ShowHelpTopic;

namespace {

// ---- Frames, colours and texts ----

// The frames as members of the form, in the order of EditorGroups.
constexpr int FrameWidth = 209;
QGroupBox* FrmCmd::*const FrameMember[EditorGroupCount] = {&FrmCmd::Frame4, &FrmCmd::Frame1, &FrmCmd::Frame2,
                                                           &FrmCmd::Frame3, &FrmCmd::Frame5, &FrmCmd::Frame6,
                                                           &FrmCmd::Frame7};

// Colours 9 to 15 of the standard 16-colour palette; the rest for a damaged record.
QColor PaletteColour(int32_t n) {
    return n >= 0 && n < 16 ? QColor(QRgb(QBColor(int(n)))) : QColor(Qt::black);
}

// What the swatch shows, in words, for those who cannot see its colour.
QString PaletteColourName(int32_t n) {
    static const char* const names[16] = {
        QT_TRANSLATE_NOOP("FrmCmd", "黒"),       QT_TRANSLATE_NOOP("FrmCmd", "紺"),
        QT_TRANSLATE_NOOP("FrmCmd", "深緑"),     QT_TRANSLATE_NOOP("FrmCmd", "青緑"),
        QT_TRANSLATE_NOOP("FrmCmd", "えび茶"),   QT_TRANSLATE_NOOP("FrmCmd", "紫"),
        QT_TRANSLATE_NOOP("FrmCmd", "オリーブ"), QT_TRANSLATE_NOOP("FrmCmd", "銀"),
        QT_TRANSLATE_NOOP("FrmCmd", "灰"),       QT_TRANSLATE_NOOP("FrmCmd", "青"),
        QT_TRANSLATE_NOOP("FrmCmd", "緑"),       QT_TRANSLATE_NOOP("FrmCmd", "水色"),
        QT_TRANSLATE_NOOP("FrmCmd", "赤"),       QT_TRANSLATE_NOOP("FrmCmd", "赤紫"),
        QT_TRANSLATE_NOOP("FrmCmd", "黄"),       QT_TRANSLATE_NOOP("FrmCmd", "白")};
    return FrmCmd::tr(n >= 0 && n < 16 ? names[n] : names[0]);
}

// A frame's caption without its stars, naming the group of the controls in it.
QString PlainCaption(const char* caption) {
    QString text = FrmCmd::tr(caption);
    text.remove(QChar(0x2605));
    return text;
}

void SetBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QString ValueText(float v) {
    return QString::number(double(v), 'g', 7);
}

// Records that a file would hold as the same bytes are the same.
bool SameRecord(const FireworkData& a, const FireworkData& b) {
    uint8_t x[RecordBytes], y[RecordBytes];
    EncodeRecord(a, x);
    EncodeRecord(b, y);
    return std::memcmp(x, y, RecordBytes) == 0;
}

// The number a person typed: full-width digits and signs as their half-width forms, the minus sign
// as a hyphen, a point for the decimals (as the box shows them); NaN for no number.
double TypedNumber(const QString& typed) {
    QString text = typed.normalized(QString::NormalizationForm_KC).trimmed();
    text.replace(QChar(0x2212), QLatin1Char('-'));
    bool number = false;
    const double v = text.toDouble(&number);
    return number ? v : std::nan("");
}

constexpr int RefusedTipMilliseconds = 4000;

// The tooltip of a refused value under its box. Any click, focus change or turn of the wheel hides a
// tooltip, so one for a box just left (by Tab or a click elsewhere) waits until that is over.
void ShowRefusedTip(const QPointer<QLineEdit>& box, const QString& text, bool leaving) {
    if (!box) return;
    if (leaving) {
        const int wait = QGuiApplication::mouseButtons() == Qt::NoButton ? 0 : 50;
        QTimer::singleShot(wait, box, [box, text] {
            ShowRefusedTip(box, text, QGuiApplication::mouseButtons() != Qt::NoButton);
        });
        return;
    }
    QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box, QRect(),
                       RefusedTipMilliseconds);
}

QPointer<FrmCmd> editorWindow;

int16_t ToShortTwips(int pixels) {
    return int16_t(std::clamp(pixels * TwipsPerPixel, -32768, 32767));
}

// The buttons the option groups of a window not made yet have standing, as a fresh window has them
// (the first of each) until a fill moves them. A window made later takes them up.
int standingOption[4] = {};

// A trailing space is the field's filling, not part of the name the box shows.
std::u16string ShownName(const FireworkData& f) {
    std::u16string name = f.Name.Text();
    while (!name.empty() && name.back() == u' ') name.pop_back();
    return name;
}

} // namespace

// The button each option group shows for a firework, and whether the firework names that button:
// an index that names no button (a damaged record, a colour effect with a fraction) shows the nearest.
std::array<OptionSelection, 4> OptionSelections(const FireworkData& f) {
    const float effect = f.ColorEffect;
    const int effectIndex = std::isnan(effect) ? 0 : int(std::clamp(std::floor(double(effect)), -1.0, 6.0));
    const int index[4] = {f.SpreadMode, f.Arrangement, effectIndex, f.StopSparks};
    const int count[4] = {4, 4, 6, 2};
    std::array<OptionSelection, 4> out{};
    for (int g = 0; g < 4; ++g) {
        const int k = std::clamp(index[g], 0, count[g] - 1);
        out[g] = {k, k == index[g] && !(g == 2 && !(effect == float(k)))};
    }
    return out;
}

namespace {

// What a fill does to the show while the window is not made: a named button that was not standing
// runs what its click handler does to the show (the field written as the handler writes it, a
// relaunch for the first three groups; a fill is no step of the history), and the name box's change
// handler takes the name as the box shows it and rewrites the open list's entry.
void FillUnmade() {
    Loading = 1;
    FireworkData& f = Fireworks[CurrentNo];
    const std::array<OptionSelection, 4> selections = OptionSelections(f);
    for (int g = 0; g < 4; ++g) {
        const int k = selections[g].button;
        if (standingOption[g] == k) continue;
        standingOption[g] = k;
        if (!selections[g].named) continue;
        SetOptionValue(EditorOptionGroups[g], f, k);
        if (EditorOptionGroups[g].relaunches) Relaunch();
    }
    const std::u16string name = ShownName(Fireworks[CurrentNo]);
    Fireworks[CurrentNo].Name.Assign(std::u16string_view(name));
    if (IsListOpen()) ListReplaceEntry(CurrentNo, ListEntryText(CurrentNo));
    Loading = 0;
}

} // namespace

// ---- Building the window ----

FrmCmd::FrmCmd(QWidget* parent) : QWidget(parent) {
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("花火設定"));
    // The outer size is given; the frame is not known until the window system has shown the window
    // (none on a bare X server), so the client starts as the whole and FitFrame corrects it.
    setFixedWidth(ClientWidth());
    // Any height, but not so low that the name row, a frame and the column's scroll bar vanish.
    setMinimumHeight(100);
    resize(ClientWidth(), FirstClientHeight());
    move(EditorFirstLeftTwips / TwipsPerPixel, EditorFirstTopTwips / TwipsPerPixel);

    // Behind the frames, so it is created first.
    // The column always covers it, so it is never seen: it lives outside the window, as the hidden
    // button does, so that screen readers do not read a stray "0" either.
    Label4 = new QLabel(QStringLiteral("0"), NeverShownHolder(this));
    Label4->setGeometry(176, 704, 33, 17);
    MakeNameRow();
    MakeFrames();
    MakeBarRows();
    MakeOptionGroups();
    MakeColumnBar();

    Command1 = new QPushButton(tr("再打上げ"), NeverShownHolder(this));
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, [] { Relaunch(); });
    AddUndoKeys(this);
}

void FrmCmd::MakeNameRow() {
    Label5 = new QLabel(tr("花火名"), this);
    Label5->setGeometry(0, 3, 49, 17);
    TextNam = new QLineEdit(this);
    TextNam->setGeometry(48, 0, 161, 18);
    // The name shown is the name the file keeps.
    LimitToFieldBytes(TextNam, decltype(FireworkData::Name)::Width, Label5->text());
    TextNam->setAccessibleName(tr("花火名"));
    connect(TextNam, &QLineEdit::textChanged, this, [this] { TextNam_Change(); });
}

void FrmCmd::MakeFrames() {
    for (int k = 0; k < 7; ++k) {
        QGroupBox* g = new QGroupBox(tr(EditorGroups[k].caption), this);
        g->setGeometry(0, EditorGroups[k].top, FrameWidth, EditorGroups[k].height);
        g->setAutoFillBackground(true); // opaque, so that Label4 stays hidden behind the column
        g->installEventFilter(this);
        this->*FrameMember[k] = g;
    }
}

namespace {

// A row's name in whole words, where its caption has to be short: by the caption, as the sources
// write it (the original's captions are whole already).
const char* const WholeRowNames[] = {
    QT_TRANSLATE_NOOP("FrmCmdWhole", "横位置"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "高さ"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "横初速"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "縦初速"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "横風"),     QT_TRANSLATE_NOOP("FrmCmdWhole", "縦風↑"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "横重力"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "縦重力"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "求心力"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "横抵抗"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "縦抵抗"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "横"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "縦"),       QT_TRANSLATE_NOOP("FrmCmdWhole", "最低半径"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "横幅"),     QT_TRANSLATE_NOOP("FrmCmdWhole", "縦幅"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "最初"),     QT_TRANSLATE_NOOP("FrmCmdWhole", "最後"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "変化率"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "横ぶれ"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "縦ぶれ"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "右回転"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "しっぽ"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "火花数"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "強制鎮火"), QT_TRANSLATE_NOOP("FrmCmdWhole", "ウェイト"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "基本色"),   QT_TRANSLATE_NOOP("FrmCmdWhole", "音"),
    QT_TRANSLATE_NOOP("FrmCmdWhole", "距離"),
};

// What a row's tooltip says: its name in whole words, its range and its unit in words.
QString RowToolTip(const EditorRow& r) {
    QString name = QCoreApplication::translate("FrmCmd", r.caption);
    for (const char* whole : WholeRowNames)
        if (qstrcmp(whole, r.caption) == 0) name = QCoreApplication::translate("FrmCmdWhole", whole);
    QString tip = QCoreApplication::translate("FrmCmd", "%1：%2 から %3")
                      .arg(name, QString::number(r.min), QString::number(r.max));
    const char* words = RowUnitWords(r);
    if (*words) tip += QLatin1Char(' ') + QCoreApplication::translate("FrmCmdWhole", words);
    return tip;
}

// What a value box says when it refuses what was typed: the row's range, in the row's own words.
QString RefusedText(const EditorRow& r) {
    return QCoreApplication::translate("FrmCmd", "次の範囲の数を入れてください。") + QLatin1Char('\n') +
           RowToolTip(r);
}

// The sunken panel the value boxes stand in, drawn as a sunken QFrame panel draws it, over the box
// that has painted its text without a frame of its own.
void PaintValuePanel(QLineEdit* box, QEvent* paint) {
    box->event(paint);
    QPainter p(box);
    QStyleOptionFrame panel;
    panel.initFrom(box);
    panel.rect = box->rect();
    panel.lineWidth = 1;
    panel.midLineWidth = 0;
    panel.frameShape = QFrame::Panel;
    panel.state |= QStyle::State_Sunken;
    box->style()->drawControl(QStyle::CE_ShapedFrame, &panel, &p, box);
}

} // namespace

// Each row of the table: caption, value box, unit and bar, in its frame.
void FrmCmd::MakeBarRows() {
    QFont small = font();
    small.setPointSizeF(8.25);
    // Numbers and "m/s2" in the fixed-pitch cut of the same family: its half-width glyphs are half an
    // em, as the boxes were measured for, so "1000" and "m/s2" fit their 25 pixels.
    QFont digits = font();
    digits.setFamilies({QStringLiteral("IPAGothic")});
    QFont smallDigits = digits;
    smallDigits.setPointSizeF(8.25);

    const QColor boxColour[3] = {QColor(128, 255, 255), QColor(128, 255, 128),
                                 palette().color(QPalette::Base)};
    for (const EditorRow& r : EditorRows) {
        QGroupBox* g = this->*FrameMember[r.group];
        const int i = r.bar;
        const bool wideCaption = r.captionIndex == 21 || r.captionIndex == 20 || r.captionIndex == 27;

        QLabel* caption = new QLabel(tr(r.caption), g);
        caption->setGeometry(8, r.top, wideCaption ? 49 : 41, 17);
        if (wideCaption) caption->setFont(small);
        Label1[r.captionIndex] = caption;

        // The value box takes a typed value; it looks as it did when it only showed one: a sunken
        // panel (drawn over it), the text centred on the panel's inside, in the row kind's colour.
        Label2[i] = new QLineEdit(g);
        Label2[i]->setGeometry(56, r.top, 25, 17);
        Label2[i]->setFrame(false);
        // The line edit keeps two pixels a side of its own: less the panel's one, it has the panel's inside.
        Label2[i]->setTextMargins(-1, 1, -1, 1);
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setFont(digits);
        {
            QPalette p = Label2[i]->palette();
            p.setColor(QPalette::Base, boxColour[int(r.kind)]);
            Label2[i]->setPalette(p);
        }
        Label2[i]->installEventFilter(this);
        connect(Label2[i], &QLineEdit::textEdited, this, [this, i] {
            QToolTip::hideText(); // a refusal's range, said, goes when the next value is typed
            if (typedBox == i) return;
            typedBox = i; // the typing begins on the firework shown, as it is now
            typedNo = CurrentNo;
            typedFrom = Fireworks[CurrentNo];
        });

        const bool narrowUnit = i == 0 || i == 1 || i == SwatchBar;
        Label6[i] = new QLabel(tr(r.unit), g);
        Label6[i]->setGeometry(80, r.top, narrowUnit ? 17 : 25, 17);
        if (qstrcmp(r.unit, "m/s2") == 0) Label6[i]->setFont(smallDigits);

        Hsc1[i] = new QScrollBar(Qt::Horizontal, g);
        Hsc1[i]->setGeometry(104, r.top, 97, 17);
        Hsc1[i]->setRange(r.min, r.max);
        Hsc1[i]->setSingleStep(1);
        Hsc1[i]->setPageStep(r.page);
        Hsc1[i]->setTracking(false); // a drag changes the record once, when it ends
        Hsc1[i]->setFocusPolicy(Qt::StrongFocus);
        Hsc1[i]->installEventFilter(this);
        connect(Hsc1[i], &QScrollBar::valueChanged, this, [this, i] { Hsc1_Change(i); });

        // Assistive technology reads each bar as its caption and unit ("高さ m") with its value,
        // in the frame it belongs to; "-" stands for no unit and is not read.
        const QString unit = tr(r.unit);
        const QString name = unit.isEmpty() || unit == QLatin1String("-")
                                 ? caption->text()
                                 : caption->text() + QLatin1Char(' ') + unit;
        Hsc1[i]->setAccessibleName(name);
        // Each part of the row explains it the same way, for the captions that had to be short.
        const QString tip = RowToolTip(r);
        for (QWidget* part : {static_cast<QWidget*>(caption), static_cast<QWidget*>(Label2[i]),
                              static_cast<QWidget*>(Label6[i]), static_cast<QWidget*>(Hsc1[i])})
            part->setToolTip(tip);
        Hsc1[i]->setAccessibleDescription(PlainCaption(EditorGroups[r.group].caption));
        // The value box is read as its number; what it belongs to, and its kind, as its description.
        const QString kind = tr(RowKindText[int(r.kind)]);
        Label2[i]->setAccessibleDescription(kind.isEmpty() ? name : name + tr("、") + kind);
    }
    // The swatch is a bordered label without text.
    Label6[SwatchBar]->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label6[SwatchBar]->setAccessibleName(tr("基本色の色"));
    SetSwatch(Hsc1[SwatchBar]->value());
}

void FrmCmd::MakeOptionGroups() {
    auto buildGroup = [this](QGroupBox* frame, int frameIndex, const EditorOption* table, int count,
                             QRadioButton** buttons, void (FrmCmd::*click)(int)) {
        QButtonGroup* group = new QButtonGroup(this);
        group->setExclusive(true);
        for (int n = 0; n < count; ++n) {
            const EditorOption& s = table[n];
            QRadioButton* b = new QRadioButton(tr(s.caption), frame);
            b->setGeometry(s.x, s.y, s.w, s.h);
            b->setToolTip(QCoreApplication::translate("FrmCmdWhole", s.tip));
            group->addButton(b, s.index);
            b->setAccessibleDescription(PlainCaption(EditorGroups[frameIndex].caption));
            buttons[s.index] = b;
        }
        buttons[0]->setChecked(true);
        connect(group, &QButtonGroup::idToggled, this, [this, click](int id, bool on) {
            if (on) (this->*click)(id);
        });
        return group;
    };
    Group1 = buildGroup(Frame1, 1, SpreadOptions, 4, Option1, &FrmCmd::Option1_Click);
    Group2 = buildGroup(Frame2, 2, ArrangeOptions, 4, Option2, &FrmCmd::Option2_Click);
    Group3 = buildGroup(Frame6, 5, ColourOptions, 6, Option3, &FrmCmd::Option3_Click);
    Group4 = buildGroup(Frame7, 6, SoundOptions, 2, Option4, &FrmCmd::Option4_Click);
    for (QRadioButton* b : Option3) b->setAccessibleDescription(tr("色の効果"));
    for (QRadioButton* b : Option4) b->setAccessibleDescription(tr("爆発サウンドが鳴っている間"));

    Label3 = new QLabel(tr("効果"), Frame6);
    Label3->setGeometry(8, 48, 41, 17);
    Label7 = new QLabel(tr("鳴っている間"), Frame7);
    Label7->setGeometry(16, 64, 73, 17);
}

// The vertical bar that slides the column of frames.
void FrmCmd::MakeColumnBar() {
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setGeometry(216, 0, 17, height());
    VScroll1->setRange(0, 100);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(25);
    VScroll1->setTracking(false);
    VScroll1->setAccessibleName(tr("設定の列の位置"));
    // The column follows the thumb while it is dragged, and settles on the change at the end.
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) { ScrollRule(v); });
    connect(VScroll1, &QScrollBar::sliderMoved, this, [this](int v) { ScrollRule(v); });
}

bool FrmCmd::event(QEvent* event) {
    // F1 explains the frame the keyboard is in, as a click on its caption would. The sky's F1 (the
    // topic of "ヘルプ...") answers in every window the sky owns, so the editor claims the key first.
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        if (type == QEvent::KeyPress) OpenHelpTopic(FocusTopic());
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

int FrmCmd::FrameIndex(const QObject* o) const {
    for (int k = 0; k < 7; ++k)
        if (o == this->*FrameMember[k]) return k;
    return -1;
}

HelpTopic FrmCmd::FocusTopic() const {
    for (QWidget* w = focusWidget(); w && w != this; w = w->parentWidget())
        if (const int k = FrameIndex(w); k >= 0) return EditorGroups[k].topic;
    return HelpTopic::Modes; // the name box or nothing: the topic of the menu's "ヘルプ..."
}

void FrmCmd::SetSwatch(int32_t colour) {
    SetBackground(Label6[SwatchBar], PaletteColour(colour));
    Label6[SwatchBar]->setAccessibleDescription(PaletteColourName(colour));
}

void FrmCmd::EnableRow(int i, bool on) {
    Hsc1[i]->setEnabled(on);
    Label2[i]->setReadOnly(!on); // read-only keeps the box's look: the value is still the firework's
}

void FrmCmd::FollowRow(int i) {
    const FireworkData& f = Fireworks[CurrentNo];
    if (i == SwatchBar) SetSwatch(f.BaseColor);
    if (i == WidthFirstBar || i == WidthLastBar) EnableRow(RateBar, f.WidthFirst != f.WidthLast);
}

void FrmCmd::ShowValue(int i, const QString& text) {
    if (i == keptBox) return;
    if (i == typedBox) typedBox = -1;
    Label2[i]->setText(text);           // and the box no longer holds typing (isModified is false)
    Label2[i]->setAccessibleName(text); // read as its number
}

int FrmCmd::BoxIndex(const QObject* o) const {
    for (int i = 0; i < BarCount; ++i)
        if (o == Label2[i]) return i;
    return -1;
}

// ---- Record binding ----

namespace {

// A change the user made (not a fill) is unsaved, and a step of the show's undo history.
void UserChanged(const FireworkData& before, int control, bool relaunches) {
    if (Loading != 0) return;
    ShowEdited();
    RecordFireworkEdit(CurrentNo, before, control, relaunches);
}

} // namespace

void FrmCmd::Hsc1_Change(int i) {
    const EditorRow* r = RowOfBar(i);
    if (!r) return;
    const int v = Hsc1[i]->value();
    ShowValue(i, QString::number(v));
    FireworkData& f = Fireworks[CurrentNo];
    const FireworkData before = f;
    SetRowValue(*r, f, v);
    FollowRow(i);
    if (Loading == 0) {
        UserChanged(before, i, true);
        Relaunch();
    }
}

bool FrmCmd::Label2_Event(int i, QEvent* event) {
    QLineEdit* box = Label2[i];
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            CommitTyped(i, false);
        } else if (key->key() == Qt::Key_Escape) {
            ShowValue(i, ValueText(RowValue(*RowOfBar(i), Fireworks[CurrentNo])));
        } else {
            return false;
        }
        box->selectAll(); // ready for the next value
        return true;
    }
    case QEvent::FocusIn: {
        // A click into the box selects its value, so that what is typed replaces it; a second
        // click places the cursor. (The keyboard's Tab selects it by itself.)
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::MouseFocusReason) selectOnPress = box;
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) ScrollToControl(i);
        return false;
    }
    case QEvent::MouseButtonPress:
        if (selectOnPress == box && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            selectOnPress = nullptr;
            box->selectAll();
            return true;
        }
        selectOnPress = nullptr;
        return false;
    case QEvent::FocusOut:
        selectOnPress = nullptr;
        // A menu opening over the box (its own context menu) is no leaving of it.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) CommitTyped(i, true);
        return false;
    case QEvent::Paint:
        PaintValuePanel(box, event);
        return true;
    default:
        return false;
    }
}

void FrmCmd::CommitTyped(int i, bool leaving) {
    QLineEdit* box = Label2[i];
    const EditorRow& r = *RowOfBar(i);
    FireworkData& f = Fireworks[CurrentNo];
    // Nothing typed (a value beyond its bar, only looked at, stays as it is), or the typing dropped.
    if (!box->isModified() || box->isReadOnly()) return;
    const double typed = TypedNumber(box->text());
    if (!RowTakes(r, typed)) {
        ShowValue(i, ValueText(RowValue(r, f)));
        if (FieldLimitBeep) FieldLimitBeep();
        ShowRefusedTip(box, RefusedText(r), leaving);
        return;
    }
    const FireworkData before = f;
    SetRowValue(r, f, RowKeeps(r, typed));
    // What the record keeps (12.5 is 13 where it keeps whole numbers); the value it had is no step.
    ShowValue(i, ValueText(RowValue(r, f)));
    if (SameRecord(before, f)) return;
    {
        // The bar stands on the nearest whole number, as for a fraction from a file, and follows
        // without a change of its own.
        const QSignalBlocker quiet(Hsc1[i]);
        Hsc1[i]->setValue(
            int(std::clamp(std::nearbyint(double(RowValue(r, f))), double(r.min), double(r.max))));
    }
    FollowRow(i);
    UserChanged(before, i, true);
    EndEditStep(); // the click that left the box for its bar moves the bar as a step of its own
    Relaunch();
}

void FrmCmd::Option1_Click(int k) {
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo].SpreadMode = int16_t(k);
    UserChanged(before, OptionGroupControl, true);
    Relaunch();
}

void FrmCmd::Option2_Click(int k) {
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo].Arrangement = int16_t(k);
    UserChanged(before, OptionGroupControl + 1, true);
    Relaunch();
}

void FrmCmd::Option3_Click(int k) {
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo].ColorEffect = float(k);
    UserChanged(before, OptionGroupControl + 2, true);
    // Many-colour effects pick their own colours: the base colour has no say.
    const bool baseColour = k < 4;
    Label6[SwatchBar]->setVisible(baseColour);
    EnableRow(SwatchBar, baseColour);
    Relaunch();
}

void FrmCmd::Option4_Click(int k) {
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo].StopSparks = int16_t(k);
    UserChanged(before, OptionGroupControl + 3, false);
}

void FrmCmd::TextNam_Change() {
    const QString text = TextNam->text();
    const FireworkData before = Fireworks[CurrentNo];
    Fireworks[CurrentNo].Name.Assign(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())));
    UserChanged(before, NameBoxControl, false);
    if (IsListOpen()) ListReplaceEntry(CurrentNo, ListEntryText(CurrentNo));
}

void FrmCmd::ShowBars() {
    // A value half typed stays only where the box still shows the firework it was typed on, unchanged;
    // any other firework, or this one changed (an undo, a file read), gets its own values.
    keptBox = typedBox >= 0 && Label2[typedBox]->isModified() && typedNo == CurrentNo &&
                      SameRecord(typedFrom, Fireworks[CurrentNo])
                  ? typedBox
                  : -1;
    for (int i = 0; i < BarCount; ++i) {
        const EditorRow& r = *RowOfBar(i);
        FireworkData& f = Fireworks[CurrentNo];
        const float v = RowValue(r, f);
        FollowRow(i);

        // The bar stands at the nearest whole number it has while the box shows the value the
        // firework has: a fraction (250.5), or a value beyond the bar (a file written by another
        // tool, or damaged). The record keeps it until the person changes this row, which is then one
        // step of the history like any other; showing a firework never changes it.
        const int lo = Hsc1[i]->minimum(), hi = Hsc1[i]->maximum();
        const double target =
            std::isnan(v) ? 0.0 : std::clamp(std::nearbyint(double(v)), double(lo), double(hi));
        {
            const QSignalBlocker quiet(Hsc1[i]);
            Hsc1[i]->setValue(std::clamp(int(target), lo, hi));
        }
        ShowValue(i, ValueText(v));
    }
    keptBox = -1;
}

void FrmCmd::ShowSwatchFor(int effect) {
    Label6[SwatchBar]->setVisible(effect < 4);
    EnableRow(SwatchBar, effect < 4);
}

void FrmCmd::Fill() {
    Loading = 1;
    ShowBars();

    // Selecting a button that was not selected runs its click handler, which relaunches for the first
    // three groups. An index that names no button shows the nearest one and stays in the record.
    QButtonGroup* const groups[4] = {Group1, Group2, Group3, Group4};
    const std::array<OptionSelection, 4> selections = OptionSelections(Fireworks[CurrentNo]);
    for (int g = 0; g < 4; ++g) {
        const int k = selections[g].button;
        QAbstractButton* b = groups[g]->button(k);
        if (selections[g].named) {
            if (!b->isChecked()) b->setChecked(true);
            continue;
        }
        const QSignalBlocker quiet(groups[g]);
        b->setChecked(true);
        if (g == 2) ShowSwatchFor(k); // what Option3_Click does besides writing the record
    }

    const std::u16string name = Fireworks[CurrentNo].Name.Text();
    const QString text = WithoutFilling(QString::fromUtf16(name.data(), qsizetype(name.size())));
    if (TextNam->text() == text)
        TextNam_Change(); // setting the same text raises no change, but the list entry is still rewritten
    else
        SetFieldText(TextNam, text);
    Loading = 0;
}

void FrmCmd::FillSilently(const int (&standing)[4]) {
    ShowBars();
    QButtonGroup* const groups[4] = {Group1, Group2, Group3, Group4};
    for (int g = 0; g < 4; ++g) {
        const QSignalBlocker quiet(groups[g]);
        groups[g]->button(standing[g])->setChecked(true);
    }
    ShowSwatchFor(standing[2]);
    const std::u16string name = Fireworks[CurrentNo].Name.Text();
    const QSignalBlocker quiet(TextNam);
    SetFieldText(TextNam, QString::fromUtf16(name.data(), qsizetype(name.size())));
}

// ---- Layout, opening and closing ----

void FrmCmd::StartUp() {
    Frame7->move(0, Frame6->y() + Frame6->height() - 1);
    move(EditorOuterPlace().topLeft());
    Fill();
}

QRect EditorOuterPlace() {
    const bool first = EditorLeft == 0 && EditorTop == 0;
    return QRect((first ? EditorFirstLeftTwips : EditorLeft) / TwipsPerPixel,
                 (first ? EditorFirstTopTwips : EditorTop) / TwipsPerPixel, EditorWidthTwips / TwipsPerPixel,
                 EditorFirstHeightTwips / TwipsPerPixel);
}

int FrmCmd::ClientWidth() const {
    return EditorWidthTwips / TwipsPerPixel - frameExtra.width();
}

int FrmCmd::FirstClientHeight() const {
    return EditorFirstHeightTwips / TwipsPerPixel - frameExtra.height();
}

void FrmCmd::FitFrame() {
    // The window system reports its frame once the window is shown and again whenever it changes:
    // the outer size stays what it was, the client gives way.
    if (!isVisible()) return;
    const QSize extra = frameGeometry().size() - size();
    if (extra == frameExtra || extra.width() < 0 || extra.height() < 0) return;
    const int outerHeight = height() + frameExtra.height();
    frameExtra = extra;
    setFixedWidth(ClientWidth());
    resize(ClientWidth(), std::max(minimumHeight(), outerHeight - frameExtra.height()));
}

void FrmCmd::ResizeRule(int outerHeightTwips) {
    // The width is held here too, not only by the size hints: a window system that ignores them
    // (a bare X server, or another client) may make it any width.
    if (width() != ClientWidth()) resize(ClientWidth(), height());
    const bool fits = outerHeightTwips > EditorScrollLimitTwips;
    if (!fits) VScroll1->setEnabled(true);
    VScroll1->setGeometry(216, 0, 17, height());
    VScroll1->setValue(0);
    if (fits) VScroll1->setEnabled(false);
}

void FrmCmd::ScrollRule(int value) {
    const double offset = value * double(ColumnHeight - height()) / 100.0;
    auto place = [](QWidget* w, double top) { w->move(w->x(), int(std::nearbyint(top))); };
    for (int k = 0; k < 7; ++k) place(this->*FrameMember[k], EditorGroups[k].top - offset);
    place(Label5, -offset);
    place(TextNam, -offset);
    Label4->setText(QString::number(value));
}

void FrmCmd::ScrollToControl(int control) {
    // Where the control stands in the column: a bar's row, an option group's frame, the name row.
    static const int GroupFrame[4] = {1, 2, 5, 6}; // Option1 to Option4 in Frame1, Frame2, Frame6, Frame7
    int top, bottom;
    if (control >= 0 && control < BarCount) {
        const EditorRow& r = *RowOfBar(control);
        top = EditorGroups[r.group].top + r.top;
        bottom = top + Hsc1[control]->height();
    } else if (control >= OptionGroupControl && control < OptionGroupControl + 4) {
        const EditorGroup& f = EditorGroups[GroupFrame[control - OptionGroupControl]];
        top = f.top;
        bottom = f.top + f.height;
    } else if (control == NameBoxControl) {
        top = 0;
        bottom = TextNam->height();
    } else {
        return;
    }
    const int range = ColumnHeight - height();
    if (!VScroll1->isEnabled() || range <= 0) return;
    const double offset = VScroll1->value() * double(range) / 100.0;
    int value = VScroll1->value();
    if (top < offset)
        value = int(std::floor(top * 100.0 / range));
    else if (bottom > offset + height())
        value = int(std::ceil((bottom - height()) * 100.0 / range));
    VScroll1->setValue(std::clamp(value, VScroll1->minimum(), VScroll1->maximum()));
}

void FrmCmd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitFrame();
    ResizeRule(frameGeometry().height() * TwipsPerPixel);
}

void FrmCmd::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrame(); // a window manager that adds its frame moves the client into it
}

void FrmCmd::wheelEvent(QWheelEvent* event) {
    ScrollColumnByWheel(event); // over a frame, a label, an option button or the name box
}

void FrmCmd::ScrollColumnByWheel(QWheelEvent* event) {
    // As far as over the column's own bar: the desktop's lines per notch, one small step a line.
    if (wheelBar != VScroll1) wheelRemainder = 0;
    wheelBar = VScroll1;
    const int steps = TakeWheelSteps(event, wheelRemainder, QApplication::wheelScrollLines());
    if (VScroll1->isEnabled()) VScroll1->setValue(VScroll1->value() + steps * VScroll1->singleStep());
    event->accept();
}

void FrmCmd::closeEvent(QCloseEvent* event) {
    if (isWindow()) { // docked in the sky's window, it has no place of its own on the screen
        EditorLeft = ToShortTwips(frameGeometry().x());
        EditorTop = ToShortTwips(frameGeometry().y());
    }
    // Closing unloads the form: only the position is remembered, the next opening has the first size.
    resize(ClientWidth(), FirstClientHeight());
    event->accept();
}

// A frame opens its help topic only when the frame itself is hit: its caption or a free part of it,
// never one of its controls (whose unused clicks Qt hands on to the frame).
bool FrmCmd::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (const int box = BoxIndex(watched); box >= 0) return Label2_Event(box, event);
    // The wheel over a bar scrolls the column, as over the rest of the window: only the bar the
    // user has clicked (the one with the keyboard focus) takes it, one small step a notch.
    if (type == QEvent::Wheel) {
        QScrollBar* bar = qobject_cast<QScrollBar*>(watched);
        if (bar && bar != VScroll1) {
            auto* wheel = static_cast<QWheelEvent*>(event);
            if (!bar->hasFocus()) {
                ScrollColumnByWheel(wheel);
                return true;
            }
            if (bar != wheelBar) wheelRemainder = 0;
            wheelBar = bar;
            StepBarByWheel(bar, wheel, wheelRemainder);
            wheel->accept();
            return true;
        }
    }
    // Tab brings the row it reaches into view, as the column would hide it (a click needs no help:
    // the pointer is on what it clicked, and the column must not slide away under it).
    if (type == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        for (int i = 0; i < BarCount; ++i)
            if (watched == Hsc1[i] && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                ScrollToControl(i);
    }
    // Qt's scroll bars turn Left and Right round; the arrow that points right makes the value larger.
    if (type == QEvent::KeyPress) {
        QScrollBar* bar = qobject_cast<QScrollBar*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (bar && (key == Qt::Key_Left || key == Qt::Key_Right)) {
            bar->triggerAction(key == Qt::Key_Right ? QAbstractSlider::SliderSingleStepAdd
                                                    : QAbstractSlider::SliderSingleStepSub);
            return true;
        }
    }
    const int k = FrameIndex(watched);
    if (k < 0 || (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
                  type != QEvent::MouseButtonRelease))
        return QWidget::eventFilter(watched, event);
    QGroupBox* frame = this->*FrameMember[k];
    const QMouseEvent* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    const bool onFrame = frame->rect().contains(at) && frame->childAt(at) == nullptr;
    if (type == QEvent::MouseButtonRelease) {
        // Every frame but one answers a left click: press and release on the frame.
        if (mouse->button() == Qt::LeftButton && framePressed == frame && onFrame && frame != Frame1)
            OpenHelpTopic(EditorGroups[k].topic);
        if (mouse->button() == Qt::LeftButton) framePressed = nullptr;
    } else if (onFrame) {
        if (frame == Frame1) OpenHelpTopic(EditorGroups[k].topic); // any button, on the press itself
        if (mouse->button() == Qt::LeftButton) framePressed = frame;
    } else if (mouse->button() == Qt::LeftButton) {
        framePressed = nullptr;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- What the other windows call ----

FrmCmd* EditorWindow() {
    if (editorWindow) return editorWindow;
    editorWindow = new FrmCmd(SkyOwner());
    // Made at its first use, it shows what it would show had it been filled all along, and changes
    // nothing doing so; once gone, the next one is fresh again.
    editorWindow->FillSilently(standingOption);
    QObject::connect(editorWindow, &QObject::destroyed, [] { std::fill_n(standingOption, 4, 0); });
    return editorWindow;
}

void FillEditorWindow() {
    if (editorWindow)
        editorWindow->Fill();
    else
        FillUnmade();
}

void ShowEditor() {
    FrmCmd* w = EditorWindow();
    if (!w->isHidden()) {
        w->raise();
        return;
    }
    // Owned by the sky, the tool window stays above it; one made before the sky existed is handed over now.
    const bool docked = DockWindow(w, false);
    if (!docked && !w->parentWidget())
        if (QWidget* sky = SkyOwner()) w->setParent(sky, w->windowFlags());
    w->StartUp();
    if (!docked) LetTheCompositorPlace(w);
    w->show();
    w->FitFrame(); // where the frame is known at once; others report it with a move
    // Every opening starts with the column at the top, as a fresh window's first resize would leave it.
    w->ResizeRule(w->frameGeometry().height() * TwipsPerPixel);
}

void OpenAndCloseEditorUnseen() {
    if (!editorWindow) {
        // Opened at its place and closed again, never shown: its fill, and the place it closes at.
        FillUnmade();
        const QPoint place = EditorOuterPlace().topLeft();
        EditorLeft = ToShortTwips(place.x());
        EditorTop = ToShortTwips(place.y());
        return;
    }
    FrmCmd* w = editorWindow;
    if (w->isVisible()) return;
    if (!w->parentWidget())
        if (QWidget* sky = SkyOwner()) w->setParent(sky, w->windowFlags());
    w->StartUp();
    // As closeEvent keeps it; never shown, the window has the first size closing gives it.
    EditorLeft = ToShortTwips(w->frameGeometry().x());
    EditorTop = ToShortTwips(w->frameGeometry().y());
}

void CloseEditor() {
    if (editorWindow && !editorWindow->isHidden()) editorWindow->close();
}

bool IsEditorOpen() {
    return editorWindow && !editorWindow->isHidden();
}

void ScrollEditorToControl(int control) {
    if (IsEditorOpen()) editorWindow->ScrollToControl(control);
}
