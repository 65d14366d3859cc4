// A music show's video, measured: a track with known beats (tests/music/make_track.sh), the
// standard show laid on it by the automatic choreography, rendered by velmora-render --music at
// 60 frames a second. From the video file itself: the first frame of each burst against its cue,
// and (in a second render without the music) each explosion's onset against its cue plus the
// firework's own distance delay. Prints its figures; run by hand:
//   build/bench/music_video_bench [VELMORA-RENDER]
#include "engine/globals.h"
#include "music/cue_file.h"
#include "music/music_analysis.h"
#include "music/music_audio.h"
#include "music/music_show.h"
#include "store/show_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

constexpr int Fps = 60, Width = 800, Height = 600;

bool Run(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Lit pixels of every frame below the two title labels, from ffmpeg's grey frames.
std::vector<int> LitPerFrame(const std::string& video) {
    std::vector<int> lit;
    // Every frame as encoded, none repeated or dropped to fill a constant rate from time 0.
    const std::string command =
        "ffmpeg -loglevel error -i '" + video + "' -fps_mode passthrough -f rawvideo -pix_fmt gray -";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return lit;
    std::vector<unsigned char> frame(size_t(Width) * Height);
    while (std::fread(frame.data(), 1, frame.size(), p) == frame.size()) {
        int n = 0;
        for (size_t i = size_t(Width) * 40; i < frame.size(); ++i) n += frame[i] > 48;
        lit.push_back(n);
    }
    pclose(p);
    return lit;
}

} // namespace

int main(int argc, char** argv) {
    const std::string render = argc > 1 ? argv[1] : VELMORA_RENDER;
    char name[] = "/tmp/velmora-music-video-XXXXXX";
    if (!mkdtemp(name)) return 1;
    const std::string dir = name;
    const std::string share = VELMORA_SHARE_DIR;
    if (!Run("cp '" + share + "/Zandrel.tov' '" + dir + "/show.tov' && cp '" + share + "'/*.wav '" + dir +
             "/'") ||
        !Run("bash '" VELMORA_SOURCE_DIR "/tests/music/make_track.sh' 124 90 '" + dir + "/song.ogg'"))
        return 1;
    ResetGlobals();
    if (!ReadShowFile(dir + "/show.tov").ok()) return 1;
    MusicAnalysis analysis;
    std::string why;
    if (!AnalyseMusicFile(dir + "/song.ogg", 44100, analysis, nullptr, why)) return std::puts(why.c_str()), 1;
    const auto spans = MeasureShow(1);
    CueSheet sheet;
    sheet.music = "song.ogg";
    sheet.hash = MusicFileHash(dir + "/song.ogg");
    sheet.cues = AutoChoreograph(analysis, spans, ShowHeader.LastNo, AutoOrder::ByFit);
    if (!WriteCueFile(dir + "/show.cues", sheet, why)) return std::puts(why.c_str()), 1;
    const auto launches = ScheduleCues(sheet, spans);
    std::printf("%zu cues on %zu beats of a 90 s track at 124 BPM\n", sheet.cues.size(),
                analysis.beats.size());

    if (!Run("'" + render + "' '" + dir + "/show.tov' --music --fps 60 --video '" + dir +
             "/with.webm' --quiet"))
        return 1;
    // The same show without its music: only the fireworks' own sounds are on the track.
    if (!Run("mkdir '" + dir + "/quiet' && cp '" + dir + "/show.tov' '" + dir + "/show.cues' '" + dir +
             "'/*.wav '" + dir + "/quiet/'"))
        return 1;
    // Exit 3: done, with the warning that the music is missing.
    if (WEXITSTATUS(std::system(("'" + render + "' '" + dir + "/quiet/show.tov' --music --fps 60 --video '" +
                                 dir + "/quiet/without.webm' --quiet 2>/dev/null")
                                    .c_str())) != 3)
        return 1;

    const std::vector<int> lit = LitPerFrame(dir + "/with.webm");
    // Where the file's first picture stands on its time line (the container's own start).
    double videoStart = 0;
    if (FILE* p = popen(("ffprobe -v error -select_streams v -show_entries stream=start_time -of csv=p=0 '" +
                         dir + "/with.webm'")
                            .c_str(),
                        "r")) {
        if (std::fscanf(p, "%lf", &videoStart) != 1) videoStart = 0;
        pclose(p);
    }
    std::printf("the video's pictures start at %.3f s in the file\n", videoStart);
    MusicAudio sound;
    if (!DecodeMusic(dir + "/quiet/without.webm", 48000, sound, why)) return std::puts(why.c_str()), 1;
    double worstFrame = 0, worstSound = 0;
    int unseen = 0, unheard = 0;
    std::printf("%6s %4s %10s %12s %14s\n", "cue s", "no.", "frame ms", "sound ms", "(distance ms)");
    for (const ScheduledLaunch& l : launches) {
        // The burst's first frame: the first after the shell's last whose lit pixels jump.
        const int64_t from = int64_t(std::floor((l.burst - 0.1) * Fps));
        int64_t first = -1;
        for (int64_t f = std::max<int64_t>(1, from); f < int64_t(lit.size()) && f < from + 30; ++f)
            if (lit[size_t(f)] > lit[size_t(f - 1)] + 3) {
                first = f;
                break;
            }
        const double frameError = first < 0 ? 1e9 : (videoStart + double(first) / Fps - l.burst) * 1000;

        // The explosion: the first sample after the burst whose level jumps out of the launch's tail.
        const double expected = l.burst + spans[size_t(l.number)].soundSeconds;
        double soundError = 1e9;
        if (spans[size_t(l.number)].soundSeconds >= 0 && expected < l.end) {
            const int64_t a = int64_t((expected - 0.2) * 48000), b = int64_t((expected + 0.2) * 48000);
            float before = 0;
            for (int64_t i = std::max<int64_t>(0, a); i < b && i < sound.Frames(); ++i) {
                const float v = std::fabs(sound.samples[size_t(2 * i)]);
                if (i > a + 480 && v > 4 * before + 0.05f) {
                    soundError = (double(i) / 48000 - expected) * 1000;
                    break;
                }
                before = 0.99f * before + 0.01f * v;
            }
        }
        char frameText[32] = "  (unseen)", soundText[32] = "  (unheard)";
        if (frameError < 1e8) std::snprintf(frameText, sizeof frameText, "%10.1f", frameError);
        if (soundError < 1e8) std::snprintf(soundText, sizeof soundText, "%12.1f", soundError);
        std::printf("%6.2f %4d %10s %12s %14.0f\n", l.burst, l.number, frameText, soundText,
                    spans[size_t(l.number)].soundSeconds * 1000);
        // A burst whose first turns are dark (a colour effect, sparks at one point) is lit later, and an
        // explosion under the launch sound may not stand out: those are counted apart.
        if (frameError < 100)
            worstFrame = std::max(worstFrame, std::fabs(frameError));
        else
            ++unseen;
        if (soundError < 1e8)
            worstSound = std::max(worstSound, std::fabs(soundError));
        else
            ++unheard;
    }
    std::printf(
        "worst: burst's first frame %.1f ms from its cue, explosion %.1f ms from its cue plus its "
        "distance delay (goal: within 30 ms); %d bursts first lit later than 100 ms (a dark start), %d explosions "
        "not told apart from the launch sound\n",
        worstFrame, worstSound, unseen, unheard);
    std::system(("rm -rf '" + dir + "'").c_str()) == 0 || std::printf("could not remove %s\n", dir.c_str());
    return worstFrame <= 30 && worstSound <= 30 ? 0 : 1;
}
