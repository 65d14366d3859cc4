// Versions of saved shows and snapshots of unsaved ones, on real folders: what is kept, how many,
// under which names, and that a version that cannot be kept stops the save with the file untouched.
#include "engine/show_layout.h"
#include "store/show_file.h"
#include "store/show_versions.h"
#include "tests/engine/fixture.h"
#include "tests/support/scratch_folder.h"

#include <algorithm>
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
    EXPECT_EQ(Bytes(dir / ".versions/mine/20261220-101500Z-1.tov"), old);
    EXPECT_EQ(Names("mine"), std::vector<std::string>{"20261220-101500Z-1.tov"});
    EXPECT_EQ(Bytes(Path("mine.tov")).size(), size_t(ShowFileBytes));
    // The show folder holds nothing new but the hidden folder: the file lists never see versions.
    EXPECT_EQ(ShowFolderFiles(), std::vector<std::string>{"mine.tov"});
    // A new file has nothing to keep.
    ASSERT_TRUE(KeepPreviousVersion(Path("new.tov"), Noon).ok());
    EXPECT_FALSE(fs::exists(dir / ".versions/new"));
}

TEST_F(VersionsTest, VersionsAreNumberedInTheOrderOfTheSavesAndNamedInUtc) {
    for (int i = 0; i < 11; ++i) {
        WriteBytes(Path("a.tov"), Show(uint8_t(i)));
        ASSERT_TRUE(KeepPreviousVersion(Path("a.tov"), Noon).ok()) << i;
    }
    WriteBytes(Path("a.tov"), Show(99));
    ASSERT_TRUE(KeepPreviousVersion(Path("a.tov"), Noon + 1).ok());
    std::vector<std::string> expected;
    for (int k = 1; k <= 11; ++k) expected.push_back("20261220-101500Z-" + std::to_string(k) + ".tov");
    expected.push_back("20261220-101501Z-12.tov");
    EXPECT_EQ(Names("a"), expected);
    EXPECT_EQ(Bytes(dir / ".versions/a/20261220-101500Z-10.tov"), Show(9));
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

// A file size limit below one show stops the save as a full disk would, and is told as what it is:
// the same error as when it stops the save itself.
TEST_F(VersionsTest, AFileSizeLimitStopsTheSaveAndLeavesNoPartVersion) {
    const ByteVector old = Show(5);
    WriteBytes(Path("s.tov"), old);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FileResult r = KeepPreviousVersion(Path("s.tov"), Noon);
        ::_exit(r.error == FileError::TooLarge ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the file size limit was not reported as such";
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
    EXPECT_EQ(list[0].fileName, "20261220-101500Z-1.tov");
    EXPECT_EQ(Bytes(dir / list[0].path), ByteVector(memory, memory + ShowFileBytes));
    EXPECT_EQ(VersionOrigin(dir.string(), list[0]), "mine.tov");

    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    Fireworks[8].Name.Assign(u"もう一つ");
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok()); // replaces, never piles up
    EncodeShow(ShowHeader, Fireworks, memory);
    const fs::path current = dir / ".versions/unsaved" / CurrentSnapshotName();
    EXPECT_EQ(Bytes(current), ByteVector(memory, memory + ShowFileBytes));
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").back().fileName, CurrentSnapshotName());
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").back().snapshot, SnapshotState::Running);
    RemoveCurrentSnapshot(dir.string());
    EXPECT_FALSE(fs::exists(current));
    EXPECT_FALSE(fs::exists(fs::path(current).replace_extension(".from")));
    EXPECT_FALSE(fs::exists(fs::path(current).replace_extension(".lock")));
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
    ASSERT_TRUE(FindVersion(dir.string(), ".versions/mine/20261220-101500Z-1.tov", v));
    VersionEntry same;
    ASSERT_TRUE(FindVersion(dir.string(), "mine/20261220-101500Z-1.tov", same));
    EXPECT_EQ(same.path, v.path);
    EXPECT_FALSE(FindVersion(dir.string(), "mine/20261220-101501.tov", same));
    EXPECT_FALSE(FindVersion(dir.string(), "../mine.tov", same));
    EXPECT_FALSE(FindVersion(dir.string(), "mine.tov", same));

    WriteBytes(Path("mine-20261220-101500Z.tov"), {'t', 'a', 'k', 'e', 'n'});
    std::string restored;
    ASSERT_TRUE(RestoreVersion(dir.string(), v, restored).ok());
    EXPECT_EQ(restored, "mine-20261220-101500Z-2.tov");
    EXPECT_EQ(Bytes(Path(restored)), Show(1));
    EXPECT_EQ(Bytes(Path("mine-20261220-101500Z.tov")), (ByteVector{'t', 'a', 'k', 'e', 'n'}));
    ASSERT_TRUE(RestoreVersion(dir.string(), v, restored).ok());
    EXPECT_EQ(restored, "mine-20261220-101500Z-3.tov");
}

// current.tov, one for every session, as earlier versions of the program left it.
TEST_F(VersionsTest, AnEarlierProgramsSnapshotIsRestoredOnceAndARunningOnesNever) {
    Fireworks[3].Name.Assign(u"途中の花火");
    ByteVector snapshot(ShowFileBytes);
    EncodeShow(ShowHeader, Fireworks, snapshot.data());
    fs::create_directories(dir / ".versions/unsaved");
    WriteBytes(dir / ".versions/unsaved/current.tov", snapshot);
    WriteBytes(dir / ".versions/unsaved/current.from", {'m', 'i', 'n', 'e', '.', 't', 'o', 'v', '\n'});
    const std::time_t mtime = Noon + 42;
    const timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / ".versions/unsaved/current.tov").c_str(), times, 0), 0);

    std::vector<Recovery> done = RecoverSnapshots(dir.string());
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].result.ok()) << done[0].result.detail;
    EXPECT_EQ(done[0].restored, "unsaved-20261220-101542.tov");
    EXPECT_EQ(Bytes(Path(done[0].restored)), snapshot);
    EXPECT_FALSE(fs::exists(dir / ".versions/unsaved/current.tov"));
    const VersionEntry kept = ListVersions(dir.string(), "unsaved").back(); // kept among the snapshots
    EXPECT_EQ(kept.fileName, "20261220-101542Z-1.tov");
    EXPECT_EQ(Bytes(dir / kept.path), snapshot);
    EXPECT_EQ(VersionOrigin(dir.string(), kept), "mine.tov");
    EXPECT_TRUE(RecoverSnapshots(dir.string()).empty()) << "restored twice";

    // A session of the earlier program runs in the folder and holds it: its current.tov is left alone.
    WriteBytes(dir / ".versions/unsaved/current.tov", snapshot);
    ASSERT_TRUE(HoldShowFolder(dir.string()).ok());
    EXPECT_TRUE(RecoverSnapshots(dir.string()).empty());
    EXPECT_TRUE(fs::exists(dir / ".versions/unsaved/current.tov"));
    ASSERT_TRUE(HoldShowFolder(fs::temp_directory_path().string()).ok()); // let go of this one
}

