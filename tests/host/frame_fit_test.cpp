#include "host/frame_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameFit, KeepsTheShapeCentredUnlessStretched) {
    struct Case {
        int pw, ph, fw, fh;
        bool stretch;
        int x, y, w, h;
    } cases[] = {
        {1024, 1024, 64, 48, false, 8, 0, 48, 48},      // square into wide: bars left and right
        {1920, 1080, 100, 100, false, 0, 22, 100, 56},  // wide into square: bars above and below
        {640, 480, 1280, 960, false, 0, 0, 1280, 960},  // same shape: fills the frame
        {1024, 1024, 64, 48, true, 0, 0, 64, 48},       // stretched
        {4000, 1, 10, 10, false, 0, 4, 10, 1},          // never thinner than a pixel
        {333, 100, 101, 77, false, 0, 23, 101, 30},     // odd leftovers: the extra row goes below
    };
    for (const Case& c : cases) {
        const fx::FrameFit f = fx::fitInFrame(c.pw, c.ph, c.fw, c.fh, c.stretch);
        EXPECT_EQ(f.frameWidth, c.fw);
        EXPECT_EQ(f.frameHeight, c.fh);
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.width, f.height}), (std::vector<int>{c.x, c.y, c.w, c.h}))
            << c.pw << "x" << c.ph << " into " << c.fw << "x" << c.fh << (c.stretch ? " stretched" : "");
    }
}

TEST(FrameFit, PlacesThePictureOnTransparentBlack) {
    const fx::FrameFit fit = fx::fitInFrame(2, 1, 2, 3, false);
    const std::vector<uint8_t> picture = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> frame = fx::placeInFrame(fit, picture);
    EXPECT_EQ(frame, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0,  //
                                           1, 2, 3, 4, 5, 6, 7, 8,  //
                                           0, 0, 0, 0, 0, 0, 0, 0}));
    const fx::FrameFit whole = fx::fitInFrame(2, 1, 4, 2, false);
    EXPECT_EQ(fx::placeInFrame(whole, std::vector<uint8_t>(32, 9)), std::vector<uint8_t>(32, 9));
}

}  // namespace
