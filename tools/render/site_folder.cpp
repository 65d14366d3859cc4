// velmora-render --site: the folder is made beside its place and renamed into it at the end.
//
// Sections: reading and copying files; the poster; the shows and their folder names; a show's page
// (tags, its words, the player's page filled in); the index of several shows; writing a page's
// folder; the place (its checks, the rename into it); MakeSite.
#include "tools/render/site_folder.h"

#include "core/context.h"
#include "engine/globals.h"
#include "platform/form_parts.h"
#include "store/show_file.h"
#include "store/temporary_files.h"
#include "tools/common/tool_output.h"
#include "tools/render/firework_frames.h"
#include "tools/render/output_file.h"
#include "tools/render/render_run.h"
#include "tools/render/share_folders.h"
#include "tools/render/site_music.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string Tool = "velmora-render: ";
const char* const PlayerFiles[] = {"index.html", "velmora.js", "velmora.wasm"};
const QString PosterName = QStringLiteral("poster.png");
// The list of the files a site's maker wrote there, one path a line below the site (percent-encoded),
// so that a later run replaces those and no other. Files a user adds (.git/, CNAME) are kept.
const QString ListName = QStringLiteral(".velmora-site");
const QByteArray ListHeading = "# velmora-render --site: the files it wrote here; any other file is kept\n";
// A sound larger than this is no sound of a show.
constexpr qint64 MostSoundBytes = 64 * 1024 * 1024;
// What a page folder holds besides the show; a show of one of these names is called show.tov.
const char* const PageFolderNames[] = {"index.html", "velmora.js", "velmora.wasm", "poster.png"};

// One show of the site, as read.
struct SiteShow {
    std::string path;
    QString fileName;               // the show's name in its page's folder
    QString folder;                 // the page's folder below the site, empty for a site of one show
    QString title, author, comment; // without the spaces that fill the fields
    int lastNo = 0;
    QImage poster;
    SiteMusic music; // with a cue file beside the show
};

bool ReadBytes(const QString& path, QByteArray& bytes, std::string& error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path.toStdString() + " (" + f.errorString().toStdString() + ")";
        return false;
    }
    bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        error = "cannot read " + path.toStdString() + " (" + f.errorString().toStdString() + ")";
        return false;
    }
    return true;
}

bool WriteBytes(const QString& path, const QByteArray& bytes, std::string& error) {
    return WriteToolOutput(path.toStdString(), bytes.constData(), size_t(bytes.size()), error);
}

bool CopyInto(const QString& from, const QString& to, std::string& error) {
    QByteArray bytes;
    return ReadBytes(from, bytes, error) && WriteBytes(to, bytes, error);
}

// The burst a show's page is shown by: of the fireworks in use, the one that lights the most pixels
// at its brightest turn (looked for on a small sky), at that turn.
QImage PosterOf(const RenderOptions& options) {
    const int last = std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
    auto brightestTurn = [&](int number, int width, int height, QImage* keep) {
        int64_t brightest = -1;
        PlayFirework(number, width, height, options.seed, false, [&](const QImage& sky, const FrameInfo&) {
            const int64_t lit = LitPixels(sky);
            if (lit > brightest) {
                brightest = lit;
                if (keep) *keep = sky.copy();
            }
            return true;
        });
        return brightest;
    };
    int chosen = 0;
    int64_t most = -1;
    for (int number = 0; number <= last; ++number) {
        if (IsFreeSlot(Fireworks[number])) continue;
        const int64_t lit = brightestTurn(number, 160, 120, nullptr);
        if (lit > most) most = lit, chosen = number;
    }
    QImage poster;
    brightestTurn(chosen, options.width, options.height, &poster);
    if (poster.isNull()) {
        poster = QImage(options.width, options.height, QImage::Format_RGB32);
        poster.fill(Qt::black);
    }
    return poster;
}

// A name for the page folder of `stem` that no other show and no file of the site has.
QString FolderName(QString stem, std::set<QString>& used) {
    if (stem.isEmpty() || stem.startsWith(QLatin1Char('.'))) stem = QStringLiteral("show") + stem;
    QString name = stem;
    for (int k = 2; used.count(name.toLower()); ++k) name = stem + QLatin1Char('-') + QString::number(k);
    used.insert(name.toLower());
    return name;
}

