// Saves and reads against a hostile machine: read-only files, links, FIFOs, devices, long names,
// a full disk, a file size limit and a kill in the middle of a save.
#include "store/file_replace.h"
#include "store/free_name.h"
#include "store/show_file.h"
#include "store/temporary_files.h"
#include "tests/engine/fixture.h"
#include "tests/support/scratch_folder.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The exit code a child uses to say that the machine cannot make its case.
constexpr int ChildSkip = 77;

class FileReplaceTest : public EngineTest {
  protected:
    fs::path dir;
    void SetUp() override {
        EngineTest::SetUp();
        dir = FreshScratchFolder("velmora-replace");
        // A read that blocks in open() would otherwise hang the suite instead of failing it.
        ::alarm(60);
    }
    void TearDown() override {
        ::alarm(0);
        fs::remove_all(dir);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // Names in the folder other than those given.
    std::vector<std::string> Others(std::initializer_list<std::string> known) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
        }
        return out;
    }
};

std::vector<uint8_t> OldShow() {
    return std::vector<uint8_t>(ShowFileBytes, 0x5A);
}

// Runs `body` in a child process; its exit code, or 128 + the signal that ended it.
int InChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int code = body();
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

// Each of these must be refused with its own reason, with nothing written anywhere.
TEST_F(FileReplaceTest, SavesThatMustBeRefusedWriteNothing) {
    WriteBytes(Path("old.tov"), OldShow());
    ASSERT_EQ(::mkfifo(Path("pipe.tov").c_str(), 0644), 0);
    fs::create_directories(dir / "folder.tov");
    fs::create_symlink("gone.tov", dir / "dangling.tov");
    fs::create_symlink("/dev/null", dir / "device.tov");
    fs::create_symlink("folder.tov", dir / "folderlink.tov");
    const struct {
        const char* name;
        mode_t mode; // of old.tov for this case
        FileError error;
    } cases[] = {
        // Root could replace it: the mode is checked, not only the system's permission.
        {"old.tov", 0444, FileError::ReadOnly},
        {"old.tov", 0400, FileError::ReadOnly},
        {"dangling.tov", 0644, FileError::DanglingLink},
        {"pipe.tov", 0644, FileError::NamedPipe},
        {"device.tov", 0644, FileError::Device},
        {"folder.tov", 0644, FileError::IsDirectory},
        {"folderlink.tov", 0644, FileError::IsDirectory},
        {"no-such-folder/x.tov", 0644, FileError::NotWritable},
    };
    const std::initializer_list<std::string> present = {"old.tov",      "pipe.tov",   "folder.tov",
                                                        "dangling.tov", "device.tov", "folderlink.tov"};
    Fireworks[3].Name.Assign(u"新しい花火");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
        fs::permissions(Path("old.tov"), fs::perms(c.mode));
        const FileResult r = WriteShowFile(Path(c.name));
        EXPECT_EQ(r.error, c.error) << r.detail;
        EXPECT_FALSE(FileErrorText(r.error).empty());
        EXPECT_EQ(Bytes(Path("old.tov")), OldShow());
        EXPECT_EQ(fs::status(Path("old.tov")).permissions(), fs::perms(c.mode));
        EXPECT_TRUE(Others(present).empty()) << "left behind: " << Others(present).front();
        EXPECT_TRUE(fs::is_symlink(dir / "dangling.tov"));
        EXPECT_FALSE(fs::exists(dir / "gone.tov"));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        EXPECT_TRUE(fs::is_fifo(dir / "pipe.tov"));
    }
    fs::permissions(Path("old.tov"), fs::perms(0644));
    EXPECT_TRUE(WriteShowFile(Path("old.tov")).ok()) << "a writable file is saved again";
    EXPECT_NE(Bytes(Path("old.tov")), OldShow());
}

