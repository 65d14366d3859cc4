// velmora-render --video, decoded with FFmpeg's own libraries: every frame is the program's sky for
// its time, the sounds start on the launch and sound turns and cut each other, a synchronous
// sound holds the sky and a launch waits for it, a missing wave file is silence with a warning,
// and the same options decode to the same pictures and sound.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/sky_ticks.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "editor/editor.h"
#include "engine/random.h"
#include "platform/app_setup.h"
#include "platform/dialogs.h"
#include "platform/form_parts.h"
#include "playback/form1.h"
#include "tests/render/program_folder.h"
#include "tests/render/render_fixture.h"
#include "tools/render/firework_frames.h"
#include "tools/render/render_run.h"
#include "tools/render/video_sound.h"

#include <QDir>
#include <cmath>
#include <cstring>
#include <map>
#include <random>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

constexpr int Rate = 48000;
constexpr int Fps = 30;
constexpr int Scale = 2;
constexpr int SkyW = 80, SkyH = 60;

// The start of clock tick `tick` in samples and the first video frame at or after it.
int64_t SampleOf(int64_t tick) {
    return tick * Rate * 10 / 182; // a tick is 1000 / 18.2 ms
}
int64_t FrameOf(int64_t tick) {
    return (tick * Fps * 10 + 181) / 182;
}

// ---- Wave files of the fixture: chirps, each easy to find again by correlation ----

struct Chirp {
    const char* file;
    double seconds, fromHz, toHz;
};
// The launch sound lasts long enough to be cut by the explosion; ball2 is the stopping firework's.
const Chirp LaunchSound{"bomb_1.wav", 6.0, 300, 1500};
const Chirp Ball1{"ball1.wav", 1.5, 2000, 400};
const Chirp Ball2{"ball2.wav", 0.8, 500, 3000};

std::vector<float> ChirpSamples(const Chirp& c, int rate) {
    const int n = int(std::lround(c.seconds * rate));
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / rate;
        const double phase = 2 * M_PI * (c.fromHz * t + (c.toHz - c.fromHz) * t * t / (2 * c.seconds));
        s[size_t(i)] = float(0.5 * std::sin(phase));
    }
    return s;
}

void WriteWave(const QString& path, const Chirp& c) {
    const int rate = 22050;
    const std::vector<float> s = ChirpSamples(c, rate);
    QByteArray data;
    for (float v : s) {
        const int16_t x = int16_t(std::lround(v * 32767));
        data.append(char(x & 0xFF)).append(char((x >> 8) & 0xFF));
    }
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray wav = "RIFF" + u32(uint32_t(36 + data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                     u32(rate) + u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) +
                     data;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(wav), wav.size());
}

// Normalised correlation of `track` from `at` with the start of `clip` (n samples).
double Correlation(const std::vector<float>& track, int64_t at, const std::vector<float>& clip, size_t from,
                   size_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        const int64_t k = at + int64_t(i);
        const double a = k >= 0 && k < int64_t(track.size()) ? track[size_t(k)] : 0;
        const double b = from + i < clip.size() ? clip[from + i] : 0;
        ab += a * b;
        aa += a * a;
        bb += b * b;
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Where `clip` starts in `track` within 50 ms of `expected`, by the best correlation.
int64_t OnsetNear(const std::vector<float>& track, int64_t expected, const std::vector<float>& clip,
                  double& best) {
    best = -1;
    int64_t at = -1;
    for (int64_t d = -2400; d <= 2400; d += 4) {
        const double c = Correlation(track, expected + d, clip, 0, 4800);
        if (c > best) best = c, at = expected + d;
    }
    for (int64_t d = at - 4; d <= at + 4; ++d) { // to the sample
        const double c = Correlation(track, d, clip, 0, 4800);
        if (c > best) best = c, at = d;
    }
    return at;
}

double Rms(const std::vector<float>& track, int64_t from, int64_t to) {
    double sum = 0;
    for (int64_t k = std::max<int64_t>(from, 0); k < to && k < int64_t(track.size()); ++k)
        sum += double(track[size_t(k)]) * track[size_t(k)];
    return std::sqrt(sum / double(std::max<int64_t>(to - from, 1)));
}

// ---- Decoding ----

struct Decoded {
    std::vector<QImage> frames; // planar RGB frames as images; other formats leave them null
    std::vector<uint64_t> frameHashes;
    int64_t videoFrames = 0;
    double seconds = 0; // the video stream's length: frames at the constant rate
    AVRational frameRate{0, 1};
    std::string videoCodec, audioCodec;
    std::vector<float> left; // the sound track's left channel
    int sampleRate = 0;
    std::map<std::string, std::string> tags; // the file's own, as ffprobe shows them
};

uint64_t Hash(const AVFrame* f) {
    uint64_t h = 1469598103934665603ull;
    for (int p = 0; p < 4 && f->data[p]; ++p) {
        const int rows = p == 0 || f->format == AV_PIX_FMT_GBRP ? f->height : (f->height + 1) / 2;
        const int bytes = p == 0 || f->format == AV_PIX_FMT_GBRP ? f->width : (f->width + 1) / 2;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytes; ++x)
                h = (h ^ f->data[p][ptrdiff_t(y) * f->linesize[p] + x]) * 1099511628211ull;
    }
    return h;
}

