// A stand-in for SDL that lacks one function each of its two users calls: SDL_QueueAudio, which
// only the wave player calls, and SDL_LockAudioDevice, which only the music output calls. The rest
// are never reached, since neither user goes on without all of its own.
#define STAND_IN(name)                                                                                       \
    extern "C" __attribute__((visibility("default"))) int name() {                                           \
        return 0;                                                                                            \
    }
STAND_IN(SDL_SetHint)
STAND_IN(SDL_InitSubSystem)
STAND_IN(SDL_GetCurrentAudioDriver)
STAND_IN(SDL_GetError)
STAND_IN(SDL_OpenAudioDevice)
STAND_IN(SDL_CloseAudioDevice)
STAND_IN(SDL_PauseAudioDevice)
STAND_IN(SDL_ClearQueuedAudio)
STAND_IN(SDL_UnlockAudioDevice)
STAND_IN(SDL_RWFromFile)
STAND_IN(SDL_LoadWAV_RW)
STAND_IN(SDL_FreeWAV)
STAND_IN(SDL_BuildAudioCVT)
STAND_IN(SDL_ConvertAudio)

// The wave player's shutting down calls this one after a failed start.
extern "C" __attribute__((visibility("default"))) void SDL_QuitSubSystem(unsigned) {}
