// The firework editor's rows, read by the desktop editor and the web page alike: every bar with its
// caption, unit, range, page step, group and scale; the option groups with their buttons in screen
// order; the name box and its limit. Each field of the record is edited by exactly one control, and
// the compiler checks it against the record's field table.
#pragma once

#include "core/sky_surface.h"
#include "engine/show_layout.h"

#include <cstdint>
#include <iterator>
#include <string_view>

// Marks a text for the translation tools; the windows translate it (context "FrmCmd") when they show it.
#define EDITOR_TEXT(context, text) text

// The help window's topics; the first seven explain the editor's groups.
enum class HelpTopic {
    PositionSpeed, // 「位置・速度など」
    Spread,        // 「ひろがり」
    Arrangement,   // 「起爆時の火花の並び」
    FlameWidth,    // 「火幅」
    Settings,      // 「花火の設定」
    Colour,        // 「色」
    Sound,         // 「サウンド」
    Files,         // 「ファイル関係」
    Warehouse,     // 「倉庫」
    Modes,         // 「各モードの説明」
    WindowSize,    // 「ウィンドウサイズの変更」
};

// The groups (the desktop's frames) from top to bottom, with their place in the desktop's column.
struct EditorGroup {
    const char* caption;
    int top, height; // pixels
    HelpTopic topic;
};
inline constexpr EditorGroup EditorGroups[] = {
    {EDITOR_TEXT("FrmCmd", "★位置・速度など★"), 24, 209, HelpTopic::PositionSpeed},
    {EDITOR_TEXT("FrmCmd", "★ひろがり★"), 232, 89, HelpTopic::Spread},
    {EDITOR_TEXT("FrmCmd", "★起爆時の火花の並び★"), 320, 89, HelpTopic::Arrangement},
    {EDITOR_TEXT("FrmCmd", "★火幅★"), 408, 73, HelpTopic::FlameWidth},
    {EDITOR_TEXT("FrmCmd", "★花火の設定★"), 480, 145, HelpTopic::Settings},
    {EDITOR_TEXT("FrmCmd", "★色★"), 624, 89, HelpTopic::Colour},
    {EDITOR_TEXT("FrmCmd", "★爆発サウンド★"), 712, 97, HelpTopic::Sound},
};
inline constexpr int EditorGroupCount = int(std::size(EditorGroups));

// A simple parameter (○, a cyan value box), a somewhat difficult one (●, green), or neither.
enum class RowKind { Simple, Difficult, Neither };
inline constexpr const char* RowKindText[3] = {EDITOR_TEXT("FrmCmd", "○簡単な設定"),
                                               EDITOR_TEXT("FrmCmd", "●やや難しい設定"), ""};

// What the bar shows of its field: the value itself, the height SkyUnitsY - v, or the value negated
// (the vertical wind is stored downward positive and shown upward positive).
enum class RowScale { Plain, Height, Negated };

// The index of a field in RecordFields by its name; a name the record lacks does not compile.
constexpr int RecordField(std::string_view name) {
    for (int k = 0; k < RecordFieldCount; ++k)
        if (name == RecordFields[k].name) return k;
    throw "no such field in RecordFields";
}

struct EditorRow {
    int group;           // index in EditorGroups
    int top;             // the desktop's row, pixels inside its frame
    int bar;             // index of Hsc1, Label2 and Label6
    int captionIndex;    // index of Label1
    const char* caption; // UTF-8
    const char* unit;    // "-" for none; "" for the colour swatch
    int min, max, page;
    RowKind kind;
    int field; // index in RecordFields
    RowScale scale = RowScale::Plain;
};