// A link is saved through: its final target gets the show and keeps its permissions, the link stays.
TEST_F(FileReplaceTest, SavesThroughLinksReplaceTheFinalTarget) {
    fs::create_directories(dir / "elsewhere");
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> links; // name, what it points at
        std::string saved;                                      // the name saved under
        std::string target;                                     // the file that must get the show
    } cases[] = {
        {"link beside its target", {{"link.tov", "real.tov"}}, "link.tov", "real.tov"},
        {"link into another folder", {{"link.tov", "elsewhere/real.tov"}}, "link.tov", "elsewhere/real.tov"},
        {"absolute link", {{"link.tov", Path("elsewhere/real.tov")}}, "link.tov", "elsewhere/real.tov"},
        {"chain of links",
         {{"b.tov", "elsewhere/real.tov"}, {"a.tov", "b.tov"}},
         "a.tov",
         "elsewhere/real.tov"},
    };
    Fireworks[7].Name.Assign(u"リンク越し");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path(c.target), OldShow());
        fs::permissions(Path(c.target), fs::perms(0640));
        for (const auto& [name, to] : c.links) fs::create_symlink(to, dir / name);

        ASSERT_TRUE(WriteShowFile(Path(c.saved)).ok());
        for (const auto& link : c.links) EXPECT_TRUE(fs::is_symlink(dir / link.first)) << link.first;
        EXPECT_EQ(fs::status(Path(c.target)).permissions(), fs::perms(0640));
        ASSERT_EQ(Bytes(Path(c.target)).size(), size_t(ShowFileBytes));
        EXPECT_NE(Bytes(Path(c.target)), OldShow());
        ResetGlobals();
        ASSERT_TRUE(ReadShowFile(Path(c.saved)).ok());
        EXPECT_EQ(Fireworks[7].Name.Text().substr(0, 5), u"リンク越し");

        for (const auto& link : c.links) fs::remove(dir / link.first);
        fs::remove(Path(c.target));
        EXPECT_TRUE(Others({"elsewhere"}).empty());
        EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
        Fireworks[7].Name.Assign(u"リンク越し");
    }
}

// The temporary name does not grow with the target's, so names up to the system's limit save.
TEST_F(FileReplaceTest, LongestNamesSaveAndReadBack) {
    for (size_t length : {200u, 224u, 225u, 244u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'n') + ".tov";
        Fireworks[1].Name.Assign(u"長い名前");
        const FileResult r = WriteShowFile(Path(name));
        ASSERT_TRUE(r.ok()) << FileErrorText(r.error) << " " << r.detail;
        ASSERT_TRUE(WriteShowFile(Path(name)).ok()) << "replacing it, too";
        ResetGlobals();
        ASSERT_TRUE(ReadShowFile(Path(name)).ok());
        EXPECT_EQ(Fireworks[1].Name.Text().substr(0, 4), u"長い名前");
        EXPECT_TRUE(Others({name}).empty());
        fs::remove(Path(name));
    }
}

// Reading never blocks on a FIFO (with no writer, open() would wait for ever) and says what it is.
TEST_F(FileReplaceTest, ReadsOfFifosAndDevicesReturnAtOnceAndSayWhatTheyAre) {
    ASSERT_EQ(::mkfifo(Path("pipe.tov").c_str(), 0644), 0);
    fs::create_symlink("pipe.tov", dir / "pipelink.tov");
    fs::create_symlink("/dev/zero", dir / "zero.tov");
    fs::create_symlink("gone.tov", dir / "dangling.tov");
    const struct {
        const char* name;
        FileError error;
    } cases[] = {
        {"pipe.tov", FileError::NamedPipe},
        {"pipelink.tov", FileError::NamedPipe},
        {"zero.tov", FileError::Device}, // endless: must not be read as a show
        {"dangling.tov", FileError::Missing},
    };
    Fireworks[2].Name.Assign(u"残る");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadShowFile(Path(c.name)).error, c.error);
        EXPECT_EQ(ReadShowHeader(Path(c.name)).error, c.error);
        EXPECT_EQ(Fireworks[2].Name.Text().substr(0, 2), u"残る");
        EXPECT_FALSE(FileErrorText(c.error).empty());
    }
}