bool ReadSiteShows(const RenderOptions& options, std::vector<SiteShow>& shows, std::ostream& err) {
    std::vector<std::string> paths{options.showPath};
    paths.insert(paths.end(), options.moreShows.begin(), options.moreShows.end());
    std::set<QString> used;
    for (const char* name : PlayerFiles) used.insert(QString::fromLatin1(name));
    for (const std::string& path : paths) {
        if (FileResult r = ReadShowFile(path); !r.ok()) {
            err << Tool << path << ": " << FileErrorEnglish(r.error, FileUse::ReadingShow);
            if (!r.detail.empty() && r.error != FileError::TooShort) err << " (" << r.detail << ")";
            err << "\n";
            return false;
        }
        SiteShow show;
        show.path = path;
        const QFileInfo info(QString::fromStdString(path));
        show.fileName = info.fileName();
        for (const char* name : PageFolderNames)
            if (show.fileName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                show.fileName = QStringLiteral("show.tov");
        for (const std::string& sound : ShowSoundNames())
            if (show.fileName.compare(QString::fromStdString(sound), Qt::CaseInsensitive) == 0)
                show.fileName = QStringLiteral("show.tov");
        if (paths.size() > 1) show.folder = FolderName(info.completeBaseName(), used);
        show.title = TrimmedText(ShowHeader.Title);
        show.author = TrimmedText(ShowHeader.Author);
        show.comment = TrimmedText(ShowHeader.Comment);
        show.lastNo = std::clamp<int>(ShowHeader.LastNo, 0, FireworkCount - 1);
        show.poster = PosterOf(options);
        std::set<QString> taken{show.fileName.toLower(), QString::fromLatin1(StandardShowFile).toLower(),
                                ListName.toLower()};
        for (const char* name : PageFolderNames) taken.insert(QString::fromLatin1(name));
        for (const std::string& sound : ShowSoundNames())
            taken.insert(QString::fromStdString(sound).toLower());
        ReadSiteMusic(path, show.fileName, options.seed, taken, show.music);
        shows.push_back(std::move(show));
    }
    return true;
}

// The name a show is called by on its page: its title, or its file's name when it has none.
QString ShowName(const SiteShow& show) {
    return show.title.isEmpty() ? show.fileName : show.title;
}

QString MetaTags(const SiteShow& show, const QSize& poster) {
    const QString name = EscapeHtml(ShowName(show));
    const QString about = EscapeHtml(show.comment.isEmpty() ? ShowName(show) : show.comment);
    QString tags = QStringLiteral("<title>%1</title>\n").arg(name);
    tags += QStringLiteral("<meta name=\"description\" content=\"%1\">\n").arg(about);
    if (!show.author.isEmpty())
        tags += QStringLiteral("<meta name=\"author\" content=\"%1\">\n").arg(EscapeHtml(show.author));
    tags += QStringLiteral("<meta property=\"og:type\" content=\"website\">\n");
    tags += QStringLiteral("<meta property=\"og:title\" content=\"%1\">\n").arg(name);
    tags += QStringLiteral("<meta property=\"og:description\" content=\"%1\">\n").arg(about);
    tags += QStringLiteral("<meta property=\"og:image\" content=\"%1\">\n").arg(PosterName);
    tags += QStringLiteral("<meta property=\"og:image:type\" content=\"image/png\">\n");
    tags += QStringLiteral("<meta property=\"og:image:width\" content=\"%1\">\n").arg(poster.width());
    tags += QStringLiteral("<meta property=\"og:image:height\" content=\"%1\">\n").arg(poster.height());
    tags += QStringLiteral("<meta property=\"og:image:alt\" content=\"%1\">\n").arg(name);
    tags += QStringLiteral("<meta name=\"twitter:card\" content=\"summary_large_image\">");
    return tags;
}

// The title, author and comment as the page's script writes them, for readers without it.
QString ShowInfo(const SiteShow& show) {
    const struct {
        const char* id;
        const char* label;
        const QString& text;
    } items[] = {{"info-title", "大会名", show.title},
                 {"info-author", "作者", show.author},
                 {"info-comment", "ひとこと", show.comment}};
    QString html;
    for (const auto& item : items) {
        if (item.text.isEmpty()) continue;
        html += QStringLiteral("<span class=\"info-item\" id=\"%1\"><span class=\"info-label\">%2</span>"
                               "<span class=\"info-text\">%3</span></span>")
                    .arg(QLatin1String(item.id), QString::fromUtf8(item.label), EscapeHtml(item.text));
    }
    return html;
}

// Replaces the one `marker` of the player's page; false when it is not there exactly once.
bool ReplaceOnce(QString& page, const QString& marker, const QString& with) {
    if (page.count(marker) != 1) return false;
    page.replace(marker, with);
    return true;
}

bool PageOf(const QString& player, const SiteShow& show, QString& page, std::string& error) {
    page = player;
    const QString script =
        show.folder.isEmpty() ? QStringLiteral("velmora.js") : QStringLiteral("../velmora.js");
    const bool ok =
        ReplaceOnce(page, QStringLiteral("<title>Velmora</title>"), MetaTags(show, show.poster.size())) &&
        ReplaceOnce(page, QStringLiteral("<body>"),
                    QStringLiteral("<body data-show=\"%1\"%2>")
                        .arg(EscapeHtml(show.fileName),
                             show.music.present
                                 ? QStringLiteral(" data-music=\"%1\"").arg(EscapeHtml(show.music.data))
                                 : QString())) &&
        ReplaceOnce(page, QStringLiteral("<div id=\"show-info\"></div>"),
                    QStringLiteral("<div id=\"show-info\">%1</div>").arg(ShowInfo(show))) &&
        ReplaceOnce(page, QStringLiteral("<div id=\"start-title\"></div>"),
                    QStringLiteral("<div id=\"start-title\">%1</div>").arg(EscapeHtml(show.title))) &&
        ReplaceOnce(page, QStringLiteral("<div id=\"start-author\"></div>"),
                    QStringLiteral("<div id=\"start-author\">%1</div>").arg(EscapeHtml(show.author))) &&
        ReplaceOnce(page, QStringLiteral("<script src=\"velmora.js\"></script>"),
                    QStringLiteral("<script src=\"%1\"></script>").arg(script));
    if (!ok) error = "the web player's index.html is not the one this velmora-render was built with";
    return ok;
}

// The index speaks the language its shows' pages speak, chosen the way they choose it: ?lang=, the
// pages' switch as last set (the browser keeps it for the whole site), the browser's languages.
const QString IndexLanguageScript = QStringLiteral(
    "<script>\n"
    "(function () {\n"
    "  var Texts = { ja: { author: '作者　' }, en: { author: 'Author: ' } };\n"
    "  var code = new URLSearchParams(location.search).get('lang');\n"
    "  if (!Texts[code]) {\n"
    "    try { code = window.localStorage.getItem('velmora-language'); } catch (e) { code = null; }\n"
    "  }\n"
    "  if (!Texts[code]) {\n"
    "    var wanted = navigator.languages && navigator.languages.length ? navigator.languages"
    " : [navigator.language || ''];\n"
    "    code = 'en';\n"
    "    for (var i = 0; i < wanted.length; ++i) {\n"
    "      var c = String(wanted[i]).toLowerCase().split('-')[0];\n"
    "      if (Texts[c]) { code = c; break; }\n"
    "    }\n"
    "  }\n"
    "  document.documentElement.lang = code;\n"
    "  document.querySelectorAll('[data-text]').forEach(function (e) {\n"
    "    e.textContent = Texts[code][e.getAttribute('data-text')];\n"
    "  });\n"
    "})();\n"
    "</script>\n");

// The page of a site of several shows: each poster leads to its show's page.
QString IndexPage(const std::vector<SiteShow>& shows) {
    QString items;
    for (const SiteShow& show : shows) {
        const QString href = QString::fromLatin1(QUrl::toPercentEncoding(show.folder)) + QLatin1Char('/');
        items += QStringLiteral("<li><a href=\"%1\"><img src=\"%1%2\" width=\"%3\" height=\"%4\" alt=\"\">"
                                "<span class=\"title\">%5</span></a>")
                     .arg(EscapeHtml(href), PosterName)
                     .arg(show.poster.width())
                     .arg(show.poster.height())
                     .arg(EscapeHtml(ShowName(show)));
        if (!show.author.isEmpty())
            items +=
                QStringLiteral("<span class=\"author\"><span data-text=\"author\">作者　</span>%1</span>")
                    .arg(EscapeHtml(show.author));
        if (!show.comment.isEmpty())
            items += QStringLiteral("<span class=\"comment\">%1</span>").arg(EscapeHtml(show.comment));
        items += QStringLiteral("</li>\n");
    }
    QStringList names;
    for (const SiteShow& show : shows) names << ShowName(show);
    const SiteShow& first = shows.front();
    QString head = QStringLiteral("<title>Velmora</title>\n"
                                  "<meta name=\"description\" content=\"%1\">\n"
                                  "<meta property=\"og:type\" content=\"website\">\n"
                                  "<meta property=\"og:title\" content=\"Velmora\">\n"
                                  "<meta property=\"og:description\" content=\"%1\">\n"
                                  "<meta property=\"og:image\" content=\"%2\">\n"
                                  "<meta name=\"twitter:card\" content=\"summary_large_image\">")
                       .arg(EscapeHtml(names.join(QStringLiteral("、"))),
                            EscapeHtml(QString::fromLatin1(QUrl::toPercentEncoding(first.folder)) +
                                       QLatin1Char('/') + PosterName));
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n%1\n"
               "<link rel=\"icon\" href=\"data:,\">\n<style>\n"
               "  html, body { margin: 0; background: #202020; color: #c0c0c0;\n"
               "    font-family: \"IPAPGothic\", \"IPA Pゴシック\", \"MS PGothic\", sans-serif; }\n"
               "  ul { display: flex; flex-wrap: wrap; gap: 24px; list-style: none; margin: 0; padding: "
               "24px; }\n"
               "  li { width: 400px; display: flex; flex-direction: column; gap: 4px; }\n"
               "  a { color: #e0e0e0; text-decoration: none; display: flex; flex-direction: column; gap: "
               "6px; }\n"
               "  img { width: 400px; height: auto; background: #000; image-rendering: pixelated; }\n"
               "  .title { font-size: 18px; white-space: pre-wrap; }\n"
               "  .author, .comment { white-space: pre-wrap; }\n"
               "</style>\n</head>\n<body>\n<ul>\n%2</ul>\n%3</body>\n</html>\n")
        .arg(head, items, IndexLanguageScript);
}

