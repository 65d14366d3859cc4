// Music when FFmpeg or aubio cannot be loaded (each test runs with a file that is no library in its
// place, tests/music/CMakeLists.txt): the music's message says so with the loader's reason, nothing
// is decoded, hashed or analysed, and every later call says the same.
#include "music/music_analysis.h"
#include "music/music_audio.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// A regular file of a few bytes, in a folder of the test's own that is also the cache's home.
struct Track {
    fs::path folder, file;
    Track() {
        char name[] = "/tmp/velmora-music-missing-XXXXXX";
        if (mkdtemp(name)) folder = name;
        file = folder / "track.ogg";
        std::ofstream(file) << "OggS, or so it says";
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
    }
    ~Track() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

TEST(MusicLibrariesMissing, FfmpegMakesDecodingAndHashingSaySo) {
    const Track track;
    ASSERT_FALSE(track.folder.empty());
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        MusicAudio audio;
        std::string why;
        EXPECT_FALSE(DecodeMusic(track.file, 22050, audio, why));
        EXPECT_NE(why.find("音楽を読むライブラリを読み込めません"), std::string::npos) << why;
        EXPECT_NE(why.find(VELMORA_AVFORMAT_SONAME), std::string::npos) << why; // the loader's reason
        EXPECT_EQ(audio.Frames(), 0);
        EXPECT_EQ(MusicFileHash(track.file), "");
        MusicAnalysis analysis;
        why.clear();
        EXPECT_FALSE(AnalyseMusicFile(track.file, 22050, analysis, nullptr, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(MusicLibrariesMissing, AubioMakesTheAnalysisSaySoBeforeAnythingIsDecoded) {
    const Track track;
    ASSERT_FALSE(track.folder.empty());
    // FFmpeg is there: the file hashes as it is.
    EXPECT_EQ(MusicFileHash(track.file).size(), 64u);
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        MusicAnalysis analysis;
        std::string why;
        EXPECT_FALSE(AnalyseMusicFile(track.file, 22050, analysis, nullptr, why));
        EXPECT_NE(why.find("拍を探すライブラリを読み込めません"), std::string::npos) << why;
        EXPECT_TRUE(analysis.beats.empty());
    }
    // Decoded audio, analysed on its own, gives no beats rather than a crash.
    MusicAudio audio;
    audio.rate = 22050;
    audio.samples.assign(2 * 22050, 0.25f);
    const MusicAnalysis analysed = AnalyseMusic(audio);
    EXPECT_TRUE(analysed.beats.empty());
    EXPECT_TRUE(analysed.onsets.empty());
}

} // namespace