void TakeFrame(Decoded& d, const AVFrame* f, bool isVideo) {
    if (isVideo) {
        ++d.videoFrames;
        d.frameHashes.push_back(Hash(f));
        if (f->format != AV_PIX_FMT_GBRP) {
            d.frames.emplace_back();
            return;
        }
        QImage image(f->width, f->height, QImage::Format_RGB32);
        for (int y = 0; y < f->height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
            const uint8_t* g = f->data[0] + ptrdiff_t(y) * f->linesize[0];
            const uint8_t* b = f->data[1] + ptrdiff_t(y) * f->linesize[1];
            const uint8_t* r = f->data[2] + ptrdiff_t(y) * f->linesize[2];
            for (int x = 0; x < f->width; ++x)
                row[x] = 0xFF000000u | uint32_t(r[x]) << 16 | uint32_t(g[x]) << 8 | b[x];
        }
        d.frames.push_back(image);
        return;
    }
    for (int i = 0; i < f->nb_samples; ++i) {
        float v = 0;
        if (f->format == AV_SAMPLE_FMT_FLTP)
            v = reinterpret_cast<const float*>(f->data[0])[i];
        else if (f->format == AV_SAMPLE_FMT_FLT)
            v = reinterpret_cast<const float*>(f->data[0])[2 * i];
        else if (f->format == AV_SAMPLE_FMT_S16)
            v = reinterpret_cast<const int16_t*>(f->data[0])[2 * i] / 32768.0f;
        d.left.push_back(v);
    }
}

bool Decode(const QString& path, Decoded& d) {
    av_log_set_level(AV_LOG_ERROR); // not the decoder's notes on the encoder's leading samples
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0) return false;
    bool ok = avformat_find_stream_info(format, nullptr) >= 0;
    std::vector<AVCodecContext*> codecs(format->nb_streams, nullptr);
    for (unsigned s = 0; ok && s < format->nb_streams; ++s) {
        const AVCodecParameters* par = format->streams[s]->codecpar;
        const AVCodec* codec = avcodec_find_decoder(par->codec_id);
        codecs[s] = codec ? avcodec_alloc_context3(codec) : nullptr;
        ok = codecs[s] && avcodec_parameters_to_context(codecs[s], par) >= 0 &&
             avcodec_open2(codecs[s], codec, nullptr) >= 0;
        if (!ok) break;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            d.videoCodec = codec->name;
            d.frameRate = format->streams[s]->avg_frame_rate;
        } else {
            d.audioCodec = codec->name;
            d.sampleRate = par->sample_rate;
        }
    }
    for (const AVDictionaryEntry* tag = nullptr;
         ok && (tag = av_dict_get(format->metadata, "", tag, AV_DICT_IGNORE_SUFFIX));)
        d.tags[QString::fromUtf8(tag->key).toLower().toStdString()] = tag->value;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&](unsigned s) {
        while (avcodec_receive_frame(codecs[s], frame) >= 0) {
            TakeFrame(d, frame, codecs[s]->codec_type == AVMEDIA_TYPE_VIDEO);
            av_frame_unref(frame);
        }
    };
    while (ok && av_read_frame(format, packet) >= 0) {
        const unsigned s = unsigned(packet->stream_index);
        if (s < codecs.size() && avcodec_send_packet(codecs[s], packet) >= 0) drain(s);
        av_packet_unref(packet);
    }
    for (unsigned s = 0; ok && s < codecs.size(); ++s) {
        avcodec_send_packet(codecs[s], nullptr);
        drain(s);
    }
    for (AVCodecContext*& c : codecs) avcodec_free_context(&c);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_close_input(&format);
    if (d.frameRate.num > 0) d.seconds = double(d.videoFrames) * d.frameRate.den / d.frameRate.num;
    return ok;
}

