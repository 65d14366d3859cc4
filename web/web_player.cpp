// The web player's side in WebAssembly: the playback core driven by the page's clock, its sounds
// through Web Audio, its pixels handed to the canvas, and shows opened as the show setup does.
#include "core/play_loop.h"
#include "core/show_start.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "engine/cp932.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/sound_files.h"
#include "engine/spark_launch.h"
#include "store/file_result.h"
#include "store/show_file.h"
#include "web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// ---- What the page does for the core (web/page.js) ----
// A sound by file name: cuts the one playing and returns its length in seconds, or returns a
// negative number, leaving the one playing alone, when there is no such sound.
EM_JS(double, PageStartSound, (const char* name), { return velmoraPage.startSound(UTF8ToString(name)); });
EM_JS(void, PageStopSound, (), { velmoraPage.stopSound(); });
// The rising shell's start: the show's title and the firework's number and name.
EM_JS(void, PageTitles, (const char* showTitle, int number, const char* name),
      { velmoraPage.setTitles(UTF8ToString(showTitle), number, UTF8ToString(name)); });
EM_JS(void, PageShowTitle, (const char* showTitle), { velmoraPage.setShowTitle(UTF8ToString(showTitle)); });
EM_JS(void, PagePaintNow, (), { velmoraPage.paint(); });
EM_JS(void, PageMessage, (const char* title, const char* text),
      { velmoraPage.message(UTF8ToString(title), UTF8ToString(text)); });

// The English of a text of the core or the store, from the page's table; 0 when it has none.
EM_JS(char*, PageTranslation, (const char* context, const char* text), {
    var found = velmoraPage.translation(UTF8ToString(context), UTF8ToString(text));
    if (!found) return 0;
    var size = lengthBytesUTF8(found) + 1;
    var copy = _malloc(size);
    if (copy) stringToUTF8(found, copy, size);
    return copy;
});

WebPage web;

namespace {

// The texts of the core and the store in English, each asked of the page once and kept for the whole
// run (the core holds on to them), whatever show comes next.
const char* TranslatedOnPage(const char* context, const char* text) {
    static std::unordered_map<std::string, std::string> shown;
    auto [entry, added] = shown.try_emplace(std::string(context) + '\x1f' + text);
    if (added) {
        char* english = PageTranslation(context, text);
        entry->second = english ? english : text;
        std::free(english);
    }
    return entry->second.c_str();
}

// Where the page puts the bytes of a show before it is read, as a file on the in-memory disk.
const char* const OpenedShowPath = "/opened.tov";
// And of a show whose header alone is read before the first click.
const char* const PeekedShowPath = "/peeked.tov";
const std::string StandardShowPath = std::string("/") + StandardShowFile;
const std::vector<std::string> PageSoundFiles = SoundFiles(); // the page fetches them all

void ResetWebPage() {
    // The copy of the canvas stays: the canvas keeps its pixels until the page clears it.
    std::vector<uint32_t> canvas = std::move(web.rgba);
    if (web.replaying) UseRecordingWavePlayer(false); // a replay cut short gives the sounds back
    web = WebPage();
    web.rgba = std::move(canvas);
}

constexpr uint32_t OpaqueBlack = 0xFF000000u;

uint32_t CanvasPixel(uint32_t xrgb) {
    return OpaqueBlack | (xrgb & 0xFFu) << 16 | (xrgb & 0xFF00u) | (xrgb >> 16 & 0xFFu);
}

int64_t ToNs(double ms) {
    return int64_t(std::llround(ms * 1e6));
}

std::string Text20(const FixedText<20>& t) {
    return Utf16ToUtf8(t.Text());
}

// ---- The clock: the page calls VelmoraAdvance when the next beat is due ----
void ClockStart(TickTimer& timer) {
    StartOnTheBeat(timer, ToNs(web.nowMs));
}
void ClockStop(TickTimer&) {}
const TickClock PageClock = {ClockStart, ClockStop};

// ---- Sounds through Web Audio, on the page's clock ----
int64_t Now() {
    return ToNs(web.nowMs);
}

int64_t Start(const std::string& name) {
    const double seconds = PageStartSound(name.c_str());
    if (!(seconds >= 0)) return -1; // no such sound: silence, and nothing waits for it
    return int64_t(std::llround(seconds * 1e9));
}

// The desktop's thread sleeps through a synchronous sound; here the clock stands still.
void Hold(int64_t until) {
    web.holdUntilMs = double(until) / 1e6;
}

const WaveOutput PageSound = {Now, Start, Hold, PageStopSound, nullptr, 0, PageStopSound};

// ---- What the ticks ask of the window ----
void ShowTitles() {
    if (CurrentNo < 0 || CurrentNo >= FireworkCount) return;
    PageTitles(Text20(ShowHeader.Title).c_str(), CurrentNo, Text20(Fireworks[CurrentNo].Name).c_str());
}

// The show setup dialog's スタート with the panel's choices: order, burst places and range.
void StartPanelShow() {
    StartShow({web.panelOrder, web.panelPlaces, web.panelRange});
}

void InstallPage() {
    InstallSkyTimers();
    Playback.Timer1.clock = Playback.Timer2.clock = &PageClock;
    static const SkyWindow page = {ShowTitles, PagePaintNow, nullptr};
    SetSkyWindow(&page);
    SetWaveOutput(&PageSound);
}

} // namespace

