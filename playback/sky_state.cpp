// The sky surface and the two timers of the night sky, how the launch reaches them, and the
// window hooks the ticks call.
#include "playback/sky_ticks.h"

#include "engine/globals.h"
#include "engine/random.h"
#include "store/show_file.h"
#include "playback/sky_window.h"

SkySurface Sky;
TickTimer Timer1, Timer2;

const char* const MissingShowTitle = "Caution";

namespace {

const char* const MissingShowText = "標準の花火ファイル「Zandrel.tov」を読み込めませんでした。\r";
const char* const MissingShowTail = "\r空の花火で始めます。";

void NoWindow() {}

} // namespace

void (*ShowShellTitles)() = NoWindow;
void (*FlushSky)() = NoWindow;
void (*RefreshSky)() = NoWindow;

void UseNoSkyWindow() {
    ShowShellTitles = NoWindow;
    FlushSky = NoWindow;
    RefreshSky = NoWindow;
}

void InstallSkyTimers() {
    Timer1.Tick = Timer1_Timer;
    Timer2.Interval = 10;
    Timer2.Tick = Timer2_Timer;
    SetBurstInterval = [](int milliseconds) { SetTimerInterval(Timer1, milliseconds); };
    EnableShellTimer = [] { SetTimerEnabled(Timer2, true); };
}

std::string StartWithStandardShow(const std::string& path) {
    WaveSound = -1;
    SeedRandomFromClock();
    PlayMode = PlayShowInOrder;
    ShowRange = 20;
    ShowPath = StandardShowFile;
    const FileResult read = ReadShowFile(path);
    Warehouse = Fireworks[0];
    if (read.ok()) return {};
    return MissingShowText + FileErrorText(read.error) + MissingShowTail;
}
