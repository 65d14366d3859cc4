// A video with its sound through FFmpeg's libraries: VP9 and Opus in WebM or Matroska, H.264 and
// AAC in MP4. Pictures are scaled and converted by the run's workers and encoded by one thread of
// the video's own (the encoders use threads of their own), while the sky plays on.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class VideoContainer { WebM, Matroska, Mp4 };

// By the name's ending: .webm, .mkv or .mp4, in any case. False for any other.
bool VideoContainerFor(const std::string& path, VideoContainer& container);

constexpr int MaxVideoPixels = 8192; // each way, after the scale
constexpr int MaxVideoFps = 120;
constexpr int MaxVideoScale = 8;

struct VideoSettings {
    std::string path;
    VideoContainer container = VideoContainer::WebM;
    int skyWidth = 0, skyHeight = 0;
    int scale = 1;         // each sky pixel becomes scale x scale video pixels
    int fps = 30;          // constant frame rate
    bool lossless = false; // VP9 lossless in RGB: the decoded pictures are the sky's exact pixels
    std::string title, artist, comment; // the file's tags, UTF-8; empty ones are left out
};

struct VideoWork;
struct WorkQueue;

struct VideoFile {
    VideoWork* work = nullptr;
    std::string error;

    VideoFile() = default;
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;
    ~VideoFile();
};

// Opens the encoders and the output (a temporary file beside `settings.path`, or the device or
// FIFO itself as a stream). The sound track, 48 kHz stereo, is the whole video's. The pictures are
// converted by `queue`'s workers.
bool VideoBegin(VideoFile& video, const VideoSettings& settings, std::vector<float> left,
                std::vector<float> right, int64_t frames, WorkQueue& queue);
// The sky shown for video frames firstFrame .. firstFrame + frames - 1; pictures come in order.
// False once anything has failed.
bool VideoAdd(VideoFile& video, const QImage& sky, int64_t firstFrame, int64_t frames);
int64_t VideoFramesEncoded(const VideoFile& video);
// Encodes what is left, calling `waiting` now and then, and puts the file in place whole. When
// `waiting` answers false, the video is given up (`error` says so) and nothing is put in place.
bool VideoFinish(VideoFile& video, const std::function<bool()>& waiting);
// Stops and removes the temporary file; an older file of the name stays as it was.
void VideoDiscard(VideoFile& video);
