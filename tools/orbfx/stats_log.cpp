/*
 * Writes one CSV row per frame, plus an optional line of cell tones, through pending outputs that
 * take their final names at commit. open fixes the grid and picture size for the clip, add reads
 * the mask back from the plugin instance and has FrameStats turn it and the picture into a row,
 * and commit closes and publishes. add and commit both rely on an open that succeeded.
 */
#include "tools/orbfx/stats_log.h"

#include "host/texture_readback.h"

#include <cmath>

namespace fx {

namespace {

// The look's "Mosaic" row, where it has one, set to "Sextants".
bool drawsSextants(PluginSession& session) {
    for (const HostParamInfo& p : session.pluginInfo().params) {
        if (p.name != "Mosaic") continue;
        const long option = std::lround(session.instance().parameter(p.index));
        // Parameters arrive as floating point, so the value is rounded to an option index: 1.0 or
        // 0.9998 both pick elements[1]. An index outside the list counts as not Sextants.
        return option >= 0 && size_t(option) < p.elements.size() && p.elements[size_t(option)].name == "Sextants";
    }
    return false;
}

}  // namespace

// Handles still open here belong to a run that did not finish commit; they close before the
// pending outputs are destroyed, since members go after this body.
StatsLog::~StatsLog() {
    if (file) std::fclose(file);
    if (tonesFile) std::fclose(tonesFile);
}

bool StatsLog::open(PluginSession& session, int frameWidth, int frameHeight, std::string& error) {
    const HostParamInfo* columns = nullptr;
    for (const HostParamInfo& p : session.pluginInfo().params)
        if (p.name == "Columns") columns = &p;
    if (!columns) {
        error = "--stats needs the teletext look's \"Columns\" parameter; " + session.pluginInfo().name + " has none";
        return false;
    }
    instance = &session.instance();
    stats = std::make_unique<FrameStats>(teletextGrid(frameWidth, frameHeight, instance->parameter(columns->index)),
                                         drawsSextants(session));
    width = frameWidth;
    height = frameHeight;
    pending = std::make_unique<PendingOutput>(path);
    file = std::fopen(pending->path().c_str(), "w");
    if (!file || std::fputs(FrameStats::header(), file) < 0) {
        error = "cannot write " + path;
        return false;
    }
    // tonesFile stays null without a tones path, and that null is what add and commit test.
    if (tonesPath.empty()) return true;
    pendingTones = std::make_unique<PendingOutput>(tonesPath);
    tonesFile = std::fopen(pendingTones->path().c_str(), "w");
    if (!tonesFile) {
        error = "cannot write " + tonesPath;
        return false;
    }
    return true;
}

bool StatsLog::add(int frame, const std::vector<uint8_t>& picture, std::string& error) {
    std::vector<uint8_t> mask;
    int maskWidth = 0, maskHeight = 0;
    if (!readRedTexture(instance->refinedMask(), mask, maskWidth, maskHeight)) {
        error = "frame " + std::to_string(frame) + ": the plugin did not give its person mask for --stats";
        return false;
    }
    const std::string line = stats->row(frame, picture, width, height, std::move(mask), maskWidth, maskHeight);
    if (std::fputs(line.c_str(), file) < 0) {
        error = "cannot write " + path;
        return false;
    }
    if (!tonesFile) return true;
    std::string digits;
    // One character per cell holds for tones 0 to 9: tone 3 becomes '3'.
    for (uint8_t tone : stats->lastTones()) digits += char('0' + tone);
    if (std::fputs((digits + "\n").c_str(), tonesFile) < 0) {
        error = "cannot write " + tonesPath;
        return false;
    }
    return true;
}

bool StatsLog::commit(std::string& error) {
    // fputs is buffered, so a full disk may show up only when fclose flushes. The handle is
    // cleared even on failure, so the destructor cannot close it twice.
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (!closed) {
        error = "cannot write " + path;
        return false;
    }
    if (tonesFile) {
        const bool tonesClosed = std::fclose(tonesFile) == 0;
        tonesFile = nullptr;
        if (!tonesClosed) {
            error = "cannot write " + tonesPath;
            return false;
        }
        // Tones go first: if they fail, the CSV is not committed either.
        if (!pendingTones->commit(error)) return false;
    }
    return pending->commit(error);
}

}  // namespace fx
