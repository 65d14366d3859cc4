// The checks of a complete installation: the files and their kinds, the standard files as built,
// the icon, the desktop entry and the man pages.
#include "tests/install/installation.h"
#include "tests/install/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    // The menu starts the launcher by name from the same installation, with the show file opened
    // from a file manager, if any.
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QLatin1String("velmora %f"));
    EXPECT_EQ(keys.value(QStringLiteral("MimeType")), QLatin1String("application/x-velmora-show;"));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/bin/velmora")).isExecutable());
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QLatin1String("velmora"));
}

// The man pages read cleanly and name the folders of the installation they belong to.
void ExpectManPages(const QString& prefix, const QString& installedAs) {
    for (const char* page : {"velmora", "velmora-tov", "velmora-render"}) {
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
        EXPECT_FALSE(text.out.contains(QLatin1Char('@'))) << "a placeholder left unconfigured";
        // Every absolute path of the installation that a page names is under installedAs.
        static const QRegularExpression installedPath(
            QStringLiteral("(?<![\\w~}])(/[\\w./-]*)/share/velmora\\b"));
        for (auto m = installedPath.globalMatch(text.out); m.hasNext();) {
            const QString named = m.next().captured(1);
            EXPECT_EQ(named, installedAs) << "named in the page: " << named.toStdString();
        }
    }
    RunResult velmora = RunCommand(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\""), QStringLiteral("sh"),
                               prefix + QStringLiteral("/share/man/man1/velmora.1.gz")});
    EXPECT_TRUE(
        velmora.out.contains(QStringLiteral("\n.I ") + installedAs + QStringLiteral("/share/velmora/\n")))
        << "FILES names the standard files' folder";
}

// Software centres list the program from its metainfo: valid to the letter, in English and
// Japanese, with the README's pictures as screenshots and the English translation named.
void ExpectMetainfo(const QString& prefix) {
    const QString metainfo = prefix + QStringLiteral("/share/metainfo/org.example.velmora.metainfo.xml");
    RunResult validate = RunCommand(QStringLiteral("appstreamcli"),
                                    {QStringLiteral("validate"), QStringLiteral("--pedantic"),
                                     QStringLiteral("--no-net"), QStringLiteral("--no-color"), metainfo});
    ASSERT_TRUE(validate.started) << "appstreamcli is not installed (package appstream)";
    EXPECT_EQ(validate.exitCode, 0) << Describe(validate).toStdString();
    EXPECT_FALSE(validate.out.contains(QLatin1String("pedantic")) ||
                 validate.out.contains(QLatin1String("info")))
        << Describe(validate).toStdString();

    QXmlStreamReader xml(ReadBytes(metainfo));
    QMap<QString, QString> texts; // element[lang] -> text of the first such element
    QStringList screenshots;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement()) continue;
        const QString lang = xml.attributes().value(QLatin1String("xml:lang")).toString();
        const QString element = xml.name().toString();
        if (element == QLatin1String("release")) {
            texts.insert(QStringLiteral("release"),
                         xml.attributes().value(QLatin1String("version")).toString());
            continue;
        }
        if (element == QLatin1String("description") || element == QLatin1String("component") ||
            element == QLatin1String("screenshots") || element == QLatin1String("screenshot") ||
            element == QLatin1String("releases") || element == QLatin1String("provides") ||
            element == QLatin1String("categories") || element == QLatin1String("keywords"))
            continue;
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        if (element == QLatin1String("image")) screenshots << text;
        const QString key = lang.isEmpty() ? element : element + QLatin1Char('[') + lang + QLatin1Char(']');
        if (!texts.contains(key)) texts.insert(key, text);
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(texts.value(QStringLiteral("id")), QLatin1String("org.example.velmora"));
    EXPECT_EQ(texts.value(QStringLiteral("name")), QLatin1String("Velmora"));
    EXPECT_TRUE(texts.value(QStringLiteral("name[ja]")).contains(QStringLiteral("花火")));
    EXPECT_FALSE(texts.value(QStringLiteral("summary")).isEmpty());
    EXPECT_FALSE(texts.value(QStringLiteral("summary[ja]")).isEmpty());
    EXPECT_TRUE(texts.value(QStringLiteral("p[ja]")).contains(QStringLiteral("花火")));
    EXPECT_EQ(texts.value(QStringLiteral("release")), QLatin1String(VELMORA_VERSION));
    EXPECT_EQ(texts.value(QStringLiteral("launchable")), QLatin1String("velmora.desktop"));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/applications/velmora.desktop")).isFile());
    EXPECT_EQ(texts.value(QStringLiteral("mediatype")), QLatin1String("application/x-velmora-show"));
    // The pictures scripts/screenshots.sh makes, under their names in the source tree.
    // The interface's English translation, where the metainfo says it is.
    EXPECT_EQ(texts.value(QStringLiteral("translation")), QLatin1String("velmora"));
    EXPECT_TRUE(QFileInfo(prefix + QStringLiteral("/share/velmora/translations/velmora_en.qm")).isFile());
    ASSERT_EQ(screenshots.size(), 3);
    for (const QString& url : screenshots) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(url.startsWith(QLatin1String("https://")));
        const QString picture = url.section(QLatin1Char('/'), -2);
        EXPECT_TRUE(picture == QLatin1String("docs/sky.png") || picture == QLatin1String("docs/editor.png") ||
                    picture == QLatin1String("docs/editor-en.png"));
        EXPECT_FALSE(QImage(QStringLiteral(VELMORA_SOURCE_DIR "/") + picture).isNull());
    }
}