// The show in memory with firework 0 named `name`, and its bytes.
ByteVector MemoryNamed(const char16_t* name) {
    Fireworks[0].Name.Assign(name);
    ByteVector bytes(ShowFileBytes);
    EncodeShow(ShowHeader, Fireworks, bytes.data());
    return bytes;
}

// A second program's session in a child process: it snapshots its edits and, once they are on the
// disk, either waits to be killed (`wait`) or ends at once without removing them; both are crashes.
pid_t OtherSession(const fs::path& dir, const char16_t* edit, bool wait) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        MemoryNamed(edit);
        const char said = WriteCurrentSnapshot(dir.string(), "mine.tov").ok() ? 'y' : 'n';
        if (::write(ready[1], &said, 1) != 1) ::_exit(2);
        while (wait) ::pause();
        ::_exit(0);
    }
    char said = 0;
    const bool written = ::read(ready[0], &said, 1) == 1 && said == 'y';
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(written) << "the other session could not write its snapshot";
    return child;
}

// Two programs in one show folder: neither removes the other's snapshot, a running session's is
// never brought back, and once it is gone the next start restores it.
TEST_F(VersionsTest, EachSessionKeepsItsOwnSnapshotAndAStartBringsBackThoseOfEndedOnes) {
    const ByteVector theirs = MemoryNamed(u"もう一人の編集");
    const pid_t other = OtherSession(dir, u"もう一人の編集", true);
    ASSERT_GT(other, 0);

    // This session edits, keeps the show it discards, quits: all it removes is its own.
    const ByteVector mine = MemoryNamed(u"こちらの編集");
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    ASSERT_TRUE(KeepUnsavedShow(dir.string(), "mine.tov", Noon).ok());
    RemoveCurrentSnapshot(dir.string());
    EXPECT_EQ(Bytes(dir / ListVersions(dir.string(), "unsaved").front().path), mine);
    std::vector<VersionEntry> snapshots;
    for (const VersionEntry& v : ListVersions(dir.string(), "unsaved"))
        if (v.snapshot != SnapshotState::None) snapshots.push_back(v);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].snapshot, SnapshotState::Running);
    EXPECT_EQ(Bytes(dir / snapshots[0].path), theirs);
    EXPECT_TRUE(RecoverSnapshots(dir.string()).empty()) << "a running session's edits were taken";

    ::kill(other, SIGKILL);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    EXPECT_EQ(ListVersions(dir.string(), "unsaved").back().snapshot, SnapshotState::Gone);
    const std::vector<Recovery> done = RecoverSnapshots(dir.string());
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].result.ok()) << done[0].result.detail;
    EXPECT_EQ(Bytes(Path(done[0].restored)), theirs);
    EXPECT_FALSE(fs::exists(dir / snapshots[0].path));
    EXPECT_EQ(VersionOrigin(dir.string(), ListVersions(dir.string(), "unsaved").back()), "mine.tov");
    EXPECT_TRUE(RecoverSnapshots(dir.string()).empty()) << "restored twice";
    for (const auto& e : fs::directory_iterator(dir / ".versions/unsaved"))
        EXPECT_NE(e.path().extension(), ".lock") << "left behind: " << e.path();
}

