// Music analysis, measured: beats found on tracks with known beats (tests/music/make_track.sh) in
// four formats from 80 to 160 BPM, scored by the F-measure of beat tracking (a found beat within
// 70 ms of a true one counts once; beats of the first 5 s are left out of both, as the usual
// evaluation does), and the time one core takes to decode and analyse a four-minute track.
// Prints its figures; run by hand: build/bench/music_bench [SOURCE_DIR].
#include "music/music_analysis.h"
#include "music/music_audio.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Pairs each found beat with the first unclaimed true beat within 70 ms, then combines precision
// and recall. At 160 BPM true beats lie 375 ms apart, so on the tempos used here at most one is in
// reach and first-fit pairing loses no hits. With 100 true beats, 90 found and 81 hits, precision
// is 0.9, recall 0.81 and the result about 0.853.
double FMeasure(const std::vector<double>& truth, const std::vector<double>& found) {
    // A claimed true beat stays claimed, so a second detection of the same beat lowers precision
    // instead of adding a hit.
    std::vector<bool> used(truth.size(), false);
    int hits = 0;
    for (double f : found) {
        for (size_t i = 0; i < truth.size(); ++i)
            if (!used[i] && std::fabs(truth[i] - f) <= 0.07) {
                used[i] = true;
                ++hits;
                break;
            }
    }
    // An empty list on either side scores 0, which also keeps the divisions below from dividing by
    // zero.
    if (truth.empty() || found.empty()) return 0;
    const double precision = double(hits) / double(found.size());
    const double recall = double(hits) / double(truth.size());
    return precision + recall > 0 ? 2 * precision * recall / (precision + recall) : 0;
}

// The quotes keep a path with spaces as one shell argument; only an exit status of 0 counts as
// success.
bool Make(const std::string& source, int bpm, int seconds, const std::string& out) {
    const std::string command = "bash '" + source + "/tests/music/make_track.sh' " + std::to_string(bpm) +
                                " " + std::to_string(seconds) + " '" + out + "'";
    return std::system(command.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string source = argc > 1 ? argv[1] : VELMORA_SOURCE_DIR;
    // mkdtemp writes the final name over the X's, so this must be a writable array, not a pointer
    // to a literal.
    char dirName[] = "/tmp/velmora-music-bench-XXXXXX";
    if (!mkdtemp(dirName)) return 1;
    const std::string dir = dirName;
    int failures = 0;
    // F cannot exceed 1, so the first scored track replaces this start value.
    double worst = 1, sum = 0;
    int runs = 0;
    std::printf("%-6s %4s %6s %6s %8s\n", "format", "bpm", "found", "true", "F");
    for (const char* format : {"wav", "flac", "ogg", "mp3"}) {
        for (int bpm : {80, 100, 120, 140, 160}) {
            const std::string path = dir + "/t" + std::to_string(bpm) + "." + format;
            if (!Make(source, bpm, 60, path)) return 1;
            MusicAudio audio;
            std::string why;
            if (!DecodeMusic(path, 44100, audio, why)) {
                std::printf("%s: %s\n", path.c_str(), why.c_str());
                // An undecodable track stays out of the mean and the worst score, but still makes
                // the exit status 1.
                ++failures;
                continue;
            }
            const MusicAnalysis a = AnalyseMusic(audio);
            std::vector<double> truth, found;
            // True beats are computed, not read: one every 60 / bpm seconds from 0. A 60 s track
            // at 120 BPM gives 5.0 to 59.5, 110 beats; the 0.01 margin keeps out a beat falling
            // right on the end.
            for (double t = 0; t < audio.Seconds() - 0.01; t += 60.0 / bpm)
                if (t >= 5) truth.push_back(t);
            for (const MusicMark& m : a.beats)
                if (m.seconds >= 5) found.push_back(m.seconds);
            const double f = FMeasure(truth, found);
            std::printf("%-6s %4d %6zu %6zu %8.3f\n", format, bpm, found.size(), truth.size(), f);
            worst = std::min(worst, f);
            sum += f;
            ++runs;
        }
    }
    std::printf("F-measure: mean %.3f, worst %.3f (goal: at least 0.9)\n", runs ? sum / runs : 0, worst);

    const std::string longTrack = dir + "/four-minutes.ogg";
    if (!Make(source, 126, 240, longTrack)) return 1;
    double best = 1e9;
    // The fastest of three rounds counts, as it is the one least disturbed by other load. Decoding
    // is repeated inside the timed span each round.
    for (int round = 0; round < 3; ++round) {
        const auto start = std::chrono::steady_clock::now();
        MusicAudio audio;
        std::string why;
        if (!DecodeMusic(longTrack, 44100, audio, why)) return 1;
        const MusicAnalysis a = AnalyseMusic(audio);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, took);
        std::printf("four minutes (Ogg Vorbis): decoded and analysed in %.2f s, %zu beats\n", took,
                    a.beats.size());
    }
    std::printf("four-minute track: best %.2f s on one core (goal: at most 2 s)\n", best);
    // A failed removal is only reported; it does not affect the exit status.
    std::system(("rm -rf '" + dir + "'").c_str()) == 0 || std::printf("could not remove %s\n", dir.c_str());
    // Success needs the worst track, not the mean, to reach the goal.
    return failures == 0 && worst >= 0.9 && best <= 2 ? 0 : 1;
}
