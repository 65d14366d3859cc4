// velmora-render: fireworks of a show file to an animated WebP, PNG frames or a contact sheet,
// drawn by the program's own launch, ticks and sky.
#include "platform/app_setup.h"
#include "store/file_replace.h"
#include "tools/render/render_options.h"
#include "tools/render/render_run.h"

#include <QApplication>
#include <QtGlobal>
#include <csignal>
#include <iostream>
#include <string_view>
#include <unistd.h>

namespace {

// Qt's own notes (about the runtime folder, the offscreen platform) are not the tool's business;
// its errors still reach the terminal.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << "velmora-render: " << message.toStdString() << "\n";
}

// A stop request ends the run at its next step, which removes what it began: killed outright, the
// tool would leave a site's folder in the making behind.
void AskToStop(int) {
    RequestRenderStop();
}

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::cout << "velmora-render " VELMORA_VERSION "\n";
        return std::cout.flush() ? ExitDone : ExitFailed;
    }
    RenderOptions options;
    std::string error;
    if (!ParseRenderArgs(argc, argv, options, error)) {
        std::cerr << "velmora-render: " << error << "\nTry 'velmora-render --help' for the options.\n";
        return ExitUsage;
    }
    if (options.help) {
        std::cout << RenderHelpText;
        return ExitDone;
    }
    // Fonts for the contact sheet and the video's title labels need an application, never a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQtMessages);
    QApplication app(argc, argv);
    SetUpFormFonts();
    struct sigaction stop {};
    stop.sa_handler = AskToStop;
    sigemptyset(&stop.sa_mask);
    for (int signal : {SIGTERM, SIGINT})
        if (::sigaction(signal, &stop, nullptr) != 0)
            std::cerr << "velmora-render: note: a stop request will end the run without tidying up\n";
    const bool progress = !options.quiet && ::isatty(STDERR_FILENO);
    return RunRender(options, std::cerr, progress, options.progressLines ? &std::cout : nullptr);
}
