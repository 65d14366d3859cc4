// `cmake --install` into a scratch prefix: every file in place, and the launcher finds the files of
// the prefix it was installed into.
#include "tests/install/installation.h"
#include "tests/install/process.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class InstallTree : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        scratch = new QTemporaryDir();
        prefix = new QString(scratch->filePath(QStringLiteral("opt/velmora")));
        RunResult r = RunCommand(QStringLiteral(CMAKE_COMMAND_PATH),
                                 {QStringLiteral("--install"), QStringLiteral(VELMORA_BUILD_DIR),
                                  QStringLiteral("--prefix"), *prefix});
        installed = r.exitCode == 0;
        installLog = new QString(Describe(r));
    }
    static void TearDownTestSuite() {
        delete scratch;
        delete prefix;
        delete installLog;
    }
    void SetUp() override { ASSERT_TRUE(installed) << installLog->toStdString(); }

    static QTemporaryDir* scratch;
    static QString* prefix;
    static QString* installLog;
    static bool installed;
};
QTemporaryDir* InstallTree::scratch = nullptr;
QString* InstallTree::prefix = nullptr;
QString* InstallTree::installLog = nullptr;
bool InstallTree::installed = false;

TEST_F(InstallTree, HoldsTheProgramItsStandardFilesDesktopEntryIconAndManPages) {
    ExpectCompleteInstallation(*prefix);
}

TEST_F(InstallTree, LauncherUsesTheFilesOfItsOwnPrefix) {
    RunResult help = RunCommand(*prefix + QStringLiteral("/bin/velmora"), {QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0) << Describe(help).toStdString();
    EXPECT_TRUE(help.out.contains(*prefix + QStringLiteral("/share/velmora\n")))
        << Describe(help).toStdString();
    RunResult version = RunCommand(*prefix + QStringLiteral("/bin/velmora"), {QStringLiteral("--version")});
    EXPECT_EQ(version.out, QStringLiteral("velmora " VELMORA_VERSION "\n"));
}

} // namespace
