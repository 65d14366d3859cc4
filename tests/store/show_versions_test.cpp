// Versions of saved shows and snapshots of unsaved ones, on real folders: what is kept, how many,
// under which names, and that a version that cannot be kept stops the save with the file untouched.
#include "engine/show_layout.h"
#include "store/show_file.h"
#include "store/show_versions.h"
#include "tests/engine/fixture.h"
#include "tests/support/scratch_folder.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using ByteVector = std::vector<uint8_t>;

ByteVector Show(uint8_t fill) {
    return ByteVector(ShowFileBytes, fill);
}

// 2026-12-20 10:15:00 UTC; the tests run in UTC so that the names are known.
constexpr std::time_t Noon = 1797761700;

class VersionsTest : public EngineTest {
  protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        dir = FreshScratchFolder("velmora-versions");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir / ".versions", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The names in one version folder, oldest first.
    std::vector<std::string> Names(const std::string& folder) const {
        std::vector<std::string> names;
        for (const VersionEntry& v : ListVersions(dir.string(), folder)) names.push_back(v.fileName);
        return names;
    }
    // Every file in the show folder itself, hidden ones included (but a file in the versions' place).
    std::vector<std::string> ShowFolderFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.is_regular_file() && e.path().filename() != ".versions")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(VersionNames, FolderOfAShowFileIsItsNameWithoutTheExtension) {
    const struct {
        const char* file;
        const char* folder;
    } cases[] = {
        {"hajimete.tov", "hajimete"},
        {"花火.tov", "花火"},
        {"sub/b.tov", "b"},
        {"unsaved.tov", "unsaved.tov"},
        {"x.tov.tov", "x.tov.tov"},
        {"LOUD.TOV", "LOUD.TOV"},
        {".tov", ""},
        {"..tov", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(VersionFolderName(c.file), c.folder) << c.file;
    EXPECT_EQ(RestoredName("hajimete", "20261220-101500.tov"), "hajimete-20261220-101500.tov");
    EXPECT_EQ(RestoredName("unsaved", "20261220-101500-2.tov"), "unsaved-20261220-101500-2.tov");
    EXPECT_EQ(RestoredName("LOUD.TOV", "20261220-101500.tov"), "LOUD-20261220-101500.tov");
}

TEST_F(VersionsTest, SaveOverAFileKeepsExactlyItsOldBytes) {
    // Any old bytes, not only a show: a file of another length is kept just as it was.
    const ByteVector old = {'o', 'l', 'd', 0, 0xFF, '\n'};
    WriteBytes(Path("mine.tov"), old);
    ASSERT_TRUE(KeepPreviousVersion(Path("mine.tov"), Noon).ok());
    ASSERT_TRUE(WriteShowFile(Path("mine.tov")).ok());
    EXPECT_EQ(Bytes(dir / ".versions/mine/20261220-101500.tov"), old);
    EXPECT_EQ(Names("mine"), std::vector<std::string>{"20261220-101500.tov"});
    EXPECT_EQ(Bytes(Path("mine.tov")).size(), size_t(ShowFileBytes));
    // The show folder holds nothing new but the hidden folder: the file lists never see versions.
    EXPECT_EQ(ShowFolderFiles(), std::vector<std::string>{"mine.tov"});
    // A new file has nothing to keep.
    ASSERT_TRUE(KeepPreviousVersion(Path("new.tov"), Noon).ok());
    EXPECT_FALSE(fs::exists(dir / ".versions/new"));
}

TEST_F(VersionsTest, VersionsOfOneSecondGetACounterAndSortByIt) {
    for (int i = 0; i < 11; ++i) {
        WriteBytes(Path("a.tov"), Show(uint8_t(i)));
        ASSERT_TRUE(KeepPreviousVersion(Path("a.tov"), Noon).ok()) << i;
    }
    WriteBytes(Path("a.tov"), Show(99));
    ASSERT_TRUE(KeepPreviousVersion(Path("a.tov"), Noon + 1).ok());
    std::vector<std::string> expected = {"20261220-101500.tov"};
    for (int k = 2; k <= 11; ++k) expected.push_back("20261220-101500-" + std::to_string(k) + ".tov");
    expected.push_back("20261220-101501.tov");
    EXPECT_EQ(Names("a"), expected);
    EXPECT_EQ(Bytes(dir / ".versions/a/20261220-101500-10.tov"), Show(9));
}

TEST_F(VersionsTest, KeepsTheNewestFiftyAndNoBytesTwice) {
    const struct {
        const char* name;
        int saves;
        bool sameBytes;
        size_t kept;
    } cases[] = {
        {"FiftyOneSavesKeepFifty", 51, false, 50},
        {"FiftySavesKeepAll", 50, false, 50},
        {"IdenticalSavesKeepOne", 5, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / ".versions");
        for (int i = 0; i < c.saves; ++i) {
            WriteBytes(Path("s.tov"), Show(c.sameBytes ? 7 : uint8_t(i)));
            ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon + 60 * i).ok()) << i;
        }
        const std::vector<VersionEntry> list = ListVersions(dir.string(), "s");
        ASSERT_EQ(list.size(), c.kept);
        // The oldest went first: the newest is always the last save's old bytes.
        EXPECT_EQ(Bytes(dir / list.back().path), Show(c.sameBytes ? 7 : uint8_t(c.saves - 1)));
        if (!c.sameBytes) {
            EXPECT_EQ(Bytes(dir / list.front().path), Show(uint8_t(c.saves - c.kept)));
        }
    }
}

