/*
 * Turns a music show's cue file into a checked sheet and back, and looks after the copies kept
 * when one is replaced. Reading runs from the opened file into ParseCueSheet, which hands over a
 * sheet only once the whole text has passed. Saving first finds the target, then copies the bytes
 * on disk into the show's version folder, and only then replaces the file. A kept copy carries its
 * place in the order in its own name, so listing, finding and pruning work from the folder's names
 * without an index.
 */
#include "music/cue_file.h"

#include "engine/firework.h"
#include "music/music_audio.h"
#include "store/descriptor.h"
#include "store/file_replace.h"
#include "store/free_name.h"
#include "store/file_result.h"
#include "store/show_names.h"
#include "store/show_versions.h"
#include "store/version_folder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char VersionLine[] = "velmora-cues 1";
constexpr size_t LongestLine = 4096;
// 4 MiB. Tested against the file's size before a buffer of that size is made.
constexpr off_t LargestCueFile = off_t(4) << 20;

// The carriage return counts as blank, so a file with CRLF line ends reads like one with LF. Text
// of nothing but blanks gives an empty string.
std::string Trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// A number with a decimal point, all of the text, whatever the locale of the program (the desktop
// program runs in the user's, where strtod may want a comma).
bool ParseNumber(const std::string& s, double& value) {
    if (s.empty() || s.size() > 32) return false;
    // Letting through digits, points and signs alone keeps out "inf", "nan" and exponents such as
    // 1e3.
    for (char c : s)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-' && c != '+') return false;
    // from_chars does not take a leading plus, so it is stepped over here.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, s.data() + s.size(), value, std::chars_format::fixed);
    // The parse must reach the last character: "1.2.3" stops at the second point and is refused.
    return error == std::errc() && end == s.data() + s.size() && std::isfinite(value);
}

// The number replaces %1 wherever the translated text puts it. A translation without %1 still
// gives the reason, just without the line number.
std::string LineError(int line, const char* reason) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%d", line);
    std::string text = Translated("CueFile", "キューファイルの %1 行目：");
    const size_t at = text.find("%1");
    if (at != std::string::npos) text.replace(at, 2, prefix);
    return text + reason;
}

// When the length of the music is not known (0 or less), cues are still held to the longest music
// allowed.
double LongestCueSeconds(double musicSeconds) {
    return musicSeconds > 0 ? musicSeconds : LongestMusicSeconds;
}

} // namespace

// Rounds to three places, so 12.48 becomes "12.480". A value whose digits do not fit the buffer
// comes out as "0.000".
std::string CueTimeText(double seconds) {
    char text[48];
    const auto [end, error] = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 3);
    return error == std::errc() ? std::string(text, end) : std::string("0.000");
}

// Checks nothing itself: the sheet must already have its cues in time order and a plain music
// name, or ParseCueSheet will refuse the text. Rounding to milliseconds cannot put ordered cues
// out of order.
std::string CueSheetText(const CueSheet& sheet) {
    std::string out = std::string(VersionLine) + "\nmusic = " + sheet.music + "\n";
    // An unknown hash leaves the line out, because the parser refuses a sha256 value that is not
    // 64 digits long.
    if (!sheet.hash.empty()) out += "sha256 = " + sheet.hash + "\n";
    out += "offset = " + CueTimeText(sheet.offset) + "\n";
    for (const MusicCue& c : sheet.cues)
        out += CueTimeText(c.seconds) + " " + std::to_string(c.number) + "\n";
    return out;
}