// A wave file: RIFF, WAVE, a format chunk and a data chunk, each within the file.
bool IsWaveFile(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return false;
    bool format = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData() + at + 4);
        const qint64 size = qint64(p[0]) | qint64(p[1]) << 8 | qint64(p[2]) << 16 | qint64(p[3]) << 24;
        const QByteArray id = bytes.mid(at, 4);
        if (id == "fmt ") format = size >= 16 && at + 8 + size <= bytes.size();
        if (id == "data") return format && size <= bytes.size() - at - 8;
        at += 8 + size + (size & 1);
    }
    return false;
}

// The bytes of a sound that may go into a site: a file of `folder` as TakeFileOfFolder takes it,
// at most MostSoundBytes, that is a wave file. Otherwise `why` says what it is.
bool TakeSound(const QString& folder, const QString& path, QByteArray& bytes, std::string& why) {
    if (!TakeFileOfFolder(folder, path, MostSoundBytes, "is too large for a sound", bytes, why)) return false;
    if (!IsWaveFile(bytes)) {
        why = "is not a wave file";
        return false;
    }
    return true;
}

// The sound `sound` for a show: the first of its sound folders that holds it, when that one may go
// into a site; else, with a warning, the installed one. False when there is none to take.
bool FindSound(const SiteShow& show, const std::string& sound, QByteArray& bytes, std::ostream& err,
               int& status) {
    const std::string installed = StandardFilesFolder();
    for (const std::string& folder : ShowSoundFolders(show.path)) {
        const QString dir = QString::fromStdString(folder);
        const QString path = QDir(dir).filePath(QString::fromStdString(sound));
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) continue;
        std::string why;
        if (TakeSound(dir, path, bytes, why)) return true;
        if (why.empty()) continue;
        if (folder == installed) break;
        err << Tool << "warning: " << path.toStdString() << " " << why << "; the site gets the installed "
            << sound << "\n";
        status = ExitWarnings;
        std::string ignored;
        if (!installed.empty() &&
            TakeSound(QString::fromStdString(installed),
                      QDir(QString::fromStdString(installed)).filePath(QString::fromStdString(sound)), bytes,
                      ignored))
            return true;
        break;
    }
    return false;
}