// A start on a full disk cannot restore the snapshot of a crashed session: it stays, whatever this
// session does meanwhile, until a start can.
TEST_F(VersionsTest, ASnapshotThatCannotBeRestoredStaysUntilItIs) {
    const ByteVector crashed = MemoryNamed(u"落ちた編集");
    const pid_t other = OtherSession(dir, u"落ちた編集", false);
    ASSERT_GT(other, 0);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);

    const pid_t full = ::fork();
    if (full == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Less than one show: no write fits, as on a full disk, and the limit is told as what it is.
        rlimit limit{1000, 1000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<Recovery> done = RecoverSnapshots(dir.string());
        ::_exit(done.size() == 1 && done[0].result.error == FileError::TooLarge ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(full, &status, 0), full);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the failed restore was not told";

    // This session goes on: edits, discards, quits.
    MemoryNamed(u"こちら");
    ASSERT_TRUE(WriteCurrentSnapshot(dir.string(), "mine.tov").ok());
    ASSERT_TRUE(KeepUnsavedShow(dir.string(), "mine.tov", Noon).ok());
    RemoveCurrentSnapshot(dir.string());
    const std::vector<Recovery> done = RecoverSnapshots(dir.string());
    ASSERT_EQ(done.size(), 1u);
    ASSERT_TRUE(done[0].result.ok()) << done[0].result.detail;
    EXPECT_EQ(Bytes(Path(done[0].restored)), crashed);
}

// Saves with the clock set back (travel, the end of summer time, a clock set right): each version
// is the newest all the same, and none is pruned at once; names of earlier programs, in local
// time, count as older than all of them.
TEST_F(VersionsTest, TheNewestVersionIsTheLastReplacedWhateverTheClockDoes) {
    fs::create_directories(dir / ".versions/s");
    WriteBytes(dir / ".versions/s/20261231-235959.tov", Show(200)); // an earlier program's, local time
    WriteBytes(dir / ".versions/s/20261231-235959-2.tov", Show(201));
    for (int i = 0; i < VersionsKept; ++i) {
        WriteBytes(Path("s.tov"), Show(uint8_t(i)));
        ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon + 60 * i).ok()) << i;
    }
    setenv("TZ", "JST-9", 1); // and the time zone moves too
    tzset();
    for (int i = 0; i < 3; ++i) {
        WriteBytes(Path("s.tov"), Show(uint8_t(100 + i)));
        ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon - 3600 - i).ok()); // an hour back, and on back
        const std::vector<VersionEntry> list = ListVersions(dir.string(), "s");
        ASSERT_EQ(list.size(), size_t(VersionsKept));
        EXPECT_EQ(Bytes(dir / list.back().path), Show(uint8_t(100 + i))) << i;
        EXPECT_EQ(list.back().when, Noon - 3600 - i);
        EXPECT_TRUE(list.back().utc);
    }
    EXPECT_EQ(Names("s").back(), "20261220-091458Z-53.tov"); // UTC, whatever the zone
    EXPECT_FALSE(fs::exists(dir / ".versions/s/20261231-235959.tov")) << "the oldest are the earlier names";
    // Pruned from the oldest: the first saves' versions went, the later ones stay.
    EXPECT_EQ(Bytes(dir / ListVersions(dir.string(), "s").front().path), Show(3));
}