TEST_F(VersionsTest, AVersionThatCannotBeKeptStopsTheSaveAndLeavesTheFile) {
    struct Case {
        const char* name;
        bool needsNonRoot;
        void (*spoil)(const fs::path& dir);
        FileError expected;
    };
    const Case cases[] = {
        {"VersionsIsAFile", false, [](const fs::path& d) { WriteBytes(d / ".versions", {'x'}); },
         FileError::NotWritable},
        {"VersionFolderIsAFile", false,
         [](const fs::path& d) {
             fs::create_directory(d / ".versions");
             WriteBytes(d / ".versions/s", {'x'});
         },
         FileError::NotWritable},
        {"VersionsNotWritable", true,
         [](const fs::path& d) {
             fs::create_directories(d / ".versions/s");
             fs::permissions(d / ".versions/s", fs::perms::owner_read | fs::perms::owner_exec);
         },
         FileError::NotWritable},
    };
    const ByteVector old = Show(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && ::geteuid() == 0) continue; // root writes anywhere
        std::error_code ignored;
        fs::permissions(dir / ".versions/s", fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir / ".versions");
        WriteBytes(Path("s.tov"), old);
        c.spoil(dir);
        FileResult r = KeepPreviousVersion(Path("s.tov"), Noon);
        EXPECT_EQ(r.error, c.expected) << r.detail;
        EXPECT_EQ(Bytes(Path("s.tov")), old);
        EXPECT_EQ(ShowFolderFiles(), std::vector<std::string>{"s.tov"}); // no temporary left behind
    }
}

// A full disk, as far as this process is concerned: a file size limit below one show.
TEST_F(VersionsTest, AFullDiskStopsTheSaveAndLeavesNoPartVersion) {
    const ByteVector old = Show(5);
    WriteBytes(Path("s.tov"), old);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileResult r = KeepPreviousVersion(Path("s.tov"), Noon);
        ::_exit(r.error == FileError::DiskFull ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the full disk was not reported as such";
    EXPECT_EQ(Bytes(Path("s.tov")), old);
    EXPECT_TRUE(Names("s").empty());
    for (const auto& e : fs::directory_iterator(dir / ".versions/s")) ADD_FAILURE() << e.path();
}

TEST_F(VersionsTest, UnsavedShowsAndTheRunningSnapshot) {
    Fireworks[7].Name.Assign(u"未保存の花火");
    ASSERT_TRUE(KeepUnsavedShow(dir.string(), "mine.tov", Noon).ok());
    ASSERT_TRUE(KeepUnsavedShow(dir.string(), "mine.tov", Noon + 5).ok()); // the same bytes: kept once
    uint8_t memory[ShowFileBytes];
    EncodeShow(ShowHeader, Fireworks, memory);
    const std::vector<VersionEntry> list = ListVersions(dir.string(), "unsaved");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].fileName, "20261220-101500.tov");
    EXPECT_EQ(Bytes(dir / list[0].path), ByteVector(memory, memory + ShowFileBytes));
    EXPECT_EQ(VersionOrigin(dir.string(), list[0]), "mine.tov");

    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    Fireworks[8].Name.Assign(u"もう一つ");
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok()); // replaces, never piles up
    EncodeShow(ShowHeader, Fireworks, memory);
    EXPECT_EQ(Bytes(dir / ".versions/unsaved/current.tov"), ByteVector(memory, memory + ShowFileBytes));
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").back().fileName, "current.tov");
    RemoveCurrentSnapshot(dir.string());
    EXPECT_FALSE(fs::exists(dir / ".versions/unsaved/current.tov"));
    EXPECT_FALSE(fs::exists(dir / ".versions/unsaved/current.from"));
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").size(), 1u);

    for (int i = 0; i < VersionsKept + 3; ++i) {
        Fireworks[9].PosX = float(i);
        ASSERT_TRUE(KeepUnsavedShow(dir.string(), "mine.tov", Noon + 100 + i).ok());
    }
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").size(), size_t(VersionsKept));
    size_t fromLines = 0;
    for (const auto& e : fs::directory_iterator(dir / ".versions/unsaved"))
        fromLines += e.path().extension() == ".from";
    EXPECT_EQ(fromLines, size_t(VersionsKept)) << "a pruned snapshot left its origin line behind";
}

