// The About box: its opening state, the animation's frames and turns, the click on the
// animation, and the information dialog.
#include "about/about.h"
#include "about/about_art.h"
#include "about/frm_cmp.h"
#include "about/frm_p.h"
#include "platform/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Drives the real About window and replaces its clock with direct calls of Timer1_Timer, so that
// the frame due after a number of ticks can be worked out by hand. SetUp installs a message hook
// that records boxes in shownBoxes and answers Ok; TearDown removes it and closes both windows,
// because the windows are reached through global accessors and would otherwise carry over into the
// next test. Tests that count ticks open the box through OpenStill, then compare Offset, Step and
// ShownFrame with pixels cut from the strip. The artwork tests at the end need no window.
class AboutBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The lambda holds this fixture's address, so the hook must not outlive the test; TearDown
        // sets it back to null for that reason.
        MsgBoxHook = [this](const QString& text, const QString& title, MsgButtons buttons) {
            shownBoxes.push_back({text, title, buttons});
            return MsgResult::Ok;
        };
    }
    void TearDown() override {
        MsgBoxHook = nullptr;
        CloseAll();
    }
    static void CloseAll() {
        if (FrmP* about = AboutWindow()) about->close();
        if (FrmCmp* info = InformationWindow()) info->close();
        // Closing a window may leave its deletion queued. Asking for DeferredDelete by type runs
        // such deletions now, without waiting for an event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Opens the box with its clock stopped, so that only the test's own ticks move the animation.
    static FrmP* OpenStill() {
        ShowAbout();
        FrmP* about = AboutWindow();
        // A box that failed to open is passed on as null, because an ASSERT macro cannot be used
        // in a function that returns a value. The callers assert on the result instead.
        if (about) SetTimerEnabled(about->Timer1, false);
        return about;
    }
    static bool ShowsStripFrame(const FrmP* about, int frame) {
        // Both copies have the size of one frame. The strip holds its frames one below another, so
        // frame 3 starts at y = 3 * AnimationFrameHeight. QImage compares pixels, so this checks
        // what was painted and not just the number in ShownFrame.
        QImage shown = about->Picture2Image.copy(0, 0, AnimationFrameWidth, AnimationFrameHeight);
        QImage strip =
            about->Picture1.copy(0, frame * AnimationFrameHeight, AnimationFrameWidth, AnimationFrameHeight);
        return shown == strip;
    }

    struct Box {
        QString text, title;
        MsgButtons buttons;
    };
    std::vector<Box> shownBoxes;
};

TEST_F(AboutBoxTest, OpensWithItsCaptionVersionLineAndAFreshAnimation) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About..."));
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(about->size(), QSize(300, 200));
    EXPECT_EQ(about->minimumSize(), about->maximumSize()); // fixed size
    EXPECT_EQ(about->Label2->text(), QStringLiteral("Version 1.00  May 1997"));
    EXPECT_EQ(about->Command1->text(), QString::fromUtf8("詳細"));
    // Offset and Step are still zero because OpenStill stopped the clock before a tick came; the
    // first tick is what sets Step to 0.3.
    EXPECT_EQ(about->Offset, 0.0f);
    EXPECT_EQ(about->Step, 0.0f);
    EXPECT_FALSE(about->Label3->text().isEmpty());
    EXPECT_TRUE(about->Label1->text().contains(QString::fromUtf8("Velmora プロジェクト")));
    EXPECT_TRUE(about->Label4->text().contains(QStringLiteral("the velmora repository")));
    // The picture covers the whole box and every other control lies on it.
    EXPECT_EQ(about->Picture3->geometry(), QRect(0, 0, 300, 200));
    // geometry() is relative to the parent widget, so these rectangles can be compared with that
    // of Picture3 only while the controls and the picture share one parent.
    const QWidget* controls[] = {about->Label2, about->Picture2, about->Command1,
                                 about->Label1, about->Label4,   about->Label3};
    for (const QWidget* control : controls)
        EXPECT_TRUE(about->Picture3->geometry().contains(control->geometry()))
            << control->metaObject()->className();
    EXPECT_EQ(about->Picture2->geometry(), QRect(176, 104, 97, 25));
}

TEST_F(AboutBoxTest, TheAnimationClockRunsOnThePcClockTick) {
    // Opened with ShowAbout and not OpenStill, which would have switched off the very timer this
    // test looks at.
    ShowAbout();
    ASSERT_NE(AboutWindow(), nullptr);
    EXPECT_TRUE(AboutWindow()->Timer1.Enabled);
    EXPECT_NE(AboutWindow()->Timer1.clock, nullptr);
    EXPECT_EQ(ClassicTicksFor(AboutWindow()->Timer1.Interval), 1); // 10 ms is one tick of 54.9 ms
}

