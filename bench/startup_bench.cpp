// Start-up against a bare Qt window: the time from starting a program to its first image request
// to the X server (first_picture.cpp, preloaded), for the bare window of bare_window.cpp and for the
// program, warm (files in the page cache) and cold (every file the program mapped or had open
// dropped from the page cache before each start), in alternating rounds. Prints the medians, their
// ratio and the shared libraries each had mapped at its first picture.
//
//   startup_bench BARE_WINDOW VELMORA SHARE_DIR [ROUNDS]
//
// Needs DISPLAY; bench/startup.sh gives it an X server and a session bus of its own and pins it (and
// so both programs) to the same cores. Each start runs in a fresh folder holding SHARE_DIR's files.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <set>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "startup_bench: %s\n", why.c_str());
    std::exit(1);
}

int64_t NowNs() {
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) Fail("no monotonic clock");
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Program {
    std::string name, path;
    std::set<std::string> files; // what it mapped or had open at its first picture
    size_t libraries = 0;
    std::vector<double> warm, cold; // milliseconds
};

// The regular files behind the process's mappings and open descriptors; `libraries` counts the
// shared libraries among them.
std::set<std::string> FilesOf(pid_t pid, size_t& libraries) {
    std::set<std::string> files, mapped;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash != std::string::npos) mapped.insert(line.substr(slash));
    }
    libraries = 0;
    for (const std::string& f : mapped) {
        std::error_code error;
        if (!fs::is_regular_file(f, error)) continue;
        files.insert(f);
        if (f.find(".so") != std::string::npos) ++libraries;
    }
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && fs::is_regular_file(target, error)) files.insert(target.string());
    }
    return files;
}

// Drops the files' pages from the page cache (pages another process has mapped stay).
void Evict(const std::set<std::string>& files) {
    for (const std::string& f : files) {
        const int fd = open(f.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue; // gone since, or not ours to read: nothing to drop
        (void)fdatasync(fd);
        (void)posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

fs::path FreshFolder(const fs::path& share) {
    char name[] = "/tmp/velmora-startup-XXXXXX";
    if (!mkdtemp(name)) Fail(std::string("cannot make a folder: ") + std::strerror(errno));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(share, error)) {
        if (!entry.is_regular_file()) continue;
        fs::copy_file(entry.path(), fs::path(name) / entry.path().filename(), error);
        if (error) Fail("cannot copy " + entry.path().string() + ": " + error.message());
    }
    if (error) Fail("cannot read " + share.string() + ": " + error.message());
    return name;
}

// Starts the program in a fresh folder and returns the milliseconds to its first picture.
double TimeStart(Program& program, const fs::path& share, const char* preload, bool cold, bool record) {
    const fs::path folder = FreshFolder(share);
    if (cold) {
        Evict(program.files);
        std::set<std::string> copies;
        for (const auto& entry : fs::directory_iterator(folder)) copies.insert(entry.path().string());
        Evict(copies);
    }
    int stamp[2];
    if (pipe2(stamp, O_CLOEXEC) != 0) Fail("no pipe");
    const std::string fd = std::to_string(stamp[1]);
    const int64_t start = NowNs();
    const pid_t pid = fork();
    if (pid < 0) Fail("cannot fork");
    if (pid == 0) {
        close(stamp[0]);
        (void)fcntl(stamp[1], F_SETFD, 0); // the descriptor goes through exec
        if (chdir(folder.c_str()) != 0) _exit(127);
        setenv("FIRST_PICTURE_FD", fd.c_str(), 1);
        setenv("LD_PRELOAD", preload, 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 1), dup2(null, 2);
        execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(stamp[1]);
    pollfd wait{stamp[0], POLLIN, 0};
    int64_t picture = 0;
    ssize_t got = -1;
    if (poll(&wait, 1, 30000) == 1) got = read(stamp[0], &picture, sizeof picture);
    close(stamp[0]);
    if (got == ssize_t(sizeof picture) && record) program.files = FilesOf(pid, program.libraries);
    kill(pid, SIGKILL);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    std::error_code error;
    fs::remove_all(folder, error);
    if (got != ssize_t(sizeof picture)) Fail(program.name + " showed no picture within 30 s");
    return double(picture - start) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fputs("usage: startup_bench BARE_WINDOW VELMORA SHARE_DIR [ROUNDS]\n", stderr);
        return 2;
    }
    if (!std::getenv("DISPLAY")) Fail("no DISPLAY (run bench/startup.sh)");
    const fs::path share = argv[3];
    if (!fs::is_regular_file(share / "Zandrel.tov")) Fail("no standard show in " + share.string());
    const int rounds = argc == 5 ? std::atoi(argv[4]) : 15;
    if (rounds < 1) Fail("ROUNDS must be a positive number");
    Program programs[2] = {{"bare Qt window", fs::absolute(argv[1]).string(), {}, 0, {}, {}},
                           {"velmora", fs::absolute(argv[2]).string(), {}, 0, {}, {}}};
    // One start each to warm the caches and learn what each maps.
    for (Program& p : programs) TimeStart(p, share, VELMORA_FIRST_PICTURE, false, true);
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            Program& p = programs[(round + k) % 2];
            p.warm.push_back(TimeStart(p, share, VELMORA_FIRST_PICTURE, false, false));
        }
        for (int k = 0; k < 2; ++k) {
            Program& p = programs[(round + k) % 2];
            p.cold.push_back(TimeStart(p, share, VELMORA_FIRST_PICTURE, true, false));
        }
    }
    std::printf("start to the first picture, median of %d rounds (fastest):\n", rounds);
    for (const Program& p : programs)
        std::printf("  %-15s warm %6.1f ms (%5.1f)   cold %6.1f ms (%5.1f)   %zu libraries\n", p.name.c_str(),
                    Median(p.warm), *std::min_element(p.warm.begin(), p.warm.end()), Median(p.cold),
                    *std::min_element(p.cold.begin(), p.cold.end()), p.libraries);
    std::printf("ratio velmora / bare window: warm %.2fx   cold %.2fx\n",
                Median(programs[1].warm) / Median(programs[0].warm),
                Median(programs[1].cold) / Median(programs[0].cold));
    return 0;
}
