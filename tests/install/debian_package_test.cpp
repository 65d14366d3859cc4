// The Debian package built by CPack (the test install.BuildDebianPackage), unpacked into a scratch root with
// dpkg-deb: a complete installation under /usr, dependencies on the runtime packages only, and a program that
// starts from the package's launcher and shows its night sky on a real X server.
#include "tests/install/installation.h"
#include "tests/install/process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

class DebianPackage : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch = new QTemporaryDir();
        log = new QString();
        deb = new QString();
        // Built once by the test install.BuildDebianPackage.
        const QString dir = QStringLiteral(VELMORA_PACKAGE_DIR);
        const QStringList debs = QDir(dir).entryList({QStringLiteral("velmora_*.deb")}, QDir::Files);
        if (debs.size() != 1) {
            *log = QStringLiteral("expected one velmora_*.deb in %1, found %2").arg(dir).arg(debs.size());
            return;
        }
        *deb = dir + QLatin1Char('/') + debs.first();
        RunResult unpacked = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), *deb, Root()});
        *log = Describe(unpacked);
        ready = unpacked.exitCode == 0;
    }
    static void TearDownTestSuite() {
        delete scratch;
        delete log;
        delete deb;
    }
    void SetUp() override { ASSERT_TRUE(ready) << log->toStdString(); }

    static QString Root() { return scratch->filePath(QStringLiteral("root")); }
    // A user's session with the package's programs on its path and `home` as home.
    static QProcessEnvironment UserEnvironment(const QString& home) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        return env;
    }
    static QString Field(const char* name) {
        return RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), *deb, QLatin1String(name)})
            .out.trimmed();
    }

    static QTemporaryDir* scratch;
    static QString* log;
    static QString* deb;
    static bool ready;
};
QTemporaryDir* DebianPackage::scratch = nullptr;
QString* DebianPackage::log = nullptr;
QString* DebianPackage::deb = nullptr;
bool DebianPackage::ready = false;

TEST_F(DebianPackage, HoldsACompleteInstallationUnderUsrAndNothingElse) {
    ExpectCompleteInstallation(Root() + QStringLiteral("/usr"), QStringLiteral("/usr"));
    RunResult listing = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), *deb});
    for (const QString& line : listing.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString path = line.section(QLatin1Char(' '), -1);
        EXPECT_TRUE(path == QLatin1String("./") || path.startsWith(QLatin1String("./usr/")))
            << line.toStdString();
    }
}

// lintian as a Debian packager runs it: no error, no warning, and the hardening and stripping that
// Debian's own builds have (those two are only told at the info level). Skipped where lintian is not
// installed; scripts/install-deps.sh installs it, so CI runs it.
TEST_F(DebianPackage, LintianFindsNoErrorNoWarningAndFullHardening) {
    if (RunCommand(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("command -v lintian")})
            .exitCode != 0)
        GTEST_SKIP() << "lintian is not installed";
    RunResult r = RunCommand(QStringLiteral("lintian"),
                             {QStringLiteral("--pedantic"), QStringLiteral("--display-info"), *deb});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_FALSE(line.startsWith(QLatin1String("E: ")) || line.startsWith(QLatin1String("W: ")))
            << line.toStdString();
#ifdef VELMORA_SANITIZED_BUILD
        // Sanitized binaries are built without fortify and bind-now; only the release build has them.
        if (line.contains(QLatin1String(" hardening-"))) continue;
#endif
        EXPECT_FALSE(line.contains(QLatin1String(" hardening-")) ||
                     line.contains(QLatin1String(" binary-has-unneeded-section")) ||
                     line.contains(QLatin1String(" unstripped-binary")))
            << line.toStdString();
    }
}