TEST_F(AboutBoxTest, FirstTickShowsFrameZeroAndTheSixtyFourthFrameNineteen) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    about->Timer1_Timer();
    EXPECT_FLOAT_EQ(about->Offset, 0.3f);
    EXPECT_EQ(about->ShownFrame, 0);
    EXPECT_TRUE(ShowsStripFrame(about, 0));
    // The frame comes from the offset after the step is added: tick 63 gives 63 * 0.3 = 18.9,
    // frame 18, and tick 64 gives 19.2, frame 19.
    for (int tick = 2; tick <= 63; ++tick) about->Timer1_Timer();
    EXPECT_EQ(about->ShownFrame, 18);
    about->Timer1_Timer();
    EXPECT_EQ(about->ShownFrame, 19);
    EXPECT_TRUE(ShowsStripFrame(about, 19));
}

TEST_F(AboutBoxTest, RunsForwardAndBackAndNeverLeavesTheStrip) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    std::vector<int> frames;
    std::vector<float> offsets;
    int turns = 0;
    // Three whole cycles. It takes 67 steps of 0.3 to pass 20 (67 * 0.3 = 20.1) and 67 more to
    // come back to the start, which makes 134 ticks.
    for (int tick = 1; tick <= 3 * 134; ++tick) {
        // Step is 0 until the first tick sets it to 0.3. Reading that 0 as 0.3 keeps the start
        // from being counted as a turn, which would make seven instead of six.
        float stepBefore = about->Step == 0 ? 0.3f : about->Step;
        about->Timer1_Timer();
        if (about->Step != stepBefore) ++turns;
        frames.push_back(about->ShownFrame);
        offsets.push_back(about->Offset);
        ASSERT_GE(about->ShownFrame, 0) << tick;
        ASSERT_LE(about->ShownFrame, AnimationFrameCount - 1) << tick;
        ASSERT_TRUE(ShowsStripFrame(about, about->ShownFrame)) << tick;
    }
    EXPECT_EQ(turns, 6); // two turns in each cycle
    // The overshoots past the ends do happen, and show the end frames.
    EXPECT_GT(*std::max_element(offsets.begin(), offsets.end()), 20.0f);
    EXPECT_LT(*std::min_element(offsets.begin(), offsets.end()), 0.0f);
    // A step of 0.3 is less than one frame, so neighbouring ticks show the same frame or an
    // adjacent one, at the turns as well.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_LE(std::abs(frames[i] - frames[i - 1]), 1) << i;
    // One cycle is 134 ticks: frame 0 from the start, frame 19 at the top turn.
    EXPECT_EQ(frames[66], 19);
    EXPECT_EQ(frames[133], 0);
    EXPECT_EQ(frames[100], frames[100 + 134]);
}

TEST_F(AboutBoxTest, FramesOutsideTheStripShowTheNearestEnd) {
    struct Row {
        float offset;
        int frame;
    };
    // These rows fix the clamping at both ends. Rounding down alone would turn 20.0 into frame 20,
    // one past the end, and -1e-6 into -1. The huge, infinite and NaN offsets do not fit an int,
    // and converting them is undefined in C++, so AnimationFrameFor has to settle them before it
    // converts.
    const Row rows[] = {
        {0.0f, 0},
        {0.3f, 0},
        {1.0f, 1},
        {19.99f, 19},
        {20.0f, 19},
        {20.1f, 19},
        {-1e-6f, 0},
        {-0.3f, 0},
        {1e30f, 19},
        {-1e30f, 0},
        {std::numeric_limits<float>::infinity(), 19},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Row& row : rows) EXPECT_EQ(AnimationFrameFor(row.offset), row.frame) << row.offset;
}

TEST_F(AboutBoxTest, ReopeningStartsTheAnimationAgainFromFrameZero) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    // 67 ticks go up to 20.1 and the other 23 come down by 6.9, which leaves the offset near 13.2
    // with a negative step.
    for (int tick = 0; tick < 90; ++tick) about->Timer1_Timer(); // past the top turn, on the way back
    ASSERT_LT(about->Step, 0.0f);
    about->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(AboutWindow(), nullptr);

    about = OpenStill();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->Offset, 0.0f);
    EXPECT_EQ(about->Step, 0.0f);
    about->Timer1_Timer();
    EXPECT_EQ(about->ShownFrame, 0);
    // A positive step shows that the backward direction of the closed box was not carried over to
    // the new one.
    EXPECT_FLOAT_EQ(about->Step, 0.3f);
}

TEST_F(AboutBoxTest, ShowingTheOpenBoxAgainKeepsItsAnimation) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    // Ten ticks bring the offset to about 3.0, so a restart by the second ShowAbout would be seen
    // as a change.
    for (int tick = 0; tick < 10; ++tick) about->Timer1_Timer();
    float offset = about->Offset;
    ShowAbout();
    EXPECT_EQ(AboutWindow(), about);
    EXPECT_EQ(about->Offset, offset);
}

