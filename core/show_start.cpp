// The program's start before its first launch, the same for the desktop and the web page.
#include "core/sky_ticks.h"

#include "engine/globals.h"
#include "engine/random.h"
#include "store/show_file.h"

const char* const MissingShowTitle = "Caution";

std::string StartWithStandardShow(const std::string& path) {
    WaveSound = -1;
    SeedRandomFromClock();
    PlayMode = PlayShowInOrder;
    ShowRange = 20;
    ShowPath = StandardShowFile;
    const FileResult read = ReadShowFile(path);
    Warehouse = Fireworks[0];
    if (read.ok()) return {};
    return Translated("StartUp", "標準の花火ファイル「Zandrel.tov」を読み込めませんでした。\r") +
           FileErrorText(read.error) + Translated("StartUp", "\r空の花火で始めます。");
}
