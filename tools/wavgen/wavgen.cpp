// velmora-wavgen: makes the launch sound and the ten explosion sounds from the recipes below.
// Every sound is noise, tones and crackles shaped by filters and envelopes, with a fixed seed, so the
// same recipe gives the same bytes on every build.
#include "store/file_replace.h"

#include "engine/sound_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

// ---- Recipe parts ----

// Filtered noise with an attack and an exponential decay.
struct Noise {
    double start, attack, decay, gain;
    double lowpass;      // Hz; 0 for none (two one-pole stages)
    double highpass = 0; // Hz; 0 for none
};

// A tone that glides from f0 to f1, with optional overtones, vibrato and tremolo.
struct Tone {
    double start, attack, decay, gain;
    double f0, f1, glide;             // glide: seconds for the exponential slide from f0 to f1
    int harmonics = 1;                // 1/k-weighted overtones 1..harmonics
    double vibRate = 0, vibDepth = 0; // Hz, Hz
    double amRate = 0, amDepth = 0;   // Hz, 0..1
};

// Random clicks whose rate falls off over the duration: the crackle of burning stars.
struct Crackle {
    double start, duration, perSecond, gain;
};

// A delayed, darkened copy of everything before it.
struct Echo {
    double delay, gain, lowpass;
};

// One sound, in the order of SoundFiles(): the launch, then the explosions by number.
struct Recipe {
    double seconds;
    double peak; // of full scale; quieter for far sounds
    uint64_t seed;
    std::vector<Noise> noises;
    std::vector<Tone> tones;
    std::vector<Crackle> crackles;
    std::vector<Echo> echoes;
    bool pops = false; // a row of short bursts on top
};

const std::vector<Recipe>& Recipes() {
    static const std::vector<Recipe> list = {
        // The launch: a thump from the mortar, then a whistle that rises as the shell climbs.
        {0.9,
         0.80,
         101,
         {{0, 0.002, 0.05, 0.7, 500}, {0.1, 0.25, 0.25, 0.05, 6000, 1500}},
         {{0, 0.003, 0.07, 0.9, 120, 45, 0.12}, {0.08, 0.3, 0.22, 0.22, 700, 2600, 0.75, 2, 6, 25}},
         {},
         {}},
        // 1: deep boom.
        {2.2,
         0.89,
         201,
         {{0, 0.004, 0.45, 1.0, 180}, {0, 0.001, 0.05, 0.5, 1500}},
         {{0, 0.005, 0.35, 0.8, 62, 38, 0.4}},
         {},
         {}},
        // 2: sharp crack.
        {0.9,
         0.89,
         202,
         {{0, 0.0005, 0.022, 1.0, 9000, 900}, {0.005, 0.01, 0.14, 0.22, 2500}},
         {{0, 0.002, 0.05, 0.3, 110, 80, 0.05}},
         {},
         {}},
        // 3: a boom with a crackling tail.
        {2.4,
         0.89,
         203,
         {{0, 0.004, 0.25, 0.9, 300}, {0, 0.001, 0.03, 0.4, 2500}},
         {{0, 0.004, 0.2, 0.5, 70, 45, 0.3}},
         {{0.2, 2.0, 70, 0.55}},
         {}},
        // 4: double bang.
        {1.5,
         0.89,
         204,
         {{0, 0.002, 0.12, 1.0, 600}, {0.32, 0.002, 0.16, 0.9, 800}},
         {{0, 0.003, 0.12, 0.6, 90, 60, 0.1}, {0.32, 0.003, 0.16, 0.6, 80, 50, 0.12}},
         {},
         {{0.28, 0.2, 400}}},
        // 5: a far-away thud: soft, dark, with an echo off the hills.
        {1.6,
         0.55,
         205,
         {{0, 0.02, 0.25, 1.0, 120}},
         {{0, 0.02, 0.22, 0.6, 48, 36, 0.3}},
         {},
         {{0.38, 0.35, 150}}},
        // 6: long rumble.
        {2.5,
         0.85,
         206,
         {{0, 0.05, 0.6, 1.0, 90}, {0.25, 0.08, 0.5, 0.5, 70}},
         {{0, 0.01, 0.3, 0.6, 45, 32, 0.6, 1, 0, 0, 7, 0.4}},
         {},
         {{0.5, 0.3, 100}}},
        // 7: a pop and a fizz.
        {1.3,
         0.85,
         207,
         {{0, 0.0008, 0.02, 1.0, 3500}, {0.02, 0.06, 0.3, 0.32, 9000, 3000}},
         {{0, 0.002, 0.03, 0.4, 220, 160, 0.03}},
         {},
         {}},
        // 8: many small pops (generated as a row of short bursts below).
        {1.9, 0.85, 208, {}, {}, {}, {{0.15, 0.15, 600}}, true},
        // 9: big boom echoing back from the mountains.
        {2.5,
         0.89,
         209,
         {{0, 0.003, 0.4, 1.0, 220}, {0, 0.001, 0.04, 0.6, 2000}},
         {{0, 0.004, 0.3, 0.8, 58, 36, 0.35}},
         {},
         {{0.45, 0.38, 300}, {0.95, 0.18, 200}}},
        // 10: a buzzing hummer that sinks as it dies.
        {1.6,
         0.75,
         210,
         {{0, 0.001, 0.03, 0.6, 1800}, {0, 0.05, 0.4, 0.12, 5000, 1200}},
         {{0, 0.03, 0.45, 0.5, 300, 140, 1.4, 5, 9, 30, 31, 0.7}},
         {},
         {}},
    };
    return list;
}