// A page's folder: its page, its show, the standard show the player starts with, the template its
// editor's 初期化 reads, the sounds found for the show and its poster. A sound found nowhere leaves the page
// silent for it, with a warning.
bool WritePageFolder(const QString& dir, const QString& player, const SiteShow& show, std::ostream& err,
                     int& status, std::string& error) {
    QString page;
    if (!PageOf(player, show, page, error) ||
        !WriteBytes(dir + QStringLiteral("/index.html"), page.toUtf8(), error))
        return false;
    if (!CopyInto(QString::fromStdString(show.path), dir + QLatin1Char('/') + show.fileName, error))
        return false;
    if (show.fileName != QString::fromLatin1(StandardShowFile)) {
        const std::string standard = FindInFolders({StandardFilesFolder()}, StandardShowFile);
        if (standard.empty()) {
            error = std::string("the standard show ") + StandardShowFile +
                    " is not installed beside velmora-render (share/velmora)";
            return false;
        }
        if (!CopyInto(QString::fromStdString(standard),
                      dir + QLatin1Char('/') + QString::fromLatin1(StandardShowFile), error))
            return false;
    }
    const std::string templateShow = FindInFolders({StandardFilesFolder()}, TemplateShowFile);
    if (templateShow.empty()) {
        error = std::string("the template show ") + TemplateShowFile +
                " is not installed beside velmora-render (share/velmora)";
        return false;
    }
    if (!CopyInto(QString::fromStdString(templateShow),
                  dir + QLatin1Char('/') + QString::fromLatin1(TemplateShowFile), error))
        return false;
    for (const std::string& sound : ShowSoundNames()) {
        QByteArray bytes;
        if (!FindSound(show, sound, bytes, err, status)) {
            err << Tool << "warning: " << show.path << ": " << sound << " is in none of its sound folders; "
                << "the page plays silence for it\n";
            status = ExitWarnings;
            continue;
        }
        if (!WriteBytes(dir + QLatin1Char('/') + QString::fromStdString(sound), bytes, error)) return false;
    }
    for (const std::string& warning : show.music.warnings) {
        err << Tool << "warning: " << warning << "\n";
        status = ExitWarnings;
    }
    if (show.music.present &&
        (!WriteBytes(dir + QLatin1Char('/') + show.music.cuesName, show.music.cuesText, error) ||
         (!show.music.musicName.isEmpty() &&
          !WriteBytes(dir + QLatin1Char('/') + show.music.musicName, show.music.musicBytes, error))))
        return false;
    return WritePng((dir + QLatin1Char('/') + PosterName).toStdString(), show.poster, error);
}

