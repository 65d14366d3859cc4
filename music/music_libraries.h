// FFmpeg and aubio, loaded at the first music decoded, hashed or analysed rather than linked: with
// the hundred libraries they bring (codecs, network protocols, GLib, Cairo) they doubled the time
// the program took to its first picture, and most runs never open a track.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/sha.h>
#include <libswresample/swresample.h>
}
#include <aubio/aubio.h>

#include <string>

// The FFmpeg functions music decoding and hashing call, each under its own name.
struct FfmpegFunctions {
    decltype(&::avformat_open_input) avformat_open_input;
    decltype(&::avformat_find_stream_info) avformat_find_stream_info;
    decltype(&::av_find_best_stream) av_find_best_stream;
    decltype(&::av_read_frame) av_read_frame;
    decltype(&::avformat_close_input) avformat_close_input;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_log_set_level) av_log_set_level;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_channel_layout_default) av_channel_layout_default;
    decltype(&::av_sha_alloc) av_sha_alloc;
    decltype(&::av_sha_init) av_sha_init;
    decltype(&::av_sha_update) av_sha_update;
    decltype(&::av_sha_final) av_sha_final;
    decltype(&::av_free) av_free;
    decltype(&::swr_alloc_set_opts2) swr_alloc_set_opts2;
    decltype(&::swr_init) swr_init;
    decltype(&::swr_get_out_samples) swr_get_out_samples;
    decltype(&::swr_convert) swr_convert;
    decltype(&::swr_free) swr_free;
};
extern FfmpegFunctions Av;

// The aubio functions the analysis calls.
struct AubioFunctions {
    decltype(&::new_fvec) new_fvec;
    decltype(&::del_fvec) del_fvec;
    decltype(&::new_aubio_tempo) new_aubio_tempo;
    decltype(&::aubio_tempo_do) aubio_tempo_do;
    decltype(&::aubio_tempo_get_last_s) aubio_tempo_get_last_s;
    decltype(&::aubio_tempo_get_bpm) aubio_tempo_get_bpm;
    decltype(&::del_aubio_tempo) del_aubio_tempo;
    decltype(&::new_aubio_onset) new_aubio_onset;
    decltype(&::aubio_onset_do) aubio_onset_do;
    decltype(&::aubio_onset_get_last_s) aubio_onset_get_last_s;
    decltype(&::del_aubio_onset) del_aubio_onset;
};
extern AubioFunctions Aubio;

// Load the libraries and find every function, once a run; false when they cannot be (the reason,
// for standard error, in `why`), and false again on every later call. A loaded library stays loaded.
bool LoadFfmpeg(std::string& why);
bool LoadAubio(std::string& why);