// ---- What the program shows and plays, turn by turn ----

struct Turn {
    QImage sky; // scaled as the video shows it
    int64_t ticks;
    std::vector<WavePlay> sounds; // played during this tick
};

QImage Scaled(const QImage& sky) {
    QImage out(sky.width() * Scale, sky.height() * Scale, QImage::Format_RGB32);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.setPixel(x, y, sky.pixel(x / Scale, y / Scale));
    return out;
}

std::vector<Turn> ProgramTurns(int number) {
    std::vector<Turn> turns;
    PlayFirework(number, SkyW, SkyH, 1, true, [&](const QImage& sky, const FrameInfo& info) {
        turns.push_back({Scaled(sky), std::llround(info.durationMs / ClassicTickMs), Playback.recordedWaves});
        Playback.recordedWaves.clear();
        return true;
    });
    return turns;
}

// A picture of the video's time line: what is shown from tick `start` for `ticks`.
struct Shown {
    QImage sky;
    int64_t start, ticks;
};

class RenderVideoTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Firework 2 stops its sparks for its sound, which it plays when it is put out at turn 12,
        // before its sound turn; firework 0 plays its sound on turn 19 (distance 150) and keeps
        // burning after it.
        Fireworks[RoundNo].SoundNo = 1;
        Fireworks[ForcedNo].SoundNo = 2;
        ShowHeader.Author.Assign(u"花火師 <A&B>");
        ShowHeader.Comment.Assign(u"夏の夜に、\"三十発\"");
        ASSERT_TRUE(WriteShowFile(showPath).ok());
        for (const Chirp* c : {&LaunchSound, &Ball1, &Ball2}) WriteWave(Path(c->file), *c);
    }
};

TEST_F(RenderVideoTest, EveryFrameIsTheProgramsSkyForItsTimeAndEverySoundStartsOnItsTurn) {
    Run r = RunTool({"-n", "0,2", "--shell", "--size", "80x60", "--scale", "2", "--lossless", "--no-titles",
                     "--video", Path("show.webm")});
    ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    Decoded d;
    ASSERT_TRUE(Decode(Path("show.webm"), d));
    EXPECT_EQ(d.videoCodec, "vp9");
    EXPECT_EQ(d.audioCodec, "opus");
    EXPECT_EQ(d.sampleRate, Rate);
    EXPECT_EQ(av_cmp_q(d.frameRate, AVRational{Fps, 1}), 0);

    // The program's own time line, rule by rule.
    const std::vector<Turn> first = ProgramTurns(RoundNo), second = ProgramTurns(ForcedNo);
    std::vector<Shown> shown;
    int64_t tick = 0;
    int64_t launch1 = -1, ball1 = -1, launch2 = -1, ball2 = -1, held = 0;
    for (const Turn& t : first) {
        for (const WavePlay& p : t.sounds) (p.file == "bomb_1.wav" ? launch1 : ball1) = tick;
        shown.push_back({t.sky, tick, t.ticks});
        tick += t.ticks;
    }
    ASSERT_EQ(launch1, 0);
    ASSERT_EQ(ball1, 33 + 18) << "the shell's 33 ticks, then the sound on turn 19";
    // The next shell waits, tick by tick, until the explosion has played out.
    const int64_t ball1End = SampleOf(ball1) + int64_t(std::lround(Ball1.seconds * Rate));
    while (SampleOf(tick) < ball1End) ++tick, ++shown.back().ticks;
    for (size_t k = 0; k < second.size(); ++k) {
        const Turn& t = second[k];
        for (const WavePlay& p : t.sounds) {
            if (p.file == "bomb_1.wav") {
                launch2 = tick;
            } else {
                // Synchronous: the sky as the turn before left it stands while the sound plays.
                EXPECT_EQ(p.flags, WaveSync);
                ball2 = tick;
                const int64_t end = SampleOf(tick) + int64_t(std::lround(Ball2.seconds * Rate));
                while (SampleOf(tick + held) < end) ++held;
                shown.push_back({second[k - 1].sky, tick, held});
                tick += held;
            }
        }
        shown.push_back({t.sky, tick, t.ticks});
        tick += t.ticks;
    }
    ASSERT_GT(launch2, int64_t(first.size()));
    ASSERT_GT(held, 0);
    EXPECT_EQ(ball2, launch2 + 33 + 11 * 2) << "put out at turn 12, two ticks a turn";

    ASSERT_EQ(d.videoFrames, FrameOf(tick));
    EXPECT_NEAR(d.seconds, double(tick) / 18.2, 1.0 / Fps);
    ASSERT_EQ(d.frames.size(), size_t(d.videoFrames));
    size_t at = 0;
    for (int64_t k = 0; k < d.videoFrames; ++k) {
        while (at + 1 < shown.size() && FrameOf(shown[at].start + shown[at].ticks) <= k) ++at;
        ASSERT_EQ(d.frames[size_t(k)], shown[at].sky) << "frame " << k << " (tick " << shown[at].start << ")";
    }

    // Each sound where its turn begins, to the millisecond.
    struct Onset {
        const char* what;
        const Chirp& clip;
        int64_t tick;
    };
    for (const Onset& o :
         {Onset{"first launch", LaunchSound, launch1}, Onset{"first explosion", Ball1, ball1},
          Onset{"second launch", LaunchSound, launch2}, Onset{"held explosion", Ball2, ball2}}) {
        double best;
        const int64_t found = OnsetNear(d.left, SampleOf(o.tick), ChirpSamples(o.clip, Rate), best);
        EXPECT_NEAR(double(found), double(SampleOf(o.tick)), 48.0) << o.what;
        EXPECT_GT(best, 0.9) << o.what;
    }
    // The explosion cut the launch sound (six seconds long): what follows it is the explosion
    // alone, and the second launch starts its sound from the beginning.
    const std::vector<float> launch = ChirpSamples(LaunchSound, Rate);
    const int64_t s1 = SampleOf(ball1), s2 = SampleOf(launch2);
    EXPECT_LT(std::abs(Correlation(d.left, s1 + 9600, launch, size_t(s1 + 9600), 9600)), 0.1);
    EXPECT_LT(std::abs(Correlation(d.left, s2, launch, size_t(s2), 9600)), 0.1);
    EXPECT_GT(Correlation(d.left, s1 + 9600, ChirpSamples(Ball1, Rate), 9600, 9600), 0.9);
    // Nothing sounds between the end of the explosion and the second launch.
    EXPECT_LT(Rms(d.left, ball1End + 480, s2 - 480), 0.01);
}

