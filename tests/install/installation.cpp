// The checks of a complete installation: the files and their kinds, the standard files as built,
// the icon, the desktop entry and the man pages.
#include "installation.h"
#include "process.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QMap<QString, QString> DesktopEntryKeys(const QString& path) {
    QMap<QString, QString> keys;
    bool inMainGroup = false;
    const QStringList lines = QString::fromUtf8(ReadBytes(path)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        int eq = line.indexOf(QLatin1Char('='));
        if (inMainGroup && eq > 0) keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

void ExpectFileKinds(const QString& prefix) {
    for (int i = 0; i < ExpectedFileCount; ++i) {
        QFileInfo info(prefix + QLatin1Char('/') + QLatin1String(ExpectedFiles[i].path));
        SCOPED_TRACE(ExpectedFiles[i].path);
        ASSERT_TRUE(info.isFile()) << "missing";
        EXPECT_GT(info.size(), 0);
        EXPECT_EQ(info.isExecutable(), ExpectedFiles[i].executable);
        EXPECT_TRUE(info.permissions() & QFile::ReadOther) << "not readable by every user";
    }
    // The name users type is the launcher; the program behind it is a real binary.
    EXPECT_TRUE(ReadBytes(prefix + QStringLiteral("/bin/velmora")).startsWith("#!/bin/sh\n"));
    EXPECT_TRUE(ReadBytes(prefix + QStringLiteral("/libexec/velmora/velmora"))
                    .startsWith("\x7f"
                                "ELF"));
    RunResult syntax =
        RunCommand(QStringLiteral("sh"), {QStringLiteral("-n"), prefix + QStringLiteral("/bin/velmora")});
    EXPECT_EQ(syntax.exitCode, 0) << Describe(syntax).toStdString();
}

void ExpectStandardFilesAsBuilt(const QString& prefix) {
    QDir built(QStringLiteral(VELMORA_SHARE_DIR));
    const QStringList names = built.entryList(QDir::Files);
    EXPECT_GE(names.size(), 13);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(ReadBytes(prefix + QStringLiteral("/share/velmora/") + name),
                  ReadBytes(built.filePath(name)));
    }
}

void ExpectIcon(const QString& prefix) {
    const QString hicolor = prefix + QStringLiteral("/share/icons/hicolor/");
    for (int size : {48, 128}) {
        SCOPED_TRACE(size);
        QImage icon(hicolor + QStringLiteral("%1x%1/apps/velmora.png").arg(size));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "the rounded corner is transparent";
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }
    QXmlStreamReader svg(ReadBytes(hicolor + QStringLiteral("scalable/apps/velmora.svg")));
    ASSERT_TRUE(svg.readNextStartElement());
    EXPECT_EQ(svg.name(), QLatin1String("svg"));
    EXPECT_EQ(svg.attributes().value(QLatin1String("viewBox")), QLatin1String("0 0 128 128"));
    while (!svg.atEnd()) svg.readNext();
    EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
}

void ExpectDesktopEntry(const QString& prefix) {
    const QString entry = prefix + QStringLiteral("/share/applications/velmora.desktop");
    RunResult validate = RunCommand(QStringLiteral("desktop-file-validate"), {entry});
    ASSERT_TRUE(validate.started) << "desktop-file-validate is not installed";
    EXPECT_EQ(validate.exitCode, 0) << Describe(validate).toStdString();
    EXPECT_FALSE((validate.out + validate.err).contains(QLatin1String("error")))
        << Describe(validate).toStdString();

    QMap<QString, QString> keys = DesktopEntryKeys(entry);
    EXPECT_EQ(keys.value(QStringLiteral("Type")), QLatin1String("Application"));
    EXPECT_EQ(keys.value(QStringLiteral("Name")), QLatin1String("Velmora"));
    EXPECT_TRUE(keys.value(QStringLiteral("Name[ja]")).contains(QStringLiteral("花火")));
    EXPECT_FALSE(keys.value(QStringLiteral("Comment[ja]")).isEmpty());
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QLatin1String("Graphics;Simulation;"));
    EXPECT_EQ(keys.value(QStringLiteral("Terminal")), QLatin1String("false"));
    // The menu starts the launcher by name from the same installation, with no arguments.
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QLatin1String("velmora"));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/velmora")).isExecutable());
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QLatin1String("velmora"));
}

void ExpectManPages(const QString& prefix) {
    for (const char* page : {"velmora", "velmora-tov"}) {
        SCOPED_TRACE(page);
        const QString path = prefix + QStringLiteral("/share/man/man1/%1.1.gz").arg(QLatin1String(page));
        // groff, as man runs it (-k: UTF-8 input), with every warning (-ww) and no output (-z).
        RunResult r =
            RunCommand(QStringLiteral("sh"),
                       {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\" | groff -k -man -Tutf8 -ww -z"),
                        QStringLiteral("sh"), path});
        EXPECT_EQ(r.exitCode, 0) << Describe(r).toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << Describe(r).toStdString();
        RunResult text =
            RunCommand(QStringLiteral("sh"),
                       {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\""), QStringLiteral("sh"), path});
        EXPECT_TRUE(text.out.startsWith(
            QStringLiteral(".TH ") +
            QString::fromLatin1(page).toUpper().replace(QLatin1String("-"), QLatin1String("\\-"))));
        EXPECT_TRUE(text.out.contains(QLatin1String(VELMORA_VERSION)));
    }
}

} // namespace

void ExpectCompleteInstallation(const QString& prefix) {
    ExpectFileKinds(prefix);
    ExpectStandardFilesAsBuilt(prefix);
    ExpectIcon(prefix);
    ExpectDesktopEntry(prefix);
    ExpectManPages(prefix);

    // The converter stands beside the launcher and explains itself.
    RunResult tov = RunCommand(prefix + QStringLiteral("/bin/velmora-tov"), {QStringLiteral("--help")});
    EXPECT_EQ(tov.exitCode, 0) << Describe(tov).toStdString();
    EXPECT_TRUE(tov.out.contains(QLatin1String("to-text"))) << Describe(tov).toStdString();
}
