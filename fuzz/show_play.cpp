// The bytes go through the same calls the program makes: ReadShowFile and WriteShowFile on real
// files, then the whole show in order: for every firework the launch, the rising shell and the
// burst loop with its colours and strokes, on skies of several pixel sizes, until the burst ends.
#include "fuzz/show_play.h"

#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_surface.h"
#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "engine/globals.h"
#include "engine/random.h"
#include "engine/show_layout.h"
#include "engine/spark_launch.h"
#include "engine/spark_motion.h"
#include "store/show_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

#define CHECK(cond)                                                                                          \
    do {                                                                                                     \
        if (!(cond)) Broken(#cond, __FILE__, __LINE__);                                                      \
    } while (0)

[[noreturn]] void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s (firework %d, turn %d)\n", file, line, what, CurrentNo,
                 Turn);
    std::abort();
}

// A scratch folder of our own, made once per process and reused by every input.
const std::string& ScratchDir() {
    static const std::string dir = [] {
        // Memory-backed when there is one: every input is written, saved and synced.
        const char* base = std::getenv("TMPDIR");
        if (!base || !*base) base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/velmora-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    return dir;
}

void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    CHECK(fd >= 0);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        CHECK(n > 0);
        done += size_t(n);
    }
    ::close(fd);
}

size_t ReadBytes(const std::string& path, uint8_t* out, size_t capacity) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    CHECK(fd >= 0);
    size_t got = 0;
    for (;;) {
        ssize_t n = ::read(fd, out + got, capacity - got);
        CHECK(n >= 0);
        if (n == 0 || got + size_t(n) == capacity) {
            got += size_t(n);
            break;
        }
        got += size_t(n);
    }
    ::close(fd);
    return got;
}

uint8_t Before[ShowFileBytes], After[ShowFileBytes], Written[ShowFileBytes + 1];

// The file path: a complete file is taken exactly as it stands, a short one changes nothing, and
// saving what was read gives back the same bytes (only LastNo is worked out afresh).
void ThroughTheFile(const uint8_t* data, size_t size) {
    const std::string in = ScratchDir() + "/show.tov", out = ScratchDir() + "/saved.tov";
    WriteBytes(in, data, size);

    EncodeShow(ShowHeader, Fireworks, Before);
    FileResult read = ReadShowFile(in);
    EncodeShow(ShowHeader, Fireworks, After);
    if (size < size_t(ShowFileBytes)) {
        CHECK(read.error == FileError::TooShort);
        CHECK(std::memcmp(Before, After, ShowFileBytes) == 0);
        CHECK(ReadShowHeader(in).error ==
              (size < size_t(HeaderBytes) ? FileError::TooShort : FileError::None));
        return;
    }
    CHECK(read.ok());
    CHECK(std::memcmp(After, data, ShowFileBytes) == 0);
    CHECK(ReadShowHeader(in).ok());

    CHECK(WriteShowFile(out).ok());
    CHECK(ReadBytes(out, Written, sizeof Written) == size_t(ShowFileBytes));
    const int16_t lastNo = ComputeLastNo(Fireworks);
    CHECK(ShowHeader.LastNo == lastNo);
    CHECK(Written[20] == uint8_t(lastNo) && Written[21] == uint8_t(uint16_t(lastNo) >> 8));
    Written[20] = data[20], Written[21] = data[21];
    CHECK(std::memcmp(Written, data, ShowFileBytes) == 0);
}

bool SameSpark(const Spark& a, const Spark& b) {
    return std::memcmp(&a, &b, sizeof(Spark)) == 0;
}

void CheckLaunch(int n) {
    CHECK(CurrentNo == n);
    CHECK(SparkMax[LiveSet] >= -1 && SparkMax[LiveSet] < SparkCapacity);
    CHECK(SparkMax[EraserSet] == -1);
    CHECK(SparkMax[SnapshotSet] == SparkMax[LiveSet]);
    for (int i = 0; i <= SparkMax[LiveSet]; ++i) CHECK(SameSpark(Sparks[LiveSet][i], Sparks[SnapshotSet][i]));
    CHECK(ForceOutTurn >= 1 && ForceOutTurn <= 1000);
    CHECK(EraserTurn >= 1);
    CHECK(LifeTurns >= 1 && LifeTurns <= ForceOutTurn);
    CHECK(ColorPhase >= 0 && ColorPhase <= 99);
    CHECK(Turn == 0 && SoundDone == 0 && ShellTick == 0);
    CHECK(Playback.Timer2.Enabled && !Playback.Timer1.Enabled);
    CHECK(Playback.Timer1.Interval >= 1 && Playback.Timer1.Interval <= 100);
}

bool SkyAllBlack() {
    static uint32_t black[4096];
    const int w = Playback.Sky.width, h = Playback.Sky.height;
    CHECK(w <= int(std::size(black)) && Playback.Sky.pixels);
    if (black[0] == 0) std::fill(std::begin(black), std::end(black), QBColor(0) | 0xFF000000u);
    for (int y = 0; y < h; ++y)
        if (std::memcmp(Playback.Sky.pixels + size_t(y) * size_t(w), black, size_t(w) * 4) != 0) return false;
    return true;
}

