// velmora-versions: what `velmora --versions` and `velmora --restore` run in the show folder (the
// working directory): the table of kept versions, and copying one back.
#include "store/descriptor.h"
#include "store/file_result.h"
#include "store/show_names.h"
#include "store/show_versions.h"
#include "store/version_changes.h"

#include "engine/cp932.h"
#include "engine/show_layout.h"
#include "music/cue_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int MostNamesShown = 6;  // then "+N more", so a row stays readable
constexpr int MostFieldsShown = 3; // of one firework

// The first `most` of `items`, then "+N more".
std::string Listed(const std::vector<std::string>& items, int most, const char* between = ", ") {
    return ListedFirst(items, most, between, "+%1 more");
}

// Up to a whole show's bytes from the start of a file; fewer when it is shorter or unreadable.
std::vector<uint8_t> ShowPrefix(const std::string& path) {
    std::vector<uint8_t> bytes(ShowFileBytes);
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    size_t got = 0;
    if (!fd.open() || !ReadAt(fd, bytes.data(), bytes.size(), 0, got).ok()) got = 0;
    bytes.resize(got);
    return bytes;
}

std::string Trimmed(const std::u16string& field) {
    std::string text = Utf16ToUtf8(field);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return TerminalText(text); // a table row stays one row
}

// Names (or numbers) of the fireworks whose records differ between a version and the file now.
std::string Differences(const std::vector<uint8_t>& version, const std::vector<uint8_t>& now) {
    if (version.size() < size_t(ShowFileBytes)) return "(not a whole show)";
    const VersionChanges c =
        CompareVersion(version.data(), version.size(), now.data(), now.size(), ShortestFloat);
    if (!c.whole) return "";
    std::vector<std::string> names;
    for (const FireworkChanges& f : c.fireworks)
        names.push_back(std::to_string(f.no) + (f.name.empty() ? "" : ":" + TerminalText(f.name)));
    if (names.empty()) return c.showDataDiffers ? "(only the show data)" : "(the same)";
    return Listed(names, MostNamesShown);
}

// What the version holds that the file now does not, field by field: the show data's texts by name,
// then each firework that differs with its fields and the version's values, so that versions that
// differ in the same firework are told apart. LastNo follows the fireworks and is left out.
std::string Changes(const std::vector<uint8_t>& version, const std::vector<uint8_t>& now) {
    const VersionChanges c =
        CompareVersion(version.data(), version.size(), now.data(), now.size(), ShortestFloat);
    std::vector<std::string> parts;
    for (const FieldChange& t : c.showTexts) parts.push_back(t.name);
    std::vector<std::string> fireworks;
    for (const FireworkChanges& f : c.fireworks) {
        std::vector<std::string> fields;
        for (const FieldChange& field : f.fields)
            fields.push_back(field.name + "=" + TerminalText(field.value));
        fireworks.push_back(std::to_string(f.no) + ": " + Listed(fields, MostFieldsShown));
    }
    if (!fireworks.empty()) parts.push_back(Listed(fireworks, MostNamesShown, "; "));
    return Listed(parts, int(parts.size()), "; ");
}

