// The main of every window test binary.
#include "tests/support/window_tests.h"

int main(int argc, char** argv) {
    return RunWindowTests(argc, argv);
}