bool ParseCueSheet(const std::string& text, double musicSeconds, CueSheet& result, std::string& why) {
    auto Refuse = [&why](int line, const char* reason) {
        why = LineError(line, reason);
        return false;
    };
    // Everything is collected here and moved into `result` after the last check, which is how a
    // refused text leaves the caller's sheet alone.
    CueSheet sheet;
    bool sawMusic = false;
    int lineNo = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        // Without a further newline this lands past the end and stops the loop. A newline at the
        // very end of the text adds no extra line to the count.
        pos = end + 1;
        ++lineNo;
        if (raw.size() > LongestLine) return Refuse(lineNo, Translated("CueFile", "行が長すぎます"));
        const std::string line = Trimmed(raw);
        // Tested before blank lines and comments are skipped, so neither may come ahead of the
        // version line.
        if (lineNo == 1) {
            if (line != VersionLine)
                return Refuse(1, Translated("CueFile", "Velmora のキューファイルではありません"));
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        // The split is at the first '=', so a name may hold others: "music = a=b.ogg" gives
        // "a=b.ogg". A line with '=' is never tried as a cue.
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            const std::string key = Trimmed(line.substr(0, eq));
            const std::string value = Trimmed(line.substr(eq + 1));
            if (key == "music") {
                if (value.empty() || value == "." || value == ".." || value.find('/') != std::string::npos ||
                    value.find('\0') != std::string::npos)
                    return Refuse(lineNo, Translated("CueFile", "音楽ファイルの名前が正しくありません"));
                // The bytes must be unsigned: where char is signed, the UTF-8 bytes of a Japanese
                // name would be negative and fail the test for control characters.
                for (unsigned char c : value)
                    if (c < 0x20 || c == 0x7f)
                        return Refuse(lineNo, Translated("CueFile", "音楽ファイルの名前が正しくありません"));
                sheet.music = value;
                sawMusic = true;
            } else if (key == "sha256") {
                if (value.size() != 64 || value.find_first_not_of("0123456789abcdef") != std::string::npos)
                    return Refuse(lineNo, Translated("CueFile", "ハッシュが正しくありません"));
                sheet.hash = value;
            } else if (key == "offset") {
                // The limit holds in both directions, from -600 to 600 seconds.
                if (!ParseNumber(value, sheet.offset) || std::fabs(sheet.offset) > LargestCueOffset)
                    return Refuse(lineNo, Translated("CueFile", "オフセットが正しくありません"));
            } else {
                return Refuse(lineNo, Translated("CueFile", "知らない項目です"));
            }
            continue;
        }
        const size_t space = line.find_first_of(" \t");
        double seconds = 0, number = 0;
        // "12.480 3" splits at the first blank into 12.48 and 3. The rest of the line must be one
        // number, so a comment after a cue is refused.
        if (space == std::string::npos || !ParseNumber(line.substr(0, space), seconds) ||
            !ParseNumber(Trimmed(line.substr(space)), number))
            return Refuse(lineNo, Translated("CueFile", "「時刻 花火番号」の形ではありません"));
        // A cue exactly at the end of the music is still accepted.
        if (seconds < 0 || seconds > LongestCueSeconds(musicSeconds))
            return Refuse(lineNo, Translated("CueFile", "時刻が音楽の長さを超えています"));
        // Tested while still a double, so nothing out of range reaches the cast to int. "7.0"
        // passes as 7, while 7.5 differs from its floor and is refused.
        if (number != std::floor(number) || number < 0 || number >= FireworkCount)
            return Refuse(lineNo, Translated("CueFile", "花火番号は 0 から 99 までです"));
        // Equal times pass, so several fireworks can burst at the same moment.
        if (!sheet.cues.empty() && seconds < sheet.cues.back().seconds)
            return Refuse(lineNo, Translated("CueFile", "時刻が前の行より前です"));
        if (int(sheet.cues.size()) >= MostCues)
            return Refuse(lineNo, Translated("CueFile", "キューが多すぎます"));
        sheet.cues.push_back({seconds, int(number)});
    }
    // An empty text never enters the loop, so the missing version line has to be caught here.
    if (lineNo == 0) return Refuse(1, Translated("CueFile", "Velmora のキューファイルではありません"));
    // The music line may stand anywhere after the first, even below the cues, so its absence is
    // known only at the end.
    if (!sawMusic) {
        why = Translated("CueFile", "キューファイルに音楽ファイルの名前がありません");
        return false;
    }
    result = std::move(sheet);
    return true;
}

