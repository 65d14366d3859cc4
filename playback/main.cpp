// Velmora's entry point: the application's font and texts, then the main window and its start-up.
#include "store/file_replace.h"
#include "store/temporary_files.h"
#include "files/unsaved_edits.h"
#include "platform/app_setup.h"
#include "platform/sdl_wave.h"
#include "playback/form1.h"

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    // Every tick repaints a few small areas of the sky. Through X's shared memory each such paint
    // first waits for the server to release the image (a round trip and one more wake-up a tick);
    // sent plainly, those few pixels cost less. A user's own setting is kept.
    setenv("QT_XCB_NO_MITSHM", "1", 0);
    VelmoraApplication app(argc, argv);
    SetUpApplication(app);
    SetWaveOutput(&SdlWaveOutput);
    // A save killed before its rename may have left a temporary file in the show folder.
    RemoveStaleTemporaries(".");
    HoldShowFolderForSession();
    Form1* form = CreateForm1();
    form->show();
    int result = app.exec();
    delete form;
    ShutDownWavePlayer();
    return result;
}