bool SyncFolder(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// The files an earlier run listed in the folder `target`, relative to it; false when there is no list.
bool ReadList(const QString& target, std::set<QString>& files) {
    QFile f(target + QLatin1Char('/') + ListName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError || !text.startsWith(ListHeading)) return false;
    for (const QByteArray& line : text.mid(ListHeading.size()).split('\n')) {
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        // Only paths below the site: a list edited by hand must not reach out of it.
        if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || QDir::cleanPath(path) != path ||
            path == QLatin1String("..") || path.startsWith(QLatin1String("../")))
            continue;
        files.insert(path);
    }
    return true;
}

QByteArray ListText(const std::set<QString>& files) {
    QByteArray text = ListHeading;
    for (const QString& path : files) text += QUrl::toPercentEncoding(path, "/") + '\n';
    return text;
}

// What is in the place a site goes to.
struct SitePlace {
    bool exists = false;
    std::set<QString> earlier; // what an earlier run wrote there
};

// Where the site may go: a new name, an empty folder, an earlier site (whose files the user added are
// kept), or with --keep-others any folder; never a show's folder.
bool CheckSitePlace(const QString& target, const std::vector<SiteShow>& shows, bool keepOthers,
                    SitePlace& place, std::string& error) {
    const QFileInfo info(target);
    place = SitePlace{};
    if (info.isSymLink()) {
        error = target.toStdString() + " is a link; give the folder itself";
        return false;
    }
    if (info.exists()) {
        if (!info.isDir()) {
            error = target.toStdString() + " is a file, not a folder; it is left as it is";
            return false;
        }
        const QDir dir(target);
        const bool empty = dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        if (!empty && !ReadList(target, place.earlier) && !keepOthers) {
            error = target.toStdString() +
                    " holds files velmora-render did not write; give a new or empty folder or one an earlier "
                    "--site made, or add --keep-others to put the site in it beside them";
            return false;
        }
        const QString inside = info.canonicalFilePath() + QLatin1Char('/');
        for (const SiteShow& show : shows)
            if (QFileInfo(QString::fromStdString(show.path)).canonicalFilePath().startsWith(inside)) {
                error = "the show " + show.path + " is inside " + target.toStdString() +
                        ", where the new site goes; copy it elsewhere first";
                return false;
            }
        place.exists = true;
    }
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir()) {
        error = "cannot write " + target.toStdString() + ": the folder " + parent.toStdString() +
                " does not exist";
        return false;
    }
    return true;
}

