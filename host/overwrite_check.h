// Whether writing an output would overwrite one of the command's inputs. The
// same file is found by identity, not spelling: "./clip.mp4", a symlink or a
// hard link to the input count; a numbered sequence stands for every
// existing file its pattern matches (a sequence render replaces them all).
#pragma once
#include <string>
#include <vector>

namespace fx {

// One line naming the output and the input it would overwrite; empty when
// none. Outputs or inputs that do not exist yet overwrite nothing.
std::string overwriteProblem(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace fx