// The MIME type of show files, as update-mime-database builds it into a scratch database.
void ExpectMimeType(const QString& prefix) {
    QTemporaryDir scratch;
    const QString mime = scratch.filePath(QStringLiteral("mime"));
    ASSERT_TRUE(QDir().mkpath(mime + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(prefix + QStringLiteral("/share/mime/packages/velmora.xml"),
                            mime + QStringLiteral("/packages/velmora.xml")));
    // In the data path it searches, so it adds no note to what it reports.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), scratch.path());
    RunResult update = RunCommand(QStringLiteral("update-mime-database"), {mime}, env);
    ASSERT_TRUE(update.started) << "update-mime-database is not installed (package shared-mime-info)";
    EXPECT_EQ(update.exitCode, 0) << Describe(update).toStdString();
    EXPECT_TRUE(update.err.isEmpty()) << Describe(update).toStdString();
    EXPECT_TRUE(ReadBytes(mime + QStringLiteral("/globs2")).contains(":application/x-velmora-show:*.tov\n"));
    EXPECT_TRUE(ReadBytes(mime + QStringLiteral("/icons")).contains("application/x-velmora-show:velmora\n"));
    const QString type =
        QString::fromUtf8(ReadBytes(mime + QStringLiteral("/application/x-velmora-show.xml")));
    EXPECT_TRUE(type.contains(QStringLiteral("13,142"))) << type.toStdString();
    EXPECT_TRUE(type.contains(QStringLiteral("xml:lang=\"ja\""))) << type.toStdString();
}

// The licence in Debian's machine-readable form, holding the project's LICENSE word for word, and
// the changelog of this version.
void ExpectCopyrightAndChangelog(const QString& prefix) {
    const QString copyright =
        QString::fromUtf8(ReadBytes(prefix + QStringLiteral("/share/doc/velmora/copyright")));
    EXPECT_TRUE(copyright.startsWith(
        QLatin1String("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")));
    EXPECT_TRUE(copyright.contains(QLatin1String("\nFiles: *\n")));
    EXPECT_TRUE(copyright.contains(QLatin1String("\nLicense: Expat\n")));
    const QStringList license =
        QString::fromUtf8(ReadBytes(QStringLiteral(VELMORA_SOURCE_DIR "/LICENSE"))).split(QLatin1Char('\n'));
    ASSERT_GT(license.size(), 10);
    EXPECT_EQ(license.first(), QLatin1String("MIT License"));
    for (const QString& line : license.mid(4)) {
        const QString indented = line.isEmpty() ? QStringLiteral(" .") : QLatin1Char(' ') + line;
        EXPECT_TRUE(copyright.contains(QLatin1Char('\n') + indented + QLatin1Char('\n')) || line.isEmpty())
            << "LICENSE line missing: " << line.toStdString();
    }
    RunResult changelog =
        RunCommand(QStringLiteral("gzip"),
                   {QStringLiteral("-dc"), prefix + QStringLiteral("/share/doc/velmora/changelog.gz")});
    EXPECT_TRUE(changelog.out.startsWith(QStringLiteral("velmora (" VELMORA_VERSION ") ")))
        << Describe(changelog).toStdString();
}

} // namespace

void ExpectCompleteInstallation(const QString& prefix, const QString& installedAs) {
    ExpectFileKinds(prefix);
    ExpectStandardFilesAsBuilt(prefix);
    ExpectIcon(prefix);
    ExpectDesktopEntry(prefix);
    ExpectManPages(prefix, installedAs.isEmpty() ? prefix : installedAs);
    ExpectMetainfo(prefix);
    ExpectMimeType(prefix);
    ExpectCopyrightAndChangelog(prefix);

    // The converter stands beside the launcher and explains itself.
    RunResult tov = RunCommand(prefix + QStringLiteral("/bin/velmora-tov"), {QStringLiteral("--help")});
    EXPECT_EQ(tov.exitCode, 0) << Describe(tov).toStdString();
    EXPECT_TRUE(tov.out.contains(QLatin1String("to-text"))) << Describe(tov).toStdString();
    for (const char* command : {"velmora", "velmora-tov", "velmora-render"}) {
        SCOPED_TRACE(command);
        RunResult version = RunCommand(prefix + QStringLiteral("/bin/") + QLatin1String(command),
                                       {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode, 0) << Describe(version).toStdString();
        EXPECT_EQ(version.out, QLatin1String(command) + QStringLiteral(" " VELMORA_VERSION "\n"));
    }
}