// Every file below `dir`, relative to it.
std::set<QString> FilesBelow(const QString& dir) {
    std::set<QString> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    const QDir base(dir);
    while (it.hasNext()) files.insert(base.relativeFilePath(it.next()));
    return files;
}

// The new site's files may go into `target`: none would replace a file of the user's (unless asked),
// and no file of the user's stands where the site needs a folder.
bool CheckNothingOfTheUsersIsReplaced(const QString& target, const std::set<QString>& made,
                                      const SitePlace& place, bool keepOthers, std::string& error) {
    for (const QString& path : made) {
        const QStringList parts = path.split(QLatin1Char('/'));
        QString sofar;
        for (int k = 0; k + 1 < parts.size(); ++k) {
            sofar += (k ? QStringLiteral("/") : QString()) + parts[k];
            const QFileInfo folder(target + QLatin1Char('/') + sofar);
            if ((folder.exists() || folder.isSymLink()) && (!folder.isDir() || folder.isSymLink())) {
                error = target.toStdString() + " holds " + sofar.toStdString() +
                        " where the site needs a folder; it is left as it is";
                return false;
            }
        }
        const QFileInfo file(target + QLatin1Char('/') + path);
        if (!file.exists() && !file.isSymLink()) continue;
        if (file.isDir() && !file.isSymLink()) {
            error = target.toStdString() + " holds a folder " + path.toStdString() +
                    " where the site writes a file; it is left as it is";
            return false;
        }
        if (!place.earlier.count(path) && !keepOthers) {
            error = target.toStdString() + " holds " + path.toStdString() +
                    ", which velmora-render did not write; it is left as it is (--keep-others replaces it)";
            return false;
        }
    }
    return true;
}

// The finished folder in its place. A new place takes it whole in one rename. Into a folder that is
// there, the site's files go one by one, each replacing its earlier copy in one step; the files an
// earlier run wrote that the new site has not are removed, and every other file stays.
bool PutInPlace(const QString& made, const QString& target, const SitePlace& place,
                const std::set<QString>& files, std::ostream& err, std::string& error) {
    const QByteArray from = QFile::encodeName(made), to = QFile::encodeName(target);
    if (!place.exists) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
            error =
                "cannot put the site in place as " + target.toStdString() + " (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }
    // First the list of every file that may be the site's, so that a run cut short leaves none of
    // its files looking like the user's.
    std::set<QString> either = place.earlier;
    either.insert(files.begin(), files.end());
    if (!WriteBytes(target + QLatin1Char('/') + ListName, ListText(either), error)) return false;
    std::set<QString> folders;
    for (const QString& path : files) {
        if (path == ListName) continue;
        const QString folder = QFileInfo(path).path();
        if (folder != QLatin1String(".") && !QDir(target).mkpath(folder)) {
            error = "cannot make the folder " + (target + QLatin1Char('/') + folder).toStdString();
            return false;
        }
        if (folder != QLatin1String(".")) folders.insert(folder);
        const QByteArray a = QFile::encodeName(made + QLatin1Char('/') + path),
                         b = QFile::encodeName(target + QLatin1Char('/') + path);
        if (::rename(a.constData(), b.constData()) != 0) {
            error = "cannot put " + path.toStdString() + " in place in " + target.toStdString() + " (" +
                    std::strerror(errno) + ")";
            return false;
        }
    }
    for (const QString& path : place.earlier) {
        if (files.count(path)) continue;
        const QByteArray old = QFile::encodeName(target + QLatin1Char('/') + path);
        if (::unlink(old.constData()) != 0 && errno != ENOENT)
            err << Tool << "warning: " << path.toStdString() << " of the earlier site could not be removed ("
                << std::strerror(errno) << ")\n";
        // Its folders go with it when nothing else is left in them.
        for (QString folder = QFileInfo(path).path(); folder != QLatin1String(".");
             folder = QFileInfo(folder).path())
            if (!QDir(target).rmdir(folder)) break;
    }
    for (const QString& folder : folders)
        if (!SyncFolder(target + QLatin1Char('/') + folder)) {
            error = "cannot write the folder " + folder.toStdString() + " of " + target.toStdString() +
                    " to the disk";
            return false;
        }
    if (!WriteBytes(target + QLatin1Char('/') + ListName, ListText(files), error)) return false;
    if (!SyncFolder(target)) {
        error = "cannot write " + target.toStdString() + " to the disk";
        return false;
    }
    if (!QDir(made).removeRecursively())
        err << Tool << "warning: the folder " << made.toStdString() << " could not be removed whole\n";
    return true;
}

