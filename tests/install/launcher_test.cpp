// The launcher in a scratch prefix with a scratch home: it makes and fills the show folder, refreshes
// the standard files, never touches a user's own show, and starts the program there with no
// arguments. The program is a stand-in that records where and how it was started.
#include "tests/install/process.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The import and refusal tests hang on this size: a show one byte shorter (13141) or one byte
// longer (13143) must be turned away, while any fill character will do.
constexpr int ShowBytes = 13142;

// A show file's worth of bytes; shows with different fill differ.
QByteArray AShow(char fill) {
    return QByteArray(ShowBytes, fill);
}

// Both sides of the comparison use this list: SetUp has these names put into the scratch
// installation, and ExpectStandardFilesIn looks for the same names in the show folder. A name
// added here is therefore installed and checked together. The import test also takes these names
// off its listing to find what a start added.
const char* const StandardFiles[] = {"Zandrel.tov", "tovani.std", "bomb_1.wav", "ball1.wav", "ball2.wav",
                                     "ball3.wav",   "ball4.wav",  "ball5.wav",  "ball6.wav", "ball7.wav",
                                     "ball8.wav",   "ball9.wav",  "ball10.wav"};

// Base of every test here. SetUp builds a fresh installation and home for each test, and for each
// row of a parameterised one; Start runs the launcher on them, and Started reads what the program
// wrote down. A test changes env or the files after SetUp and before Start, since each run uses
// them as they are at that moment.
class Launcher : public ::testing::Test {
  protected:
    // gtest skips the test body when an assertion in SetUp fails fatally, so the tests may take a
    // complete installation for granted.
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        prefix = scratch.filePath(QStringLiteral("prefix"));
        home = scratch.filePath(QStringLiteral("home"));
        // The script installed as the program writes this file with '>', so it tells of the latest
        // start only: the working folder, the argument count, then one argument a line. Started
        // with ./mine.tov it holds three lines: the show folder, 1 and ./mine.tov.
        record = scratch.filePath(QStringLiteral("started"));
        // Only the home folder itself is made. The show folder below it must not exist yet,
        // because some tests check that the launcher makes it and others that a refused start does
        // not.
        ASSERT_TRUE(QDir().mkpath(home));
        launcher = prefix + QStringLiteral("/bin/velmora");
        QStringList shared;
        for (const char* name : StandardFiles) shared << QLatin1String(name);
        // The real versions tool comes too: it copies a show given to the launcher into the show folder.
        ASSERT_NO_FATAL_FAILURE(MakeScratchInstallation(
            prefix,
            "#!/bin/sh\n{ pwd; echo \"$#\"; for a; do echo \"$a\"; done; } > '" + record.toUtf8() + "'\n",
            shared));
        // The environment is built from nothing, so an XDG_DATA_HOME, DISPLAY or QT_QPA_PLATFORM
        // of the session running the tests does not decide a case. Rows that mean "unset" depend
        // on this.
        env = QProcessEnvironment();
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
    }

    QString Shared(const char* name) const {
        return prefix + QStringLiteral("/share/velmora/") + QLatin1String(name);
    }
    // Gives the path only and makes nothing. It is where the launcher puts the shows as long as
    // XDG_DATA_HOME is unset, empty or relative.
    QString DefaultShows() const { return home + QStringLiteral("/.local/share/velmora"); }
    QString VersionsTool() const { return prefix + QStringLiteral("/libexec/velmora/velmora-versions"); }
    // Runs in the scratch folder, so a relative argument such as ./-h.tov is looked up there. As
    // that is not the show folder, a recorded working folder equal to the show folder proves that
    // the launcher changed to it.
    RunResult Start(const QStringList& args = {}) { return RunCommand(launcher, args, env, scratch.path()); }
    // The folder and argument count the program was started with; empty when it never ran.
    QStringList Started() const {
        // The record ends in a newline, which would give an empty last entry when split; trimming
        // first turns "/shows\n0\n" into exactly two entries, the folder and "0".
        QString text = QString::fromUtf8(ReadBytes(record));
        return text.isEmpty() ? QStringList() : text.trimmed().split(QLatin1Char('\n'));
    }
    // Compares with the installed copies rather than with fixed bytes, so it holds whatever the
    // installation put into them.
    void ExpectStandardFilesIn(const QString& shows) const {
        for (const char* name : StandardFiles) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ReadBytes(shows + QLatin1Char('/') + QLatin1String(name)), ReadBytes(Shared(name)));
        }
        // The pattern takes a leading dot and a second dot later on, as in .Zandrel.tov.x.
        // QDir::Hidden is needed because dot files are otherwise left out of the listing, and
        // QDir::Files keeps hidden folders from counting.
        EXPECT_TRUE(QDir(shows).entryList({QStringLiteral(".*.*")}, QDir::Files | QDir::Hidden).isEmpty())
            << "a temporary copy was left behind";
    }

    // QTemporaryDir deletes the folder when the fixture is destroyed, and with it the
    // installation, the home and every file a test put there.
    QTemporaryDir scratch;
    QString prefix, home, record, launcher;
    QProcessEnvironment env;
};