TEST_F(DebianPackage, DependsOnTheRuntimePackagesThatTheArchiveOffers) {
    EXPECT_EQ(Field("Package"), QLatin1String("velmora"));
    EXPECT_EQ(Field("Version"), QLatin1String(VELMORA_VERSION));
    const QString depends = Field("Depends");
    QStringList names;
    for (const QString& item : depends.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << item.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const char* wanted :
         {"libqt6widgets6", "libqt6gui6", "libsdl2-2.0-0", "qt6-qpa-plugins", "qt6-translations-l10n",
          "fonts-ipafont-gothic", "libaubio5", "libavformat59", "libswresample4"})
        EXPECT_TRUE(names.contains(QLatin1String(wanted)))
            << wanted << " missing from: " << depends.toStdString();
    // xdg-open finds a show's type under a bare window manager only with the MIME-info helper.
    const QString recommends = Field("Recommends");
    for (const char* wanted : {"libfile-mimeinfo-perl", "xdg-utils"})
        EXPECT_TRUE(recommends.contains(QLatin1String(wanted)))
            << wanted << " not in: " << recommends.toStdString();
    // Each is known to apt, so `apt install ./velmora_*.deb` can fetch what a machine lacks.
    RunResult known =
        RunCommand(QStringLiteral("apt-cache"),
                   QStringList({QStringLiteral("show"), QStringLiteral("--no-all-versions")}) + names);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(name.endsWith(QLatin1String("-dev"))) << "a build package is no runtime dependency";
        EXPECT_TRUE(known.out.contains(QStringLiteral("Package: ") + name + QLatin1Char('\n')))
            << Describe(known).toStdString();
    }
}

// Waits for a condition, polling; the limit only ends a hopeless wait and measures nothing.
template <typename Condition> bool WaitFor(Condition condition, int limitMs = 90000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs) return false;
        QThread::msleep(200);
    }
    return true;
}

// Starts the packaged program through its launcher with the locale's variables `locale` and
// expects the night sky captioned `caption`; the program then ends on SIGTERM, as a session ending
// sends it.
void ExpectPackagedProgramShowsTheSky(const QString& root,
                                      std::initializer_list<std::pair<const char*, const char*>> locale,
                                      const QString& caption) {
    // The X server is this binary's own, from scripts/with-xserver.sh (set up in CMake).
    const QString display = qEnvironmentVariable("DISPLAY");
    ASSERT_TRUE(!display.isEmpty() && display == qEnvironmentVariable("VELMORA_XSERVER"))
        << "needs an X server of its own: run through scripts/with-xserver.sh";

    QTemporaryDir home;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    for (const auto& [name, value] : locale) env.insert(QLatin1String(name), QLatin1String(value));
    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(root + QStringLiteral("/usr/bin/velmora"), {});
    ASSERT_TRUE(velmora.waitForStarted());

    QProcessEnvironment xenv = env;
    // xdotool compares the caption in its own locale: one that reads UTF-8 whatever the program's.
    xenv.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QString pattern = caption; // xdotool takes a regular expression
    pattern.replace(QLatin1Char('('), QLatin1String("\\(")).replace(QLatin1Char(')'), QLatin1String("\\)"));
    pattern = QLatin1Char('^') + pattern + QLatin1Char('$');
    RunResult found;
    bool shown = WaitFor([&] {
        if (velmora.state() == QProcess::NotRunning) return true;
        found = RunCommand(QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--name"), pattern}, xenv);
        return found.exitCode == 0 && !found.out.trimmed().isEmpty();
    });
    const bool running = velmora.state() == QProcess::Running;
    velmora.terminate(); // a session ending sends SIGTERM: the program must go
    const bool ended = velmora.waitForFinished(30000);
    if (!ended) velmora.kill(), velmora.waitForFinished();
    const QString output = QString::fromUtf8(velmora.readAll());

    EXPECT_TRUE(shown && running) << "no window captioned " << caption.toStdString() << " on "
                                  << display.toStdString() << "; output:\n"
                                  << output.toStdString() << Describe(found).toStdString();
    EXPECT_TRUE(ended) << "the program outlived SIGTERM";
    EXPECT_FALSE(output.contains(QLatin1String("translation"))) << output.toStdString();
    EXPECT_EQ(ReadBytes(home.filePath(QStringLiteral(".local/share/velmora/Zandrel.tov"))),
              ReadBytes(root + QStringLiteral("/usr/share/velmora/Zandrel.tov")));
}

TEST_F(DebianPackage, ProgramStartsFromThePackagesLauncherAndShowsTheNightSky) {
    // C.UTF-8 as a desktop session has; the caption is not ASCII.
    ExpectPackagedProgramShowsTheSky(Root(), {{"LANG", "C.UTF-8"}}, QStringLiteral("Velmora　(400x300)dots"));
}

// Under an English locale, or with English first in LANGUAGE, the packaged program finds its
// installed translation. (A Japanese locale is not installed on every test machine, and without
// it the window's legacy name is not UTF-8, so the Japanese side is checked through C.UTF-8.)
TEST_F(DebianPackage, ProgramSpeaksEnglishUnderAnEnglishLocale) {
    ExpectPackagedProgramShowsTheSky(Root(), {{"LANG", "en_US.UTF-8"}},
                                     QStringLiteral("Velmora (400x300 dots)"));
    ExpectPackagedProgramShowsTheSky(Root(), {{"LANG", "C.UTF-8"}, {"LANGUAGE", "en"}},
                                     QStringLiteral("Velmora (400x300 dots)"));
}

} // namespace

