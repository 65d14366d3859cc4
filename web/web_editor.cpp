// The page's firework editor in WebAssembly: the editor's rows for the page to build its controls
// from, each control's value read from and written to Fireworks through the same table as the
// desktop editor, the show's bytes as the desktop writes them, and the relaunch of edit mode.
#include "core/editor_rows.h"
#include "core/show_start.h"
#include "engine/cp932.h"
#include "engine/globals.h"
#include "engine/show_layout.h"
#include "web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// A text as a JSON string.
std::string Quoted(const char* text) {
    std::string out = "\"";
    for (const char* p = text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out + '"';
}

std::string TableJson() {
    std::string j = "{\"groups\":[";
    for (int k = 0; k < EditorGroupCount; ++k) {
        if (k) j += ',';
        j += "{\"caption\":" + Quoted(EditorGroups[k].caption) +
             ",\"topic\":" + std::to_string(int(EditorGroups[k].topic)) + '}';
    }
    j += "],\"rows\":[";
    for (int n = 0; n < BarCount; ++n) {
        const EditorRow& r = EditorRows[n];
        if (n) j += ',';
        j += "{\"bar\":" + std::to_string(r.bar) + ",\"group\":" + std::to_string(r.group) +
             ",\"caption\":" + Quoted(r.caption) + ",\"unit\":" + Quoted(r.unit) +
             ",\"min\":" + std::to_string(r.min) + ",\"max\":" + std::to_string(r.max) +
             ",\"page\":" + std::to_string(r.page) + ",\"kind\":" + std::to_string(int(r.kind)) + '}';
    }
    j += "],\"options\":[";
    for (int g = 0; g < OptionGroupCount; ++g) {
        const EditorOptionGroup& o = EditorOptionGroups[g];
        if (g) j += ',';
        j += "{\"group\":" + std::to_string(o.group) +
             ",\"relaunches\":" + (o.relaunches ? "true" : "false") + ",\"buttons\":[";
        for (int n = 0; n < o.count; ++n) {
            if (n) j += ',';
            j += "[" + std::to_string(o.options[n].index) + ',' + Quoted(o.options[n].caption) + ']';
        }
        j += "]}";
    }
    j += "],\"kinds\":[" + Quoted(RowKindText[0]) + ',' + Quoted(RowKindText[1]) +
         "],\"name\":{\"caption\":" + Quoted(NameBoxCaption) + ",\"bytes\":" + std::to_string(NameBoxBytes) +
         "},\"swatchBar\":" + std::to_string(SwatchBar) + ",\"rateBar\":" + std::to_string(RateBar) +
         ",\"ownColours\":" + std::to_string(ColourOwnEffects) + '}';
    return j;
}

bool ValidNo(int no) {
    return no >= 0 && no < FireworkCount;
}

// The header's text fields in the order the page numbers them: title, author, comment.
template <typename Visit> void WithHeaderText(int field, Visit&& visit) {
    if (field == 0) visit(ShowHeader.Title);
    if (field == 1) visit(ShowHeader.Author);
    if (field == 2) visit(ShowHeader.Comment);
}

} // namespace

extern "C" {

// The editor's rows, groups, option groups and name box, as JSON (UTF-8; the captions untranslated).
EMSCRIPTEN_KEEPALIVE const char* VelmoraEditorTable() {
    static const std::string table = TableJson(); // made of constants: the same all the run
    return table.c_str();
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

// Edit mode on firework `no`: it plays again and again, and every change relaunches it.
EMSCRIPTEN_KEEPALIVE void VelmoraEdit(double now, int no) {
    web.nowMs = now;
    web.holdUntilMs = 0;
    PlayMode = PlayEditMode;
    CurrentNo = int16_t(ValidNo(no) ? no : 0);
    Relaunch();
}

} // extern "C"
