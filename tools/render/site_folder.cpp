// velmora-render --site: the folder is made beside its place and renamed into it at the end.
#include "tools/render/site_folder.h"

#include "engine/globals.h"
#include "platform/form_parts.h"
#include "store/show_file.h"
#include "tools/common/tool_output.h"
#include "tools/render/firework_frames.h"
#include "tools/render/output_file.h"
#include "tools/render/render_run.h"
#include "tools/render/share_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string Tool = "velmora-render: ";
const char* const PlayerFiles[] = {"index.html", "velmora.js", "velmora.wasm"};
const QString PosterName = QStringLiteral("poster.png");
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
                    QStringLiteral("<body data-show=\"%1\">").arg(EscapeHtml(show.fileName))) &&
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

// A page's folder: its page, its show, the standard show the player starts with, the sounds found
// for the show and its poster. A sound found nowhere leaves the page silent for it, with a warning.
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
    const std::vector<std::string> folders = ShowSoundFolders(show.path);
    for (const std::string& sound : ShowSoundNames()) {
        const std::string found = FindInFolders(folders, sound);
        if (found.empty()) {
            err << Tool << "warning: " << show.path << ": " << sound << " is in none of its sound folders; "
                << "the page plays silence for it\n";
            status = ExitWarnings;
            continue;
        }
        if (!CopyInto(QString::fromStdString(found), dir + QLatin1Char('/') + QString::fromStdString(sound),
                      error))
            return false;
    }
    return WritePng((dir + QLatin1Char('/') + PosterName).toStdString(), show.poster, error);
}

bool SyncFolder(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// Where the site may go: a new name, an empty folder or an earlier site; never a show's folder.
bool CheckSitePlace(const QString& target, const std::vector<SiteShow>& shows, bool& replacing,
                    std::string& error) {
    const QFileInfo info(target);
    replacing = false;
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
        if (!empty && !dir.exists(QStringLiteral("velmora.wasm"))) {
            error = target.toStdString() +
                    " holds other files; give a new or empty folder, or one an earlier --site made";
            return false;
        }
        const QString inside = info.canonicalFilePath() + QLatin1Char('/');
        for (const SiteShow& show : shows)
            if (QFileInfo(QString::fromStdString(show.path)).canonicalFilePath().startsWith(inside)) {
                error = "the show " + show.path + " is inside " + target.toStdString() +
                        ", which the new site would replace; copy it elsewhere first";
                return false;
            }
        replacing = true;
    }
    const QString parent = info.absolutePath();
    if (!QFileInfo(parent).isDir()) {
        error = "cannot write " + target.toStdString() + ": the folder " + parent.toStdString() +
                " does not exist";
        return false;
    }
    return true;
}

// The finished folder in its place: swapped with an earlier site in one step where the file system
// can, otherwise the earlier one moved aside first; the earlier one is then removed.
bool PutInPlace(const QString& made, const QString& target, bool replacing, std::ostream& err,
                std::string& error) {
    const QByteArray from = QFile::encodeName(made), to = QFile::encodeName(target);
    if (!replacing) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
            error =
                "cannot put the site in place as " + target.toStdString() + " (" + std::strerror(errno) + ")";
            return false;
        }
        return true;
    }
    QString old = made;
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        old = made + QStringLiteral(".old");
        const QByteArray aside = QFile::encodeName(old);
        if (::renameat2(AT_FDCWD, to.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) != 0) {
            error = "cannot replace " + target.toStdString() + " (" + std::strerror(errno) + ")";
            return false;
        }
        if (::rename(from.constData(), to.constData()) != 0) {
            error = "cannot replace " + target.toStdString() + " (" + std::strerror(errno) + ")";
            if (::rename(aside.constData(), to.constData()) != 0)
                error += "; the earlier site is in " + old.toStdString();
            return false;
        }
    }
    if (!QDir(old).removeRecursively())
        err << Tool << "warning: the earlier site could not be removed whole from " << old.toStdString()
            << "\n";
    return true;
}

} // namespace

QString EscapeHtml(const QString& text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\''), QStringLiteral("&#39;"));
}

int MakeSite(const RenderOptions& options, std::ostream& err, bool progress) {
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
    ResetGlobals();
    std::vector<SiteShow> shows;
    if (!ReadSiteShows(options, shows, err)) return ExitFailed;

    const QString target =
        QDir::cleanPath(QFileInfo(QString::fromStdString(options.siteDir)).absoluteFilePath());
    bool replacing = false;
    std::string error;
    if (!CheckSitePlace(target, shows, replacing, error)) {
        err << Tool << error << "\n";
        return ExitFailed;
    }
    // Beside the target, so that the last step is a rename within one file system.
    QByteArray pattern = QFile::encodeName(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                           QFileInfo(target).fileName() + QStringLiteral(".site-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        err << Tool << "cannot write " << options.siteDir << ": cannot make a folder beside it ("
            << std::strerror(errno) << ")\n";
        return ExitFailed;
    }
    const QString made = QFile::decodeName(pattern);
    // Readable by the web server's user, as a folder made by mkdir would be.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(pattern.constData(), 0777 & ~mask) != 0) {
        err << Tool << "cannot write " << options.siteDir << " (" << std::strerror(errno) << ")\n";
        QDir(made).removeRecursively();
        return ExitFailed;
    }
    int status = ExitDone;
    bool ok = true;
    for (const char* name : {"velmora.js", "velmora.wasm"})
        ok = ok && CopyInto(playerDir + QLatin1Char('/') + QLatin1String(name),
                            made + QLatin1Char('/') + QLatin1String(name), error);
    for (size_t k = 0; ok && k < shows.size(); ++k) {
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
    if (ok && !SyncFolder(made)) {
        error = "cannot write " + made.toStdString() + " to the disk";
        ok = false;
    }
    if (!ok || !PutInPlace(made, target, replacing, err, error)) {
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
