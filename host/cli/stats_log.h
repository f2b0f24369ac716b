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
    // file appears only on commit.
    bool open(const std::string& path, PluginSession& session, int width, int height, std::string& error);
    // The frame just drawn; picture: its output, straight RGBA8, top row first.
    bool add(int frame, const std::vector<uint8_t>& picture, std::string& error);
    bool commit(std::string& error);

private:
    std::string path;
    std::unique_ptr<PendingOutput> pending;
    std::FILE* file = nullptr;
    std::unique_ptr<FrameStats> stats;
    HostedInstance* instance = nullptr;
    int width = 0, height = 0;
};

}  // namespace fx
