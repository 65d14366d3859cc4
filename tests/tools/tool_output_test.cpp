// Both tools' outputs against a hostile machine: a full disk, a file size limit, devices, FIFOs,
// links, read-only files and outputs that are the tool's own input. Each case runs the real tool.
#include "engine/globals.h"
#include "store/show_file.h"
#include "tools/tovtext/show_text.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int ChildSkip = 77; // the machine cannot make this case

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const std::string& s) {
    std::ofstream out(p, std::ios::binary);
    out << s;
}

// Where a case runs its tool.
enum class Machine {
    Plain,
    SizeLimit,  // ulimit -f of 8 KB
    FullDisk,   // outputs under disk/ are on a small tmpfs that is full (a mount namespace)
    PrivateDev, // as root, /dev is a private tmpfs holding only what the case makes, so a tool that
                // replaced a device node could not damage the machine's own
};

struct Case {
    const char* name;
    Machine machine;
    std::vector<std::string> args; // "@" is replaced by the case folder, "%render"/"%tov" pick the tool
    bool succeeds;
    const char* message; // in the tool's standard error
    std::function<void(const fs::path&)> setUp;
    // Empty when all is as it must be, else what is wrong. Runs where the tool ran (same mounts).
    std::function<std::string(const fs::path&)> check;
};

