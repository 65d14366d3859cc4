// The temporary files' names and their sweeper.
#include "store/temporary_files.h"
#include "store/descriptor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char TempPrefix[] = ".velmora-";
constexpr char TempSuffix[] = ".tmp";
constexpr size_t BootDigits = 8;
constexpr size_t RandomDigits = 6;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

bool AllOf(const std::string& s, size_t from, size_t to, bool (*test)(char)) {
    for (size_t i = from; i < to; ++i)
        if (!test(s[i])) return false;
    return to > from;
}

// The first hex digits of the kernel's id of this boot; zeros where there is none to read.
std::string BootId() {
    std::string digits;
    UniqueFd in(::open("/proc/sys/kernel/random/boot_id", O_RDONLY | O_CLOEXEC));
    uint8_t text[64];
    size_t n = 0;
    if (!in.open() || !ReadAt(in.fd, text, sizeof text, 0, n).ok()) n = 0;
    for (size_t i = 0; i < n && digits.size() < BootDigits; ++i)
        if (IsHexDigit(char(text[i]))) digits += char(text[i]); // the kernel writes lower case
    return digits.size() == BootDigits ? digits : std::string(BootDigits, '0');
}

unsigned RandomBits() {
    static std::atomic<unsigned> counter{0};
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    uint64_t mix =
        uint64_t(now) * 0x9E3779B97F4A7C15ull + (++counter) * 0xBF58476D1CE4E5B9ull + uint64_t(::getpid());
    mix ^= mix >> 29;
    return unsigned(mix & 0xFFFFFF);
}

// The writer may still be at work: a process of that number runs (or is not ours to signal).
bool MayBeRunning(pid_t writer) {
    return writer == ::getpid() || ::kill(writer, 0) == 0 || errno == EPERM;
}

} // namespace

std::string OwnTemporaryName(pid_t writer) {
    char name[96];
    std::snprintf(name, sizeof name, "%s%ld-%s-%06x%s", TempPrefix, long(writer), BootId().c_str(),
                  RandomBits(), TempSuffix);
    return name;
}

std::string OwnTemporaryPath(const std::string& dir) {
    return dir + "/" + OwnTemporaryName(::getpid());
}

bool IsOwnTemporaryName(const std::string& name, pid_t* writer, std::string* boot) {
    const size_t prefix = std::strlen(TempPrefix), suffix = std::strlen(TempSuffix);
    if (name.size() <= prefix + suffix || name.compare(0, prefix, TempPrefix) != 0 ||
        name.compare(name.size() - suffix, suffix, TempSuffix) != 0)
        return false;
    const size_t end = name.size() - suffix;
    if (end < prefix + 1 + 1 + BootDigits + 1 + RandomDigits) return false;
    const size_t random = end - RandomDigits, bootAt = random - 1 - BootDigits;
    if (name[random - 1] != '-' || name[bootAt - 1] != '-') return false;
    if (!AllOf(name, prefix, bootAt - 1, IsDigit) || !AllOf(name, bootAt, random - 1, IsHexDigit) ||
        !AllOf(name, random, end, IsHexDigit))
        return false;
    const std::string number = name.substr(prefix, bootAt - 1 - prefix);
    if (number.size() > 9 || number[0] == '0') return false; // a process number, no more
    if (writer) *writer = pid_t(std::stol(number));
    if (boot) *boot = name.substr(bootAt, BootDigits);
    return true;
}

int RemoveStaleTemporaries(const std::string& dir) {
    const std::string thisBoot = BootId();
    const time_t staleBefore = ::time(nullptr) - StaleTemporarySeconds;
    int removed = 0;
    std::vector<std::string> names;
    (void)FolderNames(dir, names); // a folder that cannot be read has nothing to sweep
    for (const std::string& name : names) {
        pid_t writer = 0;
        std::string boot;
        if (!IsOwnTemporaryName(name, &writer, &boot)) continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (st.st_mtime > staleBefore) continue;
        if (boot == thisBoot && MayBeRunning(writer)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}
