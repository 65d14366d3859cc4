// How the window's pictures travel to the X server, chosen before the application starts.
#pragma once

// Through shared memory the X server takes a picture without it passing through the socket, but
// every paint then first waits for the server to have taken the last one: for the few small areas
// a tick repaints on a small sky the socket costs less, for the many areas of a sky filling a large
// screen shared memory does. Qt fixes its choice at start-up (QT_XCB_NO_MITSHM), when the window's
// size is not known yet, so the screen's size decides: shared memory on a screen of more than
// LargeScreenPixels, not otherwise. A user's own setting is kept, and nothing is asked of a display
// that is not X.
void ChooseImageTransport();

constexpr long LargeScreenPixels = 1600L * 1200L;
// The choice itself, for a screen of width x height pixels.
bool SharedMemoryPays(long width, long height);
