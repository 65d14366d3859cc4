// The steps of the `velmora` command. Its messages and exit statuses are the command's interface:
// 1 for a launch that cannot go ahead, 2 for a command line that makes no sense.
#include "tools/launcher/launcher.h"

#include "tools/launcher/command_options.h"

#include "store/descriptor.h"
#include "store/show_folder.h"
#include "store/show_import.h"
#include "store/show_names.h"
#include "store/show_versions.h"

#include "engine/firework.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Takes a launch from the command line to an execv that replaces this process by the program or
// the versions tool. A step that can stop it returns Continue or an exit status, with the reason
// already told through Tell or Fail. The two signal actions saved here are filled by
// HoldSignalsForLaunch and put back by Exec, so the former must run before any path that reaches
// Exec. Paths typed by the user are resolved before EnterShowFolder changes the working directory;
// the snapshots are looked up after it.
struct sigaction PipeAsGiven, FileSizeAsGiven; // restored for the program

// Formats twice, first to measure and then to write, so a message of any length fits. The
// measuring pass uses up a va_list, hence the copy; the caller's own list is left for the second
// pass. The caller still ends `args`.
void TellArgs(const char* format, std::va_list args) {
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    std::string line = "velmora: ";
    if (n > 0) {
        // One byte more than the text for the NUL vsnprintf writes, cut off again below: "no"
        // measures 2, needs 3 and ends as 2.
        std::string text(size_t(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(n));
        line += text;
    }
    line += '\n';
    // The whole line goes out in one call, as text and not as a format, so a '%' in a message or a
    // path is harmless here.
    std::fputs(line.c_str(), stderr);
}

// "velmora: " and the message on standard error, as every message of the command reads.
[[gnu::format(printf, 1, 2)]] void Tell(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    TellArgs(format, args);
    va_end(args);
}

// Tells why the launch cannot go ahead; its exit status.
[[gnu::format(printf, 1, 2)]] int Fail(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    TellArgs(format, args);
    va_end(args);
    return 1;
}

// The regular-file test matters because access grants X_OK on a folder that may be searched. stat
// follows links, so a link to a program passes.
bool IsExecutable(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// `path` from the working directory: a relative one with that directory before it (as it is when the
// directory cannot be told).
std::string FromHere(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    // With a null buffer getcwd allocates one of the size needed, which is freed below once
    // copied.
    char* here = ::getcwd(nullptr, 0);
    if (!here) return path;
    std::string full = std::string(here) + "/" + path;
    std::free(here);
    return full;
}

// Replaces the launcher by `program` with `args` after it; returns only when that fails.
int Exec(const std::string& program, const std::vector<std::string>& args) {
    // The pointers borrow from `program` and `args`, which outlive the call; execv wants them
    // non-const but does not write to them. The program's path doubles as argv[0], and execv needs
    // the null at the end.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Buffered output would vanish with this process image, so it is flushed first. The signals go
    // back next because an ignored signal stays ignored across execv.
    std::fflush(nullptr);
    ::sigaction(SIGPIPE, &PipeAsGiven, nullptr);
    ::sigaction(SIGXFSZ, &FileSizeAsGiven, nullptr);
    ::execv(program.c_str(), argv.data());
    // Saved before Tell, whose own output could change errno.
    const int e = errno;
    Tell("cannot start %s: %s", program.c_str(), std::strerror(e));
    // The shell's convention: 127 for a command not found, 126 for one found that could not be
    // run.
    return e == ENOENT ? 127 : 126;
}

} // namespace

// With these signals ignored, a write to a closed pipe fails with EPIPE and one past the size
// limit with EFBIG, instead of ending the process. Call it once: a second call would save the
// ignoring actions as the given ones, and Exec would hand those on.
void HoldSignalsForLaunch() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &PipeAsGiven);
    ::sigaction(SIGXFSZ, &ignore, &FileSizeAsGiven);
}

