// The steps of the `velmora` command, one function each, in the order main() takes them: read the
// command line, find the show folder, check the installation and the show given, prepare the show
// folder, copy the show in, enter the folder, bring back the edits of a crashed session, choose the
// window system, start the program. Every step tells the user what went wrong itself ("velmora: ..." on
// standard error).
#pragma once

#include <string>

// Where the installation's parts are; the shell command that starts the launcher passes them.
struct Installation {
    std::string share;        // the standard files
    std::string program;      // the program itself
    std::string versionsTool; // what --versions and --restore run
};

enum class LaunchKind { Start, Help, Version, ListVersions, RestoreVersion };

struct LaunchRequest {
    LaunchKind kind = LaunchKind::Start;
    std::string showToImport; // Start: a show file given to copy into the show folder first
    std::string version;      // ListVersions: a show's name, or empty for all; RestoreVersion: the version
};

// Steps that can stop the launch return its exit status, or Continue to go on.
constexpr int Continue = -1;

// Messages go to standard error, which the desktop may close while the launch goes on (gio's pipe
// goes when gio exits): a write there must not end the launch. The file size limit is reported like
// any failure too. The program and the versions tool get the signals as they were.
void HoldSignalsForLaunch();

// `args` are the user's own arguments, `count` of them. 2 for a command line that makes no sense.
int ReadCommandLine(int count, char** args, LaunchRequest& request);
void PrintHelp(const Installation& installation);
void PrintVersion();
// From XDG_DATA_HOME and HOME.
int FindShowFolder(std::string& showFolder);
// --versions and --restore: runs the versions tool in the show folder, which must exist; nothing is
// refreshed or started. Returns only when the tool cannot be run.
int RunVersionsTool(const Installation& installation, const std::string& showFolder,
                    const LaunchRequest& request);
// Nothing is touched unless the installation is whole.
int CheckInstallation(const Installation& installation, const LaunchRequest& request);
// A show to import must be a regular, readable file of exactly one show's bytes.
int CheckShowToImport(const std::string& given);
// True when the desktop started this (a file manager or `gio open` through velmora.desktop, or a
// start with the desktop's startup notification and no terminal to read messages on).
bool StartedFromDesktop();
// A show CheckShowToImport refused, for the program to open and refuse in a box: the path as given,
// from the working directory.
std::string ShowToRefuseInTheProgram(const std::string& given);
// Makes the show folder and refreshes the standard files in it; a file that cannot be refreshed
// is told and the launch goes on with the copy there.
int PrepareShowFolder(const Installation& installation, const std::string& showFolder);
// Copies the show given into the show folder; a failure is told and the program still starts.
// Returns what the program is to play: the copy's name in the show folder, or, when it could not
// be copied, the file given, as a path from the show folder.
std::string ImportGivenShow(const std::string& showFolder, const std::string& given);
int EnterShowFolder(const std::string& showFolder);
// The unsaved edits of every session that did not end normally become a show file of their own;
// those of a session still running are left alone. The names made are handed to the program in
// RestoredNamesVariable (one a line), which says so in its window.
void RecoverUnsavedEdits(const std::string& showFolder);
// The Qt platform for the program on a Wayland session (WAYLAND_DISPLAY, or XDG_SESSION_TYPE
// "wayland"): through XWayland where there is an X server (DISPLAY), since the sky, the editor and
// the list are placed beside each other and Wayland lets no program place its windows; natively
// otherwise. Qt tries the platforms of a list in order, so a DISPLAY whose server has gone still runs
// natively. Empty: leave the choice to Qt (not a Wayland session, or the user's own QT_QPA_PLATFORM).
// The arguments are the environment's values, nullptr for unset.
std::string WindowSystemFor(const char* qpaPlatform, const char* waylandDisplay, const char* sessionType,
                            const char* display);
// Sets QT_QPA_PLATFORM for the program as WindowSystemFor chooses from this environment.
void ChooseWindowSystem();
// Replaces the launcher by the program, started in the working directory with the show to play,
// if any. Returns only when that fails.
int StartProgram(const Installation& installation, const std::string& show);
