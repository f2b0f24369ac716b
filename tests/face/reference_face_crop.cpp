// reference-face-crop PICTURE OUT_DIR: runs the picture through the plugin with
// the face stage on until its worker has analysed a face crop, and writes that
// crop as the face network's input, OUT_DIR/face_crop.in.f32 (float32 NHWC,
// top row first, [-1, 1]), for the reference runtime (tests/reference/run.sh).
#include <cstdio>
#include <string>
#include <vector>

#include "ffgl/glew_init.h"
#include "host/gl_context.h"
#include "host/picture_io.h"
#include "tests/face/face_crop_recorder.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "reference-face-crop: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: reference-face-crop PICTURE OUT_DIR\n");
        return 2;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> picture;
    std::string error;
    if (!fx::readPicture(argv[1], width, height, picture, error)) return fail(error);
    fx::GlContext context;
    if (!context.create()) return fail(context.error());
    if (!fx::initGlew(&error)) return fail(error);

    fx::test::AnalysisRecorder recorder;
    {
        fx::e2e::PersonFrameDriver driver(recorder.factory());
        if (!driver.start(picture, width, height, error)) return fail(error);
        if (!fx::test::framesUntilFirstCrop(driver, recorder)) return fail("no face crop was analysed");
    }
    const std::vector<fx::test::AnalysedFrame> frames = recorder.frames();
    const std::vector<float> input = fx::test::faceNetworkInput(frames[size_t(fx::test::firstCropFrame(frames))].crop);
    const std::string path = std::string(argv[2]) + "/face_crop.in.f32";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return fail("cannot write " + path);
    const bool ok = std::fwrite(input.data(), sizeof(float), input.size(), f) == input.size();
    if (std::fclose(f) != 0 || !ok) return fail("cannot write " + path);
    return 0;
}