// Only the first word can be an option. `count` includes that word, so an option with one argument
// has a count of 2. The request is reset first, so nothing of an earlier reading remains.
int ReadCommandLine(int count, char** args, LaunchRequest& request) {
    request = LaunchRequest{};
    std::string first = count > 0 ? args[0] : "";
    // "--" ends the options: what follows is a show file, whatever its name begins with.
    const bool optionsEnded = first == "--";
    // Steps past the "--" so that the checks below count only what follows: "-- -h.tov" leaves a
    // count of 1 and the show "-h.tov".
    if (optionsEnded) {
        --count;
        ++args;
        first = count > 0 ? args[0] : "";
    }
    // No argument, a lone "--" and a single empty argument all start without a show. An empty word
    // followed by another goes on, to be refused as too many.
    if (first.empty() && count <= 1) return Continue;
    if (optionsEnded) {
        // a show file, or too many of them, below
    } else if (first == "-h" || first == "--help") {
        request.kind = LaunchKind::Help;
    } else if (first == "--version") {
        request.kind = LaunchKind::Version;
    } else if (first == "--versions") {
        if (count > 2) {
            Tell("--versions takes one show name at most (velmora --help tells more)");
            return 2;
        }
        request.kind = LaunchKind::ListVersions;
        request.version = count > 1 ? args[1] : "";
    } else if (first == "--restore") {
        if (count != 2) {
            Tell("--restore takes one version, as velmora --versions lists it");
            return 2;
        }
        request.kind = LaunchKind::RestoreVersion;
        request.version = args[1];
        // A path the shell completed from here still names its version once the tool runs in the
        // show folder.
        if (!request.version.empty() && ::access(args[1], F_OK) == 0)
            request.version = FromHere(request.version);
    } else if (first[0] == '-') {
        Tell("unknown option %s (velmora --help tells more)", TerminalName(first).c_str());
        return 2;
    }
    // The other kinds are complete here; what remains is a start, whose only argument is a show.
    if (request.kind != LaunchKind::Start) return Continue;
    if (count > 1) {
        Tell("takes one show file at most (velmora --help tells more)");
        return 2;
    }
    request.showToImport = first;
    return Continue;
}

// The text is a printf format: its three %s take the standard show, the share folder and the show
// size in that order, and a literal percent sign in it would have to be doubled.
void PrintHelp(const Installation& installation) {
    std::printf(R"(Usage: velmora [SHOW.tov]
       velmora --versions [NAME]
       velmora --restore VERSION
       velmora --help | --version

Starts Velmora, the fireworks simulator, in the show folder
  ${XDG_DATA_HOME:-$HOME/.local/share}/velmora
after creating it and copying in the standard files (the standard show %s,
the template tovani.std and the sounds) from
  %s
Shows saved by the user (*.tov) are never overwritten. A SHOW.tov from elsewhere
(%s bytes) is first copied into the show folder, under a free name, and plays at
once over its whole range. While Velmora runs on the show folder, a second start
hands its show to it and ends.

Before a save replaces a show, its old bytes are kept in the show folder's
.versions/NAME/ (named by the time, in UTC, and numbered in the order of the
saves), and unsaved edits in .versions/unsaved/ before they are dropped.
)",
                StandardShowFile, installation.share.c_str(), WithThousands(ShowFileBytes).c_str());
    for (const CommandOption& option : CommandOptions) {
        std::string heading = option.names;
        if (*option.argument) heading = heading + " " + option.argument;
        const char* lines = option.summary;
        // Two spaces and a 19-wide heading put the summary in column 21, the width of the blank
        // that leads its further lines. "--restore VERSION" has 17 characters and gets two of
        // padding; a heading over 19 would push its first line out of line.
        std::printf("  %-19s", heading.c_str());
        // Prints up to each '\n' and ends after the piece that has none, so a summary with two
        // breaks gives three lines.
        for (;;) {
            const char* end = std::strchr(lines, '\n');
            std::printf("%.*s\n", int(end ? end - lines : int(std::strlen(lines))), lines);
            if (!end) break;
            lines = end + 1;
            std::printf("%21s", "");
        }
    }
    std::printf(R"(Each session keeps its unsaved edits in a snapshot of its own; those of a
session that did not end normally are restored at the next start, and the
window says under which name. See velmora(1).
)");
}

void PrintVersion() {
    std::printf("velmora %s\n", VELMORA_VERSION);
}

// Only works out the path; the folder need not exist yet. Unset variables are passed on as null,
// and an empty result means neither served.
int FindShowFolder(std::string& showFolder) {
    showFolder = ShowFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (showFolder.empty()) return Fail("neither XDG_DATA_HOME nor HOME names a folder for the shows");
    return Continue;
}

// On success the tool takes over this process, so its exit status becomes the command's. The
// tool's path is checked before the change of folder and run after it, so it must be absolute.
int RunVersionsTool(const Installation& installation, const std::string& showFolder,
                    const LaunchRequest& request) {
    const std::string& tool = installation.versionsTool;
    if (!IsExecutable(tool))
        return Fail("the versions tool is missing (%s); reinstall Velmora", tool.c_str());
    if (!IsFolder(showFolder))
        return Fail("there is no show folder yet (%s), so no versions either", showFolder.c_str());
    if (int status = EnterShowFolder(showFolder); status != Continue) return status;
    // An empty version adds no argument: plain --versions becomes "list" alone, which lists
    // everything.
    std::vector<std::string> args{request.kind == LaunchKind::ListVersions ? "list" : "restore"};
    if (!request.version.empty()) args.push_back(request.version);
    return Exec(tool, args);
}