// Past a file size limit the save fails with a reason and the program lives on (no SIGXFSZ).
TEST_F(FileReplaceTest, FileSizeLimitFailsTheSaveWithoutKillingTheProgram) {
    WriteBytes(Path("old.tov"), OldShow());
    const int code = InChild([&] {
        struct rlimit limit {
            4096, 4096
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return ChildSkip;
        const FileResult r = WriteShowFile(Path("old.tov"));
        if (r.ok()) return 1;
        return r.error == FileError::TooLarge ? 0 : 2;
    });
    EXPECT_EQ(code, 0) << (code > 128 ? "killed by signal " + std::to_string(code - 128) : "wrong result");
    EXPECT_EQ(Bytes(Path("old.tov")), OldShow());
    EXPECT_TRUE(Others({"old.tov"}).empty());
}

// A full disk: a small tmpfs in a mount namespace of a child of its own (needs root, or skipped).
TEST_F(FileReplaceTest, FullDiskFailsTheSaveAndKeepsTheOldShow) {
    const std::string mountPoint = Path("disk");
    fs::create_directories(mountPoint);
    const int code = InChild([&] {
        if (::unshare(CLONE_NEWNS) != 0) return ChildSkip;
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return ChildSkip;
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) return ChildSkip;
        const std::string show = mountPoint + "/old.tov";
        WriteBytes(show, OldShow());
        // Fill what is left of the disk.
        int fill = ::open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        std::vector<char> block(4096, 'f');
        while (::write(fill, block.data(), block.size()) > 0) {
        }
        while (::write(fill, block.data(), 1) > 0) {
        }
        ::close(fill);
        const FileResult r = WriteShowFile(show);
        if (r.ok()) return 1;
        if (r.error != FileError::DiskFull) return 2;
        if (Bytes(show) != OldShow()) return 3;
        int entries = 0;
        for (const auto& e : fs::directory_iterator(mountPoint)) (void)e, ++entries;
        return entries == 2 ? 0 : 4;
    });
    if (code == ChildSkip)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root and mount namespaces)";
    EXPECT_EQ(code, 0);
}

// A save killed between its writes and its rename leaves no temporary file behind, or, where the
// file system has no unnamed files, one that the next start removes once it is stale.
TEST_F(FileReplaceTest, KilledSavesLeaveNoTemporaryFiles) {
    WriteBytes(Path("old.tov"), OldShow());
    const std::string named = (dir.parent_path() / (dir.filename().string() + "-named")).string();
    const int code = InChild([&] {
        ReplaceTarget target;
        if (!FindReplaceTarget(Path("old.tov"), target, false).ok()) return 1;
        ReplaceWriter writer;
        if (!ReplaceBegin(target, writer).ok()) return 2;
        std::vector<uint8_t> half(ShowFileBytes / 2, 1);
        if (!ReplaceWrite(writer, half.data(), half.size()).ok()) return 3;
        if (!writer.anonymous) WriteBytes(named, {1}); // this file system has no unnamed files
        ::raise(SIGKILL);
        return 4;
    });
    EXPECT_EQ(code, 128 + SIGKILL);
    EXPECT_EQ(Bytes(Path("old.tov")), OldShow());
    if (fs::exists(named)) {
        // A named temporary is left by the kill; the next start removes it (its writer is gone).
        fs::remove(named);
        ASSERT_EQ(Others({"old.tov"}).size(), 1u);
        fs::last_write_time(dir / Others({"old.tov"}).front(),
                            fs::file_time_type::clock::now() - std::chrono::hours(2));
        EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 1);
    }
    const auto left = Others({"old.tov"});
    EXPECT_TRUE(left.empty()) << "left behind: " << left.front();
}

