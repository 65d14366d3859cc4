// What the wave player and the music output say when SDL cannot be loaded or lacks a function they
// call. Run with a stand-in for libSDL2-2.0.so.0 first on the library path (see CMakeLists.txt):
// one that lacks a function of each, or a file that is no library at all.
#include "platform/music_output.h"
#include "platform/sdl_wave.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Without the stand-in the real SDL would answer, and the test would say nothing of these paths.
#define ASSERT_STAND_IN()                                                                                    \
    ASSERT_NE(std::getenv("LD_LIBRARY_PATH"), nullptr)                                                       \
        << "run by ctest, with a stand-in for SDL on the library path"

// The player's first start, the one that loads SDL, and what it wrote on standard error; then a
// second start, which must be silence without a word more.
std::string FirstStartsSay() {
    testing::internal::CaptureStderr();
    EXPECT_EQ(SdlWaveOutput.start("sound.wav"), -1);
    EXPECT_EQ(SdlWaveOutput.start("sound.wav"), -1);
    return testing::internal::GetCapturedStderr();
}

// The music output's reason, asked twice: the second answer must be the first.
std::string MusicRefusal() {
    const std::vector<float> track(2 * 1000, 0.f);
    std::string why, again;
    EXPECT_FALSE(StartMusicOutput(&track, 44100, 0, 0, why));
    EXPECT_FALSE(StartMusicOutput(&track, 44100, 0, 0, again));
    EXPECT_EQ(again, why);
    EXPECT_FALSE(MusicOutputRunning());
    return why;
}

// Each names only the function it calls itself, and the music output its reason without the
// player's words around it.
TEST(SdlMissing, EachUserNamesTheFunctionItLacks) {
    ASSERT_STAND_IN();
    EXPECT_EQ(FirstStartsSay(), "velmora: the sound library has no SDL_QueueAudio; silence instead\n");
    EXPECT_EQ(MusicRefusal(), "the sound library has no SDL_LockAudioDevice");
    SdlWaveOutput.shutDown();
}

// Both give the dynamic loader's reason, the player in its line and the music output alone.
TEST(SdlMissing, ALibraryThatCannotBeLoadedIsNamedWithTheLoadersReason) {
    ASSERT_STAND_IN();
    const std::string said = FirstStartsSay();
    const std::string before = "velmora: the sound library cannot be loaded (",
                      after = "); silence instead\n";
    ASSERT_GT(said.size(), before.size() + after.size()) << said;
    EXPECT_EQ(said.substr(0, before.size()), before) << said;
    EXPECT_EQ(said.substr(said.size() - after.size()), after) << said;
    const std::string reason = said.substr(before.size(), said.size() - before.size() - after.size());
    EXPECT_NE(reason.find("libSDL2-2.0.so.0"), std::string::npos) << reason;
    EXPECT_EQ(MusicRefusal(), reason);
}

} // namespace
