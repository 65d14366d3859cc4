// The main of the window tests that run the program's windows: they reach one another as in the
// program, through the table the main window fills.
#include "playback/form1.h"
#include "tests/support/window_tests.h"

int main(int argc, char** argv) {
    ConnectWindows();
    return RunWindowTests(argc, argv);
}
