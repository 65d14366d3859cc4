// The page's firework editor in WebAssembly: the editor's rows for the page to build its controls
// from, each control's value read from and written to Fireworks through the same table as the
// desktop editor, the show's bytes as the desktop writes them, and the relaunch of edit mode.
#include "core/editor_rows.h"
#include "core/show_start.h"
#include "engine/cp932.h"
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "store/version_changes.h"
#include "web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool ValidNo(int no) {
    return no >= 0 && no < FireworkCount;
}

// The header's text fields in the order the page numbers them: title, author, comment.
template <typename Visit> void WithHeaderText(int field, Visit&& visit) {
    if (field == 0) visit(ShowHeader.Title);
    if (field == 1) visit(ShowHeader.Author);
    if (field == 2) visit(ShowHeader.Comment);
}

// A float for the page to write as the show's text form does (this C++ library has no float
// to_chars): "\x01" and its bits in 8 hexadecimal digits.
std::string FloatMark(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    std::string mark = "\x01";
    for (int shift = 28; shift >= 0; shift -= 4) mark += "0123456789ABCDEF"[(bits >> shift) & 15];
    return mark;
}

} // namespace

extern "C" {

// The editor's rows for the page to build its controls from (the captions UTF-8, untranslated):
// what `what` names of group, row or option group `n`; 0 or "" for what is not there.
enum TableItem {
    GroupCount,
    GroupTopic,
    RowCount,
    RowBar,
    RowGroup,
    RowMin,
    RowMax,
    RowPage,
    RowKindOf,
    OptionCount,
    OptionGroup,
    OptionRelaunches,
    OptionButtons,
    NameBytes,
    Swatch,
    Rate,
    OwnColours,
};
EMSCRIPTEN_KEEPALIVE int VelmoraTableNumber(int what, int n, int button) {
    const bool group = n >= 0 && n < EditorGroupCount, row = n >= 0 && n < BarCount,
               option = n >= 0 && n < OptionGroupCount;
    switch (what) {
    case GroupCount:
        return EditorGroupCount;
    case GroupTopic:
        return group ? int(EditorGroups[n].topic) : 0;
    case RowCount:
        return BarCount;
    case RowBar:
        return row ? EditorRows[n].bar : 0;
    case RowGroup:
        return row ? EditorRows[n].group : 0;
    case RowMin:
        return row ? EditorRows[n].min : 0;
    case RowMax:
        return row ? EditorRows[n].max : 0;
    case RowPage:
        return row ? EditorRows[n].page : 0;
    case RowKindOf:
        return row ? int(EditorRows[n].kind) : 0;
    case OptionCount:
        return OptionGroupCount;
    case OptionGroup:
        return option ? EditorOptionGroups[n].group : 0;
    case OptionRelaunches:
        return option && EditorOptionGroups[n].relaunches ? 1 : 0;
    case OptionButtons:
        if (!option) return 0;
        // With a button: the index the record stores for the button at that place on the screen.
        if (button >= 0)
            return button < EditorOptionGroups[n].count ? EditorOptionGroups[n].options[button].index : 0;
        return EditorOptionGroups[n].count;
    case NameBytes:
        return NameBoxBytes;
    case Swatch:
        return SwatchBar;
    case Rate:
        return RateBar;
    case OwnColours:
        return ColourOwnEffects;
    }
    return 0;
}

enum TableText {
    GroupCaption,
    RowCaption,
    RowUnit,
    ButtonCaption,
    KindText,
    NameCaption,
    RowUnitInWords,
    ButtonTip
};
EMSCRIPTEN_KEEPALIVE const char* VelmoraTableText(int what, int n, int button) {
    switch (what) {
    case GroupCaption:
        return n >= 0 && n < EditorGroupCount ? EditorGroups[n].caption : "";
    case RowCaption:
        return n >= 0 && n < BarCount ? EditorRows[n].caption : "";
    case RowUnit:
        return n >= 0 && n < BarCount ? EditorRows[n].unit : "";
    case ButtonCaption:
        return n >= 0 && n < OptionGroupCount && button >= 0 && button < EditorOptionGroups[n].count
                   ? EditorOptionGroups[n].options[button].caption
                   : "";
    case KindText:
        return n >= 0 && n < 3 ? RowKindText[n] : "";
    case NameCaption:
        return NameBoxCaption;
    case RowUnitInWords:
        return n >= 0 && n < BarCount ? RowUnitWords(EditorRows[n]) : "";
    case ButtonTip:
        return n >= 0 && n < OptionGroupCount && button >= 0 && button < EditorOptionGroups[n].count
                   ? EditorOptionGroups[n].options[button].tip
                   : "";
    }
    return "";
}

// Bar `bar`'s value of firework `no`, on the bar's scale (a float field may hold a fraction).
EMSCRIPTEN_KEEPALIVE double VelmoraRowValue(int no, int bar) {
    const EditorRow* r = RowOfBar(bar);
    return r && ValidNo(no) ? double(RowValue(*r, Fireworks[no])) : 0.0;
}

// Writes v, brought into the bar's range, into firework `no` through the bar's scale.
EMSCRIPTEN_KEEPALIVE void VelmoraSetRow(int no, int bar, int v) {
    const EditorRow* r = RowOfBar(bar);
    if (!r || !ValidNo(no)) return;
    SetRowValue(*r, Fireworks[no], std::clamp(v, r->min, r->max));
    ShowChanged = 1;
}

// A value typed into bar `bar`'s box for firework `no`, as the desktop's boxes take one: -1 when the
// row refuses it (no number, or outside the range), 0 when what the record would keep of it (a whole
// number where the field keeps whole numbers) leaves the record's bytes as they are, 1 when it changes
// them; with `write`, a value taken is written.
EMSCRIPTEN_KEEPALIVE int VelmoraTypeRow(int no, int bar, double typed, int write) {
    const EditorRow* r = RowOfBar(bar);
    if (!r || !ValidNo(no) || !RowTakes(*r, typed)) return -1;
    FireworkData after = Fireworks[no];
    SetRowValue(*r, after, RowKeeps(*r, typed));
    uint8_t was[RecordBytes], now[RecordBytes];
    EncodeRecord(Fireworks[no], was);
    EncodeRecord(after, now);
    if (std::memcmp(was, now, RecordBytes) == 0) return 0;
    if (write) {
        Fireworks[no] = after;
        ShowChanged = 1;
    }
    return 1;
}

// The button index option group `group` (0..3) shows for firework `no`, brought onto the group.
EMSCRIPTEN_KEEPALIVE int VelmoraOptionValue(int no, int group) {
    if (group < 0 || group >= OptionGroupCount || !ValidNo(no)) return 0;
    const EditorOptionGroup& g = EditorOptionGroups[group];
    return std::clamp(OptionValue(g, Fireworks[no]), 0, g.count - 1);
}

EMSCRIPTEN_KEEPALIVE void VelmoraSetOption(int no, int group, int index) {
    if (group < 0 || group >= OptionGroupCount || !ValidNo(no)) return;
    const EditorOptionGroup& g = EditorOptionGroups[group];
    SetOptionValue(g, Fireworks[no], std::clamp(index, 0, g.count - 1));
    ShowChanged = 1;
}

// A firework's name (field -1) or a header text (0 title, 1 author, 2 comment) as UTF-8, all its
// characters with the filling spaces. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* VelmoraText(int no, int field) {
    std::string& text = web.editorText;
    text.clear();
    if (field < 0 && ValidNo(no)) text = Utf16ToUtf8(Fireworks[no].Name.Text());
    WithHeaderText(field, [&](const auto& t) { text = Utf16ToUtf8(t.Text()); });
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void VelmoraSetText(int no, int field, const char* utf8) {
    const std::u16string text = Utf8ToUtf16(utf8);
    if (field < 0 && ValidNo(no)) Fireworks[no].Name.Assign(text);
    WithHeaderText(field, [&](auto& t) { t.Assign(text); });
    ShowChanged = 1;
}

// One edit of a text box bound to a field of `width` bytes, as the desktop's boxes take it: the text
// after the edit, fitted, is at VelmoraFitText, its cursor the return value; -1 when nothing of the
// edit is left. VelmoraFitCut tells whether the field's limit stopped part of it.
EMSCRIPTEN_KEEPALIVE int VelmoraFitEdit(const char* before, const char* after, int cursor, int width) {
    std::u16string text = Utf8ToUtf16(after);
    bool cut = false;
    const bool taken = FitFieldEdit(Utf8ToUtf16(before), text, cursor, width, &cut);
    web.fitCut = cut;
    web.editorText = Utf16ToUtf8(text);
    return taken ? cursor : -1;
}
EMSCRIPTEN_KEEPALIVE const char* VelmoraFitText() {
    return web.editorText.c_str();
}
EMSCRIPTEN_KEEPALIVE int VelmoraFitCut() {
    return web.fitCut ? 1 : 0;
}

// The show's ShowFileBytes as the desktop's writer puts them on disk (LastNo set first, as it is).
EMSCRIPTEN_KEEPALIVE const uint8_t* VelmoraShowBytes() {
    ShowHeader.LastNo = ComputeLastNo(Fireworks);
    web.showBytes.resize(ShowFileBytes);
    EncodeShow(ShowHeader, Fireworks, web.showBytes.data());
    return web.showBytes.data();
}

// Makes ShowFileBytes at `bytes` the show in memory (a step of the page's history, a kept design, a
// show from a link); the warehouse keeps what it holds.
EMSCRIPTEN_KEEPALIVE void VelmoraPutShow(const uint8_t* bytes) {
    DecodeShow(bytes, ShowHeader, Fireworks);
}

// One firework's RecordBytes, for a link of one firework; valid until the next call.
EMSCRIPTEN_KEEPALIVE const uint8_t* VelmoraFireworkBytes(int no) {
    web.showBytes.resize(RecordBytes);
    EncodeRecord(Fireworks[ValidNo(no) ? no : 0], web.showBytes.data());
    return web.showBytes.data();
}
EMSCRIPTEN_KEEPALIVE void VelmoraPutFirework(int no, const uint8_t* bytes) {
    if (ValidNo(no)) DecodeRecord(bytes, Fireworks[no]);
}

// The warehouse: 倉庫へｺﾋﾟｰ, 倉庫からｺﾋﾟｰ, and a firework of another show file put in it.
EMSCRIPTEN_KEEPALIVE void VelmoraToWarehouse(int no) {
    if (ValidNo(no)) Warehouse = Fireworks[no];
}
EMSCRIPTEN_KEEPALIVE void VelmoraFromWarehouse(int no) {
    if (ValidNo(no)) Fireworks[no] = Warehouse;
}
EMSCRIPTEN_KEEPALIVE const char* VelmoraWarehouseName() {
    web.editorText = Utf16ToUtf8(Warehouse.Name.Text());
    return web.editorText.c_str();
}
EMSCRIPTEN_KEEPALIVE void VelmoraRecordToWarehouse(const uint8_t* bytes) {
    DecodeRecord(bytes, Warehouse);
}

// What the kept version at `bytes` (ShowFileBytes) holds that the show in memory does not, for the
// versions' picker, with the field names and values of the show's text form: the show data's texts,
// then each firework that differs, "30:Gold Comet (PosY=123.5, SparkCount=200, +1 more)", the first
// `fireworks` of them with their first `fields`; `more` ("+%1 more") tells how many are left out.
// "" when the two are the same. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* VelmoraVersionChanges(const uint8_t* bytes, int fireworks, int fields,
                                                       const char* more) {
    const uint8_t* now = VelmoraShowBytes();
    const VersionChanges c = CompareVersion(bytes, ShowFileBytes, now, ShowFileBytes, FloatMark);
    std::vector<std::string> parts;
    for (const FieldChange& t : c.showTexts) parts.push_back(t.name + "=" + t.value);
    for (const FireworkChanges& f : c.fireworks) {
        std::vector<std::string> held;
        for (const FieldChange& field : f.fields) held.push_back(field.name + "=" + field.value);
        parts.push_back(std::to_string(f.no) + (f.name.empty() ? "" : ":" + f.name) + " (" +
                        ListedFirst(held, fields, ", ", more) + ")");
    }
    web.editorText = ListedFirst(parts, int(c.showTexts.size()) + fireworks, "; ", more);
    return web.editorText.c_str();
}

// Edit mode on firework `no`: it plays again and again, and every change relaunches it.
EMSCRIPTEN_KEEPALIVE void VelmoraEdit(double now, int no) {
    web.nowMs = now;
    web.holdUntilMs = 0;
    PlayMode = PlayEditMode;
    CurrentNo = int16_t(ValidNo(no) ? no : 0);
    Relaunch();
}

} // extern "C"