// A dot counts as an extension only inside the file's name and not as its first character:
// "dir.d/hanabi" becomes "dir.d/hanabi.cues", and ".x" becomes ".x.cues".
std::string CueFileFor(const std::string& showPath) {
    const size_t slash = showPath.rfind('/');
    const size_t dot = showPath.rfind('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? showPath.substr(0, dot) : showPath) + CueFileExtension;
}

std::string ShowFileOfCues(const std::string& cuesPath) {
    const size_t n = std::strlen(CueFileExtension);
    if (cuesPath.size() <= n || cuesPath.compare(cuesPath.size() - n, n, CueFileExtension) != 0) return {};
    return cuesPath.substr(0, cuesPath.size() - n) + ".tov";
}

bool ReadCueFile(const std::string& path, double musicSeconds, CueSheet& sheet, std::string& why) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer. The kind of file is
    // checked afterwards, on the descriptor, so it is the opened file that is judged.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.open() || fstat(fd, &st) != 0) {
        why = FileErrorText(FileErrorFromErrno(errno, false));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = FileErrorText(FileKindError(st.st_mode));
        return false;
    }
    if (st.st_size > LargestCueFile) {
        why = Translated("CueFile", "キューファイルが大きすぎます");
        return false;
    }
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    if (const FileResult r = ReadAt(fd, reinterpret_cast<uint8_t*>(text.data()), text.size(), 0, got);
        !r.ok()) {
        why = FileErrorText(r.error);
        return false;
    }
    // The file may have become shorter since fstat; the zero bytes left at the end must not reach
    // the parser.
    text.resize(got);
    return ParseCueSheet(text, musicSeconds, sheet, why);
}

namespace {

// "YYYYMMDD-HHMMSSZ-N.cues": the number N, or -1 for any other name.
long long CueVersionNumber(const std::string& name) {
    // The array's size includes its ending zero, hence the 1.
    const size_t ext = sizeof CueFileExtension - 1;
    if (name.size() < 18 + ext || name.compare(name.size() - ext, ext, CueFileExtension) != 0) return -1;
    // In "20270104-101500Z-3.cues" the stamp fills positions 0 to 14, the Z is at 15, the second
    // dash at 16, and the number starts at 17.
    if (name[8] != '-' || name[15] != 'Z' || name[16] != '-') return -1;
    for (size_t i = 0; i < 15; ++i)
        if (i != 8 && (name[i] < '0' || name[i] > '9')) return -1;
    long long n = 0;
    for (size_t i = 17; i < name.size() - ext; ++i) {
        // Stopping once n has passed 1'000'000'000 keeps the next multiplication by ten well
        // inside a long long.
        if (name[i] < '0' || name[i] > '9' || n > 1'000'000'000) return -1;
        n = n * 10 + (name[i] - '0');
    }
    return name.size() - ext > 17 ? n : -1;
}

// The sizes are compared first, so a copy of another length is never read. A file that cannot be
// opened or read counts as different, which leads to one more copy rather than a lost one.
bool SameText(const std::string& path, const std::string& text) {
    CueSheet unused;
    std::string bytes;
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!fd.open() || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != off_t(text.size()))
        return false;
    bytes.resize(text.size());
    size_t got = 0;
    return ReadAt(fd, reinterpret_cast<uint8_t*>(bytes.data()), bytes.size(), 0, got).ok() &&
           got == bytes.size() && bytes == text;
}

} // namespace

