// The program's start, a show's start and the relaunch, the same for the desktop and the web page.
#include "core/show_start.h"

#include "core/sky_ticks.h"
#include "core/sky_window.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/spark_launch.h"
#include "store/show_file.h"

#include <algorithm>

const char* const MissingShowTitle = "Caution";
const char* const ShowStartFailedTitle = "Load";

std::string StartWithStandardShow(const std::string& path) {
    WaveSound = -1;
    SeedRandomFromClock();
    PlayMode = PlayShowInOrder;
    ShowRange = StartShowRange;
    ShowPath = StandardShowFile;
    const FileResult read = ReadShowFile(path);
    Warehouse = Fireworks[0];
    if (read.ok()) return {};
    return Translated("StartUp", "標準の花火ファイル「Zandrel.tov」を読み込めませんでした。\r") +
           FileErrorText(read.error) + Translated("StartUp", "\r空の花火で始めます。");
}

FileResult ReadShowToStart(const std::string& path, const std::string& showPath) {
    FileResult read = ReadShowFile(path);
    if (!read.ok()) return read;
    ShowPath = showPath;
    Warehouse = Fireworks[0];
    return read;
}

const char* ShowStartNothingChanged() {
    return Translated("FrmSet", "今のモードとデータはそのままです。");
}

std::string ShowStartFailedText(const std::string& shownName, const std::string& reason) {
    // %1 the file, %2 the reason, %3 what stays as it was.
    std::string text = Translated("FrmSet", "　%1 をロードできないので花火大会を開催できません。\r%2\r%3");
    const std::string parts[3] = {shownName, reason, ShowStartNothingChanged()};
    for (int k = 2; k >= 0; --k) // from %3 down, so that no part's own text is taken for a mark
        if (const size_t at = text.find("%" + std::to_string(k + 1)); at != std::string::npos)
            text.replace(at, 2, parts[k]);
    return text;
}

void StartShow(const ShowChoices& choices) {
    ShowRange = std::clamp(choices.range, 0, FireworkCount - 1);
    PlayMode = int16_t(choices.order);
    CurrentNo = int16_t(FirstFireworkNo());
    RandomLaunch = int16_t(choices.places);
    Relaunch();
}

void Relaunch() {
    SkyClear(Playback.Sky);
    RefreshSky();
    SetTimerEnabled(Playback.Timer1, false);
    LaunchFirework();
}
