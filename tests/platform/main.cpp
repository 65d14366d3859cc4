// Platform tests run with the program's application object on the offscreen platform and SDL's dummy audio
// driver.
#include "platform/app_setup.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    VelmoraApplication app(argc, argv); // the program's own, whose event delivery is tested
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
