// Starting what plays: the relaunch every window uses, and the message of a show that cannot start.
#include "core/show_start.h"
#include "tests/core/sky_fixture.h"

#include <string>

namespace {

class ShowStartTest : public SkyTest {};

// A relaunch in the middle of a burst stops the burst: only the new shell runs, on a black sky.
TEST_F(ShowStartTest, ARelaunchStopsTheBurstAndStartsTheShell) {
    F() = BrightFirework();
    LaunchAndRise();
    FireworkPlay play;
    BeginFireworkPlay(play);
    for (int t = 0; t < 5; ++t) StepFirework(play);
    ASSERT_TRUE(Playback.Timer1.Enabled);
    ASSERT_FALSE(SkyIsBlack());
    Relaunch();
    EXPECT_FALSE(Playback.Timer1.Enabled) << "the burst timer still runs beside the new shell";
    EXPECT_TRUE(Playback.Timer2.Enabled);
    EXPECT_TRUE(SkyIsBlack());
}

// The show's name and the reason go into the message as they are: a mark inside them is text.
TEST(ShowStartMessage, MarksInsideTheNameAreNotFilledIn) {
    const char* const names[] = {"a%2b.tov", "%1.tov", "%3%2%1.tov", "100%.tov"};
    for (const char* name : names) {
        const std::string text = ShowStartFailedText(name, "REASON");
        EXPECT_EQ(text, std::string("　") + name + " をロードできないので花火大会を開催できません。\rREASON\r" +
                            ShowStartNothingChanged())
            << name;
    }
}

} // namespace
