// velmora-launcher: the work of the `velmora` command, which finds its installation and starts
// this with the installation's parts before the user's own arguments:
//   velmora-launcher SHARE-DIR PROGRAM VERSIONS-TOOL [ARGUMENT...]
#include "tools/launcher/launcher.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "velmora-launcher: started by the velmora command, which names the "
                             "installation first; run velmora instead\n");
        return 2;
    }
    HoldSignalsForLaunch();
    const Installation installation{argv[1], argv[2], argv[3]};
    LaunchRequest request;
    if (int status = ReadCommandLine(argc - 4, argv + 4, request); status != Continue) return status;
    if (request.kind == LaunchKind::Help) {
        PrintHelp(installation);
        return 0;
    }
    if (request.kind == LaunchKind::Version) {
        PrintVersion();
        return 0;
    }
    std::string showFolder;
    if (int status = FindShowFolder(showFolder); status != Continue) return status;
    if (request.kind == LaunchKind::ListVersions || request.kind == LaunchKind::RestoreVersion)
        return RunVersionsTool(installation, showFolder, request);

    if (int status = CheckInstallation(installation, request); status != Continue) return status;
    // A show that is no show: refused here, or, from the desktop, given to the program as it is,
    // which says why in a box where the user looks.
    bool refused = false;
    if (!request.showToImport.empty())
        if (int status = CheckShowToImport(request.showToImport); status != Continue) {
            if (!StartedFromDesktop()) return status;
            refused = true;
        }
    if (int status = PrepareShowFolder(installation, showFolder); status != Continue) return status;
    std::string show;
    if (refused)
        show = ShowToRefuseInTheProgram(request.showToImport);
    else if (!request.showToImport.empty())
        show = ImportGivenShow(showFolder, request.showToImport);
    if (int status = EnterShowFolder(showFolder); status != Continue) return status;
    RecoverUnsavedEdits(showFolder);
    ChooseWindowSystem();
    return StartProgram(installation, show);
}
