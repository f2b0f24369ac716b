// orbfx measure --stats: one CSV row per written frame of a clip, from the
// output and the person mask the look sampled (tools/orbfx/measure/frame_stats.h).
#pragma once
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/cli/render_command.h"
#include "host/pending_output.h"
#include "tools/orbfx/measure/frame_stats.h"

namespace fx {

class StatsLog : public FrameObserver {
public:
    // The paths are option targets, read when the render opens the log.
    // tonesPath, when not empty, gets each frame's cell tones as a line of
    // digits, row by row, to compare two renders cell by cell.
    StatsLog(const std::string& path, const std::string& tonesPath) : path(path), tonesPath(tonesPath) {}
    ~StatsLog() override;
    // The grid comes from the session's "Columns" parameter as assigned; the
    // files appear only on commit.
    bool open(PluginSession& session, int width, int height, std::string& error) override;
    bool add(int frame, const std::vector<uint8_t>& picture, std::string& error) override;
    bool commit(std::string& error) override;

private:
    const std::string& path;
    const std::string& tonesPath;
    std::unique_ptr<PendingOutput> pending, pendingTones;
    std::FILE* file = nullptr;
    std::FILE* tonesFile = nullptr;
    std::unique_ptr<FrameStats> stats;
    HostedInstance* instance = nullptr;
    int width = 0, height = 0;
};

}  // namespace fx
