// Velmora's entry point: the application's font and texts, one program per show folder, then the
// main window and its start-up, with a show file given to it playing.
#include "core/context.h"
#include "files/unsaved_edits.h"
#include "platform/app_setup.h"
#include "platform/dialogs.h"
#include "platform/focus_ring.h"
#include "platform/hand_over.h"
#include "platform/image_transport.h"
#include "platform/sdl_wave.h"
#include "playback/form1.h"
#include "show/mode_switch.h"
#include "store/file_replace.h"
#include "store/temporary_files.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const Usage =
    "Usage: velmora [--] [SHOW.tov]\n"
    "Runs in the show folder (the working directory); a SHOW.tov given is played at once.\n"
    "The velmora command (velmora --help) prepares the show folder and starts this.\n";

// %1 what went wrong.
const char* const NoAnswer = QT_TRANSLATE_NOOP(
    "SecondStart", "　このショーフォルダでは、もう Velmora が動いていますが、応答がありません。\r%1\r"
                   "動いている Velmora を終了してから、もう一度起動してください。");

} // namespace

int main(int argc, char** argv) {
    // The program's state at its start-up values before anything reads it: the engine sets none
    // of it up before main.
    ResetProgramState();
    IgnoreFileSizeLimitSignal();
    ChooseImageTransport();
    // Before Qt, which takes the desktop's startup notification id out of the environment.
    const StartNotice notice = StartNoticeOfThisStart();
    VelmoraApplication app(argc, argv); // takes Qt's own options out of argv
    // "--" before the show file ends the options, for a name that begins with '-'.
    const int first = argc > 1 && !std::strcmp(argv[1], "--") ? 2 : 1;
    const int given = argc - first;
    if (given > 1 || (given == 1 && first == 1 && argv[1][0] == '-')) {
        const bool help = argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"));
        std::fputs(Usage, help ? stdout : stderr);
        return help ? 0 : 2;
    }
    const std::string opened = given == 1 ? argv[first] : "";
    StartReadingFontConfiguration();
    SetUpApplication(app);
    ShowFocusRing(app);

    // A second program on this show folder hands its show over and ends; it never writes there.
    std::string why;
    const HandOverResult handOver = HandOverOrReceive(".", opened, SecondStart, why, notice);
    // The application object may take fontconfig's configuration down with it as it goes: a start
    // that ends here waits for the reading thread first.
    if (handOver == HandOverResult::HandedOver || handOver == HandOverResult::NoAnswer)
        FinishReadingFontConfiguration();
    switch (handOver) {
    case HandOverResult::HandedOver:
        return 0;
    case HandOverResult::NoAnswer:
        std::fprintf(stderr, "velmora: Velmora runs on this show folder already but does not answer: %s\n",
                     why.c_str());
        MsgBox(QCoreApplication::translate("SecondStart", NoAnswer).arg(QString::fromStdString(why)),
               QStringLiteral("Caution"));
        return 1;
    case HandOverResult::NoChannel:
    case HandOverResult::Receiving:
        // Starts normally; a channel it cannot use is told.
        if (!why.empty())
            std::fprintf(stderr, "velmora: %s second start cannot hand over to this one: %s\n",
                         handOver == HandOverResult::Receiving ? "some" : "a", why.c_str());
        break;
    }

    SetWaveOutput(&SdlWaveOutput);
    // A save killed before its rename may have left a temporary file in the show folder.
    RemoveStaleTemporaries(".");
    RecoverLastSession();
    HoldShowFolderForSession();
    Form1* form = CreateForm1();
    RunAfterFirstPicture([&app] { SetApplicationIcon(app); });
    form->show();
    if (!opened.empty()) OpenShow(opened);
    int result = app.exec();
    delete form;
    ShutDownWavePlayer();
    return result;
}