// Columns on a terminal: East Asian wide characters take two.
int DisplayWidth(const std::string& s) {
    int width = 0;
    for (char16_t c : Utf8ToUtf16(s)) {
        if (c >= 0xDC00 && c < 0xE000) continue; // the second half of a pair
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
                          (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                          (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

std::string Title(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < size_t(HeaderBytes)) return "-";
    ShowHeaderData h;
    DecodeHeader(bytes.data(), h);
    return Trimmed(h.Title.Text());
}

// When a version was replaced, in local time: "YYYY-MM-DD HH:MM:SS". Names of earlier versions of
// the program are local times already.
std::string Time(const VersionEntry& v) {
    std::string stamp = v.stamp;
    if (v.utc) {
        std::tm local{};
        localtime_r(&v.when, &local);
        char text[32];
        std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        stamp = text;
    }
    // "YYYYMMDD-HHMMSS" -> "YYYY-MM-DD HH:MM:SS"
    std::string time = stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) + " " +
                       stamp.substr(9, 2) + ":" + stamp.substr(11, 2) + ":" + stamp.substr(13, 2);
    if (v.snapshot == SnapshotState::Running) time += " (unsaved edits of a running session)";
    if (v.snapshot == SnapshotState::Gone) time += " (unsaved edits of an ended session)";
    return time;
}

// The versions of the show `name` (NAME or NAME.tov): its own, then the unsaved snapshots made on
// it; all of them when `name` is empty. False when the name cannot be a show of the show folder.
bool VersionsOf(const std::string& name, std::vector<VersionEntry>& list) {
    const std::string folder = HasShowExtension(name) ? VersionFolderName(name) : name;
    if (name.empty()) {
        list = ListVersions(".", "");
        return true;
    }
    // Only a plain name: ".." or a path would list (and tidy) a folder that holds no versions.
    if (folder.empty() || folder[0] == '.' || folder.find('/') != std::string::npos) return false;
    list = ListVersions(".", folder);
    if (folder == UnsavedFolder) return true;
    const std::string show = HasShowExtension(name) ? name : name + ShowExtension;
    for (const VersionEntry& v : ListVersions(".", UnsavedFolder))
        if (VersionOrigin(".", v) == show) list.push_back(v);
    return true;
}

// A cue as the cue file writes it: "12.480 3".
std::string CueText(const MusicCue& c) {
    return CueTimeText(c.seconds) + " " + std::to_string(c.number);
}

// The fireworks whose cues differ between a kept cue file and the file now, with their names from
// the show, and what the kept one holds that the file does not: its music, its offset, its number
// of cues and the cues the file now lacks.
void CueDifferences(const CueSheet& version, const CueSheet& now, const std::vector<uint8_t>& show,
                    std::string& differ, std::string& holds) {
    std::vector<std::string> fireworks, parts, missing;
    for (int n = 0; n < FireworkCount; ++n) {
        std::vector<double> a, b;
        for (const MusicCue& c : version.cues)
            if (c.number == n) a.push_back(c.seconds);
        for (const MusicCue& c : now.cues)
            if (c.number == n) b.push_back(c.seconds);
        if (a == b) continue;
        std::string name;
        if (show.size() >= size_t(ShowFileBytes)) {
            FireworkData f;
            DecodeRecord(show.data() + HeaderBytes + RecordBytes * n, f);
            name = Trimmed(f.Name.Text());
        }
        fireworks.push_back(std::to_string(n) + (name.empty() ? "" : ":" + name));
    }
    for (const MusicCue& c : version.cues) {
        const bool inNow = std::any_of(now.cues.begin(), now.cues.end(), [&c](const MusicCue& d) {
            return d.number == c.number && d.seconds == c.seconds;
        });
        if (!inNow) missing.push_back(CueText(c));
    }
    if (fireworks.empty() && version.music == now.music && version.offset == now.offset) {
        differ = "(the same)";
        return;
    }
    if (version.music != now.music) parts.push_back("music=" + TerminalText(version.music));
    if (version.offset != now.offset) parts.push_back("offset=" + CueTimeText(version.offset));
    parts.push_back(std::to_string(version.cues.size()) +
                    " cues (the file now: " + std::to_string(now.cues.size()) + ")");
    if (!missing.empty()) parts.push_back(Listed(missing, MostNamesShown));
    differ = fireworks.empty() ? "(only the music or its offset)" : Listed(fireworks, MostNamesShown);
    holds = Listed(parts, int(parts.size()), "; ");
}

// The rows of the cue files kept for the show `name` (all shows when empty).
void CueRows(const std::string& name, std::vector<std::vector<std::string>>& rows) {
    const std::string folder = HasShowExtension(name) ? VersionFolderName(name) : name;
    if (folder == UnsavedFolder) return;
    for (const CueVersion& c : ListCueVersions(".", folder)) {
        CueSheet version, now;
        std::string why;
        const bool readable = ReadCueFile(c.path, 0, version, why);
        const std::string origin = CueVersionOrigin(c);
        std::string against = TerminalName(origin), differ, holds;
        if (!readable) {
            differ = "(not a readable cue file)";
        } else if (::access(origin.c_str(), F_OK) != 0) {
            against += " (gone)";
        } else if (ReadCueFile(origin, 0, now, why)) {
            CueDifferences(version, now, ShowPrefix(c.folderName + ShowExtension), differ, holds);
        }
        VersionEntry shown;
        shown.stamp = c.fileName.substr(0, 15);
        shown.utc = true;
        shown.when = c.when;
        rows.push_back({TerminalName(c.path), Time(shown), std::to_string(c.size),
                        readable ? "(cues on " + TerminalText(version.music) + ")" : "(cues)", against,
                        differ, holds});
    }
}

int List(const std::string& name) {
    std::vector<VersionEntry> list;
    if (!VersionsOf(name, list)) {
        std::fprintf(stderr, "velmora: %s is not the name of a show file of the show folder\n",
                     TerminalName(name).c_str());
        return 2;
    }
    std::vector<std::vector<std::string>> rows = {{"FILE", "REPLACED (LOCAL TIME)", "BYTES", "TITLE",
                                                   "AGAINST", "DIFFERENT FIREWORKS",
                                                   "WHAT THE VERSION HOLDS"}};
    for (const VersionEntry& v : list) {
        const std::vector<uint8_t> bytes = ShowPrefix(v.path);
        const std::string origin = VersionOrigin(".", v);
        std::string against = origin.empty() ? "-" : TerminalName(origin), differ, changes;
        if (!origin.empty()) {
            const std::vector<uint8_t> now = ShowPrefix(origin);
            if (now.empty() && ::access(origin.c_str(), F_OK) != 0)
                against += " (gone)";
            else {
                differ = Differences(bytes, now);
                changes = Changes(bytes, now);
            }
        }
        rows.push_back(
            {TerminalName(v.path), Time(v), std::to_string(v.size), Title(bytes), against, differ, changes});
    }
    CueRows(name, rows);
    if (rows.size() == 1) {
        std::printf(name.empty() ? "No versions are kept yet.\n" : "No versions of %s are kept.\n",
                    TerminalName(name).c_str());
        return 0;
    }
    std::vector<int> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], DisplayWidth(row[c]));
    for (const auto& row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(size_t(widths[c] - DisplayWidth(row[c]) + 2), ' ');
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        std::printf("%s\n", line.c_str());
    }
    return 0;
}

