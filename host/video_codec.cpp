#include "host/video_codec.h"

#include <algorithm>

#include "host/media_path.h"

namespace fx {

namespace {

struct CodecRow {
    VideoCodec codec;
    const char* name;
    int sizeStep;  // frame sides are padded to a multiple of this
    int quality, lowest, highest;
    std::vector<const char*> containers;
};

const std::vector<CodecRow>& codecTable() {
    static const std::vector<CodecRow> rows = {
        {VideoCodec::H264, "h264", 2, 16, 0, 51, {".mp4", ".mov", ".mkv", ".m4v", ".ts"}},
        {VideoCodec::Hap, "hap", 4, kNoQuality, kNoQuality, kNoQuality, {".mov", ".mkv"}},
        {VideoCodec::HapAlpha, "hap-alpha", 4, kNoQuality, kNoQuality, kNoQuality, {".mov", ".mkv"}},
        {VideoCodec::ProRes, "prores", 2, 3, 0, 3, {".mov", ".mkv"}},
        {VideoCodec::ProResAlpha, "prores-alpha", 2, 4, 4, 5, {".mov", ".mkv"}},
    };
    return rows;
}

const CodecRow* rowOf(VideoCodec codec) {
    for (const CodecRow& r : codecTable())
        if (r.codec == codec) return &r;
    return nullptr;
}

int padded(int side, int step) { return (side + step - 1) / step * step; }

bool parseVideoCodec(const std::string& name, VideoCodec& codec) {
    for (const CodecRow& r : codecTable())
        if (name == r.name) {
            codec = r.codec;
            return true;
        }
    return false;
}

const char* videoCodecName(VideoCodec codec) {
    const CodecRow* r = rowOf(codec);
    return r ? r->name : "ffmpeg's default";
}

VideoCodec defaultVideoCodec(const std::string& path) {
    if (isNumberedSequence(path)) return VideoCodec::Auto;
    const std::string ext = lowerExtension(path);
    if (ext == ".mov") return VideoCodec::Hap;
    if (ext == ".mp4" || ext == ".mkv") return VideoCodec::H264;
    return VideoCodec::Auto;
}

std::string videoCodecProblem(VideoCodec codec, int quality, const std::string& path) {
    const CodecRow* r = rowOf(codec);
    if (!r) return quality == kNoQuality ? "" : "--quality needs --codec h264, prores or prores-alpha";
    if (isNumberedSequence(path)) return "a numbered sequence is written as pictures, not with --codec";
    const std::string ext = lowerExtension(path);
    if (std::none_of(r->containers.begin(), r->containers.end(), [&](const char* c) { return ext == c; })) {
        std::string list;
        for (const char* c : r->containers) list += std::string(list.empty() ? "" : ", ") + c;
        return std::string(r->name) + " goes into " + list + " files, not " + (ext.empty() ? "this one" : ext);
    }
    if (quality == kNoQuality) return {};
    if (r->quality == kNoQuality) return std::string(r->name) + " has no --quality";
    if (quality < r->lowest || quality > r->highest)
        return "--quality for " + std::string(r->name) + " is " + std::to_string(r->lowest) + ".." +
               std::to_string(r->highest);
    return {};
}

}  // namespace

std::string chooseVideoCodec(const std::string* name, int quality, const std::string& path, VideoCodec& codec) {
    if (name && !parseVideoCodec(*name, codec))
        return "--codec takes h264, hap, hap-alpha, prores or prores-alpha, not '" + *name + "'";
    if (!name) codec = defaultVideoCodec(path);
    return videoCodecProblem(codec, quality, path);
}

std::string describeEncoding(VideoCodec codec, const VideoEncoding& encoding, int width, int height) {
    std::string text = videoCodecName(codec);
    if (encoding.width != width || encoding.height != height)
        text += ", padded to " + std::to_string(encoding.width) + "x" + std::to_string(encoding.height);
    return text;
}

VideoEncoding videoEncoding(VideoCodec codec, int quality, int width, int height) {
    VideoEncoding e;
    const CodecRow* r = rowOf(codec);
    if (!r) {
        // ffmpeg's own choice; 4:2:0 plays everywhere but needs even sizes.
        e.width = width, e.height = height;
        if (width % 2 == 0 && height % 2 == 0) e.options = {"-pix_fmt", "yuv420p"};
        return e;
    }
    const int q = quality == kNoQuality ? r->quality : quality;
    e.width = padded(width, r->sizeStep);
    e.height = padded(height, r->sizeStep);
    const bool alpha = codec == VideoCodec::HapAlpha || codec == VideoCodec::ProResAlpha;
    std::string filter;
    if (e.width != width || e.height != height)
        filter = "pad=" + std::to_string(e.width) + ":" + std::to_string(e.height) +
                 ":0:0:" + (alpha ? "black@0," : "black,");
    switch (codec) {
        case VideoCodec::H264:
            // Chroma averaged over each 2x2 block rather than filtered: no
            // ringing along teletext's hard coloured edges. Tagged BT.709, as
            // players assume for HD.
            e.options = {"-vf",
                         filter +
                             "scale=out_color_matrix=bt709:out_range=tv:flags=area+accurate_rnd+full_chroma_int,"
                             "format=yuv420p",
                         "-c:v",
                         "libx264",
                         "-crf",
                         std::to_string(q),
                         "-colorspace",
                         "bt709",
                         "-color_primaries",
                         "bt709",
                         "-color_trc",
                         "bt709",
                         "-color_range",
                         "tv"};
            break;
        case VideoCodec::Hap:
        case VideoCodec::HapAlpha:
            e.options = {"-c:v", "hap", "-format", codec == VideoCodec::Hap ? "hap" : "hap_alpha"};
            if (!filter.empty()) e.options.insert(e.options.begin(), {"-vf", filter.substr(0, filter.size() - 1)});
            break;
        case VideoCodec::ProRes:
        case VideoCodec::ProResAlpha:
            e.options = {"-vf",        filter + (alpha ? "format=yuva444p10le" : "format=yuv422p10le"),
                         "-c:v",       "prores_ks",
                         "-profile:v", std::to_string(q)};
            break;
        case VideoCodec::Auto: break;
    }
    return e;
}

}  // namespace fx
