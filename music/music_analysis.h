// What a track holds for a show: its tempo, its beats and onsets with their strength, and how loud
// it is along the way. Found by aubio; kept in a small text file so a track is analysed once.
#pragma once

#include "music/music_audio.h"

#include <string>
#include <vector>

struct MusicMark {
    double seconds = 0;
    float strength = 0; // 0..1: how loud the track is just after the mark, against its loudest
};

// The loudness is the RMS of each step of this length, 0..1 against the loudest step.
constexpr double LoudnessStepSeconds = 0.05;

struct MusicAnalysis {
    double seconds = 0; // the track's length
    double bpm = 0;
    std::vector<MusicMark> beats;  // in time order
    std::vector<MusicMark> onsets; // in time order
    std::vector<float> loudness;   // one a step
    float LoudnessAt(double seconds) const;
};

// Runs aubio's tempo and onset detection over the whole track (its two channels mixed down).
MusicAnalysis AnalyseMusic(const MusicAudio& audio);

// The analysis as text and back; false when the text is not one (damaged, or of another version).
std::string AnalysisText(const MusicAnalysis& analysis);
bool ParseAnalysisText(const std::string& text, MusicAnalysis& analysis);

// Where the analysis of a track with this hash is kept:
// ${XDG_CACHE_HOME:-$HOME/.cache}/velmora/music/HASH.beats. Empty when there is no such folder.
std::string AnalysisCachePath(const std::string& hash);

// The analysis of the file at `path`: from the cache when its hash is there, else decoded,
// analysed and kept (a cache that cannot be written only costs time). False with the reason in
// `why` as DecodeMusic gives it. `audio`, when not null, receives the decoded track (decoded
// anyway when the analysis came from the cache).
bool AnalyseMusicFile(const std::string& path, int rate, MusicAnalysis& analysis, MusicAudio* audio,
                      std::string& why);
