// The launcher's versions: `--versions` lists what the show folder keeps, `--restore` copies a
// version back under a free name, and a start after a crash brings the unsaved edits back, but
// never those of a session still running. Real launcher and versions tool in a scratch prefix; the
// program is a stand-in that records where it started and what it found.
#include "tests/install/process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

// The standard show with firework 3 renamed and the title changed, as code page 932 bytes.
QByteArray Changed(const QByteArray& show, const QByteArray& name, const QByteArray& title) {
    // The name starts at byte 142 + 390 + 104 = 636. Both texts are padded with spaces or cut to
    // exactly 20 bytes, so the size stays the same and the bytes after them keep their places.
    QByteArray bytes = show;
    bytes.replace(142 + 130 * 3 + 104, 20, name.leftJustified(20, ' ', true));
    bytes.replace(0, 20, title.leftJustified(20, ' ', true));
    return bytes;
}

// These tests use the real standard show, because the listing compares titles and firework names,
// which a file of one repeated byte would not have.
class LauncherVersions : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        const QString prefix = scratch.filePath(QStringLiteral("prefix"));
        launcher = prefix + QStringLiteral("/bin/velmora");
        // VELMORA_SHARE_DIR must be defined by the build as a string literal, since QStringLiteral
        // takes nothing else.
        const QDir share(QStringLiteral(VELMORA_SHARE_DIR));
        standard = ReadBytes(share.filePath(QStringLiteral("Zandrel.tov")));
        // Changed writes at fixed places and the listings expect this size in a column, so a
        // different file is stopped here, before it causes failures that are harder to read.
        ASSERT_EQ(standard.size(), 13142);
        record = scratch.filePath(QStringLiteral("started"));
        ASSERT_NO_FATAL_FAILURE(MakeScratchInstallation(
            prefix, "#!/bin/sh\n{ pwd; ls -A .versions/unsaved; } > '" + record.toUtf8() + "'\n",
            share.entryList(QDir::Files)));
        shows = scratch.filePath(QStringLiteral("home/.local/share/velmora"));
        ASSERT_TRUE(QDir().mkpath(shows + QStringLiteral("/.versions/mine")));
        ASSERT_TRUE(QDir().mkpath(shows + QStringLiteral("/.versions/unsaved")));
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), scratch.filePath(QStringLiteral("home")));
        // A fixed time zone keeps local times in the output from depending on the machine.
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    }
    RunResult Run(const QStringList& args = {}) { return RunCommand(launcher, args, env, scratch.path()); }
    QString In(const QString& name) const { return shows + QLatin1Char('/') + name; }
    // Looks at the top level alone, so files under .versions do not count. The order by name lets
    // two listings be compared directly.
    QStringList ShowFiles() const {
        return QDir(shows).entryList({QStringLiteral("*.tov")}, QDir::Files, QDir::Name);
    }

    // mine.tov as it is now, one version of it, and one unsaved snapshot made on it.
    void KeepSome() {
        ASSERT_TRUE(WriteBytes(In("mine.tov"), standard));
        // The bytes 8B 65 are 菊 in code page 932, the character the listing is expected to show
        // for firework 3.
        ASSERT_TRUE(
            WriteBytes(In(".versions/mine/20261220-101500.tov"), Changed(standard, "\x8b\x65", "old")));
        ASSERT_TRUE(WriteBytes(In(".versions/unsaved/20261220-101600.tov"), Changed(standard, "x", "draft")));
        // Shares its stamp with the snapshot and names the show the snapshot was made on. A
        // version needs no such file, since its folder carries the name of its show.
        ASSERT_TRUE(WriteBytes(In(".versions/unsaved/20261220-101600.from"), "mine.tov\n"));
    }

    QTemporaryDir scratch;
    QString launcher, record, shows;
    QByteArray standard;
    QProcessEnvironment env;
};