// A show whose bytes are already kept, as its oldest version: the save that replaces them makes
// that version the newest, so the save after it prunes something older.
TEST_F(VersionsTest, PruningNeverTakesTheStateTheLastSaveReplaced) {
    for (int i = 0; i < VersionsKept; ++i) {
        WriteBytes(Path("s.tov"), Show(uint8_t(i)));
        ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon + 60 * i).ok()) << i;
    }
    WriteBytes(Path("s.tov"), Show(0)); // the bytes of the oldest version, restored and saved
    ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon + 6000).ok());
    EXPECT_EQ(Bytes(dir / ListVersions(dir.string(), "s").back().path), Show(0));
    WriteBytes(Path("s.tov"), Show(77));
    ASSERT_TRUE(KeepPreviousVersion(Path("s.tov"), Noon + 6060).ok());
    const std::vector<VersionEntry> list = ListVersions(dir.string(), "s");
    ASSERT_EQ(list.size(), size_t(VersionsKept));
    EXPECT_EQ(Bytes(dir / list.back().path), Show(77));
    EXPECT_EQ(Bytes(dir / list[list.size() - 2].path), Show(0)) << "the state replaced one save ago is gone";
    EXPECT_EQ(Bytes(dir / list.front().path), Show(2));
}

// Two programs save one show close together, the first one's writes slow (a USB stick): the
// second waits for the first, so each save's replaced state is kept.
TEST_F(VersionsTest, TwoProgramsSavingOneShowCloseTogetherEachKeepWhatTheyReplaced) {
    const ByteVector first = Show(1);
    WriteBytes(Path("s.tov"), first);
    ByteVector saved[2];
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        saved[k] = MemoryNamed(k == 0 ? u"一つ目の保存" : u"二つ目の保存");
        children[k] = ::fork();
        if (children[k] == 0) {
            BetweenKeepAndWrite = [] { ::usleep(400 * 1000); };
            ::_exit(SaveShowKeepingVersion(Path("s.tov"), Noon + k).ok() ? 0 : 1);
        }
        ::usleep(100 * 1000); // the second starts while the first is still writing
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<ByteVector> states = {Bytes(Path("s.tov"))};
    for (const VersionEntry& v : ListVersions(dir.string(), "s")) states.push_back(Bytes(dir / v.path));
    for (const ByteVector& state : {first, saved[0], saved[1]})
        EXPECT_EQ(std::count(states.begin(), states.end(), state), 1) << "a state that was replaced is lost";
}

// A show's name may be up to 251 bytes before ".tov": its versions are restored under a name that
// fits, the base cut at a whole character.
TEST_F(VersionsTest, ALongNameIsRestoredUnderAShortenedBase) {
    std::string kanji; // 花 is three bytes in UTF-8
    while (kanji.size() + 3 <= 249) kanji += "\xe8\x8a\xb1";
    const struct {
        const char* name;
        std::string base;
    } cases[] = {
        {"236 bytes", std::string(236, 'a')},
        {"251 bytes", std::string(251, 'b')},
        {"three-byte characters", kanji},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(Path(c.base + ".tov"), Show(9));
        ASSERT_TRUE(KeepPreviousVersion(Path(c.base + ".tov"), Noon).ok());
        const VersionEntry v = ListVersions(dir.string(), c.base).front();
        for (int twice = 0; twice < 2; ++twice) {
            std::string restored;
            ASSERT_TRUE(RestoreVersion(dir.string(), v, restored).ok()) << restored;
            EXPECT_LE(restored.size(), 255u);
            EXPECT_EQ(Bytes(Path(restored)), Show(9));
            const std::string base = restored.substr(0, restored.find("-20261220"));
            EXPECT_EQ(c.base.compare(0, base.size(), base), 0) << restored;
            EXPECT_EQ(base.size() % (c.base == kanji ? 3 : 1), 0u) << "a character cut in two";
        }
    }
}

