// velmora-render --site for a show set to music.
#include "tools/render/site_music.h"

#include "music/cue_file.h"
#include "music/music_audio.h"
#include "music/music_show.h"
#include "tools/render/site_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Seconds with microseconds, with a point whatever the locale.
QString Seconds(double seconds) {
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? QString::fromLatin1(text, int(r.ptr - text)) : QStringLiteral("0");
}

QString JsonString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else if (c.unicode() < 0x20)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

// The music's bytes, when it may go public: a file of `folder` as TakeFileOfFolder takes it, no
// larger than the decoder takes. Otherwise `why` says what it is.
bool TakeMusic(const QString& folder, const QString& path, QByteArray& bytes, std::string& why) {
    if (TakeFileOfFolder(folder, path, LargestMusicFileBytes, "is too large for music", bytes, why))
        return true;
    if (why.empty()) why = "is missing";
    return false;
}

// A name for the music in the page's folder: its own, unless the page has a file of that name.
QString MusicNameIn(const QString& name, const std::set<QString>& taken) {
    if (!taken.count(name.toLower()) && !name.startsWith(QLatin1Char('.'))) return name;
    const QString suffix = QFileInfo(name).suffix();
    QString stem = QStringLiteral("music");
    for (int k = 2; taken.count((stem + QLatin1Char('.') + suffix).toLower()); ++k)
        stem = QStringLiteral("music-") + QString::number(k);
    return suffix.isEmpty() ? stem : stem + QLatin1Char('.') + suffix;
}

} // namespace

void ReadSiteMusic(const std::string& showPath, const QString& showName, uint32_t seed,
                   const std::set<QString>& taken, SiteMusic& music) {
    music = SiteMusic();
    const std::string cuesPath = CueFileFor(showPath);
    struct stat st {};
    if (::lstat(cuesPath.c_str(), &st) != 0) return; // a show without music
    CueSheet sheet;
    std::string why;
    if (!ReadCueFile(cuesPath, 0, sheet, why)) {
        music.warnings.push_back(cuesPath + ": " + why + "; the page plays the show without its music");
        return;
    }
    music.present = true;
    music.cuesName = QFileInfo(QString::fromStdString(CueFileFor(showName.toStdString()))).fileName();
    music.cuesText = QByteArray::fromStdString(CueSheetText(sheet));

    const QString folder = QFileInfo(QString::fromStdString(cuesPath)).absolutePath();
    const QString musicPath = QDir(folder).filePath(QString::fromStdString(sheet.music));
    QByteArray bytes;
    MusicAudio probe;
    if (!TakeMusic(folder, musicPath, bytes, why)) {
        music.warnings.push_back(musicPath.toStdString() + " " + why +
                                 "; the page plays the cues without their music");
    } else if (!DecodeMusic(musicPath.toStdString(), 8000, probe, why)) {
        music.warnings.push_back(musicPath.toStdString() + ": " + why +
                                 "; the page plays the cues without their music");
    } else {
        if (!sheet.hash.empty() && MusicFileHash(musicPath.toStdString()) != sheet.hash)
            music.warnings.push_back(
                musicPath.toStdString() +
                ": not the music the cues were laid on (its SHA-256 differs); the cues are kept");
        std::set<QString> others = taken;
        others.insert(music.cuesName.toLower());
        music.musicName = MusicNameIn(QString::fromStdString(sheet.music), others);
        music.musicBytes = std::move(bytes);
    }

    // The same dry runs and schedule as velmora-render --music, so that the page's bursts are the
    // video's: each launch, burst and end on the show's time line, and the one that cuts it short.
    const std::vector<ScheduledLaunch> launches = ScheduleCues(sheet, MeasureShow(seed));
    QString list;
    for (const ScheduledLaunch& l : launches) {
        if (!list.isEmpty()) list += QLatin1Char(',');
        list += QStringLiteral("[%1,%2,%3,%4]")
                    .arg(l.number)
                    .arg(Seconds(l.launch), Seconds(l.burst), Seconds(l.end));
    }
    // Joined, not formatted: a name may hold "%1".
    music.data = QStringLiteral("{\"music\":") +
                 (music.musicName.isEmpty() ? QStringLiteral("null") : JsonString(music.musicName)) +
                 QStringLiteral(",\"cues\":") + JsonString(music.cuesName) + QStringLiteral(",\"offset\":") +
                 Seconds(sheet.offset) + QStringLiteral(",\"seed\":") + QString::number(seed) +
                 QStringLiteral(",\"launches\":[") + list + QStringLiteral("]}");
}