extern "C" {

// The page's language: 1 English, 0 Japanese (the texts as written).
EMSCRIPTEN_KEEPALIVE void VelmoraUseEnglish(int english) {
    TranslateText = english ? TranslatedOnPage : nullptr;
}

// The sky at its first size and the standard show, as the program starts: sound on, in order,
// fireworks 0 to StartShowRange. Returns the show's LastNo, for the panel.
EMSCRIPTEN_KEEPALIVE int VelmoraStart(double now, int width, int height) {
    ResetProgramState();
    ResetWebPage();
    web.nowMs = now;
    InstallPage();
    SkyResize(Playback.Sky, width, height);
    const std::string missing = StartWithStandardShow(StandardShowPath);
    if (!missing.empty()) PageMessage(MissingShowTitle, missing.c_str());
    LaunchFirework();
    return ShowHeader.LastNo;
}

// The range the panel starts with, as the program's show does.
EMSCRIPTEN_KEEPALIVE int VelmoraStartRange() {
    return StartShowRange;
}

// Reads the file the page put at OpenedShowPath (none there reads as missing) and starts it as
// a show from 0 to its LastNo. A file that cannot be read gets the program's message and leaves
// the show, the mode and the sky as they were. Returns the new range, or -1.
EMSCRIPTEN_KEEPALIVE int VelmoraOpenShow(double now, const char* displayName) {
    web.nowMs = now;
    if (FileResult r = ReadShowToStart(OpenedShowPath, displayName); !r.ok()) {
        PageMessage(ShowStartFailedTitle, ShowStartFailedText(displayName, FileErrorText(r.error)).c_str());
        return -1;
    }
    // A damaged header may hold any number; the range takes the nearest end of 0..99.
    web.panelRange = std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
    PageShowTitle(Text20(ShowHeader.Title).c_str());
    StartPanelShow();
    return web.panelRange;
}

// A file the browser could not read for the page (too large for it, gone since it was chosen): the
// message of a show that cannot be read; the show, the mode and the sky stay as they were.
EMSCRIPTEN_KEEPALIVE void VelmoraShowUnreadable(const char* displayName) {
    PageMessage(ShowStartFailedTitle,
                ShowStartFailedText(displayName, FileErrorText(FileError::NotReadable)).c_str());
}

// The panel: order 0/1, burst places 0/1, range 0..99; the show starts again with them.
EMSCRIPTEN_KEEPALIVE void VelmoraSetPanel(double now, int order, int places, int range) {
    web.nowMs = now;
    web.panelOrder = order == 1 ? 1 : 0;
    web.panelPlaces = places == 1 ? 1 : 0;
    web.panelRange = std::clamp(range, 0, FireworkCount - 1);
    StartPanelShow();
}

EMSCRIPTEN_KEEPALIVE void VelmoraResize(double now, int width, int height) {
    web.nowMs = now;
    SkyResize(Playback.Sky, width, height);
    web.rgba.clear(); // the page's canvas starts black again: so does its copy here
}

// Runs every tick due at `now`; returns the milliseconds until the next is due, or -1 when no
// timer runs.
EMSCRIPTEN_KEEPALIVE double VelmoraAdvance(double now) {
    web.nowMs = now;
    if (web.replaying) return -1;
    // A synchronous sound holds the sky: no tick runs until it has ended.
    const int64_t next = web.nowMs < web.holdUntilMs ? NextSkyTickDue() : RunSkyTicksDue(ToNs(web.nowMs));
    if (web.nowMs < web.holdUntilMs) return web.holdUntilMs - web.nowMs;
    return next < 0 ? -1 : std::max(0.0, double(next) / 1e6 - web.nowMs);
}

// The sounds the player may ask for, the launch sound first.
EMSCRIPTEN_KEEPALIVE int VelmoraSoundCount() {
    return int(PageSoundFiles.size());
}

EMSCRIPTEN_KEEPALIVE const char* VelmoraSoundFile(int i) {
    return i >= 0 && i < int(PageSoundFiles.size()) ? PageSoundFiles[size_t(i)].c_str() : "";
}

// The number of the firework on the sky.
EMSCRIPTEN_KEEPALIVE int VelmoraCurrentNo() {
    return CurrentNo;
}

// Copies what changed on the sky since the last call into the canvas's byte order; returns the
// address of paintRect (x, y, width, height; width 0 when nothing changed). The bytes are at
// VelmoraPixels(), Sky.width x Sky.height x 4.
EMSCRIPTEN_KEEPALIVE int32_t* VelmoraTakeChanges() {
    web.paintRect[2] = web.paintRect[3] = 0;
    // While a synchronous sound holds the sky, it shows what was flushed before the sound; what
    // the rest of that tick drew appears when the sound has ended, as on the desktop.
    if (web.nowMs < web.holdUntilMs) return web.paintRect;
    const size_t count = size_t(Playback.Sky.width) * size_t(Playback.Sky.height);
    if (!Playback.Sky.pixels || count == 0 || Playback.Sky.dirtyTiles.empty()) return web.paintRect;
    bool everyTile = false; // a new copy is compared whole, whatever the tiles say
    if (web.rgba.size() != count) {
        web.rgba.assign(count, OpaqueBlack);
        Playback.Sky.dirtyLeft = 0, Playback.Sky.dirtyTop = 0,
        Playback.Sky.dirtyRight = Playback.Sky.width - 1, Playback.Sky.dirtyBottom = Playback.Sky.height - 1;
        everyTile = true;
    }
    if (SkyDirtyEmpty(Playback.Sky)) return web.paintRect;
    const int left = std::max(Playback.Sky.dirtyLeft, 0), top = std::max(Playback.Sky.dirtyTop, 0);
    const int right = std::min(Playback.Sky.dirtyRight, Playback.Sky.width - 1),
              bottom = std::min(Playback.Sky.dirtyBottom, Playback.Sky.height - 1);
    // Only the tiles drawn on are compared, and only what really changed goes to the canvas:
    // strokes often retrace pixels already so (an eraser over black), and the browser's copy
    // into the canvas costs by the area it is given. One rectangle, though: a call for each of
    // several smaller ones cost the browser more than the area they saved.
    int changedLeft = right + 1, changedRight = left - 1, changedTop = bottom + 1, changedBottom = top - 1;
    for (int ty = top >> SkyDirtyTileShift; right >= left && ty <= bottom >> SkyDirtyTileShift; ++ty) {
        const uint8_t* flags = Playback.Sky.dirtyTiles.data() + size_t(ty) * size_t(Playback.Sky.tilesAcross);
        const int y0 = std::max(top, ty << SkyDirtyTileShift);
        const int y1 = std::min(bottom, ((ty + 1) << SkyDirtyTileShift) - 1);
        for (int tx = left >> SkyDirtyTileShift; tx <= right >> SkyDirtyTileShift; ++tx) {
            if (!everyTile && !(flags[tx] & SkyTileDirty)) continue;
            const int x0 = std::max(left, tx << SkyDirtyTileShift);
            const int x1 = std::min(right, ((tx + 1) << SkyDirtyTileShift) - 1);
            for (int y = y0; y <= y1; ++y) {
                const uint32_t* from = Playback.Sky.pixels + size_t(y) * size_t(Playback.Sky.width);
                uint32_t* to = web.rgba.data() + size_t(y) * size_t(Playback.Sky.width);
                // Most rows of a tile drawn on are as they were: one pass without branches tells,
                // before the ends of what changed are looked for.
                uint32_t differs = 0;
                for (int x = x0; x <= x1; ++x) differs |= to[x] ^ CanvasPixel(from[x]);
                if (differs == 0) continue;
                int a = x0, b = x1;
                while (to[a] == CanvasPixel(from[a])) ++a;
                while (to[b] == CanvasPixel(from[b])) --b;
                for (int x = a; x <= b; ++x) to[x] = CanvasPixel(from[x]);
                changedLeft = std::min(changedLeft, a), changedRight = std::max(changedRight, b);
                changedTop = std::min(changedTop, y), changedBottom = std::max(changedBottom, y);
            }
        }
    }
    SkyClearDirty(Playback.Sky);
    if (changedRight < changedLeft) return web.paintRect;
    web.paintRect[0] = changedLeft, web.paintRect[1] = changedTop;
    web.paintRect[2] = changedRight - changedLeft + 1, web.paintRect[3] = changedBottom - changedTop + 1;
    return web.paintRect;
}
EMSCRIPTEN_KEEPALIVE uint8_t* VelmoraPixels() {
    return reinterpret_cast<uint8_t*>(web.rgba.data());
}
EMSCRIPTEN_KEEPALIVE int VelmoraSkyWidth() {
    return Playback.Sky.width;
}
EMSCRIPTEN_KEEPALIVE int VelmoraSkyHeight() {
    return Playback.Sky.height;
}

// ---- Replaying one firework tick by tick, as velmora-render plays it ----
// The page's own clock stops; sounds go to the recording fake. The frames then follow one per
// VelmoraReplayStep, and the page paints each as it paints the show.
EMSCRIPTEN_KEEPALIVE void VelmoraReplayStart(int number, uint32_t seed) {
    web.holdUntilMs = 0;
    StartFireworkReplay(number, Playback.Sky.width, Playback.Sky.height, seed,
                        web.replay); // as velmora-render plays it
    web.replaying = true;
}

// One tick of the replay: 1 a shell tick, 2 a burst turn, 0 when the firework is over.
EMSCRIPTEN_KEEPALIVE int VelmoraReplayStep() {
    const PlayPhase phase = web.replaying ? NextPhase(web.replay) : PlayPhase::Ended;
    if (phase == PlayPhase::Shell || phase == PlayPhase::Burst) return StepFirework(web.replay).shell ? 1 : 2;
    web.replaying = false;
    UseRecordingWavePlayer(false);
    return 0;
}

// ---- A show's header, for what the page shows before and after a start ----

// Reads only the header of the file the page put at PeekedShowPath into PreviewHeader; returns its
// LastNo within 0..99, or -1 when the file cannot be read.
EMSCRIPTEN_KEEPALIVE int VelmoraPeekShow() {
    if (!ReadShowHeader(PeekedShowPath).ok()) return -1;
    return std::clamp<int>(PreviewHeader.LastNo, 0, FireworkCount - 1);
}

// A text of a header as UTF-8, spaces that fill the field included: `header` 0 the show playing,
// 1 the one peeked at; `field` 0 the title, 1 the author, 2 the comment. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* VelmoraHeaderText(int header, int field) {
    std::string& text = web.headerText;
    const ShowHeaderData& h = header == 1 ? PreviewHeader : ShowHeader;
    text = field == 0   ? Utf16ToUtf8(h.Title.Text())
           : field == 1 ? Utf16ToUtf8(h.Author.Text())
                        : Utf16ToUtf8(h.Comment.Text());
    return text.c_str();
}

} // extern "C"

int main() {
    return 0; // the page starts the show on its first click
}
