#include "host/video_io.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "host/media_path.h"

namespace fx {

namespace {

// "30000/1001" or "25"; 0 when not a positive rate.
double rateValue(const std::string& rate) {
    const size_t slash = rate.find('/');
    const double num = std::atof(rate.substr(0, slash).c_str());
    const double den = slash == std::string::npos ? 1.0 : std::atof(rate.substr(slash + 1).c_str());
    return num > 0 && den > 0 ? num / den : 0;
}

}  // namespace

bool parseProbe(const std::string& text, VideoInfo& info) {
    std::istringstream lines(text);
    std::string type, rFrameRate, avgFrameRate;
    double duration = 0;
    int videoStreams = 0;
    bool audio = false;
    for (std::string line; std::getline(lines, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (key == "codec_type") {
            type = value;
            audio = audio || value == "audio";
            videoStreams += value == "video";
            continue;
        }
        if (key == "duration" && value != "N/A") duration = std::max(duration, std::atof(value.c_str()));
        if (type != "video" || videoStreams != 1) continue;  // the first video stream only
        if (key == "width") info.width = std::atoi(value.c_str());
        if (key == "height") info.height = std::atoi(value.c_str());
        if (key == "r_frame_rate") rFrameRate = value;
        if (key == "avg_frame_rate") avgFrameRate = value;
        if (key == "nb_frames" && value != "N/A") info.frames = std::atoi(value.c_str());
    }
    info.hasAudio = audio;
    info.rate = rateValue(avgFrameRate) > 0 ? avgFrameRate : rFrameRate;
    info.fps = rateValue(info.rate);
    if (info.frames == 0 && duration > 0 && info.fps > 0) info.frames = int(std::lround(duration * info.fps));
    return info.width > 0 && info.height > 0 && info.fps > 0;
}

bool probeVideo(const std::string& path, VideoInfo& info, std::string& error) {
    if (!isNumberedSequence(path)) {
        error = inputProblem(path);
        if (!error.empty()) return false;
    }
    ProcessPipe probe;
    if (!probe.open({"ffprobe", "-v", "quiet", "-show_entries",
                     "stream=codec_type,width,height,r_frame_rate,avg_frame_rate,nb_frames:format=duration", "-of",
                     "default=noprint_wrappers=1", path},
                    false)) {
        error = "cannot start ffprobe (install ffmpeg)";
        return false;
    }
    const std::string text = probe.readAll();
    const bool exited = probe.close();
    if (text.empty() && !exited) {
        error = path + ": ffprobe cannot read it (is ffmpeg installed, and is it a video?)";
        return false;
    }
    if (!parseProbe(text, info)) {
        error = path + ": no video stream with a size and frame rate";
        return false;
    }
    return true;
}

bool VideoReader::open(const std::string& path, const VideoInfo& info, int frameLimit) {
    frameBytes = size_t(info.width) * info.height * 4;
    std::vector<std::string> words = {"ffmpeg", "-v",   "error", "-nostdin", "-i",
                                      path,     "-map", "0:v:0", "-r",       info.rate};
    if (frameLimit > 0) words.insert(words.end(), {"-frames:v", std::to_string(frameLimit)});
    words.insert(words.end(), {"-f", "rawvideo", "-pix_fmt", "rgba", "-"});
    return pipe.open(words, false);
}

bool VideoReader::read(std::vector<uint8_t>& rgba) {
    rgba.resize(frameBytes);
    return pipe.readExactly(rgba.data(), frameBytes);
}

bool VideoWriter::open(const std::string& path, int width, int height, const std::string& rate,
                       const std::string& audioFrom, const std::vector<std::string>& encoding) {
    std::vector<std::string> words = {"ffmpeg",
                                      "-v",
                                      "error",
                                      "-nostdin",
                                      "-y",
                                      "-f",
                                      "rawvideo",
                                      "-pix_fmt",
                                      "rgba",
                                      "-s",
                                      std::to_string(width) + "x" + std::to_string(height),
                                      "-framerate",
                                      rate,
                                      "-i",
                                      "-"};
    const bool sequence = isNumberedSequence(path);
    if (!sequence && !audioFrom.empty())
        words.insert(words.end(), {"-i", audioFrom, "-map", "0:v:0", "-map", "1:a?", "-shortest"});
    // Sequences keep their pictures' formats.
    if (!sequence) words.insert(words.end(), encoding.begin(), encoding.end());
    words.push_back(path);
    return pipe.open(words, true);
}

}  // namespace fx
