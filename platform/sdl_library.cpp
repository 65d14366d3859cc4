/*
 * Opens SDL2 at the first request and fills the shared table SdlApi by symbol name, noting which
 * users need each function not found. Later requests are answered from Library without a new
 * attempt, so a failed load stays failed. Callers check their SdlLoading before calling through
 * SdlApi, whose pointers may be null.
 */
#include "platform/sdl_library.h"

#include <dlfcn.h>
#include <type_traits>

SdlFunctions SdlApi{};

namespace {

struct Lack {
    const char* name;
    int users; // the SdlUser bits of those that call it
};

struct LibraryState {
    bool tried = false;
    bool opened = false;
    std::string error;
    std::vector<Lack> lacks;
};
LibraryState Library;

void Open() {
    Library.tried = true;
    // RTLD_NOW makes an unresolved symbol fail here, not in a later call. The handle is never
    // closed, which keeps the table's pointers valid.
    void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror clears its message on reading, so it is read once.
        const char* e = dlerror();
        Library.error = e ? e : "";
        return;
    }
    Library.opened = true;
    auto find = [&](auto& function, const char* name, int users) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
        if (!function) Library.lacks.push_back({name, users});
    };
    // These bits must match the real callers, or a missing function goes unreported and is called
    // through null.
    constexpr int Both = SdlForWaves | SdlForMusic;
    find(SdlApi.SetHint, "SDL_SetHint", Both);
    find(SdlApi.InitSubSystem, "SDL_InitSubSystem", Both);
    find(SdlApi.QuitSubSystem, "SDL_QuitSubSystem", SdlForWaves);
    find(SdlApi.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver", SdlForWaves);
    find(SdlApi.GetError, "SDL_GetError", SdlForMusic);
    find(SdlApi.OpenAudioDevice, "SDL_OpenAudioDevice", Both);
    find(SdlApi.CloseAudioDevice, "SDL_CloseAudioDevice", Both);
    find(SdlApi.PauseAudioDevice, "SDL_PauseAudioDevice", Both);
    find(SdlApi.QueueAudio, "SDL_QueueAudio", SdlForWaves);
    find(SdlApi.ClearQueuedAudio, "SDL_ClearQueuedAudio", SdlForWaves);
    find(SdlApi.LockAudioDevice, "SDL_LockAudioDevice", SdlForMusic);
    find(SdlApi.UnlockAudioDevice, "SDL_UnlockAudioDevice", SdlForMusic);
    find(SdlApi.RWFromFile, "SDL_RWFromFile", Both);
    find(SdlApi.LoadWAV_RW, "SDL_LoadWAV_RW", Both);
    find(SdlApi.FreeWAV, "SDL_FreeWAV", Both);
    find(SdlApi.BuildAudioCVT, "SDL_BuildAudioCVT", Both);
    find(SdlApi.ConvertAudio, "SDL_ConvertAudio", Both);
}

} // namespace

SdlLoading LoadSdlLibrary(SdlUser user) {
    if (!Library.tried) Open();
    SdlLoading result;
    result.opened = Library.opened;
    result.error = Library.error;
    // Without SDL_QueueAudio (users 1), music (2) gets 1 & 2 = 0 and is not told; waves are.
    for (const Lack& lack : Library.lacks)
        if (lack.users & user) result.missing.push_back(lack.name);
    return result;
}