TEST_F(LauncherVersions, ListsTheVersionsOfOneShowOrOfAll) {
    KeepSome();
    // File, time, size, title, the file compared with, the fireworks that differ from it, and what
    // the version holds that the file does not: the show data by field, each firework's fields with
    // the version's values.
    const QRegularExpression versionRow(QStringLiteral(
        R"(\n\.versions/mine/20261220-101500\.tov +2026-12-20 10:15:00 +13142 +old +mine\.tov +3:菊 +)"
        R"(Title; 3: Name="菊"\n)"));
    const QRegularExpression unsavedRow(QStringLiteral(
        R"(\n\.versions/unsaved/20261220-101600\.tov +2026-12-20 10:16:00 +13142 +draft +mine\.tov +3:x +)"
        R"(Title; 3: Name="x"\n)"));
    const struct {
        const char* name;
        QStringList args;
        bool mine, unsaved;
    } cases[] = {
        {"All", {"--versions"}, true, true},
        // One show's versions, and the unsaved snapshots made on it.
        {"OneShow", {"--versions", "mine"}, true, true},
        {"OneShowFileName", {"--versions", "mine.tov"}, true, true},
        {"Unsaved", {"--versions", "unsaved"}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = Run(c.args);
        ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        EXPECT_TRUE(r.out.startsWith("FILE ")) << r.out.toStdString();
        EXPECT_EQ(r.out.contains(versionRow), c.mine) << r.out.toStdString();
        EXPECT_EQ(r.out.contains(unsavedRow), c.unsaved) << r.out.toStdString();
    }
    RunResult none = Run({"--versions", "other"});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_EQ(none.out, QStringLiteral("No versions of other are kept.\n"));
    EXPECT_FALSE(QFile::exists(record)) << "--versions started the program";
    EXPECT_FALSE(QFile::exists(In("Zandrel.tov"))) << "--versions refreshed the standard files";
}

// Versions that differ from the file in the same firework read differently: each shows the fields
// it holds otherwise and its own values there.
TEST_F(LauncherVersions, VersionsOfOneFireworkAreToldApartByWhatTheyHold) {
    ASSERT_TRUE(WriteBytes(In("mine.tov"), standard));
    auto withSparks = [&](int sparks, bool moved) {
        QByteArray bytes = standard;
        const int at = 142 + 130 * 30;
        bytes[at + 68] = char(sparks & 0xFF);
        bytes[at + 69] = char(sparks >> 8);
        if (moved) bytes.replace(at + 4, 4, QByteArray::fromHex("0000f742")); // PosY 123.5
        return bytes;
    };
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20261220-101500Z-1.tov"), withSparks(100, false)));
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20261220-101600Z-2.tov"), withSparks(200, false)));
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20261220-101700Z-3.tov"), withSparks(200, true)));
    RunResult r = Run({"--versions", "mine"});
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    for (const char* holds :
         {"30: SparkCount=100\n", "30: SparkCount=200\n", "30: PosY=123.5, SparkCount=200\n"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(holds))) << holds << "\n" << r.out.toStdString();
}

TEST_F(LauncherVersions, RestoresUnderAFreeNameAndNeverOverwrites) {
    KeepSome();
    const QByteArray version = ReadBytes(In(".versions/mine/20261220-101500.tov"));
    ASSERT_TRUE(WriteBytes(In("mine-20261220-101500-2.tov"), "mine, made by hand"));
    const struct {
        const char* given;
        const char* restored;
    } cases[] = {
        {".versions/mine/20261220-101500.tov", "mine-20261220-101500.tov"},
        {"mine/20261220-101500.tov", "mine-20261220-101500-3.tov"}, // -2 is the user's
    };
    for (const auto& c : cases) {
        RunResult r = Run({"--restore", c.given});
        ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        EXPECT_EQ(r.out,
                  QStringLiteral("restored .versions/mine/20261220-101500.tov as %1\n").arg(c.restored));
        EXPECT_EQ(ReadBytes(In(c.restored)), version) << c.given;
        // The user goes on editing the restored show, so the next restore is a copy of its own.
        ASSERT_TRUE(WriteBytes(In(c.restored), version + "edited"));
    }
    EXPECT_EQ(ReadBytes(In("mine-20261220-101500-2.tov")), QByteArray("mine, made by hand"));
    EXPECT_EQ(ReadBytes(In("mine.tov")), standard);
    EXPECT_FALSE(QFile::exists(record));

    const struct {
        const char* name;
        QStringList args;
        int exitCode;
    } refusals[] = {
        {"NoSuchVersion", {"--restore", "mine/20991231-235959.tov"}, 1},
        {"NotAVersion", {"--restore", "mine.tov"}, 1},
        {"OutsideTheFolder", {"--restore", "../mine/20261220-101500.tov"}, 1},
        {"NoVersionGiven", {"--restore"}, 2},
        {"TwoNames", {"--versions", "a", "b"}, 2},
        // A hidden name is no show file's, whatever the letter case of its extension.
        {"HiddenShowName", {"--versions", ".mine.tov"}, 2},
        {"HiddenShowNameInCapitals", {"--versions", ".mine.TOV"}, 2},
    };
    const QStringList before = ShowFiles();
    for (const auto& c : refusals) {
        RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << Describe(r).toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.name;
    }
    EXPECT_EQ(ShowFiles(), before);
}

// Raw bytes for a name that is no UTF-8: Qt's own file names would turn them into other characters.
bool WriteRaw(const QByteArray& path, const QByteArray& bytes) {
    FILE* f = std::fopen(path.constData(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f) == size_t(bytes.size());
    // Buffered bytes may fail to reach the disk as late as fclose, so its result counts too. It
    // stands before ok so that the file is closed even after a short write.
    return std::fclose(f) == 0 && ok;
}

TEST_F(LauncherVersions, AShowNamedInShiftJisIsListedAndRestoredByItsShownName) {
    const QByteArray name("\x89\xd4\x89\xce"); // 花火 in code page 932, as an old Windows disk names it
    const QByteArray folder = QFile::encodeName(shows);
    // mkdir is called directly, since QDir would encode the name its own way. The folder and the
    // show file must carry the same raw bytes to belong together.
    ASSERT_EQ(::mkdir((folder + "/.versions/" + name).constData(), 0755), 0);
    ASSERT_TRUE(WriteRaw(folder + "/" + name + ".tov", standard));
    const QByteArray version = Changed(standard, "x", "sjis");
    ASSERT_TRUE(WriteRaw(folder + "/.versions/" + name + "/20261220-101500.tov", version));
    RunResult list = Run({"--versions"});
    ASSERT_EQ(list.exitCode, 0) << Describe(list).toStdString();
    EXPECT_TRUE(list.out.contains(QStringLiteral(".versions/花火/20261220-101500.tov")))
        << list.out.toStdString();
    EXPECT_TRUE(list.out.contains(QStringLiteral("花火.tov  3:x"))) << list.out.toStdString();
    // The name is given as the listing shows it, in readable characters, and the launcher has to
    // find the folder with the raw bytes from that.
    RunResult r = Run({"--restore", QStringLiteral("花火/20261220-101500.tov")});
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_EQ(r.out,
              QStringLiteral("restored .versions/花火/20261220-101500.tov as 花火-20261220-101500.tov\n"));
    // Opened by the raw bytes, because the restored file must keep the encoding of the show's
    // name, even though the message prints it readably.
    FILE* f = std::fopen((folder + "/" + name + "-20261220-101500.tov").constData(), "rb");
    ASSERT_NE(f, nullptr) << "not restored under its own bytes";
    // 20,000 is more than the 13,142 bytes expected, so a restored file that is too long shows up
    // in the comparison and is not cut to fit.
    QByteArray back(20000, '\0');
    back.resize(qsizetype(std::fread(back.data(), 1, size_t(back.size()), f)));
    std::fclose(f);
    EXPECT_EQ(back, version);
}

// A version is found by any path that leads to it, as a shell completes it (absolute, ~ expanded,
// relative to where the user is); a second restore of the same version says where it already is;
// a show name is a plain name, so `--versions ..` neither lists nor tidies the show folder.
TEST_F(LauncherVersions, RestoresAVersionByAnyPathOnceAndListsOnlyPlainNames) {
    KeepSome();
    const QByteArray version = ReadBytes(In(".versions/mine/20261220-101500.tov"));
    const struct {
        const char* name;
        QString given, workingDir;
    } ways[] = {
        {"absolute", In(".versions/mine/20261220-101500.tov"), scratch.path()},
        {"relative to the user's folder", "velmora/.versions/mine/20261220-101500.tov",
         scratch.filePath("home/.local/share")},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        RunResult r = RunCommand(launcher, {"--restore", w.given}, env, w.workingDir);
        ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        QFile::remove(In("mine-20261220-101500.tov"));
        EXPECT_TRUE(r.out.startsWith("restored .versions/mine/20261220-101500.tov as "))
            << r.out.toStdString();
    }
    RunResult first = Run({"--restore", In(".versions/mine/20261220-101500.tov")});
    ASSERT_EQ(first.exitCode, 0) << Describe(first).toStdString();
    const QStringList before = ShowFiles();
    RunResult again = Run({"--restore", "mine/20261220-101500.tov"});
    EXPECT_EQ(again.exitCode, 0) << Describe(again).toStdString();
    EXPECT_EQ(again.out, QStringLiteral(".versions/mine/20261220-101500.tov is already in the show folder as "
                                        "mine-20261220-101500.tov (the same bytes); nothing copied\n"));
    EXPECT_EQ(ShowFiles(), before);
    EXPECT_EQ(ReadBytes(In("mine-20261220-101500.tov")), version);

    ASSERT_TRUE(WriteBytes(In(".tmp-mine"), "a user's own file"));
    const struct utimbuf old { std::time(nullptr) - 7200, std::time(nullptr) - 7200 };
    ASSERT_EQ(::utime(QFile::encodeName(In(".tmp-mine")).constData(), &old), 0);
    for (const char* name : {"..", ".", "../velmora", "mine/.."}) {
        RunResult r = Run({"--versions", name});
        EXPECT_EQ(r.exitCode, 2) << name << Describe(r).toStdString();
        EXPECT_TRUE(r.err.contains("is not the name of a show file")) << name << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << name << r.out.toStdString();
    }
    EXPECT_TRUE(QFile::exists(In(".tmp-mine"))) << "a user's file in the show folder was removed";
}

// Names reach the terminal as text, never as escape sequences or line breaks: those of shows, of
// version folders and of a show given to the launcher.
TEST_F(LauncherVersions, NamesWithControlCharactersReachTheTerminalMadeSafe) {
    const QByteArray odd("a\x1b[2Jb\nc\xc2\x9b"
                         "1m"); // clears the screen, breaks the row, C1 CSI
    const QByteArray folder = QFile::encodeName(shows);
    ASSERT_EQ(::mkdir((folder + "/.versions/" + odd).constData(), 0755), 0);
    ASSERT_TRUE(WriteBytes(QFile::decodeName(folder + "/" + odd + ".tov"), standard));
    ASSERT_TRUE(WriteBytes(QFile::decodeName(folder + "/.versions/" + odd + "/20261220-101500.tov"),
                           Changed(standard, "x", "odd\x1b[31m")));
    const QByteArray given = QFile::encodeName(scratch.path()) + "/given\x1b]0;title\x07.tov";
    ASSERT_TRUE(WriteBytes(QFile::decodeName(given), standard));
    const struct {
        const char* name;
        QStringList args;
    } runs[] = {
        {"list", {"--versions"}},
        {"restore", {"--restore", QFile::decodeName(".versions/" + odd + "/20261220-101500.tov")}},
        {"import", {QFile::decodeName(given)}},
    };
    for (const auto& c : runs) {
        RunResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.name << Describe(r).toStdString();
        for (const QString& text : {r.out, r.err}) {
            EXPECT_FALSE(text.contains(QChar(0x1b))) << c.name << ": " << text.toStdString();
            EXPECT_FALSE(text.contains(QChar(0x07))) << c.name;
            EXPECT_FALSE(text.contains(QChar(0x9b))) << c.name;
        }
        if (QString(c.name) != "import") {
            EXPECT_EQ(r.out.count('\n'), QString(c.name) == "list" ? 2 : 1) << c.name << r.out.toStdString();
        }
    }
}

TEST_F(LauncherVersions, AStartAfterACrashRestoresTheUnsavedEditsOnce) {
    const QByteArray edits = Changed(standard, "crash", "edits");
    ASSERT_TRUE(WriteBytes(In(".versions/unsaved/current.tov"), edits));
    ASSERT_TRUE(WriteBytes(In(".versions/unsaved/current.from"), "mine.tov\n"));
    const QString current = In(".versions/unsaved/current.tov");

    RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    const QStringList restored = QDir(shows).entryList({QStringLiteral("unsaved-*.tov")}, QDir::Files);
    ASSERT_EQ(restored.size(), 1) << Describe(r).toStdString();
    EXPECT_EQ(ReadBytes(In(restored[0])), edits);
    EXPECT_TRUE(r.err.contains(QStringLiteral("restored as %1/%2").arg(shows, restored[0])))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(current));
    // The program started as always, and found the edits among the snapshots, not as current.tov.
    const QStringList started = QString::fromUtf8(ReadBytes(record)).trimmed().split('\n');
    ASSERT_GE(started.size(), 2);
    EXPECT_EQ(started[0], shows);
    EXPECT_FALSE(started.contains(QStringLiteral("current.tov")));
    const QString stamp = restored[0].mid(8, 15); // unsaved-STAMP.tov; kept as STAMPZ-N.tov
    EXPECT_EQ(started.filter(QRegularExpression("^" + stamp + "Z-[0-9]+\\.tov$")).size(), 1)
        << started.join(' ').toStdString();

    RunResult again = Run();
    EXPECT_EQ(QDir(shows).entryList({QStringLiteral("unsaved-*.tov")}, QDir::Files).size(), 1);
    EXPECT_FALSE(again.err.contains(QStringLiteral("restored"))) << again.err.toStdString();
}

TEST_F(LauncherVersions, ASessionStillRunningKeepsItsEdits) {
    ASSERT_TRUE(WriteBytes(In(".versions/unsaved/current.tov"), Changed(standard, "live", "edits")));
    // The lock belongs to this open folder and ends when it is closed, so the descriptor must stay
    // open while the launcher runs.
    const int folder = ::open(QFile::encodeName(shows).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(::flock(folder, LOCK_SH), 0); // what a running program holds
    // The folder is closed right after this run, before the assertions, one of which may leave the
    // test early.
    RunResult r = Run();
    ::close(folder);
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_TRUE(QFile::exists(In(".versions/unsaved/current.tov")));
    EXPECT_TRUE(QDir(shows).entryList({QStringLiteral("unsaved-*.tov")}, QDir::Files).isEmpty());
    // The running session holds back the restore, not the start: the program must still have been
    // started.
    EXPECT_TRUE(QFile::exists(record));
}

// Another program's session in the show folder, running: it holds the lock beside its snapshot.
// A start leaves the snapshot alone; once the session is gone, the next start brings it back.
TEST_F(LauncherVersions, AStartBesideARunningSessionLeavesItsSnapshotAndBringsItBackOnceItIsGone) {
    const QByteArray edits = Changed(standard, "other", "session");
    const QString snapshot = In(".versions/unsaved/current-20270101-220000Z-4242.tov");
    ASSERT_TRUE(WriteBytes(snapshot, edits));
    ASSERT_TRUE(WriteBytes(In(".versions/unsaved/current-20270101-220000Z-4242.from"), "mine.tov\n"));
    const QByteArray lock = QFile::encodeName(In(".versions/unsaved/current-20270101-220000Z-4242.lock"));
    const int held = ::open(lock.constData(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0); // what the running session holds
    RunResult r = Run();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_EQ(ReadBytes(snapshot), edits);
    EXPECT_TRUE(QDir(shows).entryList({QStringLiteral("unsaved-*.tov")}, QDir::Files).isEmpty());
    RunResult listed = Run({"--versions", "mine"});
    EXPECT_TRUE(listed.out.contains("(unsaved edits of a running session)")) << listed.out.toStdString();

    ::close(held); // the session ends without removing its snapshot: a crash
    r = Run();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    const QStringList restored = QDir(shows).entryList({QStringLiteral("unsaved-*.tov")}, QDir::Files);
    ASSERT_EQ(restored.size(), 1) << Describe(r).toStdString();
    EXPECT_TRUE(restored[0].contains(QRegularExpression("^unsaved-[0-9]{8}-[0-9]{6}Z\\.tov$")))
        << restored[0].toStdString();
    EXPECT_EQ(ReadBytes(In(restored[0])), edits);
    EXPECT_FALSE(QFile::exists(snapshot));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(lock)));
}

} // namespace