// A folder an earlier velmora-render made beside the site `target` and could not remove (killed):
// ".TARGET.site-XXXXXX" (mkdtemp's six letters), perhaps with ".old", holding only what a site holds.
bool IsEarlierWorkFolder(const QDir& dir, const QString& name, const QString& target) {
    QString rest = name;
    if (rest.endsWith(QLatin1String(".old"))) rest.chop(4);
    const QString prefix = QLatin1Char('.') + target + QStringLiteral(".site-");
    if (!rest.startsWith(prefix) || rest.size() != prefix.size() + 6) return false;
    for (const QChar c : rest.mid(prefix.size()))
        if (!(c.isDigit() || (c.unicode() < 128 && c.isLetter()))) return false;
    for (const QFileInfo& entry :
         QDir(dir.filePath(name))
             .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.isDir() && !entry.isSymLink()) continue;
        const QString suffix = entry.suffix().toLower();
        if (!entry.isFile() || entry.isSymLink() ||
            !QStringList({"html", "js", "wasm", "png", "tov", "wav"}).contains(suffix))
            return false;
    }
    return true;
}

// Removes the folders beside the site that a run killed before its end left there: named by the
// temporary scheme, this user's, older than a temporary file may be, and their writer gone; or named
// as earlier versions named them, as old, and holding only a site's files.
void RemoveStaleSiteFolders(const QString& parent, const QString& target) {
    std::string thisBoot;
    IsOwnTemporaryName(OwnTemporaryName(::getpid()), nullptr, &thisBoot);
    const time_t staleBefore = ::time(nullptr) - StaleTemporarySeconds;
    const QDir dir(parent);
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        pid_t writer = 0;
        std::string boot;
        const bool earlier = IsEarlierWorkFolder(dir, name, target);
        if (!earlier && !IsOwnTemporaryName(QFile::encodeName(name).toStdString(), &writer, &boot)) continue;
        struct stat st {};
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
            st.st_mtime > staleBefore)
            continue;
        const bool mayRun = !earlier && (writer == ::getpid() || ::kill(writer, 0) == 0 || errno == EPERM);
        if (!earlier && boot == thisBoot && mayRun) continue;
        QDir(dir.filePath(name)).removeRecursively();
    }
}

} // namespace

