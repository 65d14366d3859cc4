// `cmake --install` into a scratch prefix: every file in place, and the launcher finds the files of
// the prefix it was installed into.
#include "tests/install/installation.h"
#include "tests/install/process.h"

#include <QRegularExpression>
#include <QStringList>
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

// The options --help lists are the entries of the man page's OPTIONS, in the same order, with the
// same arguments.
TEST_F(InstallTree, ManPageNamesTheOptionsTheHelpLists) {
    RunResult help = RunCommand(*prefix + QStringLiteral("/bin/velmora"), {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << Describe(help).toStdString();
    QStringList helped;
    static const QRegularExpression helpRow(QStringLiteral("^  (--?\\S+(?: [^ ]+)?)  "),
                                            QRegularExpression::MultilineOption);
    for (auto m = helpRow.globalMatch(help.out); m.hasNext();) helped << m.next().captured(1);

    RunResult page = RunCommand(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\""), QStringLiteral("sh"),
                               *prefix + QStringLiteral("/share/man/man1/velmora.1.gz")});
    ASSERT_EQ(page.exitCode, 0) << Describe(page).toStdString();
    const qsizetype from = page.out.indexOf(QLatin1String("\n.SH OPTIONS\n"));
    const qsizetype to = page.out.indexOf(QLatin1String("\n.SH "), from + 1);
    ASSERT_TRUE(from >= 0 && to > from) << "no OPTIONS section";
    QStringList paged;
    static const QRegularExpression entry(QStringLiteral("^\\.TP\n(\\\\fB.*)$"),
                                          QRegularExpression::MultilineOption);
    for (auto m = entry.globalMatch(page.out.mid(from, to - from)); m.hasNext();) {
        QString heading = m.next().captured(1);
        heading.remove(QRegularExpression(QStringLiteral("\\\\f[BIR]")));
        paged << heading.replace(QLatin1String("\\-"), QLatin1String("-"));
    }
    EXPECT_EQ(paged, helped);
    EXPECT_EQ(helped.size(), 4) << help.out.toStdString();
}

} // namespace