// The cue files a music show's saves replaced are versions too: listed with what they hold that the
// cue file now lacks, and restored beside a copy of their show under one name, so that the pair
// opens as a music show; the show's own files are never touched.
TEST_F(LauncherVersions, KeptCueFilesAreListedAndRestoredBesideTheirShow) {
    ASSERT_TRUE(WriteBytes(In("mine.tov"), standard));
    const QByteArray now = "velmora-cues 1\nmusic = song.ogg\noffset = 0.000\n1.000 3\n2.500 4\n";
    const QByteArray kept = "velmora-cues 1\nmusic = song.ogg\noffset = 0.500\n1.000 3\n2.000 4\n3.000 7\n";
    ASSERT_TRUE(WriteBytes(In("mine.cues"), now));
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20270104-101500Z-1.cues"), kept));
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20270104-101600Z-2.cues"), now));
    ASSERT_TRUE(WriteBytes(In(".versions/mine/20270104-101700Z-3.cues"), "not cues\n"));

    RunResult list = Run({"--versions", "mine"});
    ASSERT_EQ(list.exitCode, 0) << Describe(list).toStdString();
    for (
        const char* row :
        {R"(\.versions/mine/20270104-101500Z-1\.cues +2027-01-04 10:15:00 +71 +\(cues on song\.ogg\) +mine\.cues +)"
         R"(4:\S+, 7:\S+ +offset=0\.500; 3 cues \(the file now: 2\); 2\.000 4, 3\.000 7\n)",
         R"(\.versions/mine/20270104-101600Z-2\.cues .* mine\.cues +\(the same\)\n)",
         R"(\.versions/mine/20270104-101700Z-3\.cues .* \(cues\) +mine\.cues +\(not a readable cue file\)\n)"})
        EXPECT_TRUE(list.out.contains(QRegularExpression(QString::fromUtf8(row)))) << row << "\n"
                                                                                   << list.out.toStdString();
    EXPECT_EQ(Run({"--versions"}).out, list.out);

    RunResult restored = Run({"--restore", "mine/20270104-101500Z-1.cues"});
    ASSERT_EQ(restored.exitCode, 0) << Describe(restored).toStdString();
    EXPECT_EQ(restored.out, QStringLiteral("restored .versions/mine/20270104-101500Z-1.cues as "
                                           "mine-20270104-101500Z.cues, beside mine-20270104-101500Z.tov, a "
                                           "copy of mine.tov\n"));
    EXPECT_EQ(ReadBytes(In("mine-20270104-101500Z.cues")), kept);
    EXPECT_EQ(ReadBytes(In("mine-20270104-101500Z.tov")), standard);
    EXPECT_EQ(ReadBytes(In("mine.cues")), now);

    // A second restore finds the copy; one that holds the cue file's bytes now copies nothing.
    for (const auto& [given, copy] : {std::pair{"mine/20270104-101500Z-1.cues", "mine-20270104-101500Z.cues"},
                                      std::pair{"mine/20270104-101600Z-2.cues", "mine.cues"}}) {
        RunResult again = Run({"--restore", given});
        EXPECT_EQ(again.exitCode, 0) << Describe(again).toStdString();
        EXPECT_TRUE(
            again.out.endsWith(QStringLiteral(" is already in the show folder as %1 (the same bytes); "
                                              "nothing copied\n")
                                   .arg(copy)))
            << again.out.toStdString();
    }
    // A name half taken (the user's own .tov of that name) moves both on to the next free name.
    ASSERT_TRUE(WriteBytes(In("mine-20270104-101700Z.tov"), "the user's"));
    RunResult next = Run({"--restore", "mine/20270104-101700Z-3.cues"});
    ASSERT_EQ(next.exitCode, 0) << Describe(next).toStdString();
    EXPECT_EQ(ReadBytes(In("mine-20270104-101700Z-2.cues")), QByteArray("not cues\n"));
    EXPECT_EQ(ReadBytes(In("mine-20270104-101700Z-2.tov")), standard);
    EXPECT_EQ(ReadBytes(In("mine-20270104-101700Z.tov")), QByteArray("the user's"));
    EXPECT_FALSE(QFile::exists(In("mine-20270104-101700Z.cues")));
    EXPECT_FALSE(QFile::exists(record));
}
