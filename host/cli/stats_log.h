// ffgl-host render --stats: one CSV row per written frame of a clip, from
// the output and the person mask the look sampled (host/frame_stats.h).
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/plugin_session.h"
#include "host/frame_stats.h"
#include "host/pending_output.h"

namespace fx {

class StatsLog {
public:
    ~StatsLog();
    // The grid comes from the session's "Columns" parameter as assigned; the
    // files appear only on commit. tonesPath, when not empty, gets each frame's
    // cell tones as a line of digits, row by row, to compare two renders cell by cell.
    bool open(const std::string& path, const std::string& tonesPath, PluginSession& session, int width, int height,
              std::string& error);
    // The frame just drawn; picture: its output, straight RGBA8, top row first.
    bool add(int frame, const std::vector<uint8_t>& picture, std::string& error);
    bool commit(std::string& error);

private:
    std::string path, tonesPath;
    std::unique_ptr<PendingOutput> pending, pendingTones;
    std::FILE* file = nullptr;
    std::FILE* tonesFile = nullptr;
    std::unique_ptr<FrameStats> stats;
    HostedInstance* instance = nullptr;
    int width = 0, height = 0;
};

}  // namespace fx