namespace {

// A new file under a free name: what counts as taken, what ends the write, what the file gets.
struct FreeNameCase {
    const char* name;
    // Files already there and their bytes: a fill byte, '=' for the very bytes written, '@' for a
    // symbolic link to a file that does not exist.
    std::vector<std::pair<std::string, char>> there;
    bool ignoreCase;
    bool sameBytesDone;
    int mostNames;
    const char* expected; // the name the file lands under, or is found under; nullptr: no name is free
    bool sameBytes;
};

const FreeNameCase FreeNameCases[] = {
    {"FreeAtOnce", {}, false, false, 9999, "s.tov", false},
    {"TakenGetsACounter", {{"s.tov", 'a'}}, false, false, 9999, "s-2.tov", false},
    {"CountsPastEveryTakenName",
     {{"s.tov", 'a'}, {"s-2.tov", 'b'}, {"s-3.tov", 'c'}},
     false,
     false,
     9999,
     "s-4.tov",
     false},
    {"ADanglingLinkTakesItsName", {{"s.tov", '@'}}, false, false, 9999, "s-2.tov", false},
    {"OtherLetterCaseIsFreeWhenCaseCounts", {{"S.TOV", 'a'}}, false, false, 9999, "s.tov", false},
    {"OtherLetterCaseIsTakenWhenCaseIsIgnored",
     {{"S.TOV", 'a'}, {"s-2.tov", 'b'}},
     true,
     false,
     9999,
     "s-3.tov",
     false},
    {"SameBytesEndTheWrite", {{"s.tov", '='}}, true, true, 9999, "s.tov", true},
    {"SameBytesUnderTheSecondName", {{"s.tov", 'a'}, {"s-2.tov", '='}}, true, true, 9999, "s-2.tov", true},
    {"SameBytesCountOnlyWhenAskedFor", {{"s.tov", '='}}, true, false, 9999, "s-2.tov", false},
    // Only the file of that very name is compared, as the file lists would show two files.
    {"SameBytesInOtherLetterCaseAreAnotherFile", {{"S.TOV", '='}}, true, true, 9999, "s-2.tov", false},
    {"NoFreeName", {{"s.tov", 'a'}, {"s-2.tov", 'b'}}, false, false, 2, nullptr, false},
};

void PrintTo(const FreeNameCase& c, std::ostream* os) {
    *os << c.name;
}

class FreeNameTest : public FileReplaceTest, public ::testing::WithParamInterface<FreeNameCase> {};

TEST_P(FreeNameTest, NewFileLandsUnderTheFirstFreeNameAndNeverOverAFile) {
    const FreeNameCase& c = GetParam();
    const std::vector<uint8_t> written(ShowFileBytes, 0x33);
    std::vector<std::string> known;
    for (const auto& [name, fill] : c.there) {
        known.push_back(name);
        if (fill == '@')
            fs::create_symlink("gone.tov", dir / name);
        else
            WriteBytes(Path(name),
                       fill == '=' ? written : std::vector<uint8_t>(ShowFileBytes, uint8_t(fill)));
    }
    const mode_t umaskBefore = ::umask(077); // the mode given is the mode the file gets
    ReplaceWriter writer;
    ASSERT_TRUE(ReplaceBegin(NewFileIn(dir.string(), 0644), writer).ok());
    ASSERT_TRUE(ReplaceWrite(writer, written.data(), written.size()).ok());
    FreeName rule{"s", ".tov"};
    rule.ignoreCase = c.ignoreCase;
    rule.sameBytesDone = c.sameBytesDone;
    rule.mostNames = c.mostNames;
    std::string name;
    bool sameBytes = true;
    const FileResult r = ReplaceCommitUnderFreeName(writer, rule, name, sameBytes);
    ::umask(umaskBefore);

    for (const auto& [old, fill] : c.there) {
        if (fill == '@') {
            EXPECT_TRUE(fs::is_symlink(dir / old)) << old;
            continue;
        }
        EXPECT_EQ(Bytes(Path(old)),
                  fill == '=' ? written : std::vector<uint8_t>(ShowFileBytes, uint8_t(fill)))
            << old << " was written over";
    }
    const std::vector<std::string> added = Others(std::initializer_list<std::string>{});
    std::vector<std::string> isNew;
    for (const std::string& n : added)
        if (std::find(known.begin(), known.end(), n) == known.end()) isNew.push_back(n);
    if (!c.expected) {
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.sysError, EEXIST);
        EXPECT_TRUE(isNew.empty()) << "left behind: " << isNew.front();
        return;
    }
    ASSERT_TRUE(r.ok()) << r.detail;
    EXPECT_EQ(name, c.expected);
    EXPECT_EQ(sameBytes, c.sameBytes);
    EXPECT_EQ(Bytes(Path(name)), written);
    if (c.sameBytes) {
        EXPECT_TRUE(isNew.empty()) << "the same bytes were written again as " << isNew.front();
    } else {
        EXPECT_EQ(isNew, std::vector<std::string>{c.expected}); // and no temporary file besides
        EXPECT_EQ(fs::status(Path(name)).permissions(), fs::perms(0644));
        EXPECT_TRUE(writer.onDisk && writer.named);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeNameTest, ::testing::ValuesIn(FreeNameCases),
                         [](const ::testing::TestParamInfo<FreeNameCase>& info) { return info.param.name; });

} // namespace

