// shader-texts DIR: writes every shader text the plugin compiles into DIR, one
// file each (NAME.vert, NAME.frag), for the GLSL reference compiler: the
// fullscreen vertex shader, the copy, the teletext look's cell pass and main
// pass, and the person stage's three passes. The same calls as the plugin's.
#include <cstdio>
#include <fstream>
#include <string>

#include "analysis/subject_shaders.h"
#include "looks/teletext.h"
#include "looks/teletext_body.h"
#include "render/shader_texts.h"
#include "render/triangle.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shader-texts DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* file;
        std::string text;
    } texts[] = {
        {"fullscreen.vert", fx::kFullscreenVertexShader},
        {"copy.frag", fx::stageFragmentSource(fx::kCopyBody)},
        {"teletext-cells.frag", fx::lookStageFragmentSource(fx::teletextParamDefines() + fx::kTeletextCellBody)},
        {"teletext-sextants.frag", fx::lookStageFragmentSource(fx::teletextParamDefines() + fx::kTeletextSextantBody)},
        {"teletext.frag", fx::passFragmentSource(fx::teletextParamDefines() + fx::kTeletextBody)},
        {"subject-down.frag", fx::stageFragmentSource(fx::kSubjectDownBody)},
        {"subject-refine.frag", fx::stageFragmentSource(fx::kSubjectRefineBody)},
        {"subject-alpha.frag", fx::stageFragmentSource(fx::kSubjectAlphaBody)},
        {"subject-guide.frag", fx::stageFragmentSource(fx::kSubjectGuideBody)},
    };
    for (const auto& t : texts) {
        std::ofstream out(dir + "/" + t.file);
        out << t.text;
        if (!out) {
            std::fprintf(stderr, "shader-texts: cannot write %s/%s\n", dir.c_str(), t.file);
            return 1;
        }
    }
    return 0;
}