class ToolOutputTest : public ::testing::Test {
  protected:
    fs::path dir;
    void SetUp() override {
        ResetGlobals();
        dir = fs::temp_directory_path() / ("velmora-tool-output-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Fireworks[0].Name.Assign(u"紅牡丹");
        Fireworks[0].SparkCount = 30;
        Fireworks[0].ForceOutTurns = 20;
        ASSERT_TRUE(WriteShowFile((dir / "X.tov").string()).ok());
        show = ReadAll(dir / "X.tov");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string show;

    // Runs one case in a child process (which may take its own mounts); the child runs the tool
    // and the case's check, and leaves the results in files of the case folder.
    void RunCase(const Case& c) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / "case";
        fs::remove_all(folder);
        fs::create_directories(folder / "disk");
        fs::copy_file(dir / "X.tov", folder / "X.tov");
        const std::string problemFile = (folder / "problem.txt").string();

        const pid_t child = ::fork();
        if (child == 0) ::_exit(InCase(c, folder));
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the case's child died of signal " << WTERMSIG(status);
        const int code = WEXITSTATUS(status);
        if (code == ChildSkip) {
            std::cout << "[  SKIPPED ] " << c.name << ": this machine cannot make it ("
                      << ReadAll(problemFile) << ")\n";
            return;
        }
        const std::string err = ReadAll(folder / "stderr.txt");
        ASSERT_NE(code, 3) << "the tool was killed by a signal: " << ReadAll(problemFile);
        EXPECT_EQ(code == 0, c.succeeds) << "exit " << ReadAll(folder / "status.txt") << ": " << err;
        if (!c.succeeds) {
            EXPECT_TRUE(err.find(c.message) != std::string::npos) << "stderr: " << err;
            EXPECT_TRUE(err.find("velmora-") == 0) << err;
        }
        EXPECT_EQ(ReadAll(problemFile), "");
        EXPECT_EQ(ReadAll(folder / "X.tov"), show) << "the input was damaged";
    }

    // In the child: 0 the tool exited 0, 1 it failed, 3 a signal ended it, ChildSkip.
    static int InCase(const Case& c, const fs::path& folder) {
        const fs::path problem = folder / "problem.txt";
        auto skip = [&](const char* why) {
            WriteAll(problem, why);
            return ChildSkip;
        };
        if (c.machine == Machine::FullDisk || (c.machine == Machine::PrivateDev && ::geteuid() == 0)) {
            if (::unshare(CLONE_NEWNS) != 0) return skip("no mount namespace");
            if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return skip("no private mounts");
        }
        if (c.machine == Machine::FullDisk &&
            ::mount("tmpfs", (folder / "disk").c_str(), "tmpfs", 0, "size=256k") != 0)
            return skip("cannot mount a tmpfs");
        if (c.machine == Machine::PrivateDev && ::geteuid() == 0) {
            if (::mount("tmpfs", "/dev", "tmpfs", 0, "size=64k") != 0)
                return skip("cannot mount a tmpfs on /dev");
            fs::create_symlink("/proc/self/fd/1", "/dev/stdout");
            if (::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) != 0)
                return skip("cannot make /dev/null");
            if (::mknod("/dev/full", S_IFCHR | 0666, makedev(1, 7)) != 0)
                return skip("cannot make /dev/full");
        }
        if (c.setUp) c.setUp(folder);
        if (c.machine == Machine::FullDisk) {
            const int fill = ::open((folder / "disk/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            std::vector<char> block(4096, 'f');
            while (::write(fill, block.data(), block.size()) > 0) {
            }
            while (::write(fill, block.data(), 1) > 0) {
            }
            ::close(fill);
        }

        std::vector<std::string> args;
        for (std::string a : c.args) {
            if (a == "%render") a = VELMORA_RENDER_BIN;
            if (a == "%tov") a = VELMORA_TOV;
            if (const size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, folder.string());
            args.push_back(a);
        }
        const pid_t tool = ::fork();
        if (tool == 0) {
            const int out = ::open((folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open((folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (c.machine == Machine::SizeLimit) {
                struct rlimit limit {
                    8192, 8192
                };
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(tool, &status, 0);
        WriteAll(folder / "status.txt", std::to_string(status));
        std::string wrong = c.check ? c.check(folder) : std::string();
        if (WIFSIGNALED(status)) wrong += "signal " + std::to_string(WTERMSIG(status));
        WriteAll(problem, wrong);
        if (WIFSIGNALED(status)) return 3;
        return WEXITSTATUS(status) == 0 ? 0 : 1;
    }
};

// The text form of the case's show, as x.txt.
void MakeText(const fs::path& folder) {
    ResetGlobals();
    if (ReadShowFile((folder / "X.tov").string()).ok())
        WriteAll(folder / "x.txt", FormatShowText(ShowHeader, Fireworks));
}

const std::string OldBytes = "an earlier output that must survive";

void Old(const fs::path& p) {
    WriteAll(p, OldBytes);
}

std::string Kept(const fs::path& p) {
    if (ReadAll(p) != OldBytes) return p.filename().string() + " was changed; ";
    return "";
}

std::string OnlyFiles(const fs::path& folder, std::vector<std::string> names) {
    std::string wrong;
    for (const auto& e : fs::directory_iterator(folder))
        if (std::find(names.begin(), names.end(), e.path().filename().string()) == names.end())
            wrong += "left behind: " + e.path().filename().string() + "; ";
    return wrong;
}

// A device node of our own where the tool may meet it: a damaged copy never hurts the machine.
fs::path NullDevice(const fs::path& folder) {
    const fs::path node = folder / "null";
    if (::geteuid() == 0 && ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const int fd = ::open(node.c_str(), O_WRONLY); // a folder mounted nodev opens no device
        if (fd >= 0) {
            ::close(fd);
            return node;
        }
        fs::remove(node);
    }
    fs::create_symlink("/dev/null", node); // an ordinary user cannot replace /dev/null at all
    return node;
}

std::string StillDevice(const fs::path& p) {
    return fs::is_character_file(p) ? "" : p.string() + " is no longer a device; ";
}

TEST_F(ToolOutputTest, OutputsAreWholeOrNotAtAllAndNeverReplaceWhatTheyMustNot) {
    // A reader at the other end of a FIFO. It never blocks: a tool that does not write into the
    // FIFO (or replaced it) must fail the case, not hang it.
    static std::thread reader;
    static std::string received;
    static std::atomic<bool> toolDone;
    auto makeFifo = [](const fs::path& folder) {
        ::mkfifo((folder / "pipe").c_str(), 0644);
        received.clear();
        toolDone = false;
        const int fd = ::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
        reader = std::thread([fd] {
            char buf[4096];
            for (;;) {
                const bool last = toolDone; // read once more after the tool has ended
                pollfd p{fd, POLLIN, 0};
                ::poll(&p, 1, 50);
                ssize_t n;
                while ((n = ::read(fd, buf, sizeof buf)) > 0) received.append(buf, size_t(n));
                if (last) break;
            }
            ::close(fd);
        });
    };
    auto fifoGot = [](const char* start) {
        return [start](const fs::path&) {
            toolDone = true;
            reader.join();
            return received.rfind(start, 0) == 0 ? std::string() : "the FIFO got " + received.substr(0, 8);
        };
    };

    const Case cases[] = {
        // A full disk and a size limit: a non-zero exit, the reason, the old file whole, nothing left.
        {"render --anim on a full disk",
         Machine::FullDisk,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/disk/a.webp"},
         false,
         "the disk is full",
         [](auto f) { Old(f / "disk/a.webp"); },
         [](auto f) {
             return Kept(f / "disk/a.webp") + OnlyFiles(f / "disk", {"a.webp", "filler"});
         }},
        {"render --sheet on a full disk",
         Machine::FullDisk,
         {"%render", "@/X.tov", "-n", "0", "--sheet", "@/disk/s.png"},
         false,
         "the disk is full",
         [](auto f) { Old(f / "disk/s.png"); },
         [](auto f) {
             return Kept(f / "disk/s.png") + OnlyFiles(f / "disk", {"s.png", "filler"});
         }},
        {"render --frames on a full disk",
         Machine::FullDisk,
         {"%render", "@/X.tov", "-n", "0", "--frames", "@/disk/fr"},
         false,
         "the disk is full",
         [](auto f) { fs::create_directories(f / "disk/fr"); },
         [](auto f) {
             std::string wrong;
             for (const auto& e : fs::directory_iterator(f / "disk/fr"))
                 if (fs::file_size(e.path()) == 0) wrong += "empty " + e.path().filename().string() + "; ";
             return wrong;
         }},
        {"tov to-text on a full disk",
         Machine::FullDisk,
         {"%tov", "to-text", "@/X.tov", "@/disk/x.txt"},
         false,
         "the disk is full",
         [](auto f) { Old(f / "disk/x.txt"); },
         [](auto f) { return Kept(f / "disk/x.txt"); }},
        {"render --anim past a size limit",
         Machine::SizeLimit,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/a.webp"},
         false,
         "size limit",
         [](auto f) { Old(f / "a.webp"); },
         [](auto f) {
             return Kept(f / "a.webp") +
                    OnlyFiles(f, {"a.webp", "X.tov", "disk", "stdout.txt", "stderr.txt", "status.txt"});
         }},
        {"tov to-show past a size limit",
         Machine::SizeLimit,
         {"%tov", "to-show", "@/x.txt", "@/Y.tov"},
         false,
         "size limit",
         [](auto f) {
             Old(f / "Y.tov");
             MakeText(f);
         },
         [](auto f) { return Kept(f / "Y.tov"); }},

        // Devices and FIFOs are written into as streams; other special files are refused.
        {"render --anim into a device",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/null"},
         true,
         "",
         [](auto f) { NullDevice(f); },
         [](auto f) { return StillDevice(f / "null"); }},
        {"render --anim into a link to a device",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/link"},
         true,
         "",
         [](auto f) { fs::create_symlink(NullDevice(f), f / "link"); },
         [](auto f) {
             return StillDevice(f / "null") + (fs::is_symlink(f / "link") ? "" : "the link was replaced; ");
         }},
        {"tov to-text into /dev/null",
         Machine::PrivateDev,
         {"%tov", "to-text", "@/X.tov", "/dev/null"},
         true,
         "",
         nullptr,
         [](auto) { return StillDevice("/dev/null"); }},
        {"tov to-text into /dev/stdout",
         Machine::PrivateDev,
         {"%tov", "to-text", "@/X.tov", "/dev/stdout"},
         true,
         "",
         nullptr,
         [](auto f) {
             return std::string(fs::is_symlink("/dev/stdout") ? "" : "/dev/stdout was replaced; ") +
                    (ReadAll(f / "stdout.txt").rfind("# Velmora show", 0) == 0 ? "" : "no text on stdout");
         }},
        {"tov to-text into a full device",
         Machine::PrivateDev,
         {"%tov", "to-text", "@/X.tov", "/dev/full"},
         false,
         "the disk is full",
         nullptr,
         [](auto) { return StillDevice("/dev/full"); }},
        {"render --sheet into a FIFO",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--sheet", "@/pipe"},
         true,
         "",
         makeFifo,
         fifoGot("\x89PNG")},
        {"tov to-text into a FIFO",
         Machine::Plain,
         {"%tov", "to-text", "@/X.tov", "@/pipe"},
         true,
         "",
         makeFifo,
         fifoGot("# Velmora show")},
        {"render --anim onto a socket",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/sock"},
         false,
         "not a regular file",
         [](auto f) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un a{};
             a.sun_family = AF_UNIX;
             std::snprintf(a.sun_path, sizeof a.sun_path, "%s", (f / "sock").c_str());
             ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
         },
         [](auto f) { return fs::is_socket(f / "sock") ? "" : "the socket was replaced"; }},

        // An output that is the input itself, by any name, is refused before anything is written.
        {"render --anim over its own show",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/X.tov"},
         false,
         "is the input",
         nullptr,
         nullptr},
        {"render --sheet over a link to its show",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--sheet", "@/L.tov"},
         false,
         "is the input",
         [](auto f) { fs::create_symlink("X.tov", f / "L.tov"); },
         nullptr},
        {"render --frames into the show's own name",
         Machine::Plain,
         {"%render", "@/fr/00000.png", "-n", "0", "--frames", "@/fr"},
         false,
         "is the input",
         [](auto f) {
             fs::create_directories(f / "fr");
             fs::create_hard_link(f / "X.tov", f / "fr/00000.png");
         },
         nullptr},
        {"tov to-text over its own show",
         Machine::Plain,
         {"%tov", "to-text", "@/X.tov", "@/X.tov"},
         false,
         "is the input",
         nullptr,
         nullptr},
        {"tov to-show over a hard link to its text",
         Machine::Plain,
         {"%tov", "to-show", "@/x.txt", "@/H.txt"},
         false,
         "is the input",
         [](auto f) {
             MakeText(f);
             fs::create_hard_link(f / "x.txt", f / "H.txt");
         },
         [](auto f) {
             return ReadAll(f / "x.txt").rfind("# Velmora show", 0) == 0 ? "" : "the text was damaged";
         }},

        // Read-only files (refused by their mode, for root too), dangling links and long names.
        {"tov to-text over a read-only text",
         Machine::Plain,
         {"%tov", "to-text", "@/X.tov", "@/ro.txt"},
         false,
         "read-only",
         [](auto f) {
             Old(f / "ro.txt");
             fs::permissions(f / "ro.txt", fs::perms(0444));
         },
         [](auto f) { return Kept(f / "ro.txt"); }},
        {"render --anim onto a dangling link",
         Machine::Plain,
         {"%render", "@/X.tov", "-n", "0", "--anim", "@/dl"},
         false,
         "does not exist",
         [](auto f) { fs::create_symlink("gone.webp", f / "dl"); },
         [](auto f) { return fs::exists(f / "gone.webp") ? "the link's target was made" : ""; }},
        {"tov to-show to a name of 250 bytes",
         Machine::Plain,
         {"%tov", "to-show", "@/x.txt", "@/" + std::string(246, 'n') + ".tov"},
         true,
         "",
         [](auto f) { MakeText(f); },
         [](auto f) {
             return ReadAll(f / (std::string(246, 'n') + ".tov")) == ReadAll(f / "X.tov") ? ""
                                                                                          : "not the show";
         }},
    };
    for (const Case& c : cases) RunCase(c);
}

} // namespace
