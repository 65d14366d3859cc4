// The bytes go through the same calls the program makes: ReadShowFile on a real file, then, for
// every firework, LaunchFirework and the burst's live and eraser passes until the burst ends.
#include "show_play.h"

#include "globals.h"
#include "random.h"
#include "show_file.h"
#include "spark_launch.h"
#include "spark_motion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

void CheckLaunch() {
    CHECK(SparkMax[LiveSet] >= -1 && SparkMax[LiveSet] < SparkCapacity);
    CHECK(SparkMax[EraserSet] == -1);
    CHECK(SparkMax[SnapshotSet] == SparkMax[LiveSet]);
    for (int i = 0; i <= SparkMax[LiveSet]; ++i) CHECK(SameSpark(Sparks[LiveSet][i], Sparks[SnapshotSet][i]));
    CHECK(ForceOutTurn >= 1);
    CHECK(EraserTurn >= 1);
    CHECK(LifeTurns >= 1 && LifeTurns <= ForceOutTurn);
    CHECK(ColorPhase >= 0 && ColorPhase <= 99);
    CHECK(Turn == 0 && SoundDone == 0 && ShellTick == 0);
}

// The burst loop's passes, turn by turn, until the burst ends by itself or is put out. The forced
// end caps every burst, so a burst that outlives it is a hang.
void PlayBurst() {
    for (;;) {
        Turn = int16_t(Turn + 1);
        CHECK(Turn >= 1 && Turn <= ForceOutTurn);
        if (Turn == ForceOutTurn) return;

        for (int i = 0; i <= SparkMax[LiveSet]; ++i)
            if (SparkAlive(Sparks[LiveSet][i])) StepSpark(LiveSet, i);
        if (Turn == EraserTurn) CopySparkSet(SnapshotSet, EraserSet);
        if (SparkMax[EraserSet] == -1) continue;

        int dead = -1;
        for (int i = 0; i <= SparkMax[EraserSet]; ++i) {
            if (SparkAlive(Sparks[EraserSet][i]))
                StepSpark(EraserSet, i);
            else
                ++dead;
        }
        // The eraser retraces the live set EraserTurn - 1 turns behind, step for step.
        if (dead == SparkMax[EraserSet]) return;
    }
}

} // namespace

void PlayShowBytes(const uint8_t* data, size_t size) {
    ResetGlobals();
    SeedRandom(20240601);
    ThroughTheFile(data, size);

    // Short bytes are played too, the missing part zero, so that no input is wasted.
    static uint8_t show[ShowFileBytes];
    std::memset(show, 0, sizeof show);
    if (size > 0) std::memcpy(show, data, size < sizeof show ? size : sizeof show);
    DecodeShow(show, ShowHeader, Fireworks);

    // A byte past the show (readers never look there) picks the mode: a show at random places
    // moves every burst point into the sky; edit mode plays the records as they stand.
    const uint8_t mode = size > size_t(ShowFileBytes) ? data[ShowFileBytes] : 0;
    PlayMode = (mode & 1) ? 0 : 3;
    RandomLaunch = (mode & 2) ? 1 : 0;

    for (int n = 0; n < FireworkCount; ++n) {
        // A record equal to one already played plays the same way: the template is mostly such slots.
        bool seen = false;
        for (int m = 0; m < n && !seen; ++m)
            seen = std::memcmp(show + HeaderBytes + RecordBytes * m, show + HeaderBytes + RecordBytes * n,
                               RecordBytes) == 0;
        if (seen && RandomLaunch == 0) continue;
        CurrentNo = int16_t(n);
        LaunchFirework();
        CheckLaunch();
        PlayBurst();
    }
}
