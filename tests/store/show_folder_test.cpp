// The per-user show folder: where the XDG rules put it, and the standard files kept fresh in it,
// whole or not at all, even when the refresh is killed half-way.
#include "store/show_folder.h"
#include "store/temporary_files.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ShowFolderTest : public ::testing::Test {
  protected:
    fs::path share, shows;
    void SetUp() override {
        const fs::path dir = FreshScratchFolder("velmora-showfolder");
        share = dir / "share";
        shows = dir / "shows";
        fs::create_directories(share);
        fs::create_directories(shows);
        ::alarm(60); // a refresh that opened a pipe would wait for ever
    }
    void TearDown() override {
        ::alarm(0);
        fs::remove_all(share.parent_path());
    }
    std::string Share(const std::string& name) const { return (share / name).string(); }
    std::string Shows(const std::string& name) const { return (shows / name).string(); }
    std::vector<std::string> ShowsNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(shows)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::vector<uint8_t> Filled(size_t size, uint8_t fill) {
    return std::vector<uint8_t>(size, fill);
}

} // namespace

TEST(ShowFolderPlace, FollowsTheXdgBaseDirectoryRules) {
    const struct {
        const char* what;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"home by default", nullptr, "/home/aki", "/home/aki/.local/share/velmora"},
        {"an absolute XDG_DATA_HOME", "/data", "/home/aki", "/data/velmora"},
        {"an empty XDG_DATA_HOME means home", "", "/home/aki", "/home/aki/.local/share/velmora"},
        {"a relative XDG_DATA_HOME is ignored", "data", "/home/aki", "/home/aki/.local/share/velmora"},
        {"no absolute folder at all", "data", "home", ""},
        {"nothing set", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowFolderFor(c.xdgDataHome, c.home), c.expected) << c.what;
}

TEST_F(ShowFolderTest, MakesTheFolderWithItsParentsButNotUnderAFile) {
    EXPECT_TRUE(MakeShowFolder(Shows("a/b/velmora")).ok());
    EXPECT_TRUE(fs::is_directory(Shows("a/b/velmora")));
    EXPECT_TRUE(MakeShowFolder(Shows("a/b/velmora")).ok()) << "a folder already there is no failure";
    WriteBytes(Shows("file"), {1});
    EXPECT_FALSE(MakeShowFolder(Shows("file/velmora")).ok());
    EXPECT_FALSE(MakeShowFolder(Shows("file")).ok());
}

TEST_F(ShowFolderTest, RefreshesStandardFilesAndLeavesTheUsersShowsAlone) {
    WriteBytes(Share("Zandrel.tov"), Filled(100, 'Z'));
    WriteBytes(Share("ball1.wav"), Filled(50, 'b'));
    WriteBytes(Share("extra.TOV"), Filled(10, 'e')); // another show of the installation, in capitals
    WriteBytes(Share("fresh.tov"), Filled(10, 'f'));
    WriteBytes(Share(".hidden"), Filled(10, 'h'));
    WriteBytes(Shows("Zandrel.tov"), Filled(3, 'o'));
    ::chmod(Shows("Zandrel.tov").c_str(), 0400); // made read-only by its user: still the standard show
    WriteBytes(Shows("extra.TOV"), Filled(3, 'u'));
    ASSERT_EQ(::mkfifo(Shows("ball1.wav").c_str(), 0644), 0);

    const std::vector<StandardFileRefresh> done = RefreshStandardFiles(share.string(), shows.string());
    ASSERT_EQ(done.size(), 4u) << "hidden files are no standard files";
    for (const StandardFileRefresh& r : done) {
        SCOPED_TRACE(r.name);
        const bool users = r.name == "extra.TOV";
        EXPECT_EQ(r.outcome, users ? RefreshOutcome::UsersShow : RefreshOutcome::Copied);
        EXPECT_EQ(r.replacesOddFile, r.name == "ball1.wav");
        if (!users) {
            EXPECT_EQ(Bytes(Shows(r.name)), Bytes(Share(r.name)));
            struct stat st {};
            ASSERT_EQ(::stat(Shows(r.name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, 0644u);
        }
    }
    EXPECT_EQ(Bytes(Shows("extra.TOV")), Filled(3, 'u'));
    EXPECT_EQ(ShowsNames(), (std::vector<std::string>{"Zandrel.tov", "ball1.wav", "extra.TOV", "fresh.tov"}));

    // Nothing to do the second time: every copy is fresh, none is written again.
    for (const StandardFileRefresh& r : RefreshStandardFiles(share.string(), shows.string()))
        EXPECT_TRUE(r.outcome == RefreshOutcome::AlreadyFresh || r.outcome == RefreshOutcome::UsersShow)
            << r.name;
}

// The launcher killed half-way through a refresh leaves the previous copy whole and no name behind
// (an unnamed file dies with it; a named one, where the file system has no unnamed files, is removed
// by the next start as its writer is gone).
TEST_F(ShowFolderTest, ARefreshKilledHalfWayLeavesThePreviousCopyAndNothingElse) {
    WriteBytes(Share("Zandrel.tov"), Filled(64 * 1024, 'Z'));
    WriteBytes(Shows("Zandrel.tov"), Filled(100, 'o'));
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Past 4 KiB the write raises SIGXFSZ, and this handler makes it a kill in mid-write.
        struct sigaction kill {};
        kill.sa_handler = [](int) { ::raise(SIGKILL); };
        ::sigaction(SIGXFSZ, &kill, nullptr);
        const rlimit small{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &small);
        RefreshStandardFiles(share.string(), shows.string());
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the refresh was not killed";
    EXPECT_EQ(Bytes(Shows("Zandrel.tov")), Filled(100, 'o'));
    RemoveStaleTemporaries(shows.string());
    EXPECT_EQ(ShowsNames(), std::vector<std::string>{"Zandrel.tov"});
}

// Earlier launchers copied through ".NAME.XXXXXX" and left it when killed. A file of that name that
// holds the start of the standard file's bytes loses nothing when removed; every other file stays,
// whatever it is called.
TEST_F(ShowFolderTest, RemovesOnlyLeftoversThatHoldTheStandardFilesBytes) {
    const std::vector<uint8_t> standard = Filled(1000, 'Z');
    WriteBytes(Share("Zandrel.tov"), standard);
    WriteBytes(Shows("Zandrel.tov"), standard);
    const std::vector<uint8_t> half(standard.begin(), standard.begin() + 400);
    WriteBytes(Shows(".Zandrel.tov.aB3xY9"), half);
    WriteBytes(Shows(".Zandrel.tov.Qw12er"), standard);
    WriteBytes(Shows(".Zandrel.tov.empty0"), {});
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } kept[] = {
        {".Zandrel.tov.mynote", Filled(10, 'n')},   // a user's own bytes
        {".Zandrel.tov.longer", Filled(1001, 'Z')}, // more than the standard file
        {".Zandrel.tov.backup-1", half},            // not a name mktemp makes
        {".Zandrel.tov.tmp-backup", half},          // nor this
        {".Aki.tov.AbCdEf", half},                  // no standard file's name
        {".Zandrel.tov.a-b_c!", half},              // nor letters and digits
    };
    for (const auto& k : kept) WriteBytes(Shows(k.name), k.bytes);

    RefreshStandardFiles(share.string(), shows.string());
    for (const char* gone : {".Zandrel.tov.aB3xY9", ".Zandrel.tov.Qw12er", ".Zandrel.tov.empty0"})
        EXPECT_FALSE(fs::exists(Shows(gone))) << gone;
    for (const auto& k : kept) EXPECT_EQ(Bytes(Shows(k.name)), k.bytes) << k.name;
}
