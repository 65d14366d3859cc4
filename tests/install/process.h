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

// The files every installation holds, relative to its prefix.
struct InstalledFile {
    const char* path;
    bool executable;
};
extern const InstalledFile ExpectedFiles[];
extern const int ExpectedFileCount;
