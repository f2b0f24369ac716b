// orbfx measure: ffgl-host render that also writes the teletext look's
// change figures of every written frame.
#include <string>

#include "host/cli/render_command.h"
#include "tools/orbfx/commands.h"
#include "tools/orbfx/stats_log.h"

// Adds change figures to an ordinary render. runMeasureCommand puts --stats and --tones on the
// render command's own parser, names both files as further outputs, and hands the render a
// StatsLog made from the same two strings. The render then does the parsing and the work, and its
// exit code is the command's.
const char kMeasureUsage[] =
    "measure PLUGIN --in CLIP --out OUTPUT --stats FILE.csv [--tones FILE.txt] [render's options]\n"
    "  Renders the clip as 'ffgl-host render' does, with its options, to the same OUTPUT ('ffgl-host\n"
    "  render --help'), and measures the teletext look on every written frame. The files appear with\n"
    "  OUTPUT, when the render is complete.\n"
    "  --stats FILE.csv writes one row per written frame, each compared with the frame before it (the\n"
    "  first row gives 0): frame; cells_changed_pct, the cells whose tone changed (each cell's middle\n"
    "  pixel of the output, taken as the nearest of the eight teletext tones); edge_band_pixels, the\n"
    "  person mask's pixels between 0.1 and 0.9 in either frame (the edge band); edge_moved_pct, those\n"
    "  whose mask value changed by more than 0.25; picture_change, the mean absolute change of the\n"
    "  output's RGB (0..1); mask_centroid_x, the mask's horizontal centre of mass (0..1 of the width;\n"
    "  empty for an empty mask). With \"Mosaic\" set to \"Sextants\" a cell's tones are its six\n"
    "  sixels' (each sixel's middle pixel), and a cell changes when any of them does.\n"
    "  --tones FILE.txt writes each frame's cell tones (0-7, red 1, green 2, blue 4) as a line of\n"
    "  digits, row by row (six a cell with sextants, its sixels left to right, top to bottom): two\n"
    "  renders of one clip compare cell by cell.";

// Nothing is parsed before run, the one call given argc and argv, so stats and tones are still
// empty while the options, the outputs and the log are set up. The options have to be registered
// before run, and both strings have to live until it returns, because parsing fills them.
int runMeasureCommand(int argc, char** argv) {
    std::string stats, tones;
    fx::RenderCommand render("orbfx", kMeasureUsage, "orbfx measure");
    fx::ArgParser& args = render.parser();
    args.option("--stats", stats, fx::ArgParser::kRequired);
    args.option("--tones", tones);
    args.onlyIf("--stats", render.clipInput(), "--stats is for clips");
    render.alsoWrites(stats);
    render.alsoWrites(tones);
    fx::StatsLog log(stats, tones);
    return render.run(argc, argv, &log);
}
