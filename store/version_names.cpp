// The names in the versions folder: the stamps and numbers of versions and their order, the version
// folder of a show file, and the name a restored version gets.
#include "store/file_replace.h"
#include "store/show_names.h"
#include "store/show_versions.h"
#include "store/version_folder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int LongestFileName = 255;

bool Digits(const std::string& s, size_t from, size_t n) {
    if (from + n > s.size()) return false;
    for (size_t i = from; i < from + n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// "YYYYMMDD-HHMMSS": the stamp that begins every version name.
bool IsStamp(const std::string& f) {
    return Digits(f, 0, 8) && f.size() > 15 && f[8] == '-' && Digits(f, 9, 6);
}

// Cuts `name` to at most `bytes` bytes without splitting a character: of UTF-8 when it is UTF-8,
// else of code page 932 (names copied from old Windows disks).
std::string CutName(const std::string& name, size_t bytes) {
    if (name.size() <= bytes) return name;
    auto lead = [](uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    bool utf8 = true;
    for (size_t i = 0; i < name.size() && utf8;) {
        const uint8_t c = uint8_t(name[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > name.size()) utf8 = false;
        for (size_t k = 1; k < n && utf8; ++k) utf8 = (uint8_t(name[i + k]) >> 6) == 2;
        i += n ? n : 1;
    }
    size_t end = 0;
    for (size_t i = 0; i < name.size();) {
        const uint8_t c = uint8_t(name[i]);
        size_t n = 1;
        if (utf8)
            n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        else if (lead(c) && i + 1 < name.size())
            n = 2;
        if (i + n > bytes) break;
        i += n;
        end = i;
    }
    return name.substr(0, end);
}

} // namespace

namespace version_folder {

// The time a stamp names, in UTC or in local time.
std::time_t StampTime(const std::string& stamp, bool utc) {
    std::tm t{};
    t.tm_year = std::atoi(stamp.substr(0, 4).c_str()) - 1900;
    t.tm_mon = std::atoi(stamp.substr(4, 2).c_str()) - 1;
    t.tm_mday = std::atoi(stamp.substr(6, 2).c_str());
    t.tm_hour = std::atoi(stamp.substr(9, 2).c_str());
    t.tm_min = std::atoi(stamp.substr(11, 2).c_str());
    t.tm_sec = std::atoi(stamp.substr(13, 2).c_str());
    t.tm_isdst = -1;
    return utc ? timegm(&t) : std::mktime(&t);
}

bool EndsWithOwnExtension(const std::string& s) {
    const size_t n = ShowExtensionBytes;
    return s.size() >= n && s.compare(s.size() - n, n, ShowExtension) == 0;
}

std::string UtcStamp(std::time_t t) {
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

bool PlainFolderName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos;
}

bool ParseVersionFile(const std::string& f, VersionEntry& v) {
    if (!IsStamp(f) || !EndsWithOwnExtension(f)) return false;
    std::string rest = f.substr(15, f.size() - 19);
    v.stamp = f.substr(0, 15);
    v.utc = !rest.empty() && rest[0] == 'Z';
    if (v.utc) rest.erase(0, 1);
    long long n = v.utc ? 0 : 1;
    if (!rest.empty()) {
        if (rest[0] != '-' || rest.size() < 2 || rest.size() > 13) return false;
        n = 0;
        for (size_t i = 1; i < rest.size(); ++i) {
            if (rest[i] < '0' || rest[i] > '9') return false;
            n = n * 10 + (rest[i] - '0');
        }
        if (n < (v.utc ? 1 : 2)) return false;
    } else if (v.utc) {
        return false;
    }
    v.order = n;
    v.when = StampTime(v.stamp, v.utc);
    return true;
}

bool Before(const VersionEntry& a, const VersionEntry& b) {
    if (a.utc != b.utc) return !a.utc;
    if (!a.utc && a.stamp != b.stamp) return a.stamp < b.stamp;
    return a.order < b.order;
}

} // namespace version_folder

using namespace version_folder;

std::string VersionFolderName(const std::string& showFile) {
    std::string name = FileNameOf(showFile);
    if (EndsWithOwnExtension(name)) {
        std::string stem = name.substr(0, name.size() - ShowExtensionBytes);
        if (stem != UnsavedFolder && !HasShowExtension(stem)) name = stem;
    }
    if (name.empty() || name[0] == '.') return std::string();
    return name;
}

std::string RestoredName(const std::string& folderName, const std::string& versionFile) {
    std::string name = folderName;
    if (HasShowExtension(name)) name.resize(name.size() - ShowExtensionBytes);
    std::string stem = versionFile.size() > ShowExtensionBytes
                           ? versionFile.substr(0, versionFile.size() - ShowExtensionBytes)
                           : versionFile;
    VersionEntry v;
    if (ParseVersionFile(versionFile, v) && v.utc) stem = v.stamp + "Z"; // the number is no news to a user
    // Room for the counter of a name already taken ("-9999"), so that every restore has a name.
    const size_t tail = 1 + stem.size() + ShowExtensionBytes;
    const size_t room = LongestFileName - 5 > int(tail) ? LongestFileName - 5 - tail : 0;
    return CutName(name, room) + "-" + stem + ShowExtension;
}