// Any path that leads to a version is one (as a shell completes it: absolute, through ~, relative
// from elsewhere, through a link); a folder name with a path in it is no version folder, and
// listing it tidies nothing outside the versions.
TEST_F(VersionsTest, AVersionIsFoundByAnyPathThatLeadsToItAndNoOtherFolderIsListed) {
    WriteBytes(Path("mine.tov"), Show(4));
    ASSERT_TRUE(KeepPreviousVersion(Path("mine.tov"), Noon).ok());
    const std::string file = "20261220-101500Z-1.tov";
    fs::create_symlink(dir, dir.string() + "-link");
    const fs::path cwd = fs::current_path();
    fs::current_path(dir / ".versions");
    const struct {
        const char* name;
        std::string given;
        bool found;
    } cases[] = {
        {"absolute", (dir / ".versions/mine" / file).string(), true},
        {"relative from elsewhere", "mine/../mine/" + file, true},
        {"through a link", dir.string() + "-link/.versions/mine/" + file, true},
        {"the show itself", (dir / "mine.tov").string(), false},
        {"another folder's file", "/etc/passwd", false},
    };
    for (const auto& c : cases) {
        VersionEntry v;
        const std::string given = c.given[0] == '/' ? c.given : (fs::current_path() / c.given).string();
        EXPECT_EQ(FindVersion(dir.string(), given, v), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(v.path, ".versions/mine/" + file) << c.name;
        }
    }
    fs::current_path(cwd);
    fs::remove(dir.string() + "-link");

    WriteBytes(Path(".tmp-mine"), {'u', 's', 'e', 'r'});
    const timespec old[2] = {{Noon, 0}, {Noon, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, Path(".tmp-mine").c_str(), old, 0), 0);
    for (const char* folder : {"..", ".", "../mine", "mine/.."}) {
        EXPECT_TRUE(ListVersions(dir.string(), folder).empty()) << folder;
        VersionEntry v;
        EXPECT_FALSE(FindVersion(dir.string(), std::string(folder) + "/mine.tov", v)) << folder;
    }
    EXPECT_TRUE(fs::exists(Path(".tmp-mine"))) << "a user's file outside the versions was removed";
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

namespace {

// The table follows an unsaved snapshot's .from line only to a plain file of the show folder: a
// line that would lead it out (or to a hidden file) names no show.
TEST_F(VersionsTest, AFromLineNamesOnlyAPlainFileOfTheShowFolder) {
    const struct {
        const char* name;
        std::string line;
        const char* origin;
    } cases[] = {
        {"a plain name", "mine.tov\n", "mine.tov"}, {"a name without its newline", "mine.tov", "mine.tov"},
        {"the parent folder", "..\n", ""},          {"a file of the parent folder", "../mine.tov\n", ""},
        {"a path", "sub/mine.tov\n", ""},           {"an absolute path", "/etc/passwd\n", ""},
        {"a hidden file", ".mine.tov\n", ""},       {"nothing", "\n", ""},
    };
    fs::create_directories(dir / ".versions/unsaved");
    WriteBytes(Path(".versions/unsaved/20261220-101500Z-1.tov"), Show(1));
    const std::vector<VersionEntry> list = ListVersions(dir.string(), UnsavedFolder);
    ASSERT_EQ(list.size(), 1u);
    for (const auto& c : cases) {
        WriteBytes(Path(".versions/unsaved/20261220-101500Z-1.from"),
                   ByteVector(c.line.begin(), c.line.end()));
        EXPECT_EQ(VersionOrigin(dir.string(), list[0]), c.origin) << c.name;
    }
}

} // namespace