// Groups in the order they stand, rows top to bottom, with the ranges the bars keep while the editor
// is open (the position and the figure's size follow the sky's size in units).
inline constexpr EditorRow EditorRows[] = {
    {0, 16, 0, 0, EDITOR_TEXT("FrmCmd", "横位置"), "m", 0, SkyUnitsX, 10, RowKind::Simple,
     RecordField("PosX")},
    {0, 32, 1, 1, EDITOR_TEXT("FrmCmd", "高さ"), "m", 0, SkyUnitsY, 10, RowKind::Simple, RecordField("PosY"),
     RowScale::Height},
    {0, 48, 2, 2, EDITOR_TEXT("FrmCmd", "横初速"), "m/s", -40, 40, 2, RowKind::Simple, RecordField("VelX")},
    {0, 64, 3, 3, EDITOR_TEXT("FrmCmd", "縦初速"), "m/s", -100, 100, 2, RowKind::Simple, RecordField("VelY")},
    {0, 80, 4, 4, EDITOR_TEXT("FrmCmd", "横風"), "m/s", -20, 20, 2, RowKind::Simple, RecordField("WindX")},
    {0, 96, 5, 5, EDITOR_TEXT("FrmCmd", "縦風↑"), "m/s", -20, 20, 2, RowKind::Simple, RecordField("WindY"),
     RowScale::Negated},
    {0, 112, 7, 7, EDITOR_TEXT("FrmCmd", "横重力"), "m/s2", -30, 30, 2, RowKind::Simple,
     RecordField("GravX")},
    {0, 128, 6, 6, EDITOR_TEXT("FrmCmd", "縦重力"), "m/s2", -30, 30, 1, RowKind::Simple,
     RecordField("GravY")},
    {0, 144, 28, 28, EDITOR_TEXT("FrmCmd", "求心力"), "m/s2", -30, 30, 1, RowKind::Difficult,
     RecordField("Centripetal")},
    {0, 168, 19, 19, EDITOR_TEXT("FrmCmd", "横抵抗"), "%", 0, 50, 10, RowKind::Difficult,
     RecordField("ResistX")},
    {0, 184, 25, 25, EDITOR_TEXT("FrmCmd", "縦抵抗"), "%", 0, 50, 10, RowKind::Difficult,
     RecordField("ResistY")},
    // The two spread rows were captioned crosswise; the row, not the label's index, names the field.
    {1, 32, 10, 11, EDITOR_TEXT("FrmCmd", "横"), "-", 0, 60, 5, RowKind::Simple, RecordField("SpreadX")},
    {1, 48, 11, 10, EDITOR_TEXT("FrmCmd", "縦"), "-", 0, 60, 5, RowKind::Simple, RecordField("SpreadY")},
    {1, 64, 21, 21, EDITOR_TEXT("FrmCmd", "最低半径"), "%", 1, 100, 10, RowKind::Difficult,
     RecordField("SpreadMinRadius")},
    {2, 32, 12, 12, EDITOR_TEXT("FrmCmd", "横幅"), "m", 1, 2 * SkyUnitsX, 10, RowKind::Simple,
     RecordField("ShapeWidth")},
    {2, 48, 13, 13, EDITOR_TEXT("FrmCmd", "縦幅"), "m", 1, 2 * SkyUnitsY, 10, RowKind::Simple,
     RecordField("ShapeHeight")},
    {2, 64, 20, 20, EDITOR_TEXT("FrmCmd", "最低半径"), "%", 1, 100, 10, RowKind::Difficult,
     RecordField("ArrangeMinRadius")},
    {3, 16, 22, 22, EDITOR_TEXT("FrmCmd", "最初"), "m", 0, 10, 1, RowKind::Simple, RecordField("WidthFirst")},
    {3, 32, 23, 23, EDITOR_TEXT("FrmCmd", "最後"), "m", 0, 10, 1, RowKind::Simple, RecordField("WidthLast")},
    {3, 48, 24, 24, EDITOR_TEXT("FrmCmd", "変化率"), "m/s", -30, 30, 1, RowKind::Simple,
     RecordField("WidthRate")},
    {4, 16, 14, 14, EDITOR_TEXT("FrmCmd", "横ぶれ"), "m", 0, 50, 5, RowKind::Simple, RecordField("JitterX")},
    {4, 32, 15, 15, EDITOR_TEXT("FrmCmd", "縦ぶれ"), "m", 0, 50, 5, RowKind::Simple, RecordField("JitterY")},
    {4, 48, 26, 26, EDITOR_TEXT("FrmCmd", "右回転"), EDITOR_TEXT("FrmCmd", "度"), -30, 30, 1, RowKind::Simple,
     RecordField("Rotation")},
    {4, 64, 9, 9, EDITOR_TEXT("FrmCmd", "しっぽ"), "-", 1, 50, 3, RowKind::Simple, RecordField("TailTurns")},
    {4, 88, 17, 17, EDITOR_TEXT("FrmCmd", "火花数"), EDITOR_TEXT("FrmCmd", "個"), 1, 130, 10, RowKind::Simple,
     RecordField("SparkCount")},
    {4, 104, 27, 27, EDITOR_TEXT("FrmCmd", "強制鎮火"), EDITOR_TEXT("FrmCmd", "ﾀｰﾝ"), 1, 1000, 10,
     RowKind::Difficult, RecordField("ForceOutTurns")},
    {4, 120, 8, 8, EDITOR_TEXT("FrmCmd", "ウェイト"), "-", 1, 100, 10, RowKind::Difficult,
     RecordField("Wait")},
    {5, 16, 18, 18, EDITOR_TEXT("FrmCmd", "基本色"), "", 9, 15, 1, RowKind::Neither,
     RecordField("BaseColor")},
    {6, 16, 29, 29, EDITOR_TEXT("FrmCmd", "音"), "-", 1, 10, 1, RowKind::Simple, RecordField("SoundNo")},
    {6, 32, 16, 16, EDITOR_TEXT("FrmCmd", "距離"), "m", 1, 600, 50, RowKind::Simple,
     RecordField("SoundDistance")},
};
inline constexpr int BarCount = int(std::size(EditorRows));