TEST_F(AboutBoxTest, ClickingTheAnimationShowsATwoLineMessage) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    // The clicks that must do nothing come first, while shownBoxes is still empty: the wrong
    // button on the animation, then the right button of the mouse's two on another control.
    QTest::mouseClick(about->Picture2, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(about->Label2, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_TRUE(shownBoxes.empty());

    QTest::mouseClick(about->Picture2, Qt::LeftButton, {}, QPoint(40, 10));
    ASSERT_EQ(shownBoxes.size(), 1u);
    EXPECT_EQ(shownBoxes[0].buttons, MsgButtons::Ok);
    EXPECT_FALSE(shownBoxes[0].title.isEmpty());
    // Message texts separate their lines with a carriage return alone, so splitting on it must
    // give exactly two parts.
    QStringList lines = shownBoxes[0].text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_FALSE(lines[0].isEmpty());
    EXPECT_FALSE(lines[1].isEmpty());
}

TEST_F(AboutBoxTest, DetailsOpensOneModelessInformationDialog) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->Command1, Qt::LeftButton);
    FrmCmp* info = InformationWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_FALSE(info->isModal());
    EXPECT_TRUE(info->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(info->palette().color(QPalette::Window), QColor(192, 192, 192));
    EXPECT_FALSE(info->Label1->text().isEmpty());
    EXPECT_FALSE(info->Label2->text().isEmpty());
    EXPECT_EQ(info->Label1->geometry(), QRect(8, 8, 329, 89));
    EXPECT_EQ(info->Label2->geometry(), QRect(8, 96, 321, 17));
    EXPECT_TRUE(info->rect().contains(info->Label2->geometry())); // the last line is not cut off

    // A second click must find the open dialog and leave it in place; a new window would have
    // another address.
    QTest::mouseClick(about->Command1, Qt::LeftButton);
    EXPECT_EQ(InformationWindow(), info);
}

// What a click at a control's centre reaches: the control itself (or a part of it), not a
// label that happens to lie over it.
TEST_F(AboutBoxTest, EveryControlIsTopmostAtItsCentre) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    for (QWidget* control : about->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == about->Picture3 || !control->isVisible()) continue; // the picture lies under all
        const QPoint centre = control->geometry().center();
        // childAt returns the deepest visible child, which may be a part inside the control, hence
        // the ancestor test. A null result fails both conditions and is printed as "nothing".
        QWidget* hit = about->childAt(centre);
        EXPECT_TRUE(hit == control || control->isAncestorOf(hit))
            << control->metaObject()->className() << " at " << centre.x() << "," << centre.y() << " is under "
            << (hit ? hit->metaObject()->className() : "nothing");
    }
}

// Sending the click straight to Command1, as the test of the details dialog does, would succeed
// even with a label covering the button. Here the window decides who gets it.
TEST_F(AboutBoxTest, AClickAtTheCentreOfDetailsOnTheWindowOpensTheInformationDialog) {
    FrmP* about = OpenStill();
    ASSERT_NE(about, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about));
    // Through the window, as the window system delivers it: the widget under the point gets it.
    QTest::mouseClick(about->windowHandle(), Qt::LeftButton, {}, about->Command1->geometry().center());
    FrmCmp* info = InformationWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
}

TEST(AboutArtwork, IsDrawnAtItsFixedSizesTheSameEveryTime) {
    QImage picture = DrawAboutPicture();
    QImage strip = DrawAnimationStrip();
    EXPECT_EQ(picture.size(), QSize(300, 200));
    EXPECT_EQ(strip.size(), QSize(93, 340));
    // Drawing again and comparing pixels shows that the artwork depends on nothing that changes
    // between calls, such as a running random sequence.
    EXPECT_EQ(picture, DrawAboutPicture());
    EXPECT_EQ(strip, DrawAnimationStrip());
}

TEST(AboutArtwork, EveryAnimationFrameHasSparksAndDiffersFromTheNext) {
    QImage strip = DrawAnimationStrip();
    QImage previous;
    for (int k = 0; k < AnimationFrameCount; ++k) {
        QImage frame = strip.copy(0, k * AnimationFrameHeight, AnimationFrameWidth, AnimationFrameHeight);
        // Counts pixels with a grey level above 140; more than five are required, so a frame that
        // is empty or nearly dark fails.
        int bright = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (qGray(frame.pixel(x, y)) > 140) ++bright;
        EXPECT_GT(bright, 5) << "frame " << k;
        // Frame 0 has no predecessor, and previous is still a null image at that point.
        if (k > 0) {
            EXPECT_NE(frame, previous) << "frame " << k;
        }
        previous = frame;
    }
}

} // namespace
