// The desktop entry and the show files' MIME type as GLib's own parser reads them (gio, the client
// of GNOME, Xfce, Cinnamon and the file managers built on GLib), and as xdg-open finds them with no
// desktop at all (a bare window manager) and mail readers through the mailcap entry: the menu entry
// starts Velmora and a double-clicked show reaches it. A scratch data folder holds the entry, the
// type and a scratch installation whose program records how it was started.
#include "tests/install/process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class DesktopEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        prefix = scratch.filePath(QStringLiteral("prefix"));
        record = scratch.filePath(QStringLiteral("started"));
        const QString home = scratch.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_NO_FATAL_FAILURE(MakeScratchInstallation(
            prefix,
            "#!/bin/sh\n{ pwd; echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + record.toUtf8() +
                ".part' && mv '" + record.toUtf8() + ".part' '" + record.toUtf8() + "'\n",
            {QStringLiteral("Zandrel.tov")}));
        const QString share = prefix + QStringLiteral("/share");
        for (const char* dir : {"/applications", "/mime/packages"})
            ASSERT_TRUE(QDir().mkpath(share + QLatin1String(dir)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/packaging/velmora.desktop"),
                                share + QStringLiteral("/applications/velmora.desktop")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/packaging/velmora-mime.xml"),
                                share + QStringLiteral("/mime/packages/velmora.xml")));
        // What a package's triggers run after installing the files.
        for (const auto& [tool, dir] : {std::pair{"update-desktop-database", "/applications"},
                                        std::pair{"update-mime-database", "/mime"}}) {
            RunResult r = RunCommand(QLatin1String(tool), {share + QLatin1String(dir)});
            ASSERT_EQ(r.exitCode, 0) << tool << ": " << Describe(r).toStdString();
        }
        env = QProcessEnvironment();
        env.insert(QStringLiteral("PATH"), prefix + QStringLiteral("/bin:/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), share);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), scratch.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), scratch.filePath(QStringLiteral("config-dirs")));
        env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        entry = share + QStringLiteral("/applications/velmora.desktop");
    }

    RunResult Gio(const QStringList& args) {
        RunResult r = RunCommand(QStringLiteral("gio"), args, env, scratch.path());
        EXPECT_TRUE(r.started) << "gio is not installed (bash scripts/install-deps.sh)";
        return r;
    }
    QString Shows() const { return scratch.filePath(QStringLiteral("data/velmora")); }
    // How the program was started: its folder, its argument count and arguments. gio starts it and
    // returns, so it is waited for; the two minutes are only a guard.
    QStringList Started() const {
        QDeadlineTimer guard(120000);
        while (!QFileInfo::exists(record) && !guard.hasExpired()) QThread::msleep(20);
        return QString::fromUtf8(ReadBytes(record)).trimmed().split(QLatin1Char('\n'));
    }

    QTemporaryDir scratch;
    QString prefix, record, entry;
    QProcessEnvironment env;
};

TEST_F(DesktopEntry, IsTheDefaultForShowFilesAndItsMenuEntryStartsVelmora) {
    RunResult mime = Gio({QStringLiteral("mime"), QStringLiteral("application/x-velmora-show")});
    EXPECT_EQ(mime.exitCode, 0) << Describe(mime).toStdString();
    EXPECT_TRUE(mime.out.contains(QStringLiteral("Default application for “application/x-velmora-show”: "
                                                 "velmora.desktop")))
        << Describe(mime).toStdString();

    RunResult launch = Gio({QStringLiteral("launch"), entry});
    ASSERT_EQ(launch.exitCode, 0) << Describe(launch).toStdString();
    EXPECT_EQ(Started(), QStringList({Shows(), QStringLiteral("0")}));
}

