// Running the commands under test (cmake, cpack, dpkg-deb, the launcher) and the small file
// helpers the install tests share.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <ostream>

struct RunResult {
    bool started = false;
    bool exitedNormally = false; // false: killed by a signal, or still running at the guard
    int exitCode = -1;
    QString out; // standard output
    QString err; // standard error
};

// Runs a command to its end. The guard of two minutes only stops a hung command; it is no
// measure of speed.
RunResult RunCommand(const QString& program, const QStringList& args,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                     const QString& workingDir = QString());

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

QByteArray ReadBytes(const QString& path);
bool WriteBytes(const QString& path, const QByteArray& bytes);
QString Describe(const RunResult& r); // for failure messages

// A scratch installation under prefix as the launcher finds one: the real launcher in bin, the real
// launcher's helper and versions tool in libexec/velmora beside a stand-in program that runs the shell script `program`,
// and the build's standard files named in `shared` in share/velmora. A file that cannot be placed
// fails the test fatally (check with ASSERT_NO_FATAL_FAILURE).
void MakeScratchInstallation(const QString& prefix, const QByteArray& program, const QStringList& shared);

// The files every installation holds, relative to its prefix.
struct InstalledFile {
    const char* path;
    bool executable;
};
extern const InstalledFile ExpectedFiles[];
extern const int ExpectedFileCount;