// Runs before PrepareShowFolder, so a broken installation is told before a folder is made or a
// file refreshed.
int CheckInstallation(const Installation& installation, const LaunchRequest& request) {
    if (!IsExecutable(installation.program))
        return Fail("the program is missing (%s); reinstall Velmora", installation.program.c_str());
    if (!IsFolder(installation.share))
        return Fail("the standard files are missing (%s); reinstall Velmora", installation.share.c_str());
    // The shows a launch copies in are the versions tool's to list and restore later.
    if (!request.showToImport.empty() && !IsExecutable(installation.versionsTool))
        return Fail("the versions tool is missing (%s); reinstall Velmora",
                    installation.versionsTool.c_str());
    return Continue;
}

int CheckShowToImport(const std::string& given) {
    // `name` below points into this string, which must therefore live until the last message.
    const std::string shown = TerminalName(given); // a name may hold escape sequences
    const char* name = shown.c_str();
    struct stat st {};
    if (::stat(given.c_str(), &st) != 0) return Fail("%s: no such file", name);
    if (!S_ISREG(st.st_mode)) return Fail("%s is not a show file (not a regular file)", name);
    if (::access(given.c_str(), R_OK) != 0) return Fail("cannot read %s", name);
    // The size alone decides here; the contents are not read. The cast gives off_t, whose width
    // varies by platform, the type %lld expects.
    if (st.st_size != ShowFileBytes)
        return Fail("%s is not a show file: it has %lld bytes, a show file has %s", name,
                    (long long)st.st_size, WithThousands(ShowFileBytes).c_str());
    return Continue;
}

bool StartedFromDesktop() {
    // GLib names the desktop entry it starts, and the process it started, which is this one: the
    // velmora command execs the launcher. A terminal opened from the desktop passes on its own entry.
    const char* entry = std::getenv("GIO_LAUNCHED_DESKTOP_FILE");
    const char* pid = std::getenv("GIO_LAUNCHED_DESKTOP_FILE_PID");
    const std::string ours = "/velmora.desktop";
    // The length test keeps the pointer from starting before the string. The slash in the suffix
    // makes the whole file name count: "/x/velmora.desktop" matches, "/x/my-velmora.desktop" does
    // not.
    if (entry && pid && std::strlen(entry) >= ours.size() &&
        std::strcmp(entry + std::strlen(entry) - ours.size(), ours.c_str()) == 0 &&
        std::to_string(::getpid()) == pid)
        return true;
    // A variable set to nothing counts as unset.
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // A startup token may also be inherited by a shell, so it counts only when standard error is
    // no terminal.
    return (set("DESKTOP_STARTUP_ID") || set("XDG_ACTIVATION_TOKEN")) && !::isatty(STDERR_FILENO);
}

// Must be called before EnterShowFolder, while a relative path still means what the user typed.
std::string ShowToRefuseInTheProgram(const std::string& given) {
    Tell("the program tells it in its window too");
    return FromHere(given);
}

// Only a folder that cannot be made stops the launch. One file can give two messages: that an odd
// file is replaced, then that the refresh failed.
int PrepareShowFolder(const Installation& installation, const std::string& showFolder) {
    if (!MakeShowFolder(showFolder).ok()) return Fail("cannot create the show folder %s", showFolder.c_str());
    for (const StandardFileRefresh& r : RefreshStandardFiles(installation.share, showFolder)) {
        const std::string target = showFolder + "/" + r.name;
        if (r.replacesOddFile)
            Tell("%s is not a regular file; it is replaced by the standard copy", target.c_str());
        if (r.outcome == RefreshOutcome::FolderNotWritable)
            Tell("cannot refresh %s (the show folder is not writable)", target.c_str());
        else if (r.outcome == RefreshOutcome::NotRefreshed)
            Tell("cannot refresh %s; the previous copy is kept", target.c_str());
    }
    return Continue;
}