// A file already there moves under a free name, as a crashed session's snapshot does; the file in
// the way stays as it was.
TEST_F(FileReplaceTest, MoveUnderAFreeNameNeverReplacesAFile) {
    WriteBytes(Path("in.tov"), OldShow());
    fs::create_directories(dir / "kept");
    WriteBytes(Path("kept/s.tov"), {1});
    std::string name;
    ASSERT_TRUE(MoveUnderFreeName(Path("in.tov"), Path("kept"), FreeName{"s", ".tov"}, name).ok());
    EXPECT_EQ(name, "s-2.tov");
    EXPECT_EQ(Bytes(Path("kept/s-2.tov")), OldShow());
    EXPECT_EQ(Bytes(Path("kept/s.tov")), std::vector<uint8_t>{1});
    EXPECT_FALSE(fs::exists(Path("in.tov")));

    FreeName full{"s", ".tov"};
    full.mostNames = 2;
    WriteBytes(Path("in.tov"), OldShow());
    const FileResult r = MoveUnderFreeName(Path("in.tov"), Path("kept"), full, name);
    EXPECT_EQ(r.sysError, EEXIST);
    EXPECT_TRUE(name.empty()) << "a move that did not happen named " << name;
    EXPECT_EQ(Bytes(Path("in.tov")), OldShow());
}

namespace {

// A disk whose flushes fail: the file's with one errno, the folder's with another (0: flushed).
struct FailingDisk {
    static inline int fileError = 0, folderError = 0;
    static int Sync(int fd) {
        struct stat st {};
        const int e = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? folderError : fileError;
        if (e == 0) return ::fsync(fd);
        errno = e;
        return -1;
    }
    FailingDisk(int file, int folder) {
        fileError = file;
        folderError = folder;
        SyncToDisk = Sync;
    }
    ~FailingDisk() { SyncToDisk = ::fsync; }
};

struct FlushCase {
    const char* name;
    int file, folder; // the errno of each flush, 0 when it works
    bool done;
};

void PrintTo(const FlushCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedFlushTest : public FileReplaceTest, public ::testing::WithParamInterface<FlushCase> {};

// A save is reported done only once the bytes and the folder's entry are on the disk. A folder that
// the file system cannot flush at all is no failure; a flush that fails is one.
TEST_P(FailedFlushTest, ASaveIsDoneOnlyWhenEveryFlushIs) {
    const FlushCase& c = GetParam();
    WriteBytes(Path("a.tov"), OldShow());
    FileResult r;
    {
        FailingDisk disk(c.file, c.folder);
        r = WriteShowFile(Path("a.tov"));
    }
    EXPECT_EQ(r.ok(), c.done);
    if (!c.done) {
        EXPECT_EQ(r.sysError, c.file ? c.file : c.folder);
    }
    if (c.file) {
        EXPECT_EQ(Bytes(Path("a.tov")), OldShow()) << "the old file must stay whole";
    }
    EXPECT_TRUE(Others({"a.tov"}).empty()) << "a temporary file was left behind";
}

// The commit under a free name flushes the same way: a failed flush of the file makes no file.
TEST_P(FailedFlushTest, ANewFileIsMadeOnlyWhenEveryFlushIs) {
    const FlushCase& c = GetParam();
    ReplaceWriter writer;
    ASSERT_TRUE(ReplaceBegin(NewFileIn(dir.string(), 0644), writer).ok());
    const std::vector<uint8_t> bytes = OldShow();
    ASSERT_TRUE(ReplaceWrite(writer, bytes.data(), bytes.size()).ok());
    std::string name;
    bool sameBytes = false;
    FileResult r;
    {
        FailingDisk disk(c.file, c.folder);
        r = ReplaceCommitUnderFreeName(writer, FreeName{"n", ".tov"}, name, sameBytes);
    }
    EXPECT_EQ(r.ok(), c.done);
    if (!c.done) {
        EXPECT_EQ(r.sysError, c.file ? c.file : c.folder);
    }
    EXPECT_EQ(fs::exists(dir / "n.tov"), c.file == 0) << "a file whose bytes did not reach the disk";
    EXPECT_TRUE(Others({"n.tov"}).empty()) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Disk, FailedFlushTest,
                         ::testing::Values(FlushCase{"FileIOError", EIO, 0, false},
                                           FlushCase{"FileDiskFull", ENOSPC, 0, false},
                                           FlushCase{"FolderIOError", 0, EIO, false},
                                           FlushCase{"FolderCannotBeFlushed", 0, EINVAL, true},
                                           FlushCase{"FolderFlushNotSupported", 0, ENOTSUP, true},
                                           FlushCase{"FolderOnReadOnlySystem", 0, EROFS, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
