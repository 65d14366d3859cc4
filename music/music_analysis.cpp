// Beats and onsets by aubio's own detectors: "default" tempo tracking (spectral flux onsets fed to
// its beat tracker) and "default" onsets, a hop of 512 samples on a 1024-sample window.
#include "music/music_analysis.h"

#include "music/music_libraries.h"
#include "store/file_replace.h"
#include "store/file_result.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint_t Window = 1024;
constexpr uint_t Hop = 512;
// The first line of a cached analysis. Changing it makes ParseAnalysisText refuse the older files,
// and the music is then analysed afresh.
constexpr char AnalysisVersionLine[] = "velmora-beats 1";

// The deleters call through the table that LoadAubio fills, so these pointers may hold objects
// only after it has succeeded. An empty unique_ptr never calls its deleter.
struct FvecFree {
    void operator()(fvec_t* v) const { Aubio.del_fvec(v); }
};
struct TempoFree {
    void operator()(aubio_tempo_t* t) const { Aubio.del_aubio_tempo(t); }
};
struct OnsetFree {
    void operator()(aubio_onset_t* o) const { Aubio.del_aubio_onset(o); }
};

// Scales the loudest value to 1: 0.1 and 0.4 become 0.25 and 1. Silence stays as it is, since
// dividing by 0 would give NaN.
void Normalise(std::vector<float>& values) {
    const float top = values.empty() ? 0.f : *std::max_element(values.begin(), values.end());
    if (top > 0)
        for (float& v : values) v /= top;
}

// Makes each parent in turn: "/a/b" makes "/a", then "/a/b". The search starts at 1 to pass the
// leading slash, and a folder that already exists is no failure.
bool MakeFolders(const std::string& path) {
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

} // namespace

// Negative times are turned away before the cast to an unsigned step. Times past the last step
// count as silence.
float MusicAnalysis::LoudnessAt(double at) const {
    if (loudness.empty() || at < 0) return 0;
    const size_t step = size_t(at / LoudnessStepSeconds);
    return step < loudness.size() ? loudness[step] : 0;
}

MusicAnalysis AnalyseMusic(const MusicAudio& audio) {
    MusicAnalysis a;
    a.seconds = audio.Seconds();
    std::string missing;
    // With no usable audio or no library the result carries only the length.
    if (audio.rate <= 0 || audio.Frames() == 0 || !LoadAubio(missing)) return a;
    const uint_t rate = uint_t(audio.rate);
    std::unique_ptr<fvec_t, FvecFree> in(Aubio.new_fvec(Hop)), beat(Aubio.new_fvec(1)),
        onset(Aubio.new_fvec(1));
    std::unique_ptr<aubio_tempo_t, TempoFree> tempo(Aubio.new_aubio_tempo("default", Window, Hop, rate));
    std::unique_ptr<aubio_onset_t, OnsetFree> onsets(Aubio.new_aubio_onset("default", Window, Hop, rate));
    if (!in || !beat || !onset || !tempo || !onsets) return a;

    const int64_t frames = audio.Frames();
    // At least one frame: loudCount is raised before it is compared, so it would never equal a
    // step of 0.
    const int64_t loudStep = std::max<int64_t>(1, int64_t(std::llround(LoudnessStepSeconds * rate)));
    double loudSum = 0;
    int64_t loudCount = 0;
    std::vector<double> rawBeats, rawOnsets;
    // The detectors take whole hops, so the last one is filled up with zeros. 1000 frames make two
    // hops, the second with 488 real frames and 24 zeros, which stay out of the loudness sums.
    for (int64_t at = 0; at < frames; at += Hop) {
        for (uint_t i = 0; i < Hop; ++i) {
            const int64_t f = at + i;
            float mono = 0;
            if (f < frames) {
                mono = 0.5f * (audio.samples[size_t(2 * f)] + audio.samples[size_t(2 * f + 1)]);
                loudSum += double(mono) * mono;
                // Each loudness value is the root mean square of one step, and steps run on across
                // hop boundaries.
                if (++loudCount == loudStep) {
                    a.loudness.push_back(float(std::sqrt(loudSum / double(loudCount))));
                    loudSum = 0;
                    loudCount = 0;
                }
            }
            in->data[i] = mono;
        }
        Aubio.aubio_tempo_do(tempo.get(), in.get(), beat.get());
        // A nonzero first element reports a beat; its time is asked for separately, in seconds.
        if (beat->data[0] != 0) rawBeats.push_back(Aubio.aubio_tempo_get_last_s(tempo.get()));
        Aubio.aubio_onset_do(onsets.get(), in.get(), onset.get());
        if (onset->data[0] != 0) rawOnsets.push_back(Aubio.aubio_onset_get_last_s(onsets.get()));
    }
    // The last step may be short, so it is divided by the frames it really has.
    if (loudCount > 0) a.loudness.push_back(float(std::sqrt(loudSum / double(loudCount))));
    // Must come before the strengths are taken: they are read from these values and have to lie in
    // 0..1, or ParseAnalysisText would refuse the cached text.
    Normalise(a.loudness);
    a.bpm = Aubio.aubio_tempo_get_bpm(tempo.get());
    // A mark's strength is the loudest the track gets within a tenth of a second after it.
    auto strength = [&](double t) {
        float top = 0;
        for (double s = t; s < t + 0.1; s += LoudnessStepSeconds) top = std::max(top, a.LoudnessAt(s));
        return top;
    };
    // The reader refuses a whole text for one mark outside the track, so such marks are dropped
    // here.
    for (double t : rawBeats)
        if (t >= 0 && t <= a.seconds) a.beats.push_back({t, strength(t)});
    for (double t : rawOnsets)
        if (t >= 0 && t <= a.seconds) a.onsets.push_back({t, strength(t)});
    return a;
}

