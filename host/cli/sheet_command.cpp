// ffgl-host sheet: a labelled contact sheet of parameter values, each cell a
// still drawn the way render draws one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/args/arg_parser.h"
#include "host/cli/commands.h"
#include "host/cli/plugin_session.h"
#include "host/contact_sheet.h"
#include "host/interrupts.h"
#include "host/media_path.h"
#include "host/overwrite_check.h"
#include "host/pending_output.h"
#include "host/picture_io.h"
#include "host/progress_line.h"

namespace {

// Cells fit this many pixels on their longer side unless --size says otherwise.
constexpr int kDefaultCellSide = 320;

int fail(const std::string& message) { return fx::reportFailure("ffgl-host", message); }

}  // namespace

const char kSheetUsage[] =
    "sheet PLUGIN --in PICTURE --out SHEET.png --vary NAME=V1,V2,... [--vary ...] [--set NAME=VALUE ...]\n"
    "      [--size WxH] [--frames N]\n"
    "  Every combination of the varied values, the first --vary across and the others down, each cell\n"
    "  labelled and drawn as render draws a still (until it settles, or exactly N frames), each by a\n"
    "  fresh instance of the plugin, so no cell depends on the others. Cells are the picture fitted\n"
    "  into 320x320 unless --size gives their size. SHEET is .png or .jpg.";

int runSheet(int argc, char** argv) {
    std::string plugin, in, out, size;
    std::vector<std::string> varies, sets;
    int frames = 0;
    fx::ArgParser parser("ffgl-host", kSheetUsage);
    parser.positional("PLUGIN", plugin);
    parser.option("--in", in, fx::ArgParser::kRequired);
    parser.option("--out", out, fx::ArgParser::kRequired);
    parser.repeated("--vary", varies);
    parser.repeated("--set", sets);
    parser.option("--size", size);
    parser.integer("--frames", frames, 1, 1000000);
    if (!parser.parse(argc, argv)) return parser.exitCode();
    if (varies.empty()) return parser.badArguments("missing --vary");
    std::vector<fx::SheetAxis> axes(varies.size());
    std::string error;
    for (size_t i = 0; i < varies.size(); ++i)
        if (!fx::parseVary(varies[i], axes[i], error)) return parser.badArguments(error);
    int cellWidth = 0, cellHeight = 0;
    if (parser.given("--size") && !fx::parseSize(size, cellWidth, cellHeight))
        return parser.badArguments("--size takes WxH, not '" + size + "'");
    const fx::MediaKind outKind = fx::outputKind(out);
    if (outKind != fx::MediaKind::Png && outKind != fx::MediaKind::Jpeg)
        return parser.badArguments(out + ": a sheet is written as .png or .jpg");
    const std::string clash = fx::overwriteProblem(out, {in, plugin});
    if (!clash.empty()) return fx::refuse("ffgl-host", clash);
    const std::string problem = fx::outputProblem(out);
    if (!problem.empty()) return fail(problem);

    int pw = 0, ph = 0;
    std::vector<uint8_t> picture;
    if (!fx::readPicture(in, pw, ph, picture, error)) return fail(error);
    if (cellWidth == 0) {
        const double fit = std::min(1.0, double(kDefaultCellSide) / std::max(pw, ph));
        cellWidth = std::max(1, int(pw * fit + 0.5));
        cellHeight = std::max(1, int(ph * fit + 0.5));
    }
    fx::PluginSession session;
    if (!session.open(plugin, cellWidth, cellHeight, pw, ph, fx::Timing::Offline, error)) return fail(error);
    const std::vector<std::vector<std::string>> cells = fx::sheetCells(axes);
    for (const std::vector<std::string>& cell : cells)  // every value checked before the first frame
        if (!session.assign(sets, error) || !session.assign(cell, error)) return fail(error);

    const int columns = int(axes[0].values.size());
    fx::SheetCanvas sheet(columns, int(cells.size()) / columns, cellWidth, cellHeight, int(axes.size()));
    const int labelScale = sheet.labelScale(cells);
    fx::ProgressLine progress(stderr, int(cells.size()));
    fx::catchInterrupts();
    const auto start = std::chrono::steady_clock::now();
    for (size_t c = 0; c < cells.size(); ++c) {
        std::vector<uint8_t> rgba;
        if (!session.restart(error) || !session.assign(sets, error) || !session.assign(cells[c], error))
            return fail(error);
        if (!session.instance().setInput(pw, ph, picture.data())) return fail("cannot upload " + in);
        if (!session.drawStill(frames, rgba, error)) {
            return error == fx::kInterrupted ? fx::reportInterrupted("ffgl-host", out) : fail(error);
        }
        sheet.place(int(c), rgba);
        sheet.label(int(c), cells[c], labelScale);
        progress.update(int(c) + 1, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    session.instance().deinstantiate();
    fx::PendingOutput pending(out);
    const bool written = outKind == fx::MediaKind::Jpeg
                             ? fx::writeJpeg(pending.path(), sheet.width(), sheet.height(), 4, sheet.pixels().data())
                             : fx::writePng(pending.path(), sheet.width(), sheet.height(), 4, sheet.pixels().data());
    if (!written) return fail("cannot write " + out);
    if (!pending.commit(error)) return fail(error);
    std::printf("wrote %s (%dx%d, %zu cells of %dx%d)\n", out.c_str(), sheet.width(), sheet.height(), cells.size(),
                cellWidth, cellHeight);
    return fx::kSuccess;
}