// A kept cue file comes back with a copy of its show under the same name, so that the two open as
// a music show beside the show as it is.
int RestoreCues(const CueVersion& c) {
    if (const std::string copy = CueCopyInShowFolder(".", c); !copy.empty()) {
        std::printf("%s is already in the show folder as %s (the same bytes); nothing copied\n",
                    TerminalName(c.path).c_str(), TerminalName(copy).c_str());
        return 0;
    }
    std::string cues, show;
    if (const FileResult r = RestoreCueVersion(".", c, cues, show); !r.ok()) {
        std::fprintf(stderr, "velmora: cannot restore %s: %s\n", TerminalName(c.path).c_str(),
                     TerminalText(r.detail).c_str());
        return 1;
    }
    if (show.empty())
        std::printf("restored %s as %s (%s is gone: no show was copied beside it)\n",
                    TerminalName(c.path).c_str(), TerminalName(cues).c_str(),
                    TerminalName(c.folderName + ShowExtension).c_str());
    else
        std::printf("restored %s as %s, beside %s, a copy of %s\n", TerminalName(c.path).c_str(),
                    TerminalName(cues).c_str(), TerminalName(show).c_str(),
                    TerminalName(c.folderName + ShowExtension).c_str());
    return 0;
}

int Restore(const std::string& given) {
    if (CueVersion c; FindCueVersion(".", given, c)) return RestoreCues(c);
    VersionEntry v;
    bool found = FindVersion(".", given, v);
    // A name shown decoded from Shift_JIS is typed back as the table shows it.
    for (const VersionEntry& e : ListVersions(".", ""))
        if (!found && (ShownName(e.path) == given || ShownName(e.folderName + "/" + e.fileName) == given)) {
            v = e;
            found = true;
        }
    if (!found) {
        std::fprintf(stderr, "velmora: no version %s (velmora --versions lists them)\n",
                     TerminalName(given).c_str());
        return 1;
    }
    if (const std::string copy = CopyInShowFolder(".", v); !copy.empty()) {
        std::printf("%s is already in the show folder as %s (the same bytes); nothing copied\n",
                    TerminalName(v.path).c_str(), TerminalName(copy).c_str());
        return 0;
    }
    std::string restored;
    FileResult r = RestoreVersion(".", v, restored);
    if (!r.ok()) {
        std::fprintf(stderr, "velmora: cannot restore %s: %s\n", TerminalName(v.path).c_str(),
                     TerminalText(r.detail).c_str());
        return 1;
    }
    std::printf("restored %s as %s\n", TerminalName(v.path).c_str(), TerminalName(restored).c_str());
    return 0;
}

void Usage(FILE* out) {
    std::fprintf(out, "Usage: velmora-versions list [NAME]\n"
                      "       velmora-versions restore VERSION\n"
                      "Run in the show folder, as `velmora --versions` and `velmora --restore` do.\n");
}

} // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "list" && argc <= 3) return List(argc == 3 ? argv[2] : "");
    if (command == "restore" && argc == 3) return Restore(argv[2]);
    if (command == "--help" || command == "-h") {
        Usage(stdout);
        return 0;
    }
    Usage(stderr);
    return 2;
}