struct FolderCase {
    const char* name;
    const char* xdgDataHome; // nullptr: unset; "@" stands for the scratch folder
    const char* showsUnder;  // where the show folder must be made, relative to the scratch folder
};

// With /tmp/x as the scratch folder, "@/data" sets XDG_DATA_HOME to /tmp/x/data and the shows
// belong in /tmp/x/data/velmora. The last two rows set the variable to something unusable and must
// end up where the unset one does. The names become part of the gtest names, so they must be
// unique and made of letters, digits or underscores.
const FolderCase FolderCases[] = {
    {"HomeDefault", nullptr, "home/.local/share/velmora"},
    {"XdgDataHome", "@/data", "data/velmora"},
    {"EmptyXdgDataHomeMeansHome", "", "home/.local/share/velmora"},
    {"RelativeXdgDataHomeIsIgnored", "relative/data", "home/.local/share/velmora"},
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of its struct;
// without it a failing row would be printed as raw bytes.
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class LauncherFolder : public Launcher, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(LauncherFolder, MakesTheShowFolderFillsItAndStartsTheProgramThereWithoutArguments) {
    const FolderCase& c = GetParam();
    // A null pointer leaves the variable out, while an empty string still inserts it with no
    // value; the rows HomeDefault and EmptyXdgDataHomeMeansHome differ in just that.
    if (c.xdgDataHome)
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QString::fromUtf8(c.xdgDataHome).replace(QLatin1Char('@'), scratch.path()));
    RunResult r = Start();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    const QString shows = scratch.filePath(QLatin1String(c.showsUnder));
    ExpectStandardFilesIn(shows);
    // The whole record is compared: the folder must be the expected one and "0" says that no
    // argument was passed on, with nothing after it.
    EXPECT_EQ(Started(), QStringList({shows, QStringLiteral("0")}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherFolder, ::testing::ValuesIn(FolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

// The window system the program is started on. Wayland lets no program place its windows, so on a
// Wayland session the program goes through XWayland where there is one; a user's own choice holds.
struct WindowSystemCase {
    const char* name;
    const char* qpaPlatform; // nullptr: unset, as are the other three
    const char* waylandDisplay;
    const char* sessionType;
    const char* display;
    const char* chosen; // QT_QPA_PLATFORM as the program gets it; "unset" for none
};

// The rows follow one rule. A non-empty QT_QPA_PLATFORM is kept. Otherwise a WAYLAND_DISPLAY or a
// session type of wayland, either one being enough, marks a Wayland session: a non-empty DISPLAY
// then gives "xcb;wayland", which Qt tries from left to right, and a missing or empty one gives
// "wayland". Off Wayland the variable stays unset.
const WindowSystemCase WindowSystemCases[] = {
    {"X11Session", nullptr, nullptr, "x11", ":5", "unset"},
    {"XWithoutSessionType", nullptr, nullptr, nullptr, ":5", "unset"},
    {"WaylandWithXWayland", nullptr, "wayland-0", "wayland", ":5", "xcb;wayland"},
    {"WaylandDisplayAloneWithXWayland", nullptr, "wayland-1", nullptr, ":5", "xcb;wayland"},
    {"WaylandSessionTypeAloneWithXWayland", nullptr, nullptr, "wayland", ":0", "xcb;wayland"},
    {"WaylandWithoutXWayland", nullptr, "wayland-0", "wayland", nullptr, "wayland"},
    {"WaylandWithEmptyDisplay", nullptr, "wayland-0", nullptr, "", "wayland"},
    {"UsersNativeChoiceHolds", "wayland", "wayland-0", "wayland", ":5", "wayland"},
    {"UsersOtherChoiceHolds", "offscreen", "wayland-0", nullptr, ":5", "offscreen"},
    {"UsersChoiceHoldsOffWayland", "xcb", nullptr, nullptr, ":5", "xcb"},
    {"EmptyChoiceIsNoChoice", "", "wayland-0", nullptr, ":5", "xcb;wayland"},
    {"NoWindowSystemAtAll", nullptr, nullptr, nullptr, nullptr, "unset"},
};

void PrintTo(const WindowSystemCase& c, std::ostream* os) {
    *os << c.name;
}

class LauncherWindowSystem : public Launcher, public ::testing::WithParamInterface<WindowSystemCase> {};

TEST_P(LauncherWindowSystem, StartsTheProgramThroughXWaylandOnAWaylandSessionUnlessTheUserChose) {
    const WindowSystemCase& c = GetParam();
    // Replaces the script SetUp installed, so the record holds one line with the platform instead
    // of folder and arguments. ${QT_QPA_PLATFORM-unset} has no colon, so the word "unset" appears
    // only if the variable is not there at all; an empty value passed on would leave an empty line
    // and fail the rows that expect "unset".
    ASSERT_TRUE(WriteBytes(prefix + QStringLiteral("/libexec/velmora/velmora"),
                           "#!/bin/sh\necho \"${QT_QPA_PLATFORM-unset}\" > '" + record.toUtf8() + "'\n"));
    const std::pair<const char*, const char*> given[] = {{"QT_QPA_PLATFORM", c.qpaPlatform},
                                                         {"WAYLAND_DISPLAY", c.waylandDisplay},
                                                         {"XDG_SESSION_TYPE", c.sessionType},
                                                         {"DISPLAY", c.display}};
    // Null values are skipped and empty ones inserted, which keeps "unset" and "set but empty"
    // apart for rows such as WaylandWithEmptyDisplay and EmptyChoiceIsNoChoice.
    for (const auto& [variable, value] : given)
        if (value) env.insert(QLatin1String(variable), QString::fromUtf8(value));
    RunResult r = Start();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_EQ(Started(), QStringList({QString::fromUtf8(c.chosen)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherWindowSystem, ::testing::ValuesIn(WindowSystemCases),
                         [](const ::testing::TestParamInfo<WindowSystemCase>& info) {
                             return info.param.name;
                         });

TEST_F(Launcher, RefreshesTheStandardFilesAndNeverTouchesTheUsersShows) {
    const QString shows = DefaultShows();
    ASSERT_TRUE(QDir().mkpath(shows));
    // An old standard show (made read-only by its user), an old sound, two shows of the user's own,
    // one of them named like a show the installation also carries.
    ASSERT_TRUE(WriteBytes(shows + QStringLiteral("/Zandrel.tov"), "old standard show"));
    // An ordinary user cannot open a read-only file for writing, even their own, so the refresh
    // has to get past that and still end with the installed bytes.
    QFile::setPermissions(shows + QStringLiteral("/Zandrel.tov"), QFile::ReadOwner);
    ASSERT_TRUE(WriteBytes(shows + QStringLiteral("/ball3.wav"), "old sound"));
    ASSERT_TRUE(WriteBytes(shows + QStringLiteral("/mine.tov"), "my show"));
    ASSERT_TRUE(WriteBytes(shows + QStringLiteral("/extra.tov"), "my extra show"));
    // Written into the installation after SetUp, and not in StandardFiles. extra.tov meets a
    // user's show of the same name and must give way, while second.tov meets none and must arrive:
    // shows outside the standard set are copied only where their name is free.
    ASSERT_TRUE(WriteBytes(Shared("extra.tov"), "extra show of the installation"));
    ASSERT_TRUE(WriteBytes(Shared("second.tov"), "second show of the installation"));

    RunResult r = Start();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    ExpectStandardFilesIn(shows);
    EXPECT_EQ(ReadBytes(shows + QStringLiteral("/mine.tov")), QByteArray("my show"));
    EXPECT_EQ(ReadBytes(shows + QStringLiteral("/extra.tov")), QByteArray("my extra show"));
    EXPECT_EQ(ReadBytes(shows + QStringLiteral("/second.tov")), QByteArray("second show of the installation"))
        << "a show that is not there yet is copied in";
    EXPECT_EQ(Started(), QStringList({shows, QStringLiteral("0")}));

    // A second start with nothing to refresh rewrites nothing.
    const QString zandrel = shows + QStringLiteral("/Zandrel.tov");
    // The date is set far back so that a rewrite would show. Two starts close together could
    // otherwise leave times too near each other to tell apart.
    ASSERT_EQ(RunCommand(QStringLiteral("touch"), {QStringLiteral("-m"), QStringLiteral("-d"),
                                                   QStringLiteral("2000-01-01 00:00"), zandrel})
                  .exitCode,
              0);
    // The time is read back from the file instead of being built from the text given to touch, so
    // the time zone plays no part in the comparison.
    const QDateTime before = QFileInfo(zandrel).lastModified();
    ASSERT_EQ(Start().exitCode, 0);
    EXPECT_EQ(QFileInfo(zandrel).lastModified(), before);
}

TEST_F(Launcher, KeepsThePreviousCopyAndStartsWhenAStandardFileCannotBeRefreshed) {
    const QString shows = DefaultShows();
    // This makes the show folder as well, so the launcher finds it there with just this one name
    // blocked.
    ASSERT_TRUE(QDir().mkpath(shows + QStringLiteral("/ball1.wav"))); // a folder where a sound should be
    RunResult r = Start();
    EXPECT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("ball1.wav"))) << Describe(r).toStdString();
    EXPECT_TRUE(QFileInfo(shows + QStringLiteral("/ball1.wav")).isDir());
    // One file that cannot be refreshed must not keep the others from being copied, nor the
    // program from starting; the failure is only reported on standard error.
    EXPECT_EQ(ReadBytes(shows + QStringLiteral("/Zandrel.tov")), ReadBytes(Shared("Zandrel.tov")));
    EXPECT_EQ(Started(), QStringList({shows, QStringLiteral("0")}));
}

// Named pipes where standard files belong (or a link to one): the launcher never opens them, which
// would wait for ever, and puts the standard files in their place.
TEST_F(Launcher, NeverWaitsOnAStandardFileThatIsANamedPipe) {
    const QString shows = DefaultShows();
    ASSERT_TRUE(QDir().mkpath(shows));
    // "pipe" is no standard name. It serves as the target of the link made next, so the launcher
    // meets pipes both directly and through a symlink.
    for (const char* name : {"Zandrel.tov", "ball2.wav", "pipe"})
        ASSERT_EQ(
            RunCommand(QStringLiteral("mkfifo"), {shows + QLatin1Char('/') + QLatin1String(name)}).exitCode,
            0);
    // QFile::link takes the target first and the link second: tovani.std becomes a link that leads
    // to the pipe.
    ASSERT_TRUE(QFile::link(shows + QStringLiteral("/pipe"), shows + QStringLiteral("/tovani.std")));
    RunResult r = Start();
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    ExpectStandardFilesIn(shows);
    for (const char* name : {"Zandrel.tov", "ball2.wav", "tovani.std"}) {
        EXPECT_TRUE(r.err.contains(QLatin1String(name))) << Describe(r).toStdString();
        // isFile follows symlinks, so a tovani.std still linked to the pipe would fail here too;
        // it passes only once a regular file is reached by that name.
        EXPECT_TRUE(QFileInfo(shows + QLatin1Char('/') + QLatin1String(name)).isFile()) << name;
    }
    EXPECT_EQ(Started(), QStringList({shows, QStringLiteral("0")}));
}

TEST_F(Launcher, FollowsASymlinkToFindItsInstallation) {
    const QString link = home + QStringLiteral("/bin/velmora");
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/bin")));
    ASSERT_TRUE(QFile::link(launcher, link));
    // Run directly because Start uses the path inside the prefix. A launcher that worked from the
    // link's own place, home/bin, would look for its files in home/share/velmora, where there are
    // none.
    RunResult r = RunCommand(link, {}, env, scratch.path());
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    ExpectStandardFilesIn(DefaultShows());
    EXPECT_EQ(Started(), QStringList({DefaultShows(), QStringLiteral("0")}));
}

// A row breaks one thing at most and tells how the launcher answers. Exit code 2 stands for a
// wrong command line, an unknown option or a second show file, and 1 for everything else that
// keeps it from starting. The message is a fragment to be found in standard error, not the whole
// text.
struct RefusalCase {
    const char* name;
    const char* xdgDataHome;  // "@" stands for the scratch folder
    const char* breakInstall; // "share", "program" or "versions": that part of the installation is removed
    QStringList args;
    int exitCode;
    const char* message;
};

const RefusalCase RefusalCases[] = {
    {"ShowFolderUnderAFile", "@/file", nullptr, {}, 1, "cannot create the show folder"},
    {"StandardFilesMissing", nullptr, "share", {}, 1, "the standard files are missing"},
    {"ProgramMissing", nullptr, "program", {}, 1, "the program is missing"},
    {"UnknownOption", nullptr, nullptr, {QStringLiteral("--fullscreen")}, 2, "unknown option --fullscreen"},
    {"TwoShowFiles",
     nullptr,
     nullptr,
     {QStringLiteral("@/a.tov"), QStringLiteral("@/b.tov")},
     2,
     "one show file at most"},
    // A show to import is checked before anything is touched: a show file is a regular file of
    // exactly 13,142 bytes.
    {"MissingShowFile", nullptr, nullptr, {QStringLiteral("mine.tov")}, 1, "mine.tov: no such file"},
    {"OneByteShort", nullptr, nullptr, {QStringLiteral("@/short.tov")}, 1, "short.tov is not a show file"},
    {"OneByteLong", nullptr, nullptr, {QStringLiteral("@/long.tov")}, 1, "long.tov is not a show file"},
    {"ATextFile", nullptr, nullptr, {QStringLiteral("@/file")}, 1, "file is not a show file"},
    {"AFolderNamedLikeAShow", nullptr, nullptr, {QStringLiteral("@/folder.tov")}, 1, "not a regular file"},
    {"APipeNamedLikeAShow", nullptr, nullptr, {QStringLiteral("@/pipe.tov")}, 1, "not a regular file"},
    {"ShowFileButNoProgram", nullptr, "program", {QStringLiteral("@/a.tov")}, 1, "the program is missing"},
    // Names reach the terminal with their control characters as '?': no escape sequence runs.
    {"MissingShowNamedWithEscapes",
     nullptr,
     nullptr,
     {QStringLiteral("\x1b[2J\x1b]0;owned\x07.tov")},
     1,
     "?[2J?]0;owned?.tov: no such file"},
    {"ShortShowNamedWithEscapes",
     nullptr,
     nullptr,
     {QStringLiteral("@/\x1b[31mred.tov")},
     1,
     "?[31mred.tov is not"},
    {"UnknownOptionWithEscapes", nullptr, nullptr, {QStringLiteral("--\x1b[2J")}, 2, "unknown option --?[2J"},
    {"TwoShowFilesAfterTheEndOfOptions",
     nullptr,
     nullptr,
     {QStringLiteral("--"), QStringLiteral("@/a.tov"), QStringLiteral("@/b.tov")},
     2,
     "one show file at most"},
    {"ShowFileButNoVersionsTool",
     nullptr,
     "versions",
     {QStringLiteral("@/a.tov")},
     1,
     "the versions tool is missing"},
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class LauncherRefusal : public Launcher, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LauncherRefusal, SaysWhyAndDoesNotStartTheProgram) {
    const RefusalCase& c = GetParam();
    // These files are made for every row, whether it uses them or not. The one named "file" does
    // two jobs: as XDG_DATA_HOME it is a parent under which no folder can be made, and as an
    // argument it is a file of the wrong size.
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("file")), "a file, not a folder"));
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("a.tov")), AShow('a')));
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("b.tov")), AShow('b')));
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("short.tov")), AShow('s').left(ShowBytes - 1)));
    // The single character appends one zero byte, giving 13143. A string literal "\0" would append
    // nothing, since it ends at its first zero.
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("long.tov")), AShow('l') + '\0'));
    ASSERT_TRUE(WriteBytes(scratch.filePath(QStringLiteral("\x1b[31mred.tov")), AShow('r').left(100)));
    ASSERT_TRUE(QDir().mkpath(scratch.filePath(QStringLiteral("folder.tov"))));
    ASSERT_EQ(RunCommand(QStringLiteral("mkfifo"), {scratch.filePath(QStringLiteral("pipe.tov"))}).exitCode,
              0);
    if (c.xdgDataHome)
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   QString::fromUtf8(c.xdgDataHome).replace(QLatin1Char('@'), scratch.path()));
    // A null breakInstall becomes an empty string, which matches none of the branches below and
    // leaves the installation whole.
    const QString broken = QString::fromLatin1(c.breakInstall ? c.breakInstall : "");
    if (broken == QLatin1String("share")) {
        ASSERT_TRUE(QDir(prefix + QStringLiteral("/share/velmora")).removeRecursively());
    } else if (broken == QLatin1String("program")) {
        ASSERT_TRUE(QFile::remove(prefix + QStringLiteral("/libexec/velmora/velmora")));
    } else if (broken == QLatin1String("versions")) {
        ASSERT_TRUE(QFile::remove(VersionsTool()));
    }
    QStringList args = c.args;
    // The table is constant, so the arguments are copied first. Every '@' in them is replaced,
    // turning "@/a.tov" into the full path of a.tov; "mine.tov" has none and stays relative to the
    // scratch folder, where no such file exists.
    args.replaceInStrings(QStringLiteral("@"), scratch.path());
    RunResult r = Start(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("velmora: "))) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << Describe(r).toStdString();
    // The newline is the one character below 0x20 let through. An escape (0x1b) or a bell (0x07)
    // copied from an argument would fail here, while the '?' put in its place (0x3f) passes.
    for (QChar ch : r.err)
        EXPECT_TRUE(ch == QLatin1Char('\n') || ch.unicode() >= 0x20)
            << "a control character reached the terminal";
    EXPECT_TRUE(Started().isEmpty());
    // The check holds for every row, so a refusal has to be decided before the show folder is
    // made, even when it is the program or the versions tool that is lacking.
    EXPECT_FALSE(QFileInfo::exists(DefaultShows())) << "a refused start touched the home folder";
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherRefusal, ::testing::ValuesIn(RefusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// A row sets up the show folder, gives one show and names the copy that must result. sameBytesAs
// also settles how many files may appear: none if it is set, one if it is null.
struct ImportCase {
    const char* name;
    const char* source;       // the show given, under the scratch folder
    QStringList alreadyThere; // files in the show folder before, each holding a show of its own
    const char* sameBytesAs;  // nullptr, or a file already there with the very bytes of the source
    const char* expected;     // the name the show lands under in the show folder
    const char* message;      // what standard error must tell
};

// A taken name gets -2, -3 and so on before its extension, and letter case does not make a name
// free: with MINE.TOV and mine-2.tov there, mine.tov lands as mine-3.tov. zandrel.tov becomes
// zandrel-2.tov although the test puts no Zandrel.tov there, because the launcher's own standard
// show holds that name.
const ImportCase ImportCases[] = {
    {"FreeNameFromAPathWithSpaces",
     "mail/Mail attachments/my show.tov",
     {},
     nullptr,
     "my show.tov",
     "as my show.tov"},
    {"NameTaken",
     "mail/mine.tov",
     {QStringLiteral("mine.tov")},
     nullptr,
     "mine-2.tov",
     "as mine-2.tov (mine.tov is taken there)"},
    {"NameTakenInAnotherLetterCaseAndItsSecondName",
     "mail/mine.tov",
     {QStringLiteral("MINE.TOV"), QStringLiteral("mine-2.tov")},
     nullptr,
     "mine-3.tov",
     "as mine-3.tov"},
    {"TheStandardShowsName", "mail/zandrel.tov", {}, nullptr, "zandrel-2.tov", "as zandrel-2.tov"},
    {"UpperCaseExtensionKept", "mail/OLD.TOV", {}, nullptr, "OLD.TOV", "as OLD.TOV"},
    {"NoExtensionGetsOne",
     "mail/show from a friend",
     {},
     nullptr,
     "show from a friend.tov",
     "as show from a friend.tov"},
    {"HiddenNameMadeVisible", "mail/.secret.tov", {}, nullptr, "show.secret.tov", "as show.secret.tov"},
    {"SameShowAlreadyThereIsNotCopiedAgain",
     "mail/mine.tov",
     {QStringLiteral("mine.tov")},
     "mine.tov",
     "mine.tov",
     "already in the show folder as mine.tov"},
    {"SameShowUnderItsSecondName",
     "mail/mine.tov",
     {QStringLiteral("mine.tov"), QStringLiteral("mine-2.tov")},
     "mine-2.tov",
     "mine-2.tov",
     "already in the show folder as mine-2.tov"},
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

class LauncherImport : public Launcher, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(LauncherImport, CopiesTheShowUnderAFreeNameAndStartsTheProgramPlayingTheCopy) {
    const ImportCase& c = GetParam();
    const QString shows = DefaultShows();
    ASSERT_TRUE(QDir().mkpath(shows));
    const QString source = scratch.filePath(QLatin1String(c.source));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(source).path()));
    const QByteArray show = AShow('s');
    ASSERT_TRUE(WriteBytes(source, show));
    char fill = 'a';
    QMap<QString, QByteArray> before;
    for (const QString& name : c.alreadyThere) {
        // Files already there get 'a', 'b' and so on, which differ from the source's 's', unless
        // the row names them as holding the same bytes. In SameShowUnderItsSecondName mine.tov is
        // filled with 'a' and mine-2.tov with the source's bytes, so the launcher has to look past
        // the first name.
        before[name] = c.sameBytesAs && name == QLatin1String(c.sameBytesAs) ? show : AShow(fill++);
        ASSERT_TRUE(WriteBytes(shows + QLatin1Char('/') + name, before[name]));
    }
    // Listed before the start, when the standard files are not there yet; that is why they are
    // taken off separately below.
    const QStringList entriesBefore = QDir(shows).entryList(QDir::Files | QDir::Hidden);

    RunResult r = Start({source});
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.startsWith(QLatin1String("velmora: "))) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << Describe(r).toStdString();
    EXPECT_EQ(ReadBytes(shows + QLatin1Char('/') + QLatin1String(c.expected)), show);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(ReadBytes(shows + QLatin1Char('/') + it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(ReadBytes(source), show) << "the show given is left where it was";
    // The copy has to be readable by other users too; one left with owner-only permissions, as
    // temporary files often have, fails here.
    EXPECT_TRUE(QFileInfo(shows + QLatin1Char('/') + QLatin1String(c.expected)).permissions() &
                QFile::ReadOther);
    ExpectStandardFilesIn(shows);
    // Exactly one new file, or none when the show was there already.
    QStringList added = QDir(shows).entryList(QDir::Files | QDir::Hidden);
    // Taking away the earlier entries and the standard files leaves just what the import added, so
    // a stray second copy or a forgotten temporary file shows up as an extra name.
    for (const QString& name : entriesBefore) added.removeOne(name);
    for (const char* name : StandardFiles) added.removeOne(QLatin1String(name));
    EXPECT_EQ(added, c.sameBytesAs ? QStringList() : QStringList{QLatin1String(c.expected)});
    // The program gets the copy's name relative to the show folder it runs in, not the path of the
    // source.
    EXPECT_EQ(Started(),
              QStringList({shows, QStringLiteral("1"), QStringLiteral("./") + QLatin1String(c.expected)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LauncherImport, ::testing::ValuesIn(ImportCases),
                         [](const ::testing::TestParamInfo<ImportCase>& info) { return info.param.name; });

// A show whose name begins with '-' is a file, never an option, however it is given; the program
// gets it as a path, so neither it nor Qt reads it as one of theirs.
TEST_F(Launcher, AShowNamedLikeAnOptionIsCopiedAndPlayed) {
    const struct {
        const char* name;
        QStringList args; // from the scratch folder, where the shows lie
        const char* copy;
    } cases[] = {
        {"DotSlashShortOption", {QStringLiteral("./-h.tov")}, "-h.tov"},
        {"DotSlashLongOption", {QStringLiteral("./--help.tov")}, "--help.tov"},
        {"AfterTheEndOfOptions", {QStringLiteral("--"), QStringLiteral("-x.tov")}, "-x.tov"},
        {"QtsOwnOption", {QStringLiteral("--"), QStringLiteral("-reverse")}, "-reverse.tov"},
        {"QtsOptionWithAValue", {QStringLiteral("./-style=fusion.tov")}, "-style=fusion.tov"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is always the last argument, after "--" where there is one, and it is created
        // under that same relative name in the scratch folder where Start runs the launcher.
        const QString given = c.args.last();
        ASSERT_TRUE(WriteBytes(scratch.filePath(given), AShow('o')));
        RunResult r = Start(c.args);
        ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        EXPECT_EQ(ReadBytes(DefaultShows() + QLatin1Char('/') + QLatin1String(c.copy)), AShow('o'));
        EXPECT_EQ(Started(), QStringList({DefaultShows(), QStringLiteral("1"),
                                          QStringLiteral("./") + QLatin1String(c.copy)}));
        // All cases share one show folder and the same bytes, so the copy is removed to keep a
        // later case from meeting it.
        ASSERT_TRUE(QFile::remove(DefaultShows() + QLatin1Char('/') + QLatin1String(c.copy)));
    }
}

TEST_F(Launcher, SaysANameIsTakenOnlyWhenItIs) {
    ASSERT_TRUE(QDir().mkpath(DefaultShows()));
    // Its bytes differ from those of the shows given below, so the name is truly taken and not
    // held by the same show.
    ASSERT_TRUE(WriteBytes(DefaultShows() + QStringLiteral("/show.secret.tov"), AShow('a')));
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"show from a friend", "as show from a friend.tov\n"},
        {".secret.tov", "as show.secret-2.tov (show.secret.tov is taken there)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const QString source = scratch.filePath(QLatin1String(c.source));
        // Both shows hold the same bytes and the first copy stays in the folder, yet the second
        // must still be copied: equal bytes under an unrelated name do not count as the show being
        // there already.
        ASSERT_TRUE(WriteBytes(source, AShow('s')));
        RunResult r = Start({source});
        ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        // The match runs to the final newline, so in the first case nothing may follow the new
        // name. Adding .tov to a name is not the same as finding it taken, and must not be
        // reported as such.
        EXPECT_TRUE(r.err.endsWith(QLatin1String(c.message))) << Describe(r).toStdString();
    }
}

TEST_F(Launcher, AShowAlreadyInTheShowFolderIsOpenedWhereItIs) {
    const QString shows = DefaultShows();
    ASSERT_TRUE(QDir().mkpath(shows));
    ASSERT_TRUE(WriteBytes(shows + QStringLiteral("/mine.tov"), AShow('m')));
    // The absolute path leads into the show folder itself. The launcher must see that source and
    // target are the same show, make no mine-2.tov, and still hand the program the short
    // ./mine.tov.
    RunResult r = Start({shows + QStringLiteral("/mine.tov")});
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String("mine.tov is already in the show folder")))
        << Describe(r).toStdString();
    EXPECT_FALSE(QFileInfo::exists(shows + QStringLiteral("/mine-2.tov")));
    EXPECT_EQ(Started(), QStringList({shows, QStringLiteral("1"), QStringLiteral("./mine.tov")}));
}

// Unlike the other import tests, this one leaves out making the show folder, so the launcher must
// create it before the show can be copied in.
TEST_F(Launcher, ImportsIntoAShowFolderItMakesFirst) {
    const QString source = scratch.filePath(QStringLiteral("first.tov"));
    ASSERT_TRUE(WriteBytes(source, AShow('f')));
    RunResult r = Start({source});
    ASSERT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    ExpectStandardFilesIn(DefaultShows());
    EXPECT_EQ(ReadBytes(DefaultShows() + QStringLiteral("/first.tov")), AShow('f'));
}

TEST_F(Launcher, ExplainsItselfWithoutStartingTheProgram) {
    RunResult help = Start({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // The help shows the rule for the show folder as shell text with the variables unexpanded,
    // while the folder of the standard files appears as the real path of this installation.
    EXPECT_TRUE(help.out.contains(QLatin1String("${XDG_DATA_HOME:-$HOME/.local/share}/velmora")))
        << Describe(help).toStdString();
    EXPECT_TRUE(help.out.contains(prefix + QStringLiteral("/share/velmora"))) << Describe(help).toStdString();
    EXPECT_TRUE(Started().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(DefaultShows())) << "--help made the show folder";
}

} // namespace