TEST_F(DesktopEntry, ADoubleClickedShowReachesVelmora) {
    const QString show = scratch.filePath(QStringLiteral("downloads/夏の夜.tov"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(show).path()));
    ASSERT_TRUE(WriteBytes(show, QByteArray(13142, '\x20')));
    RunResult info =
        Gio({QStringLiteral("info"), QStringLiteral("-a"), QStringLiteral("standard::content-type"), show});
    EXPECT_TRUE(info.out.contains(QLatin1String("application/x-velmora-show")))
        << Describe(info).toStdString();

    RunResult open = Gio({QStringLiteral("open"), show});
    ASSERT_EQ(open.exitCode, 0) << Describe(open).toStdString();
    EXPECT_EQ(Started(), QStringList({Shows(), QStringLiteral("1"), QStringLiteral("./夏の夜.tov")}))
        << "the program plays the copy in the show folder";
    EXPECT_EQ(ReadBytes(Shows() + QStringLiteral("/夏の夜.tov")), ReadBytes(show))
        << "copied into the show folder";
}

// A show that is no show, opened from the desktop, where no terminal shows what the command says:
// the program is started with it as it is, and says why in its window.
TEST_F(DesktopEntry, ABadShowOpenedFromTheDesktopIsRefusedByTheProgramInItsWindow) {
    const QString bad = scratch.filePath(QStringLiteral("downloads/bad.tov"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(bad).path()));
    ASSERT_TRUE(WriteBytes(bad, "11 bytes..."));
    RunResult open = Gio({QStringLiteral("open"), bad});
    ASSERT_EQ(open.exitCode, 0) << Describe(open).toStdString();
    EXPECT_EQ(Started(), QStringList({Shows(), QStringLiteral("1"), bad}));
    EXPECT_FALSE(QFileInfo::exists(Shows() + QStringLiteral("/bad.tov"))) << "nothing is copied in";
}

// Under a bare window manager xdg-open has no desktop to ask: it finds the file's type with the
// MIME-info helper (mimetype, which reads the shared MIME database), then the type's desktop entry.
TEST_F(DesktopEntry, XdgOpenWithNoDesktopStartsVelmora) {
    const QString show = scratch.filePath(QStringLiteral("downloads/夏の夜.tov"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(show).path()));
    ASSERT_TRUE(WriteBytes(show, QByteArray(13142, '\x20')));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97")); // a display, none of it asked
    RunResult type =
        RunCommand(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("filetype"), show},
                   env, scratch.path());
    ASSERT_TRUE(type.started) << "xdg-utils is not installed (bash scripts/install-deps.sh)";
    EXPECT_EQ(type.out.trimmed(), QStringLiteral("application/x-velmora-show"))
        << "the MIME-info helper (libfile-mimeinfo-perl) is missing: " << Describe(type).toStdString();
    RunResult open = RunCommand(QStringLiteral("xdg-open"), {show}, env, scratch.path());
    ASSERT_EQ(open.exitCode, 0) << Describe(open).toStdString();
    EXPECT_EQ(Started(), QStringList({Shows(), QStringLiteral("1"), QStringLiteral("./夏の夜.tov")}));
}

// Mail readers and run-mailcap open a show of the type by the package's mailcap entry, even one
// whose name begins with '-'.
TEST_F(DesktopEntry, TheMailcapEntryOpensAShowWithVelmora) {
    const QString show = scratch.filePath(QStringLiteral("-attachment.tov"));
    ASSERT_TRUE(WriteBytes(show, QByteArray(13142, '\x20')));
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    env.insert(QStringLiteral("MAILCAPS"), QStringLiteral(VELMORA_SOURCE_DIR "/packaging/velmora.mailcap"));
    RunResult open =
        RunCommand(QStringLiteral("run-mailcap"),
                   {QStringLiteral("--action=view"), QStringLiteral("application/x-velmora-show:") + show},
                   env, scratch.path());
    ASSERT_TRUE(open.started) << "run-mailcap is not installed (bash scripts/install-deps.sh)";
    ASSERT_EQ(open.exitCode, 0) << Describe(open).toStdString();
    EXPECT_EQ(Started(), QStringList({Shows(), QStringLiteral("1"), QStringLiteral("./-attachment.tov")}));
}

} // namespace