TEST_F(RenderVideoTest, AMissingWaveFileIsSilenceWithAWarningAndHoldsNothing) {
    ASSERT_TRUE(QDir().mkpath(Path("sounds")));
    WriteWave(Path("sounds/bomb_1.wav"), LaunchSound);
    Run r = RunTool(
        {"-n", "2", "--shell", "--size", "80x60", "--sounds", Path("sounds"), "--video", Path("a.mkv")});
    EXPECT_EQ(r.exitCode, ExitWarnings) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("ball2.wav")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("warning")) << r.err.toStdString();
    Decoded d;
    ASSERT_TRUE(Decode(Path("a.mkv"), d));
    // A shell of 33 ticks, 12 turns of 2 ticks; no sound, so no hold at the end. The launch
    // sound is cut by nothing and outlasts the pictures: the video ends with it.
    const int64_t burstEnd = 33 + 24;
    const int64_t launchEnd =
        (int64_t(std::lround(LaunchSound.seconds * Rate)) * 182 + Rate * 10 - 1) / (Rate * 10);
    EXPECT_EQ(d.videoFrames, FrameOf(std::max(burstEnd, launchEnd)));
    double best;
    EXPECT_NEAR(double(OnsetNear(d.left, 0, ChirpSamples(LaunchSound, Rate), best)), 0.0, 48.0);
    EXPECT_GT(best, 0.9);
}