std::string AnalysisText(const MusicAnalysis& a) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    // Nine significant digits bring a float back exactly. Times are rounded to the same precision,
    // which cannot put ordered marks out of order.
    out.precision(9);
    out << AnalysisVersionLine << "\nseconds " << a.seconds << "\nbpm " << a.bpm << '\n';
    for (const MusicMark& m : a.beats) out << "beat " << m.seconds << ' ' << m.strength << '\n';
    for (const MusicMark& m : a.onsets) out << "onset " << m.seconds << ' ' << m.strength << '\n';
    out << "loudness";
    for (float l : a.loudness) out << ' ' << l;
    out << '\n';
    return out.str();
}

// The "seconds" line has to come before the marks, as AnalysisText writes it, because each mark is
// checked against the length read so far.
bool ParseAnalysisText(const std::string& text, MusicAnalysis& result) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    std::string line;
    if (!std::getline(in, line) || line != AnalysisVersionLine) return false;
    MusicAnalysis a;
    bool sawLoudness = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words.imbue(std::locale::classic());
        std::string key;
        words >> key;
        if (key == "seconds") {
            // Written as a negated range so that NaN, which fails every comparison, is refused
            // too.
            if (!(words >> a.seconds) || !(a.seconds >= 0 && a.seconds <= LongestMusicSeconds)) return false;
        } else if (key == "bpm") {
            if (!(words >> a.bpm) || !std::isfinite(a.bpm)) return false;
        } else if (key == "beat" || key == "onset") {
            MusicMark m;
            if (!(words >> m.seconds >> m.strength) || !(m.seconds >= 0 && m.seconds <= a.seconds) ||
                !(m.strength >= 0 && m.strength <= 1))
                return false;
            auto& list = key == "beat" ? a.beats : a.onsets;
            if (!list.empty() && m.seconds < list.back().seconds) return false;
            list.push_back(m);
        } else if (key == "loudness") {
            // The loop ends on a failed read, either at the end of the line or at a word that is
            // no number. The test after the branches tells them apart: "loudness 0.5 x" fails
            // without reaching the end and is refused.
            for (float l; words >> l;) {
                if (!(l >= 0 && l <= 1)) return false;
                a.loudness.push_back(l);
            }
            sawLoudness = true;
        } else {
            return false;
        }
        if (words.fail() && !words.eof()) return false;
    }
    // Loudness is written last, so a text cut off before that line is refused.
    if (!sawLoudness) return false;
    result = std::move(a);
    return true;
}

// Only a full lower-case SHA-256 gives a path, so an empty hash simply means no cache. An
// XDG_CACHE_HOME that is not absolute is ignored in favour of HOME.
std::string AnalysisCachePath(const std::string& hash) {
    if (hash.size() != 64 || hash.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
    std::string base;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    if (cache && cache[0] == '/')
        base = cache;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.cache";
    else
        return {};
    return base + "/velmora/music/" + hash + ".beats";
}

bool AnalyseMusicFile(const std::string& path, int rate, MusicAnalysis& analysis, MusicAudio* audio,
                      std::string& why) {
    const std::string hash = MusicFileHash(path);
    // Keyed by the file's bytes, so a renamed track finds its analysis again and a changed one
    // does not.
    const std::string cached = AnalysisCachePath(hash);
    if (!cached.empty()) {
        std::string text;
        if (FILE* f = std::fopen(cached.c_str(), "rb")) {
            char buf[1 << 14];
            for (size_t got;
                 (got = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (size_t(64) << 20);)
                text.append(buf, got);
            std::fclose(f);
        }
        MusicAnalysis kept;
        // An empty or refused cache text is not an error: the music is analysed again below.
        if (!text.empty() && ParseAnalysisText(text, kept)) {
            // The cache holds no samples, so a caller who wants the audio still needs a decode.
            // `analysis` is set only after that succeeds.
            if (audio && !DecodeMusic(path, rate, *audio, why)) return false;
            analysis = std::move(kept);
            return true;
        }
    }
    std::string missing;
    if (!LoadAubio(missing)) {
        why = Translated("MusicAnalysis", "拍を探すライブラリを読み込めません") + std::string(" (") +
              missing + ")";
        return false;
    }
    MusicAudio decoded;
    if (!DecodeMusic(path, rate, decoded, why)) return false;
    analysis = AnalyseMusic(decoded);
    // A cache that cannot be written does not fail the call; the analysis is then made again next
    // time.
    if (!cached.empty() && MakeFolders(FolderOf(cached))) {
        ReplaceTarget target;
        const std::string text = AnalysisText(analysis);
        if (FindReplaceTarget(cached, target, false).ok()) ReplaceFileWith(target, text.data(), text.size());
    }
    // Moved only now, because AnalyseMusic needed the samples. `audio` may be null when the caller
    // wants just the marks.
    if (audio) *audio = std::move(decoded);
    return true;
}