// The units in words, by the unit label's text, for the rows' tooltips; none for "-" (no unit) and
// the swatch. They are whole words, as the rows' whole names beside them (context "FrmCmdWhole"): 度
// and 個 are also the unit labels' own texts, which English shortens, and one text of one context
// has one translation.
struct UnitWords {
    const char* unit;
    const char* words;
};
inline constexpr UnitWords UnitsInWords[] = {
    {"m", EDITOR_TEXT("FrmCmdWhole", "メートル")},
    {"m/s", EDITOR_TEXT("FrmCmdWhole", "メートル毎秒")},
    {"m/s2", EDITOR_TEXT("FrmCmdWhole", "メートル毎秒毎秒")},
    {"%", EDITOR_TEXT("FrmCmdWhole", "パーセント")},
    {"度", EDITOR_TEXT("FrmCmdWhole", "度")},
    {"個", EDITOR_TEXT("FrmCmdWhole", "個")},
    {"ﾀｰﾝ", EDITOR_TEXT("FrmCmdWhole", "ターン")},
};
// Row r's unit in words, untranslated; "" for none.
constexpr const char* RowUnitWords(const EditorRow& r) {
    for (const UnitWords& u : UnitsInWords)
        if (std::string_view(u.unit) == r.unit) return u.words;
    return "";
}

// Bars that other controls follow: the colour swatch, and the rate that only counts while the first
// and last width differ.
inline constexpr int SwatchBar = 18;
inline constexpr int WidthFirstBar = 22, WidthLastBar = 23, RateBar = 24;

struct EditorOption {
    int index; // what the record stores
    const char* caption;
    int x, y, w, h;  // the desktop's button, pixels inside its frame
    const char* tip; // what it does, in whole words: the fixed buttons force short captions
};
struct EditorOptionGroup {
    int group;                   // index in EditorGroups
    int field;                   // index in RecordFields
    const EditorOption* options; // screen order: left to right, then top to bottom
    int count;
    bool relaunches; // a click replays the firework
};
inline constexpr EditorOption SpreadOptions[] = {
    {0, EDITOR_TEXT("FrmCmd", "整射"), 8, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "火花は中心からまっすぐ外へ飛びます")},
    {3, EDITOR_TEXT("FrmCmd", "乱射"), 56, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "火花はばらばらの向きへ飛びます")},
    {2, EDITOR_TEXT("FrmCmd", "十字"), 104, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "火花は十字の形に広がります")},
    {1, EDITOR_TEXT("FrmCmd", "四角"), 152, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "火花は四角の形に広がります")}};
inline constexpr EditorOption ArrangeOptions[] = {
    {0, EDITOR_TEXT("FrmCmd", "整円"), 8, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "開いたとき、火花は円の上に等しい間をあけて並びます")},
    {3, EDITOR_TEXT("FrmCmd", "乱円"), 56, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "開いたとき、火花は円の上にばらばらに並びます")},
    {2, EDITOR_TEXT("FrmCmd", "十字"), 104, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "開いたとき、火花は十字の上に並びます")},
    {1, EDITOR_TEXT("FrmCmd", "四角"), 152, 16, 49, 12,
     EDITOR_TEXT("FrmCmdWhole", "開いたとき、火花は四角の上に並びます")}};
// Many-colour effects (index ColourOwnEffects and up) pick their own colours: the base colour has no say.
inline constexpr EditorOption ColourOptions[] = {
    {0, EDITOR_TEXT("FrmCmd", "イン"), 56, 32, 65, 17,
     EDITOR_TEXT("FrmCmdWhole", "火花は暗いところから明るくなっていきます")},
    {1, EDITOR_TEXT("FrmCmd", "アウト"), 120, 32, 73, 17,
     EDITOR_TEXT("FrmCmdWhole", "火花は明るく燃えてから暗くなって消えます")},
    {2, EDITOR_TEXT("FrmCmd", "単色"), 56, 48, 65, 17, EDITOR_TEXT("FrmCmdWhole", "火花はずっと基本色の明るさのままです")},
    {3, EDITOR_TEXT("FrmCmd", "マーブル"), 120, 48, 73, 17,
     EDITOR_TEXT("FrmCmdWhole", "火花の明るさがちらちらと変わります")},
    {4, EDITOR_TEXT("FrmCmd", "多色"), 56, 64, 65, 17, EDITOR_TEXT("FrmCmdWhole", "火花ごとに自分の色を持ちます（基本色は使いません）")},
    {5, EDITOR_TEXT("FrmCmd", "乱色"), 120, 64, 73, 17,
     EDITOR_TEXT("FrmCmdWhole", "火花の色が刻みごとにでたらめに変わります（基本色は使いません）")}};
