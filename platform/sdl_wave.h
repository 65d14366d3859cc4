// The desktop's sound output for the wave player: SDL2 audio, one device, no mixer.
#pragma once

#include "core/wave_player.h"

extern const WaveOutput SdlWaveOutput;
