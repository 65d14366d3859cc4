// SDL2, loaded at the first sound or the first music rather than linked: the program starts
// without it and the thirty libraries it brings. The wave player and the music output share the
// one loading and the one table of its functions; each says in its own words what a missing
// library or function means for it.
#pragma once

#include <SDL.h>
#include <string>
#include <vector>

// The SDL functions the program calls; null until SDL is loaded, and null for one it lacks.
struct SdlFunctions {
    decltype(&::SDL_SetHint) SetHint;
    decltype(&::SDL_InitSubSystem) InitSubSystem;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem;
    decltype(&::SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
    decltype(&::SDL_GetError) GetError;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice;
    decltype(&::SDL_QueueAudio) QueueAudio;
    decltype(&::SDL_ClearQueuedAudio) ClearQueuedAudio;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice;
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice;
    decltype(&::SDL_RWFromFile) RWFromFile;
    decltype(&::SDL_LoadWAV_RW) LoadWAV_RW;
    decltype(&::SDL_FreeWAV) FreeWAV;
    decltype(&::SDL_BuildAudioCVT) BuildAudioCVT;
    decltype(&::SDL_ConvertAudio) ConvertAudio;
};
extern SdlFunctions SdlApi;

// Who asks: a function only the other one calls does not stop it.
enum SdlUser { SdlForWaves = 1, SdlForMusic = 2 };

struct SdlLoading {
    bool opened = false;              // the library itself was loaded
    std::string error;                // why it was not, as the dynamic loader said (may be empty)
    std::vector<const char*> missing; // the functions the asker calls that the library lacks
};

// Loads SDL and finds its functions at the first call; every later call answers from that one
// loading. A library once loaded stays loaded for the rest of the run.
SdlLoading LoadSdlLibrary(SdlUser user);
