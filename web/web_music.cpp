// The page's music show: the fireworks replayed one after another on the music's clock, as
// velmora-render --music plays them; the page (web/music.js) says when each tick is due.
#include "core/context.h"
#include "core/play_loop.h"
#include "core/tick_timer.h"
#include "core/wave_player.h"
#include "web/web_page.h"

#include <emscripten.h>

#include <string>

extern "C" {

// The clock ticks the replay's next tick waits for; 0 when the firework is over or will not end.
EMSCRIPTEN_KEEPALIVE int VelmoraReplayNextTicks() {
    if (!web.replaying) return 0;
    switch (NextPhase(web.replay)) {
    case PlayPhase::Shell:
        return ClassicTicksFor(Playback.Timer2.Interval);
    case PlayPhase::Burst:
        return ClassicTicksFor(Playback.Timer1.Interval);
    case PlayPhase::Ended:
    case PlayPhase::Stuck:
        break;
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE double VelmoraClockTickMs() {
    return ClassicTickMs;
}

// The sound the replay asked for since the last call (the last, as a new one cuts the one
// before), or "" for none.
EMSCRIPTEN_KEEPALIVE const char* VelmoraReplaySound() {
    static std::string last;
    last = Playback.recordedWaves.empty() ? std::string() : Playback.recordedWaves.back().file;
    Playback.recordedWaves.clear();
    return last.c_str();
}

// The replay ends where it is, and the sounds go to the page again.
EMSCRIPTEN_KEEPALIVE void VelmoraReplayEnd() {
    if (web.replaying) UseRecordingWavePlayer(false);
    web.replaying = false;
}

} // extern "C"