// Call it before EnterShowFolder, since `given` may be relative to the user's directory. A copy
// comes back as a bare name, a failure as the path FromHere makes.
std::string ImportGivenShow(const std::string& showFolder, const std::string& given) {
    const ShowImport done = ImportShow(showFolder, given);
    // Played from where it is when no copy is there; the program runs in the show folder.
    const std::string fromThere = FromHere(given);
    // Names reach the terminal as text: escape sequences and line breaks in them are shown as '?'.
    const std::string shownFile = TerminalName(given), shownFolder = TerminalName(showFolder),
                      shownName = TerminalName(done.name), shownFirst = TerminalName(done.first);
    const char* file = shownFile.c_str();
    const char* shows = shownFolder.c_str();
    const char* name = shownName.c_str();
    switch (done.outcome) {
    case ImportOutcome::Copied:
        // `first` is the name wanted at first; a different `name` means that one was taken, and
        // the message says so.
        if (done.name == done.first)
            Tell("copied %s into the show folder as %s", file, name);
        else
            Tell("copied %s into the show folder as %s (%s is taken there)", file, name, shownFirst.c_str());
        return done.name;
    case ImportOutcome::AlreadyThere:
        Tell("%s is already in the show folder", name);
        return done.name;
    case ImportOutcome::SameBytes:
        Tell("%s is already in the show folder as %s", file, name);
        return done.name;
    case ImportOutcome::FolderNotWritable:
        Tell("cannot copy %s into the show folder %s (it is not writable)", file, shows);
        return fromThere;
    case ImportOutcome::NotCopied:
        Tell("cannot copy %s into the show folder %s", file, shows);
        return fromThere;
    case ImportOutcome::NoFreeName:
        Tell("cannot copy %s into the show folder %s: no free name", file, shows);
        return fromThere;
    }
    // An outcome without a case above is treated like a failed copy: the show plays from where it
    // is.
    return fromThere;
}

// The working directory belongs to the whole process and survives execv, so the program or tool
// starts there too.
int EnterShowFolder(const std::string& showFolder) {
    if (::chdir(showFolder.c_str()) != 0) return Fail("cannot enter the show folder %s", showFolder.c_str());
    return Continue;
}

// Needs EnterShowFolder first, as the snapshots are sought in "."; `showFolder` serves the
// messages only. A snapshot that cannot be restored does not stop the others or the launch.
void RecoverUnsavedEdits(const std::string& showFolder) {
    const std::string shows = TerminalName(showFolder);
    std::string names;
    for (const Recovery& r : RecoverSnapshots(".")) {
        if (r.result.ok()) {
            Tell("a session did not end normally; its unsaved edits are restored as %s/%s", shows.c_str(),
                 TerminalName(r.restored).c_str());
            // The raw name, unlike the one in the message: the program needs it as it is on disk.
            // Two shows give "a.tov\nb.tov\n".
            names += r.restored + "\n";
        } else {
            Tell("the unsaved edits of a session that did not end normally are in %s/%s, but cannot be "
                 "restored: %s (they stay there until a start can restore them)",
                 shows.c_str(), TerminalName(r.snapshot).c_str(), TerminalText(r.result.detail).c_str());
        }
    }
    // Set only when something was restored; execv passes the environment on to the program.
    if (!names.empty() && ::setenv(RestoredNamesVariable, names.c_str(), 1) != 0)
        Tell("cannot tell the program which shows were restored (%s)", std::strerror(errno));
}

// With WAYLAND_DISPLAY "wayland-0" and DISPLAY ":0" this gives "xcb;wayland", without DISPLAY
// "wayland", and with DISPLAY alone nothing. A QT_QPA_PLATFORM that is not empty wins over all of
// these.
std::string WindowSystemFor(const char* qpaPlatform, const char* waylandDisplay, const char* sessionType,
                            const char* display) {
    auto given = [](const char* value) { return value && *value; }; // empty is unset, as Qt reads it
    if (given(qpaPlatform)) return {};
    const bool wayland = given(waylandDisplay) || (sessionType && std::strcmp(sessionType, "wayland") == 0);
    if (!wayland) return {};
    return given(display) ? "xcb;wayland" : "wayland";
}

// Must come before StartProgram, which passes the environment on. Overwriting can only replace an
// empty QT_QPA_PLATFORM, since a filled one makes the choice empty. A failure is told and the
// launch goes on.
void ChooseWindowSystem() {
    const std::string platform =
        WindowSystemFor(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"),
                        std::getenv("XDG_SESSION_TYPE"), std::getenv("DISPLAY"));
    if (!platform.empty() && ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1) != 0)
        Tell("cannot choose the window system (%s); Qt chooses it", std::strerror(errno));
}

// A bare name is taken from the show folder, so EnterShowFolder comes first: "a.tov" becomes
// "./a.tov", "/x/a.tov" stays as it is, and an empty show passes no argument.
int StartProgram(const Installation& installation, const std::string& show) {
    std::vector<std::string> args;
    // Always a path ("./-h.tov", never "-h.tov"): the program, and Qt before it, would take a name
    // that begins with '-' for an option.
    if (!show.empty()) args.push_back(show[0] == '/' ? show : "./" + show);
    return Exec(installation.program, args);
}
