// Video in and out through Debian's ffmpeg and ffprobe as child processes:
// raw RGBA8 frames (top row first, straight alpha) over pipes, no ffmpeg
// library linked. Inputs and outputs are video files or numbered picture
// sequences ("frame-%04d.png").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/process_pipe.h"

namespace fx {

struct VideoInfo {
    int width = 0, height = 0;
    std::string rate;  // frames per second as ffmpeg writes it ("24/1", "30000/1001")
    double fps = 0;
    int frames = 0;  // 0 when the clip does not say
    bool hasAudio = false;
};

// Reads what ffprobe says of the first video stream; false with a message.
bool probeVideo(const std::string& path, VideoInfo& info, std::string& error);
// The same from ffprobe's "key=value" lines (pure, for tests).
bool parseProbe(const std::string& text, VideoInfo& info);

class VideoReader {
public:
    // Starts decoding at the clip's frame rate; with frameLimit > 0 ffmpeg
    // stops by itself after that many frames, so stopping early breaks no pipe.
    bool open(const std::string& path, const VideoInfo& info, int frameLimit = 0);
    // The next frame; false at the end.
    bool read(std::vector<uint8_t>& rgba);
    // True when ffmpeg decoded the whole clip without error.
    bool close() { return pipe.close(); }
    void abandon() { pipe.abandon(); }

private:
    ProcessPipe pipe;
    size_t frameBytes = 0;
};

class VideoWriter {
public:
    // Starts encoding width x height frames at `rate` with `encoding`'s
    // options (host/video_codec.h); the audio of audioFrom (empty: none) is
    // carried over, cut to the video's length.
    bool open(const std::string& path, int width, int height, const std::string& rate, const std::string& audioFrom,
              const std::vector<std::string>& encoding);
    bool write(const std::vector<uint8_t>& rgba) { return pipe.write(rgba.data(), rgba.size()); }
    // Ends the stream; true when ffmpeg wrote the file without error.
    bool finish() { return pipe.close(); }
    void abandon() { pipe.abandon(); }

private:
    ProcessPipe pipe;
};

}  // namespace fx