// The package's launcher finds its versions tool: it lists the versions, and copies a show given
// to it into the show folder before the program starts.
TEST_F(DebianPackage, LauncherFindsTheVersionsToolForVersionsAndForAShowGiven) {
    QTemporaryDir home;
    QProcessEnvironment env = UserEnvironment(home.path());
    env.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    const QString launcher = Root() + QStringLiteral("/usr/bin/velmora");
    const QString shows = home.filePath(QStringLiteral(".local/share/velmora"));
    ASSERT_TRUE(QDir().mkpath(shows));
    RunResult listed = RunCommand(launcher, {QStringLiteral("--versions")}, env);
    EXPECT_EQ(listed.exitCode, 0) << Describe(listed).toStdString();
    EXPECT_EQ(listed.out, QStringLiteral("No versions are kept yet.\n")) << Describe(listed).toStdString();

    const QByteArray show = ReadBytes(Root() + QStringLiteral("/usr/share/velmora/Zandrel.tov"));
    ASSERT_EQ(show.size(), 13142);
    const QString given = home.filePath(QStringLiteral("from a friend.tov"));
    ASSERT_TRUE(WriteBytes(given, show));
    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    velmora.start(launcher, {given});
    ASSERT_TRUE(velmora.waitForStarted());
    const QString copy = shows + QStringLiteral("/from a friend.tov");
    const bool copied =
        WaitFor([&] { return ReadBytes(copy) == show || velmora.state() == QProcess::NotRunning; });
    velmora.terminate();
    if (!velmora.waitForFinished(30000)) velmora.kill(), velmora.waitForFinished();
    const QString output = QString::fromUtf8(velmora.readAll());
    EXPECT_TRUE(copied && ReadBytes(copy) == show) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("velmora: copied ") + given +
                                QStringLiteral(" into the show folder as from a friend.tov\n")))
        << output.toStdString();
}

// The packaged velmora-render alone shares a show: a site with the packaged web player and the
// standard sounds, and a video of a show kept elsewhere with those sounds, without a warning.
TEST_F(DebianPackage, RenderMakesASiteAndAVideoWithThePackagesPlayerAndSounds) {
    QTemporaryDir home;
    const QProcessEnvironment env = UserEnvironment(home.path());
    const QString render = Root() + QStringLiteral("/usr/bin/velmora-render");
    const QString share = Root() + QStringLiteral("/usr/share/velmora/");
    const QString show = home.filePath(QStringLiteral("elsewhere.tov"));
    ASSERT_TRUE(WriteBytes(show, ReadBytes(share + QStringLiteral("Zandrel.tov"))));

    const QString site = home.filePath(QStringLiteral("site"));
    RunResult made = RunCommand(render, {show, QStringLiteral("--site"), site}, env);
    ASSERT_EQ(made.exitCode, 0) << Describe(made).toStdString();
    EXPECT_TRUE(made.err.isEmpty()) << Describe(made).toStdString();
    for (const char* name : {"velmora.js", "velmora.wasm"})
        EXPECT_EQ(ReadBytes(site + QLatin1Char('/') + QLatin1String(name)),
                  ReadBytes(share + QStringLiteral("web/") + QLatin1String(name)))
            << name;
    for (const char* name : {"bomb_1.wav", "ball10.wav", "Zandrel.tov"})
        EXPECT_EQ(ReadBytes(site + QLatin1Char('/') + QLatin1String(name)),
                  ReadBytes(share + QLatin1String(name)))
            << name;
    EXPECT_TRUE(ReadBytes(site + QStringLiteral("/index.html")).contains("data-show=\"elsewhere.tov\""));

    RunResult video = RunCommand(render,
                                 {show, QStringLiteral("-n"), QStringLiteral("7"), QStringLiteral("--size"),
                                  QStringLiteral("200x150"), QStringLiteral("--video"),
                                  home.filePath(QStringLiteral("seven.webm"))},
                                 env);
    EXPECT_EQ(video.exitCode, 0) << Describe(video).toStdString();
    EXPECT_TRUE(video.err.isEmpty()) << "every sound found: " << Describe(video).toStdString();
}
