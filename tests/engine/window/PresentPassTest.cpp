// Putting the drawn frame on the window: the same size is an exact copy, a stretched frame has
// the very pixels a framebuffer blit gives on the software rasteriser (llvmpipe, as under Xvfb),
// and a multisampled frame is still resolved. Runs on a hidden window (needs an X display).

#include "engine/window/PresentPass.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/services/EngineError.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

// Each test draws into an offscreen frame, puts it on the window and reads the window's pixels
// back. Two of them do this twice from the same frame, first with blitToWindow as the reference
// and then with PresentPass, and want identical bytes; the third checks a known colour. The window
// is cleared to magenta before each transfer, so nothing left by one can pass for the result of
// the next. The window size is fixed, as the buffers read back are sized from it.
constexpr int kWindowWidth = 320, kWindowHeight = 180;

class PresentPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            // The window comes first because it brings the GL context that the present pass and
            // the frames in the tests need.
            window_ = std::make_unique<Window>(WindowOptions{.title = "PresentPassTest", .width = kWindowWidth,
                                                             .height = kWindowHeight, .resizable = false,
                                                             .vsync = false, .hidden = true});
        } catch (const EngineError& e) {
            GTEST_SKIP() << "no X display or OpenGL 3.3 (run under xvfb-run): " << e.what();
        }
        // A window of another size would not fit the fixed read-back, so the test is skipped
        // rather than failed.
        if (window_->width() != kWindowWidth || window_->height() != kWindowHeight)
            GTEST_SKIP() << "the window is " << window_->width() << "x" << window_->height();
        present_ = std::make_unique<PresentPass>();
    }
    // Takes things down in the reverse order, while the GL context still exists. It also runs
    // after a skipped SetUp, where resetting an empty pointer does nothing.
    void TearDown() override {
        present_.reset();
        window_.reset();
    }

    // Noise in every channel, so that any filtering difference shows.
    static void fill(RenderTarget& t, unsigned seed) {
        std::mt19937 rng(seed);
        t.bind();
        // glClear obeys the scissor box, so each clear paints one 5x3 block of a single colour.
        glEnable(GL_SCISSOR_TEST);
        for (int y = 0; y < t.height(); y += 3)
            for (int x = 0; x < t.width(); x += 5) {
                glScissor(x, y, 5, 3);
                glClearColor(static_cast<float>(rng() % 256) / 255, static_cast<float>(rng() % 256) / 255,
                             static_cast<float>(rng() % 256) / 255, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            }
        // Left on, the scissor would confine later clears and blits to the last block.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    static std::vector<std::uint8_t> windowPixels() {
        // Room for four bytes a pixel, though RGB fills only three: of 320 * 180 * 4 = 230400
        // bytes the first 172800 are kept. Alpha is left out, so it plays no part in the
        // comparisons.
        std::vector<std::uint8_t> p(static_cast<std::size_t>(kWindowWidth) * kWindowHeight * 4);
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Nothing here swaps buffers, so the picture just drawn is still in the back buffer.
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGB, GL_UNSIGNED_BYTE, p.data());
        p.resize(static_cast<std::size_t>(kWindowWidth) * kWindowHeight * 3);
        return p;
    }
    static std::vector<std::uint8_t> clearWindow() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return windowPixels();
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<PresentPass> present_;
};

TEST_F(PresentPassTest, AtTheSameSizeCopiesEveryPixel) {
    RenderTarget frame;
    frame.resize(kWindowWidth, kWindowHeight, 0);
    // Asked for with 0 samples, the frame has a texture; the multisampled frame further down has
    // none.
    ASSERT_NE(frame.colorTexture(), 0u);
    fill(frame, 1);
    clearWindow();
    frame.blitToWindow(kWindowWidth, kWindowHeight);
    auto blitted = windowPixels();
    clearWindow();
    present_->draw(frame, kWindowWidth, kWindowHeight);
    EXPECT_EQ(windowPixels(), blitted);
}

TEST_F(PresentPassTest, StretchedFrameMatchesTheSoftwareRasterisersBlit) {
    if (window_->rendererName().find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "stretching is compared with llvmpipe's blit; this is " << window_->rendererName();
    struct Size {
        int width, height;
    };
    // 240 / 320 is 0.75 and 192 / 320 is 0.6; 133x77 also stretches by different amounts across
    // and down.
    for (Size s : {Size{240, 135}, Size{192, 108}, Size{133, 77}}) {  // quality scales 0.75, 0.6, and odd
        RenderTarget frame;
        frame.resize(s.width, s.height, 0);
        fill(frame, static_cast<unsigned>(s.width));
        clearWindow();
        frame.blitToWindow(kWindowWidth, kWindowHeight);
        auto blitted = windowPixels();
        clearWindow();
        present_->draw(frame, kWindowWidth, kWindowHeight);
        EXPECT_EQ(windowPixels(), blitted) << s.width << "x" << s.height;
    }
}

TEST_F(PresentPassTest, MultisampledFrameIsResolved) {
    RenderTarget frame;
    frame.resize(kWindowWidth, kWindowHeight, 4);
    // The frame reports the sample count it really got, and 0 means there is nothing to resolve.
    if (frame.samples() == 0) GTEST_SKIP() << "the driver has no multisampling";
    EXPECT_EQ(frame.colorTexture(), 0u);
    frame.bind();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // This binds and clears the window's own framebuffer, so the green in the frame stays as it
    // was.
    auto before = clearWindow();
    present_->draw(frame, kWindowWidth, kWindowHeight);
    auto after = windowPixels();
    EXPECT_NE(after, before);
    // The first three bytes are the bottom left pixel, which must have gone from magenta to the
    // frame's green.
    EXPECT_EQ(after[0], 0);
    EXPECT_EQ(after[1], 255);
    EXPECT_EQ(after[2], 0);
}

}  // namespace
}  // namespace hv
