// person-pictures PICTURE PREFIX: runs a picture through the plugin until the
// person analysis has a result and writes PREFIX-mask.png (the refined mask the
// look samples), PREFIX-look.png and PREFIX-no-person.png (the same frame with
// "Person Bias" at 0).
#include <cstdio>
#include <string>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/egl_context.h"
#include "host/picture_io.h"
#include "host/pixel_ops.h"
#include "looks/teletext.h"
#include "tests/e2e/person_frame_driver.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "person-pictures: %s\n", message.c_str());
    return 1;
}

bool writeOutput(const fx::e2e::PersonFrameDriver& driver, const std::string& path) {
    std::vector<uint8_t> px = driver.output();
    fx::unpremultiply(px);
    return fx::writePng(path, driver.width(), driver.height(), 4, px.data());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: person-pictures PICTURE PREFIX\n", stderr);
        return 2;
    }
    const std::string prefix = argv[2];
    int width = 0, height = 0;
    std::vector<uint8_t> picture;
    if (!fx::readPicture(argv[1], width, height, picture)) return fail(std::string("cannot read ") + argv[1]);

    fx::EglContext context;
    std::string error;
    if (!context.create()) return fail(context.error());
    if (!fx::initGlew(&error)) return fail(error);

    fx::e2e::PersonFrameDriver driver;
    if (!driver.start(picture, width, height, error)) return fail(error);
    for (int i = 0; i < 60; ++i)
        if (!driver.frame()) return fail("frame failed");
    if (!driver.framesUntilPerson(20000)) return fail("no person found");
    if (!driver.frame()) return fail("frame failed");

    int maskWidth = 0, maskHeight = 0;
    const std::vector<uint8_t> mask = driver.refinedMask(maskWidth, maskHeight);
    bool ok = fx::writePng(prefix + "-mask.png", maskWidth, maskHeight, 1, mask.data()) &&
              writeOutput(driver, prefix + "-look.png");
    ok = ok && driver.setParameter(fx::TeletextPersonBias, 0.f) && driver.frame() &&
         writeOutput(driver, prefix + "-no-person.png");
    if (!ok) return fail("cannot write the pictures");
    std::printf("wrote %s-{mask,look,no-person}.png\n", prefix.c_str());
    return 0;
}
