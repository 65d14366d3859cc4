// The real program under Xvfb, met as a person meets it when something is wrong: a damaged or
// missing standard show, missing sounds, no sound card, a show folder it may not write to, a
// folder where a show file should be. Driven by xdotool; sound goes to SDL's disk driver.
//
// Waiting for a window or a picture uses generous deadlines only to end a broken run; nothing
// here measures speed.
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr uid_t Nobody = 65534;
// Ends a run that went wrong; a working one needs a second or two, several under the sanitizers on
// a busy machine with two cores.
constexpr auto Patience = 60s;

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

// The X server comes from scripts/with-xserver.sh, one for each run of this binary (CTest runs
// each test on its own), so the tests may run side by side.
class XEnvironment : public ::testing::Environment {
    void SetUp() override {
        const char* own = std::getenv("VELMORA_XSERVER");
        const char* display = std::getenv("DISPLAY");
        ASSERT_TRUE(own && display && std::string(own) == display)
            << "these tests need an X server of their own: run them through scripts/with-xserver.sh --open";
    }
};
const auto* const xEnvironment = ::testing::AddGlobalTestEnvironment(new XEnvironment);

struct Window {
    std::string id, title;
};

std::vector<Window> VisibleWindows() {
    std::vector<Window> windows;
    std::string ids = Shell("xdotool search --onlyvisible --name .");
    size_t at = 0;
    while (at < ids.size()) {
        size_t end = ids.find('\n', at);
        if (end == std::string::npos) end = ids.size();
        std::string id = ids.substr(at, end - at);
        at = end + 1;
        if (id.empty()) continue;
        std::string title = Shell("xdotool getwindowname " + id);
        if (!title.empty() && title.back() == '\n') title.pop_back();
        windows.push_back({id, title});
    }
    return windows;
}

// The first visible window whose title starts with `title` and is not in `except`.
std::string WaitForWindow(const std::string& title, const std::set<std::string>& except = {}) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < deadline) {
        for (const Window& w : VisibleWindows())
            if (w.title.rfind(title, 0) == 0 && !except.count(w.id)) return w.id;
        std::this_thread::sleep_for(100ms);
    }
    return {};
}

int CountWindows(const std::string& title) {
    int n = 0;
    for (const Window& w : VisibleWindows()) n += w.title == title;
    return n;
}

void PressEnter(const std::string& window) {
    Shell("xdotool windowfocus --sync " + window);
    Shell("xdotool key --clearmodifiers Return");
}

void Click(const std::string& window, int x, int y) {
    Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
          " click 1");
}

// Pixels of the sky that carry a firework's colour: neither black nor the grey of the title labels.
int ColouredSkyPixels(const std::string& window) {
    std::string rgb = Shell("import -window " + window + " -crop 380x240+10+50 rgb:-");
    int n = 0;
    for (size_t k = 0; k + 2 < rgb.size(); k += 3) {
        unsigned char r = rgb[k], g = rgb[k + 1], b = rgb[k + 2];
        if (!(r == g && g == b)) ++n;
    }
    return n;
}

bool SkyShowsFireworks(const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + Patience;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ColouredSkyPixels(window) > 0) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// The firework name label over the sky, as pixels: it changes when the next firework rises.
std::string NameLabelPixels(const std::string& window) {
    return Shell("import -window " + window + " -crop 193x17+0+33 rgb:-");
}

