// Runs the desktop window tests as the other window tests run, on a screen of device pixel ratio 2.
#include "tests/support/window_tests.h"

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_SCALE_FACTOR", "2", 1);
    return RunWindowTests(argc, argv);
}
