// FFmpeg's and aubio's libraries, opened by the sonames of those the build found.
#include "music/music_libraries.h"

#include <dlfcn.h>
#include <initializer_list>
#include <vector>

// Fills two global tables of function pointers from shared libraries opened while the program
// runs. Both start out null; LoadFfmpeg and LoadAubio each pass a filling step to LoadOnce, which
// runs it a single time and remembers the result. Within that step OpenAll opens the libraries and
// Find looks up each function in them. A table may be called through only after its loader has
// returned true, as a failed load can leave it partly filled.
FfmpegFunctions Av{};
AubioFunctions Aubio{};

namespace {

// What loading found: the libraries open, and the first reason one or a function was missing.
struct Loading {
    std::vector<void*> handles;
    std::string why;
};

// Stops at the first library that will not open; the ones before it stay in `handles`.
void OpenAll(Loading& loading, std::initializer_list<const char*> sonames) {
    for (const char* soname : sonames) {
        // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a call;
        // RTLD_LOCAL keeps the library's names out of the global scope, so Find has to ask through
        // the handles.
        void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL); // stays open for the rest of the run
        if (!handle) {
            // dlerror clears its message when read, so it is called once and its result kept.
            const char* error = dlerror();
            if (loading.why.empty()) loading.why = error ? error : soname;
            return;
        }
        loading.handles.push_back(handle);
    }
}

// The function from the first of the libraries that has it.
template <typename F> void Find(Loading& loading, F& function, const char* name) {
    function = nullptr;
    for (void* handle : loading.handles)
        if ((function = reinterpret_cast<F>(dlsym(handle, name)))) return;
    // Only the first reason is kept: after a library failed to open, the functions missing because
    // of it do not hide the cause.
    if (loading.why.empty()) loading.why = std::string("no ") + name;
}

// Tried once a run: the outcome and its reason are kept for every later call.
struct Outcome {
    bool tried = false, loaded = false;
    std::string why;
};

// `load` is a plain function pointer, so the lambdas passed in capture nothing and write to the
// global tables.
bool LoadOnce(Outcome& outcome, std::string& why, void (*load)(Loading&)) {
    if (!outcome.tried) {
        // The handles are dropped with this local but never closed, which keeps the pointers in
        // the tables valid.
        Loading loading;
        load(loading);
        // An empty reason is what success means: a single missing function makes the whole load
        // fail.
        outcome = {true, loading.why.empty(), loading.why};
    }
    // Overwrites the caller's text on success too, leaving it empty.
    why = outcome.why;
    return outcome.loaded;
}

} // namespace

bool LoadFfmpeg(std::string& why) {
    // Each loader has its own outcome, so music can still be decoded when aubio is missing.
    static Outcome outcome;
    return LoadOnce(outcome, why, [](Loading& loading) {
        OpenAll(loading, {VELMORA_AVFORMAT_SONAME, VELMORA_AVCODEC_SONAME, VELMORA_AVUTIL_SONAME,
                          VELMORA_SWRESAMPLE_SONAME});
        // The names are looked up even if a library did not open; the result is already a failure
        // by then, and what is not found becomes null.
        Find(loading, Av.avformat_open_input, "avformat_open_input");
        Find(loading, Av.avformat_find_stream_info, "avformat_find_stream_info");
        Find(loading, Av.av_find_best_stream, "av_find_best_stream");
        Find(loading, Av.av_read_frame, "av_read_frame");
        Find(loading, Av.avformat_close_input, "avformat_close_input");
        Find(loading, Av.avcodec_alloc_context3, "avcodec_alloc_context3");
        Find(loading, Av.avcodec_parameters_to_context, "avcodec_parameters_to_context");
        Find(loading, Av.avcodec_open2, "avcodec_open2");
        Find(loading, Av.avcodec_send_packet, "avcodec_send_packet");
        Find(loading, Av.avcodec_receive_frame, "avcodec_receive_frame");
        Find(loading, Av.avcodec_free_context, "avcodec_free_context");
        Find(loading, Av.av_packet_alloc, "av_packet_alloc");
        Find(loading, Av.av_packet_unref, "av_packet_unref");
        Find(loading, Av.av_packet_free, "av_packet_free");
        Find(loading, Av.av_log_set_level, "av_log_set_level");
        Find(loading, Av.av_frame_alloc, "av_frame_alloc");
        Find(loading, Av.av_frame_unref, "av_frame_unref");
        Find(loading, Av.av_frame_free, "av_frame_free");
        Find(loading, Av.av_channel_layout_default, "av_channel_layout_default");
        Find(loading, Av.av_sha_alloc, "av_sha_alloc");
        Find(loading, Av.av_sha_init, "av_sha_init");
        Find(loading, Av.av_sha_update, "av_sha_update");
        Find(loading, Av.av_sha_final, "av_sha_final");
        Find(loading, Av.av_free, "av_free");
        Find(loading, Av.swr_alloc_set_opts2, "swr_alloc_set_opts2");
        Find(loading, Av.swr_init, "swr_init");
        Find(loading, Av.swr_get_out_samples, "swr_get_out_samples");
        Find(loading, Av.swr_convert, "swr_convert");
        Find(loading, Av.swr_free, "swr_free");
    });
}

bool LoadAubio(std::string& why) {
    static Outcome outcome;
    return LoadOnce(outcome, why, [](Loading& loading) {
        OpenAll(loading, {VELMORA_AUBIO_SONAME});
        Find(loading, Aubio.new_fvec, "new_fvec");
        Find(loading, Aubio.del_fvec, "del_fvec");
        Find(loading, Aubio.new_aubio_tempo, "new_aubio_tempo");
        Find(loading, Aubio.aubio_tempo_do, "aubio_tempo_do");
        Find(loading, Aubio.aubio_tempo_get_last_s, "aubio_tempo_get_last_s");
        Find(loading, Aubio.aubio_tempo_get_bpm, "aubio_tempo_get_bpm");
        Find(loading, Aubio.del_aubio_tempo, "del_aubio_tempo");
        Find(loading, Aubio.new_aubio_onset, "new_aubio_onset");
        Find(loading, Aubio.aubio_onset_do, "aubio_onset_do");
        Find(loading, Aubio.aubio_onset_get_last_s, "aubio_onset_get_last_s");
        Find(loading, Aubio.del_aubio_onset, "del_aubio_onset");
    });
}