class Faults : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmora-faults-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root / "shows";
        home = root / "home";
        fs::create_directories(folder);
        fs::create_directories(home);
        for (const auto& entry : fs::directory_iterator(VELMORA_SHARE_DIR))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), folder / entry.path().filename());
        // The program runs from a copy beside its folder: an ordinary user may not reach the build tree.
        program_copy = root / "velmora";
        fs::copy_file(VELMORA_PROGRAM, program_copy);
        ::chmod(home.c_str(), 0777);
        ::chmod(root.c_str(), 0755);
    }

    void TearDown() override {
        if (HasFailure()) {
            std::string windows;
            for (const Window& w : VisibleWindows()) windows += " [" + w.title + "]";
            std::ifstream log(home / "program.log");
            std::string text{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
            ADD_FAILURE() << "program " << (Running() ? "running" : "gone") << "; windows:" << windows
                          << "\nits output:\n"
                          << text;
        }
        if (program > 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
        }
        ::chmod(folder.c_str(), 0755);
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Starts the program in the show folder; as an ordinary user when asked, and we are root, for
    // whom no permission bit holds.
    void Start(bool asOrdinaryUser = false, const char* audioDriver = "disk") {
        program = ::fork();
        if (program == 0) {
            if (::chdir(folder.c_str()) != 0) ::_exit(126);
            ::setenv("SDL_AUDIODRIVER", audioDriver, 1);
            ::setenv("SDL_DISKAUDIOFILE", (home / "audio.raw").c_str(), 1);
            ::setenv("HOME", home.c_str(), 1);
            ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
            ::unsetenv("QT_QPA_PLATFORM");
            if (asOrdinaryUser && ::geteuid() == 0) {
                if (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                    ::_exit(125);
            }
            if (!std::freopen((home / "program.log").c_str(), "w", stderr)) ::_exit(124);
            ::execl(program_copy.c_str(), "velmora", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(program, 0);
    }

    bool Running() { return program > 0 && ::waitpid(program, nullptr, WNOHANG) == 0; }

    std::string MainWindow() { return WaitForWindow("Velmora"); }

    // プレイモード, then its third entry (past a separator): エディットモード(リピート再生).
    std::string EnterEditMode() {
        std::string sky = MainWindow();
        Click(sky, 20, 8);
        std::this_thread::sleep_for(500ms);
        Shell("xdotool key Down Down Return");
        return WaitForWindow("花火リスト");
    }

    // Answers a message box titled `title` (other than `except`) with Enter; false when none came.
    bool AnswerBox(const std::string& title, std::string* id = nullptr,
                   const std::set<std::string>& except = {}) {
        std::string box = WaitForWindow(title, except);
        if (box.empty()) return false;
        if (id) *id = box;
        PressEnter(box);
        return true;
    }

    // After the last box is answered, none comes back for a while.
    bool NoBoxFor(std::chrono::milliseconds span, const std::vector<std::string>& titles) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            for (const std::string& t : titles)
                if (CountWindows(t) > 0) return false;
            std::this_thread::sleep_for(100ms);
        }
        return true;
    }

    fs::path root, folder, home, program_copy;
    pid_t program = -1;
};

// ---- The standard show damaged at start-up ----

struct StartUpCase {
    const char* name;
    std::function<void(const fs::path& file)> damage;
};
// A failing case names itself rather than its bytes.
void PrintTo(const StartUpCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStandardShow : public Faults, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(DamagedStandardShow, IsReportedOnceAndThePlainFireworksPlay) {
    const fs::path standard = folder / "Zandrel.tov";
    GetParam().damage(standard);
    const bool wasDirectory = fs::is_directory(standard);
    const std::vector<uint8_t> before = wasDirectory ? std::vector<uint8_t>{} : Bytes(standard);
    Start();

    ASSERT_TRUE(AnswerBox("Caution")) << "no message about the standard show";
    std::string sky = MainWindow();
    ASSERT_FALSE(sky.empty());
    EXPECT_TRUE(SkyShowsFireworks(sky));
    EXPECT_TRUE(NoBoxFor(3s, {"Caution", "Load", "Save"})) << "the fault was reported more than once";
    EXPECT_TRUE(Running());
    // Nothing is written over what was there.
    EXPECT_EQ(fs::is_directory(standard), wasDirectory);
    if (!wasDirectory) {
        EXPECT_EQ(Bytes(standard), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, DamagedStandardShow,
    ::testing::Values(StartUpCase{"ZeroBytes", [](const fs::path& f) { fs::resize_file(f, 0); }},
                      StartUpCase{"Truncated", [](const fs::path& f) { fs::resize_file(f, 5000); }},
                      StartUpCase{"Missing", [](const fs::path& f) { fs::remove(f); }},
                      StartUpCase{"ADirectory",
                                  [](const fs::path& f) {
                                      fs::remove(f);
                                      fs::create_directory(f);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Sounds that cannot be played ----

struct SoundCase {
    const char* name;
    const char* missingFile; // null: all files there
    const char* audioDriver;
};
// A failing case names itself rather than its bytes.
void PrintTo(const SoundCase& c, std::ostream* os) {
    *os << c.name;
}

class SilentShow : public Faults, public ::testing::WithParamInterface<SoundCase> {};

// Firework 1 of the standard show explodes with ball3.wav; the show must go past it.
TEST_P(SilentShow, GoesOnFromFireworkToFirework) {
    if (GetParam().missingFile) fs::remove(folder / GetParam().missingFile);
    Start(false, GetParam().audioDriver);
    std::string sky = MainWindow();
    ASSERT_FALSE(sky.empty());
    ASSERT_TRUE(SkyShowsFireworks(sky));

    // Three different names in the label: fireworks 0, 1 and 2 have risen.
    std::set<std::string> names;
    const auto deadline = std::chrono::steady_clock::now() + 2 * Patience;
    while (names.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        std::string label = NameLabelPixels(sky);
        if (!label.empty()) names.insert(label);
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_GE(names.size(), 3u) << "the show stopped";
    EXPECT_EQ(CountWindows("Caution"), 0);
    EXPECT_TRUE(Running());
}

INSTANTIATE_TEST_SUITE_P(Sounds, SilentShow,
                         ::testing::Values(SoundCase{"NoLaunchSound", "bomb_1.wav", "disk"},
                                           SoundCase{"NoExplosionSound3", "ball3.wav", "disk"},
                                           SoundCase{"NoAudioDevice", nullptr, "no-such-audio-driver"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Saving where nothing may be written ----

TEST_F(Faults, ReadOnlyShowFolderRefusesBothSavesAndKeepsTheOldFile) {
    // Aki.tov (listed first) holds the template, so a save of the standard show would change it.
    fs::copy_file(folder / "tovani.std", folder / "Aki.tov");
    const std::vector<uint8_t> before = Bytes(folder / "Aki.tov");
    ::chmod(folder.c_str(), 0555);
    Start(true);

    std::string list = EnterEditMode();
    ASSERT_FALSE(list.empty());

    Click(list, 32, 76); // 保存
    std::string confirm;
    ASSERT_TRUE(AnswerBox("Save", &confirm));
    EXPECT_TRUE(AnswerBox("Save", nullptr, {confirm})) << "no message that the save failed";

    Click(list, 32, 28); // 新保存
    std::string ask = WaitForWindow("New");
    ASSERT_FALSE(ask.empty());
    Shell("xdotool windowfocus --sync " + ask);
    Shell("xdotool type --delay 20 Natsu");
    Shell("xdotool key Return");
    EXPECT_TRUE(AnswerBox("New", nullptr, {ask})) << "no message that the new save failed";

    EXPECT_TRUE(Running());
    EXPECT_EQ(Bytes(folder / "Aki.tov"), before);
    EXPECT_FALSE(fs::exists(folder / "Natsu.tov"));
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(Faults, NewSaveOntoAFolderOfThatNameIsRefused) {
    fs::create_directory(folder / "Haru.tov");
    Start();
    std::string list = EnterEditMode();
    ASSERT_FALSE(list.empty());

    Click(list, 32, 28); // 新保存
    std::string ask = WaitForWindow("New");
    ASSERT_FALSE(ask.empty());
    Shell("xdotool windowfocus --sync " + ask);
    Shell("xdotool type --delay 20 Haru");
    Shell("xdotool key Return");
    EXPECT_TRUE(AnswerBox("New", nullptr, {ask})) << "no message that the new save failed";

    EXPECT_TRUE(Running());
    EXPECT_TRUE(fs::is_directory(folder / "Haru.tov"));
    EXPECT_TRUE(fs::is_empty(folder / "Haru.tov"));
}

} // namespace
