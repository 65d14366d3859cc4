// The set-up scripts: scripts/run.sh installs only what building and running need, and the test
// tools come with scripts/test.sh, both through scripts/install-deps.sh.
#include "tests/install/process.h"

#include <gtest/gtest.h>

namespace {

QStringList Wanted(const QStringList& args) {
    RunResult r =
        RunCommand(QStringLiteral("bash"),
                   QStringList{QStringLiteral(VELMORA_SOURCE_DIR "/scripts/install-deps.sh")} + args);
    EXPECT_EQ(r.exitCode, 0) << Describe(r).toStdString();
    return r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(SetupScripts, RunningNeedsNoTestToolsAndTestingGetsThemAll) {
    const QStringList all = Wanted({QStringLiteral("--list")});
    const QStringList run = Wanted({QStringLiteral("--run"), QStringLiteral("--list")});
    for (const char* name :
         {"cmake", "g++", "qt6-base-dev", "libsdl2-dev", "fonts-ipafont-gothic", "dpkg-dev", "emscripten"}) {
        EXPECT_TRUE(run.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
    }
    for (const char* name : {"googletest", "libbenchmark-dev", "xvfb", "lintian", "appstream",
                             "shared-mime-info", "desktop-file-utils"}) {
        EXPECT_FALSE(run.contains(QLatin1String(name))) << name;
        EXPECT_TRUE(all.contains(QLatin1String(name))) << name;
    }
    for (const QString& name : run) EXPECT_TRUE(all.contains(name)) << name.toStdString();
}

} // namespace