// What the next burst tick will cost, roughly, in pixels: a band of one line per unit of width
// (only those within the sky's width and the move's, as the drawing leaves out the lines wholly
// left or right of the sky), each line about as long as the spark's move, clipped to the sky.
double TickCost() {
    const double longest = std::max(Playback.Sky.width, Playback.Sky.height) + 2.0;
    const double scale = std::max(Playback.Sky.scaleX, Playback.Sky.scaleY);
    double cost = 0;
    for (int set : {LiveSet, EraserSet})
        for (int i = 0; i <= SparkMax[set]; ++i) {
            const Spark& s = Sparks[set][i];
            if (!SparkAlive(s)) continue;
            const double move = std::fabs(s.VelX) + std::fabs(s.VelY) + std::fabs(s.WindX) +
                                std::fabs(s.WindY) + std::fabs(s.JitterX) + std::fabs(s.JitterY) +
                                std::fabs(s.GravX) + std::fabs(s.GravY) + std::fabs(s.Centripetal);
            const double lines = 1 + std::min(double(s.Width), SkyUnitsX + 2 + move);
            // Each line costs its setup, worth some ten pixels, even when it lies outside the sky.
            const double length = 10 + (move * scale < longest ? move * scale : longest); // also NaN
            cost += (lines > 1 ? lines : 1) * length;
        }
    return cost;
}

int SoundsLike(const char* prefix, size_t from) {
    int count = 0;
    for (size_t k = from; k < Playback.recordedWaves.size(); ++k)
        if (Playback.recordedWaves[k].file.rfind(prefix, 0) == 0) ++count;
    return count;
}

// Skies of a few pixel sizes, a fifth of the show on each: units fall on pixels differently at
// each, and the 1 x 1 sky clips nearly everything.
constexpr int SkySizes[][2] = {{400, 300}, {200, 150}, {800, 600}, {1, 1}, {1001, 751}};

// The pixels one burst may cost the fuzzer (see TickCost): enough for every firework the editor
// can make; of one whose sparks are hundreds of units wide and cross the sky in a turn, a part.
constexpr double BurstWorkBudget = 3e6;

// The rising shell and the burst of firework n, through the night sky's own two ticks, the real
// colours and strokes and the recording wave player. The burst ends by itself or at its forced end,
// and either way the sky is black again, for the eraser retraces every stroke in black.
void PlayFirework(int n) {
    FireworkPlay play;
    BeginFireworkPlay(play);
    const size_t soundsBefore = Playback.recordedWaves.size();

    // From anywhere, the shell hands over within LongestShellTicks.
    while (NextPhase(play) == PlayPhase::Shell) StepFirework(play);
    CHECK(NextPhase(play) == PlayPhase::Burst);
    CHECK(Playback.Timer1.Enabled && !Playback.Timer2.Enabled);
    CHECK(SoundsLike("bomb_1.wav", soundsBefore) == 1);
    CHECK(SkyAllBlack()); // the trail is cut behind the shell

    // The forced end caps every burst at 1000 turns; the fuzzer plays a burst of many long-lived
    // sparks only part of the way, then puts it out as a relaunch would.
    const int forceOut = ForceOutTurn;
    double work = 0;
    while (NextPhase(play) != PlayPhase::Ended) {
        CHECK(NextPhase(play) == PlayPhase::Burst);
        CHECK(play.burstTurns < forceOut);
        work += TickCost();
        if (work > BurstWorkBudget) {
            SetTimerEnabled(Playback.Timer1, false);
            SkyClear(Playback.Sky);
            CurrentNo = int16_t((n + 1) % FireworkCount);
            LaunchFirework();
            return;
        }
        StepFirework(play);
    }
    // The tick that ends a burst launches the next one in the show's order.
    CHECK(CurrentNo == (n + 1) % FireworkCount);
    CHECK(SoundsLike("ball", soundsBefore) == 1);
    CHECK(SkyAllBlack());
}

} // namespace

void PlayShowBytes(const uint8_t* data, size_t size) {
    ResetProgramState();
    SeedRandom(20240601);
    ThroughTheFile(data, size);

    // Short bytes are played too, the missing part zero, so that no input is wasted.
    static uint8_t show[ShowFileBytes];
    std::memset(show, 0, sizeof show);
    if (size > 0) std::memcpy(show, data, size < sizeof show ? size : sizeof show);
    DecodeShow(show, ShowHeader, Fireworks);

    // The whole show in order, with sound on; a byte past the show (readers never look there)
    // chooses random burst places, which moves every burst point into the sky.
    InstallSkyTimers();
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    UseRecordingWavePlayer(true);
    PlayMode = 0;
    ShowRange = FireworkCount - 1;
    RandomLaunch = size > size_t(ShowFileBytes) && (data[ShowFileBytes] & 2) ? 1 : 0;

    CurrentNo = 0;
    SkyResize(Playback.Sky, SkySizes[0][0], SkySizes[0][1]);
    LaunchFirework();
    for (int n = 0; n < FireworkCount; ++n) {
        CheckLaunch(n);
        PlayFirework(n);
        // Twenty fireworks on each sky size (a new image costs more than a whole firework).
        const int size = (n + 1) * int(std::size(SkySizes)) / FireworkCount;
        if (n + 1 < FireworkCount && size != n * int(std::size(SkySizes)) / FireworkCount)
            SkyResize(Playback.Sky, SkySizes[size][0], SkySizes[size][1]);
    }
    SetTimerEnabled(Playback.Timer1, false);
    SetTimerEnabled(Playback.Timer2, false);
    UseRecordingWavePlayer(false);
}
