// person-pictures PICTURE PREFIX: runs a picture through the plugin until the
// person analysis has a result and writes PREFIX-mask.png (the refined mask the
// look samples), PREFIX-look.png and PREFIX-no-person.png (the same frame with
// "Person Bias" at 0).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "analysis/subject_smoothing.h"
#include "ffgl/glew_init.h"
#include "host/args/arg_parser.h"
#include "host/gl_context.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "looks/teletext.h"
#include "tests/e2e/person_frame_driver.h"

namespace {

// The analysis finds the sample's person within a second; a picture without
// one would otherwise keep this running.
constexpr double kPersonTimeoutSeconds = 8.0;

int fail(const std::string& message) { return fx::reportFailure("person-pictures", message); }

bool writeOutput(const fx::e2e::PersonFrameDriver& driver, const std::string& path) {
    std::vector<uint8_t> px = driver.output();
    fx::unpremultiply(px);
    return fx::writePng(path, driver.width(), driver.height(), 4, px.data());
}

}  // namespace

int main(int argc, char** argv) {
    std::string input, prefix;
    fx::ArgParser args("person-pictures", "PICTURE PREFIX");
    args.positional("PICTURE", input);
    args.positional("PREFIX", prefix);
    if (!args.parse(argc - 1, argv + 1)) return args.exitCode();
    int width = 0, height = 0;
    std::vector<uint8_t> picture;
    std::string error;
    if (!fx::readPicture(input, width, height, picture, error)) return fail(error);

    fx::GlContext context;
    if (!context.create()) return fail(context.error());
    if (!fx::initGlew(&error)) return fail(error);

    fx::e2e::PersonFrameDriver driver;
    if (!driver.start(picture, width, height, error)) return fail(error);
    for (int i = 0; i < 60; ++i)
        if (!driver.frame()) return fail("frame failed");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPersonTimeoutSeconds);
    while (!driver.subject().info().hasPerson) {
        if (std::chrono::steady_clock::now() > deadline) {
            char message[96];
            std::snprintf(message, sizeof message, "no person found in %.0f s", kPersonTimeoutSeconds);
            return fail(message);
        }
        if (!driver.frame()) return fail("frame failed");
        // The worker runs in real time; give it the CPU the frames would take.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Past the first mask's ease-in.
    if (!driver.frame(fx::kMaskEaseSeconds)) return fail("frame failed");

    const std::vector<uint8_t> mask = driver.maskPerPixel();
    bool ok = fx::writePng(prefix + "-mask.png", driver.width(), driver.height(), 1, mask.data()) &&
              writeOutput(driver, prefix + "-look.png");
    ok = ok && driver.setParameter(fx::TeletextPersonBias, 0.f) && driver.frame() &&
         writeOutput(driver, prefix + "-no-person.png");
    if (!ok) return fail("cannot write the pictures");
    std::printf("wrote %s-{mask,look,no-person}.png\n", prefix.c_str());
    return 0;
}
