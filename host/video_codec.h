// How ffmpeg encodes a rendered clip: the codecs VJ software plays, chosen by
// --codec or by the file's extension, and the frame size each needs.
//
//   h264          4:2:0, plays everywhere; --quality is the CRF (0..51, 16)
//   hap           DXT1, decoded on the GPU by VJ software; .mov or .mkv
//   hap-alpha     the same with alpha
//   prores        4:2:2 10-bit for editing; --quality is the profile (0..3, 3 = HQ)
//   prores-alpha  4:4:4:4 with alpha; --quality 4 (4444, the default) or 5 (XQ)
//
// Without --codec: .mov gets hap, .mp4 and .mkv h264, other containers
// ffmpeg's own choice. H.264 and ProRes need even sizes and HAP multiples of
// 4: frames are padded (transparent where alpha is kept, else black).
#pragma once
#include <string>
#include <vector>

namespace fx {

enum class VideoCodec { Auto, H264, Hap, HapAlpha, ProRes, ProResAlpha };

constexpr int kNoQuality = -1;  // the codec's default

// The codec for --codec `name` (null: not given, the extension's default)
// and --quality at `path`; why it cannot be written there (a name not in the
// table above, a container or quality the codec does not take), or empty.
std::string chooseVideoCodec(const std::string* name, int quality, const std::string& path, VideoCodec& codec);

struct VideoEncoding {
    std::vector<std::string> options;  // ffmpeg's output options, before the file name
    int width = 0, height = 0;         // the encoded frame, after padding
};
VideoEncoding videoEncoding(VideoCodec codec, int quality, int width, int height);
// For the line that reports an output: "h264, padded to 322x182".
std::string describeEncoding(VideoCodec codec, const VideoEncoding& encoding, int width, int height);

}  // namespace fx
