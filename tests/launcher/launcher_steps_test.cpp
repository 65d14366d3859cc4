// The launcher's steps in-process: what a command line asks for, and which shows given are
// refused before anything is touched. The whole command, with its messages, is run by the
// Launcher tests of tests/install.
#include "tests/support/scratch_folder.h"
#include "tools/launcher/launcher.h"

#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Read(std::vector<std::string> words, LaunchRequest& request) {
    std::vector<char*> args;
    for (std::string& w : words) args.push_back(w.data());
    return ReadCommandLine(int(args.size()), args.data(), request);
}

} // namespace

TEST(LauncherCommandLine, TellsWhatIsAskedOrRefusesWithStatusTwo) {
    const struct {
        const char* what;
        std::vector<std::string> words;
        int status;
        LaunchKind kind;
        const char* show;
        const char* version;
    } cases[] = {
        {"nothing", {}, Continue, LaunchKind::Start, "", ""},
        {"an empty word is nothing", {""}, Continue, LaunchKind::Start, "", ""},
        {"a show", {"a.tov"}, Continue, LaunchKind::Start, "a.tov", ""},
        {"two shows", {"a.tov", "b.tov"}, 2, LaunchKind::Start, "", ""},
        {"help", {"--help"}, Continue, LaunchKind::Help, "", ""},
        {"short help, whatever follows", {"-h", "x"}, Continue, LaunchKind::Help, "", ""},
        {"version", {"--version"}, Continue, LaunchKind::Version, "", ""},
        {"all versions", {"--versions"}, Continue, LaunchKind::ListVersions, "", ""},
        {"one show's versions", {"--versions", "mine"}, Continue, LaunchKind::ListVersions, "", "mine"},
        {"two shows' versions", {"--versions", "a", "b"}, 2, LaunchKind::Start, "", ""},
        {"restore", {"--restore", "mine/x.tov"}, Continue, LaunchKind::RestoreVersion, "", "mine/x.tov"},
        {"restore nothing", {"--restore"}, 2, LaunchKind::Start, "", ""},
        {"an unknown option", {"--fullscreen"}, 2, LaunchKind::Start, "", ""},
        {"a show named like an option", {"-x.tov"}, 2, LaunchKind::Start, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LaunchRequest request;
        ASSERT_EQ(Read(c.words, request), c.status);
        if (c.status != Continue) continue;
        EXPECT_EQ(request.kind, c.kind);
        EXPECT_EQ(request.showToImport, c.show);
        EXPECT_EQ(request.version, c.version);
    }
}

TEST(LauncherShowGiven, OnlyAReadableFileOfOneShowsBytesGoesOn) {
    const fs::path dir = FreshScratchFolder("velmora-launcher-steps");
    const auto at = [&](const char* name) { return (dir / name).string(); };
    WriteBytes(at("show.tov"), std::vector<uint8_t>(13142, 1));
    WriteBytes(at("short.tov"), std::vector<uint8_t>(13141, 1));
    WriteBytes(at("long.tov"), std::vector<uint8_t>(13143, 1));
    fs::create_directory(dir / "folder.tov");
    ASSERT_EQ(::mkfifo(at("pipe.tov").c_str(), 0644), 0); // never opened: that would wait for ever
    fs::create_symlink("show.tov", dir / "link.tov");
    fs::create_symlink("gone.tov", dir / "dangling.tov");
    const struct {
        const char* name;
        int status;
    } cases[] = {
        {"show.tov", Continue}, {"link.tov", Continue}, {"short.tov", 1},    {"long.tov", 1},
        {"folder.tov", 1},      {"pipe.tov", 1},        {"dangling.tov", 1}, {"missing.tov", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckShowToImport(at(c.name)), c.status) << c.name;
    fs::remove_all(dir);
}