inline constexpr int ColourOwnEffects = 4;
inline constexpr EditorOption SoundOptions[] = {
    {0, EDITOR_TEXT("FrmCmd", "火花を止めない"), 96, 56, 105, 17,
     EDITOR_TEXT("FrmCmdWhole", "爆発の音が鳴っている間も火花は動き続けます")},
    {1, EDITOR_TEXT("FrmCmd", "火花を止める"), 96, 72, 105, 17,
     EDITOR_TEXT("FrmCmdWhole", "爆発の音が鳴り終わるまで火花は止まっています")}};

// Option1 to Option4.
inline constexpr EditorOptionGroup EditorOptionGroups[] = {
    {1, RecordField("SpreadMode"), SpreadOptions, int(std::size(SpreadOptions)), true},
    {2, RecordField("Arrangement"), ArrangeOptions, int(std::size(ArrangeOptions)), true},
    {5, RecordField("ColorEffect"), ColourOptions, int(std::size(ColourOptions)), true},
    {6, RecordField("StopSparks"), SoundOptions, int(std::size(SoundOptions)), false},
};
inline constexpr int OptionGroupCount = int(std::size(EditorOptionGroups));

// The name box above the groups: it keeps as many bytes of code page 932 as the record's field.
inline constexpr const char* NameBoxCaption = EDITOR_TEXT("FrmCmd", "花火名");
inline constexpr int NameBoxField = RecordField("Name");
inline constexpr int NameBoxBytes = decltype(FireworkData::Name)::Width;

// The record's value on the bar's scale, as its field holds it (a float field may hold a fraction).
float RowValue(const EditorRow& row, const FireworkData& f);
// Writes the value v, on the bar's scale, into the record through the row's scale; a field of whole
// numbers keeps the nearest one (a half away from zero).
void SetRowValue(const EditorRow& row, FireworkData& f, double v);
// Whether the row's field keeps fractions (a float field) or whole numbers only.
bool RowKeepsFractions(const EditorRow& row);
// Whether a value typed into the row's box is taken: a finite number within the row's range.
bool RowTakes(const EditorRow& row, double typed);
// What a typed value that the row takes becomes on the bar's scale: the value itself in a float
// field, the nearest whole number in a field of whole numbers (a half away from zero, 12.5 to 13).
double RowKeeps(const EditorRow& row, double typed);
// The row of bar i (Hsc1(i)); null for no such bar.
const EditorRow* RowOfBar(int bar);
// The value an option group's field holds, as an index (ColorEffect is a whole number in a float:
// Int of it, NaN as 0); a damaged record may hold one that names no button.
int OptionValue(const EditorOptionGroup& group, const FireworkData& f);
void SetOptionValue(const EditorOptionGroup& group, FireworkData& f, int index);

// ---- Checked at compile time: every field is edited by exactly one control ----

namespace editor_rows_check {

constexpr int EditorsOf(int field) {
    int n = field == NameBoxField ? 1 : 0;
    for (const EditorRow& r : EditorRows) n += r.field == field;
    for (const EditorOptionGroup& g : EditorOptionGroups) n += g.field == field;
    return n;
}
constexpr bool EachFieldOnce() {
    for (int k = 0; k < RecordFieldCount; ++k)
        if (EditorsOf(k) != 1) return false;
    return true;
}
// Bars are numbered 0 to BarCount - 1, each once; so are the caption labels.
constexpr bool BarsNumbered() {
    for (int i = 0; i < BarCount; ++i) {
        int bars = 0, captions = 0;
        for (const EditorRow& r : EditorRows) {
            bars += r.bar == i;
            captions += r.captionIndex == i;
        }
        if (bars != 1 || captions != 1) return false;
    }
    return true;
}
// A bar edits a number; the option groups edit whole numbers (ColorEffect one held in a float).
constexpr bool KindsFit() {
    for (const EditorRow& r : EditorRows)
        if (RecordFields[r.field].kind == FieldKind::Text || r.min > r.max || r.page < 1) return false;
    for (const EditorOptionGroup& g : EditorOptionGroups)
        if (RecordFields[g.field].kind == FieldKind::Text || g.group < 0 || g.group >= EditorGroupCount)
            return false;
    return RecordFields[NameBoxField].kind == FieldKind::Text;
}

} // namespace editor_rows_check

static_assert(editor_rows_check::EachFieldOnce(),
              "each field of the record is edited by exactly one control");
static_assert(editor_rows_check::BarsNumbered());
static_assert(editor_rows_check::KindsFit());
static_assert(BarCount == 30 && OptionGroupCount == 4 && EditorGroupCount == 7);
