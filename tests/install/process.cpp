// Running commands for the install tests, and the list of files an installation holds.
#include "tests/install/process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

RunResult RunCommand(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                     const QString& workingDir) {
    RunResult r;
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(program, args);
    r.started = p.waitForStarted(30000);
    if (!r.started) return r;
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    r.exitedNormally = p.exitStatus() == QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

void MakeScratchInstallation(const QString& prefix, const QByteArray& program, const QStringList& shared) {
    for (const char* dir : {"/bin", "/libexec/velmora", "/share/velmora"})
        ASSERT_TRUE(QDir().mkpath(prefix + QLatin1String(dir))) << dir;
    const QString launcher = prefix + QStringLiteral("/bin/velmora");
    const QString standIn = prefix + QStringLiteral("/libexec/velmora/velmora");
    const QString tool = prefix + QStringLiteral("/libexec/velmora/velmora-versions");
    const QString helper = prefix + QStringLiteral("/libexec/velmora/velmora-launcher");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_INSTALL_LAUNCHER), launcher));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_VERSIONS_TOOL), tool));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_LAUNCHER_HELPER), helper));
    ASSERT_TRUE(WriteBytes(standIn, program));
    for (const QString& exe : {launcher, standIn, tool, helper})
        QFile::setPermissions(exe, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString& name : shared)
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(VELMORA_SHARE_DIR "/") + name, prefix + "/share/velmora/" + name))
            << name.toStdString();
}

QString Describe(const RunResult& r) {
    return QStringLiteral("started %1, normal exit %2, code %3\nstdout:\n%4\nstderr:\n%5")
        .arg(r.started)
        .arg(r.exitedNormally)
        .arg(r.exitCode)
        .arg(r.out, r.err);
}

const InstalledFile ExpectedFiles[] = {
    {"bin/velmora", true},
    {"bin/velmora-tov", true},
    {"bin/velmora-render", true},
    {"libexec/velmora/velmora", true},
    {"libexec/velmora/velmora-versions", true},
    {"libexec/velmora/velmora-launcher", true},
    {"share/velmora/Zandrel.tov", false},
    {"share/velmora/tovani.std", false},
    {"share/velmora/bomb_1.wav", false},
    {"share/velmora/ball1.wav", false},
    {"share/velmora/ball2.wav", false},
    {"share/velmora/ball3.wav", false},
    {"share/velmora/ball4.wav", false},
    {"share/velmora/ball5.wav", false},
    {"share/velmora/ball6.wav", false},
    {"share/velmora/ball7.wav", false},
    {"share/velmora/ball8.wav", false},
    {"share/velmora/ball9.wav", false},
    {"share/velmora/ball10.wav", false},
    {"share/velmora/translations/velmora_en.qm", false},
    {"share/velmora/web/index.html", false},
    {"share/velmora/web/velmora.js", false},
    {"share/velmora/web/velmora.wasm", false},
    {"share/velmora/web/tovani.std", false},
    {"share/applications/velmora.desktop", false},
    {"share/icons/hicolor/scalable/apps/velmora.svg", false},
    {"share/icons/hicolor/48x48/apps/velmora.png", false},
    {"share/icons/hicolor/128x128/apps/velmora.png", false},
    {"share/man/man1/velmora.1.gz", false},
    {"share/man/man1/velmora-tov.1.gz", false},
    {"share/man/man1/velmora-render.1.gz", false},
    {"share/doc/velmora/README.md", false},
    {"share/doc/velmora/copyright", false},
    {"share/doc/velmora/changelog.gz", false},
    {"share/metainfo/org.example.velmora.metainfo.xml", false},
    {"share/mime/packages/velmora.xml", false},
    {"lib/mime/packages/velmora", false},
};
const int ExpectedFileCount = sizeof(ExpectedFiles) / sizeof(ExpectedFiles[0]);