// A sound the program's own player refuses as too long once converted (about six minutes) is
// refused by the video too, with the player's reason, instead of asking for gigabytes.
TEST_F(RenderVideoTest, ASoundTooLongOnceConvertedIsSilenceWithThePlayersWarning) {
    const struct {
        const char* name;
        uint32_t rate, dataBytes;
    } cases[] = {
        {"a header of 1 Hz: 100,000 s of sound in 100 kB", 1, 100000},
        {"8 kHz 8-bit mono for seven minutes", 8000, 8000 * 420},
    };
    auto u32 = [](uint32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data(int(c.dataBytes), char(0x80));
        const QByteArray wav = "RIFF" + u32(36 + c.dataBytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
                               u32(c.rate) + u32(c.rate) + u16(1) + u16(8) + "data" + u32(c.dataBytes) + data;
        QFile f(Path("ball1.wav"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(wav), wav.size());
        f.close();
        Run r = RunTool({"-n", "0", "--size", "80x60", "--video", Path("a.webm")});
        EXPECT_EQ(r.exitCode, ExitWarnings) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("ball1.wav: the sound is too long once converted")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("about 6 minutes")) << r.err.toStdString();
        Decoded d;
        ASSERT_TRUE(Decode(Path("a.webm"), d));
        EXPECT_GT(d.videoFrames, 0);
    }
}

TEST_F(RenderVideoTest, ASoundNotBesideTheShowComesFromTheUserFolderThenTheStandardSounds) {
    // The show alone in a folder of its own; ball2.wav in the user's show folder, bomb_1.wav only
    // among the standard sounds of the installation (here the build's).
    ASSERT_TRUE(QDir().mkpath(Path("elsewhere")) && QDir().mkpath(Path("data/velmora")));
    const QString show = Path("elsewhere/show.tov");
    ASSERT_TRUE(QFile::copy(QString::fromStdString(showPath), show));
    WriteWave(Path("data/velmora/ball2.wav"), Ball2);
    Run r = RunTool({show, "-n", "2", "--shell", "--size", "80x60", "--video", Path("far.mkv")}, false);
    EXPECT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    Decoded d;
    ASSERT_TRUE(Decode(Path("far.mkv"), d));
    SoundClip launch;
    std::string why;
    ASSERT_TRUE(LoadSoundClip(QDir(QStringLiteral(VELMORA_SHARE_DIR)).filePath("bomb_1.wav").toStdString(),
                              launch, why))
        << why;
    double best;
    EXPECT_NEAR(double(OnsetNear(d.left, 0, launch.left, best)), 0.0, 48.0);
    EXPECT_GT(best, 0.9) << "the standard launch sound";
    const int64_t ball2 = 33 + 11 * 2; // put out at turn 12, two ticks a turn
    EXPECT_NEAR(double(OnsetNear(d.left, SampleOf(ball2), ChirpSamples(Ball2, Rate), best)),
                double(SampleOf(ball2)), 48.0);
    EXPECT_GT(best, 0.9) << "the user folder's explosion";
}

TEST_F(RenderVideoTest, TheSameOptionsDecodeToTheSamePicturesAndSoundInEveryContainer) {
    struct Case {
        const char* file;
        const char* video;
        const char* audio;
    };
    const Case cases[] = {{"a.webm", "vp9", "opus"}, {"a.mp4", "h264", "aac"}, {"a.mkv", "vp9", "opus"}};
    for (const Case& c : cases) {
        Decoded runs[2];
        for (Decoded& d : runs) {
            Run r =
                RunTool({"-n", "1", "--shell", "--size", "96x72", "--fps", "25", "--video", Path(c.file)});
            ASSERT_EQ(r.exitCode, ExitDone) << c.file << ": " << r.err.toStdString();
            ASSERT_TRUE(Decode(Path(c.file), d)) << c.file;
        }
        EXPECT_EQ(runs[0].videoCodec, c.video);
        EXPECT_EQ(runs[0].audioCodec, c.audio);
        EXPECT_GT(runs[0].videoFrames, 20) << c.file;
        EXPECT_EQ(runs[0].frameHashes, runs[1].frameHashes) << c.file;
        EXPECT_EQ(runs[0].left, runs[1].left) << c.file;
        EXPECT_GT(Rms(runs[0].left, 0, 4800), 0.1) << c.file << ": the launch sound";
        // The show's texts, as a player lists them.
        EXPECT_EQ(runs[0].tags["title"], "試験の花火") << c.file;
        EXPECT_EQ(runs[0].tags["artist"], "花火師 <A&B>") << c.file;
        EXPECT_EQ(runs[0].tags["comment"], "夏の夜に、\"三十発\"") << c.file;
    }
}

TEST_F(RenderVideoTest, AnOutputThatFailsWhileWritingLeavesNothingAndSaysWhy) {
    // A device that takes no bytes: the failure comes from a write in the middle of the video.
    ASSERT_TRUE(QFile::link("/dev/full", Path("full.webm")));
    Run r = RunTool({"-n", "0", "--size", "80x60", "--video", Path("full.webm")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_TRUE(r.err.contains("full.webm")) << r.err.toStdString();
    // The tool's own words, the same in every locale (the system's reason after them is the locale's).
    EXPECT_TRUE(r.err.contains("the disk is full")) << r.err.toStdString();

    QFile old(Path("old.webm"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an earlier video");
    old.close();
    r = RunTool({"--video", Path("old.webm"), "--sheet", Path("no/such/sheet.png")});
    EXPECT_EQ(r.exitCode, ExitFailed);
    EXPECT_EQ(Bytes(Path("old.webm")), QByteArray("an earlier video"));
    QStringList left = QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::System, QDir::Name);
    EXPECT_EQ(left,
              QStringList({"ball1.wav", "ball2.wav", "bomb_1.wav", "fixture.tov", "full.webm", "old.webm"}))
        << "no temporary file left behind";
}

// The video's pictures against the program's own window: Form1 replays the firework as the list
// window does, and what its sky shows after each tick, title labels and all, is what the video
// shows, picture for picture; with --no-titles the sky alone.
class VideoTitlesTest : public RenderVideoTest {
  protected:
    void SetUp() override {
        RenderVideoTest::SetUp();
        SetUpFormFonts(); // as the program starts: "ＭＳ Ｐゴシック" is IPA P Gothic
        program.Enter(dir.path(), showPath);
    }
    void TearDown() override { program.Leave(); }
    ProgramFolder program;
};

// Pictures in a row that are the same count once: the video shows each turn for its ticks.
std::vector<QImage> Distinct(const std::vector<QImage>& pictures) {
    std::vector<QImage> out;
    for (const QImage& p : pictures)
        if (out.empty() || out.back() != p) out.push_back(p);
    return out;
}

TEST_F(VideoTitlesTest, EveryPictureIsTheProgramsSkyWithItsTwoTitleLabels) {
    // Firework 2 holds the sky for its synchronous sound: the held picture carries the labels too.
    const int numbers[] = {RoundNo, ForcedNo};
    std::map<int, Decoded> titled, bare;
    for (int n : numbers) {
        for (bool titles : {true, false}) {
            const QString file = Path("v") + QString::number(n) + (titles ? "t.webm" : "b.webm");
            QStringList args{"-n", QString::number(n), "--shell", "--size", "400x300", "--lossless", "--fps",
                             "60", "--video",          file};
            if (!titles) args << "--no-titles";
            Run r = RunTool(args);
            ASSERT_EQ(r.exitCode, ExitDone) << r.err.toStdString();
            ASSERT_TRUE(Decode(file, titles ? titled[n] : bare[n]));
        }
    }

    ResetProgramState();
    Form1* form = CreateForm1();
    form->show();
    form->MenuSetSize_Click(2); // 400 x 300
    ASSERT_EQ(form->Pm->size(), QSize(400, 300));
    for (int n : numbers) {
        PlayMode = 3;
        CurrentNo = int16_t(n);
        SeedRandom(1); // the tool's default seed
        Relaunch();
        std::vector<QImage> withLabels, skyAlone;
        auto take = [&] {
            for (bool labels : {true, false}) {
                QImage shown(form->Pm->size(), QImage::Format_RGB32);
                form->Pm->render(&shown, QPoint(), QRegion(),
                                 labels ? QWidget::DrawWindowBackground | QWidget::DrawChildren
                                        : QWidget::RenderFlags(QWidget::DrawWindowBackground));
                (labels ? withLabels : skyAlone).push_back(shown);
            }
        };
        FireworkPlay play;
        BeginFireworkPlay(play);
        for (PlayPhase p = NextPhase(play); p == PlayPhase::Shell || p == PlayPhase::Burst;
             p = NextPhase(play))
            StepFirework(play), take();
        ASSERT_EQ(NextPhase(play), PlayPhase::Ended) << n;
        SCOPED_TRACE(n);
        EXPECT_EQ(form->LbTitle->text(), FixedTextString(Fireworks[n].Name));
        const std::vector<QImage> expected = Distinct(withLabels), got = Distinct(titled[n].frames);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k], expected[k]) << "picture " << k;
        EXPECT_NE(expected.back(), Distinct(skyAlone).back()) << "the labels show on the last picture";
        EXPECT_EQ(Distinct(bare[n].frames), Distinct(skyAlone));
    }
    form->close();
    delete form;
}

} // namespace