FileResult KeepPreviousCueFile(const std::string& path, std::time_t now) {
    using namespace version_folder;
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    // No file yet means nothing to keep. That is a success, so that the first save of a cue file
    // can go on.
    if (!fd.open()) return errno == ENOENT ? FileResult{} : Fail(errno, path);
    if (fstat(fd, &st) != 0) return Fail(errno, path);
    if (!S_ISREG(st.st_mode) || st.st_size > LargestCueFile) return {}; // the writer refuses it
    std::string text(size_t(st.st_size), '\0');
    size_t got = 0;
    if (FileResult r = ReadAt(fd, reinterpret_cast<uint8_t*>(text.data()), text.size(), 0, got); !r.ok())
        return r;
    text.resize(got);

    std::string name = FileNameOf(path);
    name.resize(name.size() - std::min(name.size(), sizeof CueFileExtension - 1));
    // The folder is named after the show, not the cue file, so the cue copies share the show's
    // version folder.
    const std::string folderName = VersionFolderName(name + ShowExtension);
    if (folderName.empty()) return {};
    const std::string showFolder = FolderOf(path);
    if (FileResult r = MakeVersionDir(showFolder, folderName); !r.ok()) return r;
    const std::string dir = VersionDir(showFolder, folderName);
    std::vector<std::string> names;
    if (FileResult r = FolderNames(dir, names); !r.ok()) return r;
    std::vector<std::pair<long long, std::string>> kept;
    for (const std::string& f : names)
        if (const long long n = CueVersionNumber(f); n >= 0) kept.push_back({n, f});
    // The number leads the pair, so the order holds even if the clock was set back between saves.
    // Only the last entry is compared below: a change from A to B and back to A keeps A again.
    std::sort(kept.begin(), kept.end());
    if (!kept.empty() && SameText(Join(dir, kept.back().second), text)) return {}; // the newest already
    long long number = kept.empty() ? 1 : kept.back().first + 1;
    const Source source{reinterpret_cast<const uint8_t*>(text.data()), text.size(), -1};
    // A name already taken, say by another save in the same second, moves on to the next number.
    // Other errors end the search at once.
    for (int tries = 0;; ++tries, ++number) {
        std::string written;
        const FileResult r = WriteInto(dir, source, UtcStamp(now) + "Z-" + std::to_string(number),
                                       CueFileExtension, false, written, 1);
        if (r.ok()) {
            // Added with the highest number, so the pruning counts the new copy and spares it:
            // with 50 kept before there are now 51, and the oldest goes.
            kept.push_back({number, written});
            break;
        }
        if (r.sysError != EEXIST || tries >= 100) return r;
    }
    // The newest as many as the show keeps of its own.
    for (size_t i = 0; i + VersionsKept < kept.size(); ++i) ::unlink(Join(dir, kept[i].second).c_str());
    return {};
}