TEST_F(VersionsTest, RestoringNeverOverwritesAndSaysTheName) {
    WriteBytes(Path("mine.tov"), Show(1));
    ASSERT_TRUE(KeepPreviousVersion(Path("mine.tov"), Noon).ok());
    VersionEntry v;
    ASSERT_TRUE(FindVersion(dir.string(), ".versions/mine/20261220-101500.tov", v));
    VersionEntry same;
    ASSERT_TRUE(FindVersion(dir.string(), "mine/20261220-101500.tov", same));
    EXPECT_EQ(same.path, v.path);
    EXPECT_FALSE(FindVersion(dir.string(), "mine/20261220-101501.tov", same));
    EXPECT_FALSE(FindVersion(dir.string(), "../mine.tov", same));
    EXPECT_FALSE(FindVersion(dir.string(), "mine.tov", same));

    WriteBytes(Path("mine-20261220-101500.tov"), {'t', 'a', 'k', 'e', 'n'});
    std::string restored;
    ASSERT_TRUE(RestoreVersion(dir.string(), v, restored).ok());
    EXPECT_EQ(restored, "mine-20261220-101500-2.tov");
    EXPECT_EQ(Bytes(Path(restored)), Show(1));
    EXPECT_EQ(Bytes(Path("mine-20261220-101500.tov")), (ByteVector{'t', 'a', 'k', 'e', 'n'}));
    ASSERT_TRUE(RestoreVersion(dir.string(), v, restored).ok());
    EXPECT_EQ(restored, "mine-20261220-101500-3.tov");
}

TEST_F(VersionsTest, ACrashedSessionsSnapshotIsRestoredOnceAndARunningOnesNever) {
    Fireworks[3].Name.Assign(u"途中の花火");
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    const ByteVector snapshot = Bytes(dir / ".versions/unsaved/current.tov");
    const std::time_t mtime = Noon + 42;
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / ".versions/unsaved/current.tov").c_str(), times, 0), 0);

    std::string restored;
    ASSERT_TRUE(RecoverCurrentSnapshot(dir.string(), restored).ok());
    EXPECT_EQ(restored, "unsaved-20261220-101542.tov");
    EXPECT_EQ(Bytes(Path(restored)), snapshot);
    EXPECT_FALSE(fs::exists(dir / ".versions/unsaved/current.tov"));
    EXPECT_EQ(Bytes(dir / ".versions/unsaved/20261220-101542.tov"), snapshot); // kept among the snapshots
    EXPECT_EQ(VersionOrigin(dir.string(), ListVersions(dir.string(), "unsaved").back()), "mine.tov");
    ASSERT_TRUE(RecoverCurrentSnapshot(dir.string(), restored).ok());
    EXPECT_TRUE(restored.empty()) << "restored twice";

    // A session that runs in the folder holds it: its current.tov is left alone.
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    ASSERT_TRUE(HoldShowFolder(dir.string()));
    ASSERT_TRUE(RecoverCurrentSnapshot(dir.string(), restored).ok());
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(fs::exists(dir / ".versions/unsaved/current.tov"));
    ASSERT_TRUE(HoldShowFolder(fs::temp_directory_path().string())); // let go of this one
}

TEST_F(VersionsTest, ReadAndWriteClearTheChangedFlag) {
    ASSERT_TRUE(WriteShowFile(Path("a.tov")).ok());
    const struct {
        const char* name;
        bool (*act)(const std::string& path);
        int16_t after;
    } cases[] = {
        {"Read", [](const std::string& p) { return ReadShowFile(p).ok(); }, 0},
        {"Write", [](const std::string& p) { return WriteShowFile(p).ok(); }, 0},
        {"FailedRead", [](const std::string& p) { return !ReadShowFile(p + ".missing").ok(); }, 1},
        {"HeaderPreview", [](const std::string& p) { return ReadShowHeader(p).ok(); }, 1},
    };
    for (const auto& c : cases) {
        ShowChanged = 1;
        ASSERT_TRUE(c.act(Path("a.tov"))) << c.name;
        EXPECT_EQ(ShowChanged, c.after) << c.name;
    }
}

} // namespace
