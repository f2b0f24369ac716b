// model-convert: one .tflite network in, one generated fx::Model source out.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "host/args/arg_parser.h"
#include "tools/convert/model_converter.h"
#include "tools/convert/model_source.h"

int main(int argc, char** argv) {
    std::string name, in, out;
    fx::ModelOrigin origin;
    fx::ArgParser args("model-convert", "--name kConstant --package NAME@VERSION --sha256 HEX IN.tflite OUT.cpp");
    args.option("--name", name, fx::ArgParser::kRequired);
    args.option("--package", origin.package, fx::ArgParser::kRequired);
    args.option("--sha256", origin.sha256, fx::ArgParser::kRequired);
    args.positional("IN.tflite", in);
    args.positional("OUT.cpp", out);
    if (!args.parse(argc - 1, argv + 1)) return args.exitCode();
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, keeping the whole name;
    // "a/b.tflite" gives "b.tflite".
    origin.file = in.substr(in.find_last_of('/') + 1);

    std::ifstream file(in, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "model-convert: cannot read %s\n", in.c_str());
        return 1;
    }
    // The extra parentheses around the first iterator stop this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    try {
        // Conversion finishes before the output is opened, so a network rejected here leaves an
        // existing file as it was.
        const fx::ConvertedModel model = fx::convertModel(fx::readTfModel(std::move(bytes)));
        std::ofstream dst(out, std::ios::binary);
        dst << fx::modelSource(model, name, origin);
        // One check covers both a failed open and a failed write, since the stream keeps its error
        // state; flushing brings out errors still hidden in the buffer.
        if (!dst.flush()) {
            std::fprintf(stderr, "model-convert: cannot write %s\n", out.c_str());
            return 1;
        }
        std::printf("%s: %zu tensors, %zu ops, %zu weights, outputs %d/%d\n", name.c_str(), model.shapes.size(),
                    model.ops.size(), model.weights.size(), model.outputIndex, model.output2Index);
    } catch (const fx::ConvertError& e) {
        // Reading and converting report bad input by throwing ConvertError, which becomes one line
        // on stderr and exit code 1.
        std::fprintf(stderr, "model-convert: %s: %s\n", in.c_str(), e.what());
        return 1;
    }
    return 0;
}
