// The sweeper of temporary files removes what a killed writer of this program left, and nothing a
// user keeps under a name that merely looks like one.
#include "store/temporary_files.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

pid_t AGoneProcess() {
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return gone;
}

std::string ThisBoot() {
    pid_t pid = 0;
    std::string boot;
    EXPECT_TRUE(IsOwnTemporaryName(OwnTemporaryName(::getpid()), &pid, &boot));
    EXPECT_EQ(pid, ::getpid());
    return boot;
}

// A name of the scheme for `writer` as another boot would have made it.
std::string FromAnotherBoot(pid_t writer) {
    std::string name = OwnTemporaryName(writer);
    const std::string boot = ThisBoot();
    const size_t at = name.find("-" + boot + "-");
    name.replace(at + 1, boot.size(), boot == "00000000" ? "11111111" : "00000000");
    return name;
}

} // namespace

TEST(TemporaryNames, AreShortAndOfTheirOwnScheme) {
    const std::string name = OwnTemporaryName(::getpid());
    EXPECT_LT(name.size(), 64u) << "a target of 255 bytes must still be savable";
    EXPECT_NE(OwnTemporaryName(::getpid()), name) << "two names in a row must differ";
    for (const char* other :
         {".velmora-notes.txt", "show.tov", ".velmora-1234-0a1b2c.tmp", ".velmora-0123-0a1b2c3d-abcdef.tmp",
          ".velmora--0a1b2c3d-abcdef.tmp", ".velmora-12-0A1B2C3D-abcdef.tmp"})
        EXPECT_FALSE(IsOwnTemporaryName(other)) << other;
}

TEST(TemporarySweeper, RemovesOnlyWhatAGoneWriterOfThisProgramLeft) {
    const fs::path dir = FreshScratchFolder("velmora-temporaries");
    const pid_t gone = AGoneProcess();
    const struct {
        const char* what;
        std::string name;
        bool old;
        bool removed;
    } cases[] = {
        {"a gone writer's, an hour old", OwnTemporaryName(gone), true, true},
        {"a gone writer's, just made: it may write from another process namespace", OwnTemporaryName(gone),
         false, false},
        {"a running writer's", OwnTemporaryName(::getpid()), true, false},
        {"the parent's, running", OwnTemporaryName(::getppid()), true, false},
        {"another boot's, whatever runs under its number now", FromAnotherBoot(::getpid()), true, true},
        // A user's files with names like those of temporaries, old as they may be.
        {"a user's backup", ".Aki.tov.tmp-backup", true, false},
        {"a user's dated copy", ".Aki.velmora-tov-2024", true, false},
        {"a name earlier saves used", ".show.tov.tmp-a1B2c3", true, false},
        {"a name of the earlier scheme", ".velmora-" + std::to_string(gone) + "-0a1b2c.tmp", true, false},
        {"notes", ".velmora-notes.txt", true, false},
        {"any .tmp", "x.tmp", true, false},
    };
    for (const auto& c : cases) {
        WriteBytes((dir / c.name).string(), {1, 2, 3});
        if (c.old)
            fs::last_write_time(dir / c.name, fs::file_time_type::clock::now() - std::chrono::hours(2));
    }
    // Of the scheme, but no regular file: a folder, a link.
    const std::string folder = OwnTemporaryName(gone), link = OwnTemporaryName(gone);
    fs::create_directory(dir / folder);
    fs::create_symlink("x.tmp", dir / link);

    int expected = 0;
    for (const auto& c : cases) expected += c.removed;
    EXPECT_EQ(RemoveStaleTemporaries(dir.string()), expected);
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(dir / c.name), c.removed) << c.what << ": " << c.name;
    EXPECT_TRUE(fs::is_directory(dir / folder));
    EXPECT_TRUE(fs::is_symlink(dir / link));
    fs::remove_all(dir);
}