// ---- Synthesis ----

struct Rng {
    uint64_t s;
    double Next() { // uniform in [-1, 1)
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        uint64_t x = s * 0x2545F4914F6CDD1DULL;
        return double(x >> 11) / double(1ULL << 52) - 1.0;
    }
};

double OnePoleCoef(double hz) {
    return 1.0 - std::exp(-2 * Pi * hz / Rate);
}

double Envelope(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

void AddNoise(std::vector<double>& out, const Noise& n, Rng& rng) {
    const double a = n.lowpass > 0 ? OnePoleCoef(n.lowpass) : 1.0;
    const double h = n.highpass > 0 ? OnePoleCoef(n.highpass) : 0.0;
    double lp1 = 0, lp2 = 0, hpLow = 0;
    const size_t first = size_t(n.start * Rate);
    for (size_t i = first; i < out.size(); ++i) {
        double x = rng.Next();
        lp1 += a * (x - lp1);
        lp2 += a * (lp1 - lp2);
        double y = lp2;
        if (h > 0) {
            hpLow += h * (y - hpLow);
            y -= hpLow;
        }
        out[i] += n.gain * y * Envelope(double(i - first) / Rate, n.attack, n.decay);
    }
}

void AddTone(std::vector<double>& out, const Tone& t) {
    double phase = 0;
    const size_t first = size_t(t.start * Rate);
    double norm = 0;
    for (int k = 1; k <= t.harmonics; ++k) norm += 1.0 / k;
    for (size_t i = first; i < out.size(); ++i) {
        double s = double(i - first) / Rate;
        double f = s < t.glide ? t.f0 * std::pow(t.f1 / t.f0, s / t.glide) : t.f1;
        f += t.vibDepth * std::sin(2 * Pi * t.vibRate * s);
        phase += 2 * Pi * f / Rate;
        double v = 0;
        for (int k = 1; k <= t.harmonics; ++k) v += std::sin(k * phase) / k;
        double am = 1 - t.amDepth * 0.5 * (1 + std::sin(2 * Pi * t.amRate * s));
        out[i] += t.gain * v / norm * am * Envelope(s, t.attack, t.decay);
    }
}

// One click: a few milliseconds of bright noise.
void AddClick(std::vector<double>& out, size_t at, double gain, Rng& rng) {
    const size_t len = size_t(Rate * (0.002 + 0.004 * (rng.Next() + 1) / 2));
    const double h = OnePoleCoef(1500);
    double low = 0;
    for (size_t k = 0; k < len && at + k < out.size(); ++k) {
        double x = rng.Next();
        low += h * (x - low);
        double env = std::sin(Pi * double(k) / double(len));
        out[at + k] += gain * (x - low) * env;
    }
}

void AddCrackle(std::vector<double>& out, const Crackle& c, Rng& rng) {
    double t = c.start;
    while (t < c.start + c.duration) {
        double age = (t - c.start) / c.duration;
        double rate = c.perSecond * (1 - age) + 4;
        t += (0.5 + (rng.Next() + 1) / 2) / rate;
        double loud = c.gain * (1 - 0.8 * age) * (0.3 + 0.7 * (rng.Next() + 1) / 2);
        AddClick(out, size_t(t * Rate), loud, rng);
    }
}

void AddPops(std::vector<double>& out, Rng& rng) {
    double t = 0;
    for (int k = 0; k < 7; ++k) {
        double bright = 1200 + 900 * (rng.Next() + 1);
        AddNoise(out, Noise{t, 0.0008, 0.025 + 0.01 * (rng.Next() + 1), 1.0 - 0.08 * k, bright}, rng);
        AddTone(out, Tone{t, 0.002, 0.03, 0.3, 180 + 40 * rng.Next(), 120, 0.03});
        t += 0.11 + 0.08 * (rng.Next() + 1);
    }
}

void ApplyEcho(std::vector<double>& out, const Echo& e) {
    const size_t d = size_t(e.delay * Rate);
    const double a = OnePoleCoef(e.lowpass);
    std::vector<double> dry = out;
    double lp = 0;
    for (size_t i = d; i < out.size(); ++i) {
        lp += a * (dry[i - d] - lp);
        out[i] += e.gain * lp;
    }
}

std::vector<int16_t> Render(const Recipe& r) {
    std::vector<double> out(size_t(r.seconds * Rate), 0.0);
    Rng rng{r.seed * 0x9E3779B97F4A7C15ULL + 1};
    for (const Noise& n : r.noises) AddNoise(out, n, rng);
    for (const Tone& t : r.tones) AddTone(out, t);
    for (const Crackle& c : r.crackles) AddCrackle(out, c, rng);
    if (r.pops) AddPops(out, rng);
    for (const Echo& e : r.echoes) ApplyEcho(out, e);

    // Fade in over 2 ms and out over the last 60 ms so neither end clicks, then scale to the peak.
    const size_t in = Rate / 500, fade = Rate * 6 / 100;
    for (size_t i = 0; i < in && i < out.size(); ++i) out[i] *= double(i) / double(in);
    for (size_t k = 0; k < fade && k < out.size(); ++k)
        out[out.size() - 1 - k] *= 0.5 - 0.5 * std::cos(Pi * double(k) / double(fade));
    double peak = 0;
    for (double v : out) peak = std::max(peak, std::fabs(v));
    const double scale = peak > 0 ? r.peak * 32767.0 / peak : 0;
    std::vector<int16_t> pcm(out.size());
    for (size_t i = 0; i < out.size(); ++i) pcm[i] = int16_t(std::lround(out[i] * scale));
    return pcm;
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A plain RIFF/WAVE file: PCM, 16-bit, mono.
std::vector<uint8_t> WaveBytes(const std::vector<int16_t>& pcm) {
    const uint32_t data = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 36 + data);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1); // PCM
    Put16(b, 1); // mono
    Put32(b, Rate);
    Put32(b, Rate * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, data);
    for (int16_t s : pcm) Put16(b, uint16_t(s));
    return b;
}

// Whole or not at all, as every output of the project: a killed build leaves no half sound.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    ReplaceTarget target;
    return FindReplaceTarget(path, target, false).ok() &&
           ReplaceFileWith(target, bytes.data(), bytes.size()).ok();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr,
                     "Usage: velmora-wavgen FOLDER\n"
                     "Writes %s and %s1.wav to %s%d.wav (PCM, 16-bit, mono, %d Hz) into FOLDER.\n",
                     LaunchSoundFile, ExplosionSoundStem, ExplosionSoundStem, ExplosionSoundCount, Rate);
        return argc == 2 ? 0 : 2;
    }
    const std::string dir = argv[1];
    const std::vector<std::string> files = SoundFiles();
    if (files.size() != Recipes().size()) {
        std::fprintf(stderr, "velmora-wavgen: %zu recipes for %zu sounds\n", Recipes().size(), files.size());
        return 1;
    }
    IgnoreFileSizeLimitSignal();
    for (size_t i = 0; i < files.size(); ++i) {
        const std::string path = dir + "/" + files[i];
        if (!WriteFile(path, WaveBytes(Render(Recipes()[i])))) {
            std::fprintf(stderr, "velmora-wavgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
