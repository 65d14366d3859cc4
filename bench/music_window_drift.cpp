// How far the sky of the music window lags its music over a whole track: a four-minute track with
// known beats, Auto, Play, and for every tick the sky runs, its time against the music's, both as
// the window's clock reads it and as the audio device has written it out. Run with
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/music.raw QT_QPA_PLATFORM=offscreen music_window_drift
//   [SECONDS]
// The disk driver writes the mixed output in real time; the file's length when a tick runs is how
// much of the music has been played by then.
#include "show/frm_music.h"

#include "engine/firework.h"
#include "engine/globals.h"
#include "platform/dialogs.h"
#include "store/show_file.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Sample {
    double due, heard, written;
};
std::vector<Sample> samples;
std::string rawFile;
double playFrom = 0;

double WrittenSeconds() {
    struct stat st {};
    if (rawFile.empty() || ::stat(rawFile.c_str(), &st) != 0) return -1;
    return playFrom + double(st.st_size) / (2 * sizeof(float)) / 44100;
}

void OnTick(double due, double heard) {
    samples.push_back({due, heard, WrittenSeconds()});
}

struct Figures {
    double worst = 0, p99 = 0, meanFirst = 0, meanLast = 0;
};

// Lateness (seconds) of the sky against a clock, over the run and in its first and last minute.
Figures Measure(double Sample::*clock, double seconds) {
    Figures f;
    double sumFirst = 0, sumLast = 0;
    int nFirst = 0, nLast = 0;
    std::vector<double> all;
    for (const Sample& s : samples) {
        if (s.*clock < 0) continue;
        const double late = s.*clock - s.due;
        all.push_back(std::fabs(late));
        f.worst = std::max(f.worst, std::fabs(late));
        if (s.due < 60) sumFirst += late, ++nFirst;
        if (s.due > seconds - 60) sumLast += late, ++nLast;
    }
    if (!all.empty()) {
        std::sort(all.begin(), all.end());
        f.p99 = all[all.size() * 99 / 100];
    }
    f.meanFirst = nFirst ? sumFirst / nFirst : 0;
    f.meanLast = nLast ? sumLast / nLast : 0;
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(20, std::atoi(argv[1])) : 240;
    QApplication app(argc, argv);
    if (const char* f = std::getenv("SDL_DISKAUDIOFILE")) rawFile = f;
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir::setCurrent(dir.path())) return 1;
    ::setenv("XDG_CACHE_HOME", dir.path().toUtf8().constData(), 1);
    const std::string make = "bash '" VELMORA_SOURCE_DIR "/tests/music/make_track.sh' 120 " +
                             std::to_string(seconds) + " track.wav";
    if (std::system(make.c_str()) != 0) {
        std::fprintf(stderr, "music_window_drift: the track could not be made\n");
        return 1;
    }
    // Ten small fireworks, quick to rise and to burst.
    for (int n = 0; n < FireworkCount; ++n) {
        Fireworks[n] = ClearedFirework();
        Fireworks[n].SparkCount = 40;
        Fireworks[n].ForceOutTurns = 60;
        if (n < 10) Fireworks[n].Name.Assign(u"drift " + std::u16string(1, char16_t(u'0' + n)));
    }
    ShowHeader.LastNo = 9;
    if (!WriteShowFile("drift.tov").ok() || !ReadShowFile("drift.tov").ok()) return 1;
    ShowPath = "drift.tov";
    PlayMode = PlayEditMode;
    MsgBoxHook = [](const QString& text, const QString&, MsgButtons) {
        std::fprintf(stderr, "music_window_drift: %s\n", text.toUtf8().constData());
        return MsgResult::Ok;
    };
    ShowMusicWindow();
    if (!OpenMusicFile(QStringLiteral("track.wav"))) return 1;
    MusicWindow()->CmdAuto->click();
    MusicTickRun = OnTick;
    std::fprintf(stderr, "music_window_drift: playing %d s of music with %d cues\n", seconds,
                 MusicCueCount());
    MusicWindow()->CmdPlay->click();
    QTimer::singleShot((seconds + 3) * 1000, &app, [&] {
        MusicWindow()->CmdStop->click();
        MusicHistory()->setClean(); // the cues laid here are not kept
        app.quit();
    });
    app.exec();

    const Figures clock = Measure(&Sample::heard, seconds);
    const Figures file = Measure(&Sample::written, seconds);
    std::printf("ticks run                    %zu over %d s\n", samples.size(), seconds);
    std::printf("sky behind the music's clock worst %.1f ms, 99%% within %.1f ms, first minute %.1f ms, last "
                "minute %.1f ms\n",
                clock.worst * 1000, clock.p99 * 1000, clock.meanFirst * 1000, clock.meanLast * 1000);
    if (!rawFile.empty())
        std::printf(
            "sky against the music written worst %.1f ms, 99%% within %.1f ms, first minute %.1f ms, last "
            "minute %.1f ms, drift %.1f ms\n",
            file.worst * 1000, file.p99 * 1000, file.meanFirst * 1000, file.meanLast * 1000,
            (file.meanLast - file.meanFirst) * 1000);
    // A stall of the interface thread (a busy machine) delays a tick once; it is not drift.
    const Figures& f = rawFile.empty() ? clock : file;
    const bool within = std::fabs(f.meanLast - f.meanFirst) <= 0.055 && f.p99 <= 0.055;
    std::printf("%s: drift and 99%% of the ticks within one tick (55 ms)%s\n",
                within ? "within" : "NOT within", f.worst > 0.055 ? "; the worst tick was later" : "");
    return within ? 0 : 2;
}