std::vector<CueVersion> ListCueVersions(const std::string& showFolder, const std::string& folderName) {
    using namespace version_folder;
    std::vector<std::string> folders;
    if (folderName.empty()) {
        (void)FolderNames(Join(showFolder, VersionsFolder), folders); // none yet: nothing kept
        std::sort(folders.begin(), folders.end());
    } else {
        folders.push_back(folderName);
    }
    std::vector<CueVersion> all;
    for (const std::string& folder : folders) {
        // The names may come straight from the disk or from the caller, so each is tested before
        // it becomes part of a path.
        if (!PlainFolderName(folder) || folder == UnsavedFolder) continue;
        const std::string dir = VersionDir(showFolder, folder);
        std::vector<std::string> names;
        // A folder that cannot be read is passed over, and the others are still listed.
        if (!FolderNames(dir, names).ok()) continue;
        std::vector<CueVersion> kept;
        for (const std::string& f : names) {
            const long long n = CueVersionNumber(f);
            struct stat st {};
            // lstat does not follow links, so a symbolic link with a fitting name is not listed as
            // a copy.
            if (n < 0 || ::lstat(Join(dir, f).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            kept.push_back({folder, f, std::string(VersionsFolder) + "/" + folder + "/" + f,
                            StampTime(f.substr(0, 15), true), n, (long long)st.st_size});
        }
        // By number, as in KeepPreviousCueFile. Sorted by name, "-10" would come before "-9"
        // within the same second.
        std::sort(kept.begin(), kept.end(),
                  [](const CueVersion& a, const CueVersion& b) { return a.number < b.number; });
        all.insert(all.end(), kept.begin(), kept.end());
    }
    return all;
}

// The extension is added only for CueFileFor to take off again. Without it a show called "v1.2"
// would lose its ".2" and give "v1.cues".
std::string CueVersionOrigin(const CueVersion& v) {
    return CueFileFor(v.folderName + ShowExtension);
}

// The path is split into folder and file, but only an entry that ListCueVersions returns is
// accepted. `found` is untouched when there is none.
bool FindCueVersion(const std::string& showFolder, const std::string& given, CueVersion& found) {
    std::string folder, file;
    if (!VersionPathParts(showFolder, given, folder, file)) return false;
    for (const CueVersion& v : ListCueVersions(showFolder, folder))
        if (v.fileName == file) {
            found = v;
            return true;
        }
    return false;
}

std::string CueCopyInShowFolder(const std::string& showFolder, const CueVersion& v) {
    using namespace version_folder;
    const UniqueFd fd(::open(Join(showFolder, v.path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    std::vector<std::string> names;
    if (!fd.open() || !FolderNames(showFolder.empty() ? "." : showFolder, names).ok()) return {};
    // Sorted so that, with several identical copies, the same one is named each time.
    std::sort(names.begin(), names.end());
    const size_t ext = sizeof CueFileExtension - 1;
    for (const std::string& f : names)
        if (f[0] != '.' && f.size() > ext && f.compare(f.size() - ext, ext, CueFileExtension) == 0 &&
            HoldsSameFile(Join(showFolder, f), fd))
            return f;
    return {};
}

// Both sources are opened before anything is written, so an unreadable one leaves the folder as it
// was. The names are cleared first and filled in only on success.
FileResult RestoreCueVersion(const std::string& showFolder, const CueVersion& v, std::string& cues,
                             std::string& show) {
    using namespace version_folder;
    cues.clear();
    show.clear();
    const std::string source = Join(showFolder, v.path);
    const UniqueFd cueFd(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!cueFd.open()) {
        const int e = errno;
        return FileResult{e == ENOENT ? FileError::Missing : FileError::NotReadable,
                          source + ": " + std::strerror(e), e};
    }
    const std::string showPath = Join(showFolder, v.folderName + ShowExtension);
    const UniqueFd showFd(::open(showPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    // A show that is gone is no error: its descriptor stays closed and the cues are restored
    // alone.
    if (const int e = errno; !showFd.open() && e != ENOENT)
        return FileResult{FileError::NotReadable, showPath + ": " + std::strerror(e), e};

    // The show's restore name for the same moment: NAME-YYYYMMDD-HHMMSSZ.
    const std::string dir = showFolder.empty() ? "." : showFolder;
    std::string stem =
        RestoredName(v.folderName,
                     v.fileName.substr(0, v.fileName.size() - (sizeof CueFileExtension - 1)) + ShowExtension);
    // The extension comes off again because one stem has to serve both new files.
    stem.resize(stem.size() - ShowExtensionBytes);
    const FreeName rule{stem, ""};
    for (int n = 1; n <= rule.mostNames; ++n) {
        const std::string name = FreeNameCandidate(rule, n);
        // A name is free only if neither file exists under it. lstat also counts a dangling link
        // as taken.
        struct stat st {};
        if (::lstat(Join(dir, name + ShowExtension).c_str(), &st) == 0 ||
            ::lstat(Join(dir, name + CueFileExtension).c_str(), &st) == 0)
            continue;
        // Each is written whole under exactly its name or not at all; the two are made or neither.
        std::string written;
        FileResult r = WriteInto(dir, Source{nullptr, 0, cueFd}, name, CueFileExtension, false, written, 1);
        // The name was taken after the lstat, so the next candidate is tried.
        if (r.sysError == EEXIST) continue;
        if (!r.ok()) return r;
        if (showFd.open()) {
            std::string shown;
            r = WriteInto(dir, Source{nullptr, 0, showFd}, name, ShowExtension, false, shown, 1);
            // The cue file is already in place at this point and has to be taken back, or it would
            // stay behind without its show.
            if (!r.ok()) {
                ::unlink(Join(dir, written).c_str());
                if (r.sysError == EEXIST) continue;
                return r;
            }
            show = shown;
        }
        cues = written;
        return {};
    }
    return Fail(EEXIST, Join(dir, stem + CueFileExtension));
}

bool WriteCueFile(const std::string& path, const CueSheet& sheet, std::string& why) {
    const std::string text = CueSheetText(sheet);
    ReplaceTarget target;
    // The target is looked up before the copy is made, so a path that cannot be replaced adds
    // nothing to the version folder. Each step runs only if the one before succeeded.
    FileResult r = FindReplaceTarget(path, target, false);
    // What the save replaces is kept first; a copy that cannot be kept stops the save.
    if (r.ok()) r = KeepPreviousCueFile(path, std::time(nullptr));
    if (r.ok()) r = ReplaceFileWith(target, text.data(), text.size());
    if (!r.ok()) why = FileErrorText(r.error);
    return r.ok();
}