QString EscapeHtml(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

int MakeSite(const RenderOptions& options, std::ostream& err, bool progress, std::ostream* lines) {
    const QString playerDir = QString::fromStdString(WebPlayerFolder());
    QString player;
    {
        QByteArray bytes;
        std::string error;
        if (playerDir.isEmpty() || !ReadBytes(playerDir + QStringLiteral("/index.html"), bytes, error)) {
            err << Tool << "the web player is not installed (share/velmora/web beside velmora-render)\n";
            return ExitFailed;
        }
        player = QString::fromUtf8(bytes);
    }
    ResetProgramState();
    std::vector<SiteShow> shows;
    if (!ReadSiteShows(options, shows, err)) return ExitFailed;

    const QString target =
        QDir::cleanPath(QFileInfo(QString::fromStdString(options.siteDir)).absoluteFilePath());
    SitePlace place;
    std::string error;
    if (!CheckSitePlace(target, shows, options.keepOthers, place, error)) {
        err << Tool << error << "\n";
        return ExitFailed;
    }
    // Beside the target, so that the last step is a rename within one file system; named as the
    // store names its temporary files, so that one a killed run left is swept by the next.
    const QString parent = QFileInfo(target).absolutePath();
    RemoveStaleSiteFolders(parent, QFileInfo(target).fileName());
    const QString made = parent + QLatin1Char('/') +
                         QFile::decodeName(QByteArray::fromStdString(OwnTemporaryName(::getpid())));
    const QByteArray madePath = QFile::encodeName(made);
    // Readable by the web server's user, as a folder made by mkdir would be.
    if (::mkdir(madePath.constData(), 0777) != 0) {
        err << Tool << "cannot write " << options.siteDir << ": cannot make a folder beside it ("
            << std::strerror(errno) << ")\n";
        return ExitFailed;
    }
    int status = ExitDone;
    bool ok = true;
    for (const char* name : {"velmora.js", "velmora.wasm"})
        ok = ok && CopyInto(playerDir + QLatin1Char('/') + QLatin1String(name),
                            made + QLatin1Char('/') + QLatin1String(name), error);
    for (size_t k = 0; ok && k < shows.size(); ++k) {
        if (lines) *lines << "shows " << k << " " << shows.size() << std::endl;
        if (RenderStopRequested()) {
            error = RenderStoppedText;
            ok = false;
            break;
        }
        const QString dir = shows[k].folder.isEmpty() ? made : made + QLatin1Char('/') + shows[k].folder;
        if (!QDir().mkpath(dir)) {
            error = "cannot make the folder " + dir.toStdString();
            ok = false;
            break;
        }
        ok = WritePageFolder(dir, player, shows[k], err, status, error) && SyncFolder(dir);
        if (!ok && error.empty()) error = "cannot write the folder " + dir.toStdString();
    }
    if (ok && shows.size() > 1)
        ok = WriteBytes(made + QStringLiteral("/index.html"), IndexPage(shows).toUtf8(), error);
    std::set<QString> files;
    if (ok) {
        files = FilesBelow(made);
        files.insert(ListName);
        ok = WriteBytes(made + QLatin1Char('/') + ListName, ListText(files), error) &&
             CheckNothingOfTheUsersIsReplaced(target, files, place, options.keepOthers, error);
    }
    if (ok && !SyncFolder(made)) {
        error = "cannot write " + made.toStdString() + " to the disk";
        ok = false;
    }
    if (!ok || !PutInPlace(made, target, place, files, err, error)) {
        QDir(made).removeRecursively();
        err << Tool << error << "\n";
        return ExitFailed;
    }
    if (!SyncFolder(QFileInfo(target).absolutePath())) {
        err << Tool << "cannot write the folder of " << options.siteDir << " to the disk\n";
        return ExitFailed;
    }
    if (progress)
        err << Tool << shows.size() << (shows.size() == 1 ? " show" : " shows") << " in " << options.siteDir
            << "; to look at it here: python3 -m http.server -d " << options.siteDir << "\n";
    return status;
}

bool TakeFileOfFolder(const QString& folder, const QString& path, qint64 largest, const char* tooLarge,
                      QByteArray& bytes, std::string& why) {
    why.clear();
    QByteArray real = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(real.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
        const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
        const QString target = QFileInfo(path).canonicalFilePath();
        if (target.isEmpty() || !target.startsWith(inside)) {
            why = "is a link to a file outside its folder";
            return false;
        }
        real = QFile::encodeName(target);
        if (::lstat(real.constData(), &st) != 0) {
            why = "is a link to nothing";
            return false;
        }
    }
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return false;
    }
    if (st.st_size > largest) {
        why = tooLarge;
        return false;
    }
    const int fd = ::open(real.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    QFile f;
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        why = "cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    bytes = f.read(largest + 1);
    if (f.error() != QFileDevice::NoError) {
        why = "cannot be read (" + f.errorString().toStdString() + ")";
        bytes.clear();
        return false;
    }
    if (bytes.size() > largest) { // it grew since it was looked at
        why = tooLarge;
        bytes.clear();
        return false;
    }
    return true;
}
