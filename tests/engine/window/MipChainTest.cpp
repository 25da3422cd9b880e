// Texture levels made on the CPU: every level down to 1x1 with GL's sizes, flat pictures stay
// flat, a level is its parent filtered, and on the software rasteriser (llvmpipe, as under Xvfb)
// the levels are the very bytes glGenerateMipmap makes, so textures look as they did.

#include "engine/window/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "engine/services/EngineError.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

// Pictures of seeded noise, and a few made by hand, go through MipChain::make, and the levels that
// come back are checked in three ways: their sizes against repeated halving, their values against
// averages worked out by hand, and their bytes against the levels the GL driver generates from the
// same picture. The seed makes a failing picture repeatable. Only the last check needs a window,
// so the others run without a display.
std::vector<std::uint8_t> randomPicture(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (auto& b : p) b = static_cast<std::uint8_t>(rng() & 255);
    return p;
}

struct Size {
    int width, height;
};

// Powers of two, odd sides and single rows or columns. For example 75x40 goes to 37x20, 18x10,
// 9x5, 4x2, 2x1 and 1x1: halves round down, and a side that has reached 1 stays there while the
// other goes on.
const Size kSizes[] = {{256, 256}, {75, 40}, {130, 97}, {64, 1}, {1, 9}, {3, 5}, {2, 2}, {513, 300}, {33, 257}};

TEST(MipChain, HasEveryLevelDownToOnePixelWithGlSizes) {
    for (Size s : kSizes) {
        auto picture = randomPicture(s.width, s.height, 1);
        MipChain chain = MipChain::make(picture.data(), s.width, s.height);
        int w = s.width, h = s.height;
        std::size_t n = 0;
        for (const MipChain::Level& l : chain.levels()) {
            // Halved before the first comparison, because the chain leaves out the full-size
            // picture and starts at level 1.
            w = std::max(1, w / 2), h = std::max(1, h / 2);
            EXPECT_EQ(l.width, w) << s.width << "x" << s.height << " level " << n + 1;
            EXPECT_EQ(l.height, h) << s.width << "x" << s.height << " level " << n + 1;
            EXPECT_EQ(l.rgba.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            ++n;
        }
        // Without this a chain that stopped too early would pass, since the loop checks only the
        // levels it is given.
        EXPECT_TRUE(w == 1 && h == 1) << s.width << "x" << s.height;
    }
    EXPECT_TRUE(MipChain::make(nullptr, 4, 4).levels().empty());
    std::vector<std::uint8_t> one{1, 2, 3, 4};
    EXPECT_TRUE(MipChain::make(one.data(), 1, 1).levels().empty());  // a single pixel has no smaller level
}

TEST(MipChain, FlatStaysFlatAndEvenLevelsAverageTheirFourPixels) {
    std::vector<std::uint8_t> flat(75 * 40 * 4);
    // The channels hold 17, 34, 51 and 200, all different, so a filter that mixed up channels
    // would show as well as one that drifted.
    for (std::size_t i = 0; i < flat.size(); ++i) flat[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 200 : 17 * (i % 4 + 1));
    const MipChain flatChain = MipChain::make(flat.data(), 75, 40);
    for (const MipChain::Level& l : flatChain.levels())
        for (std::size_t i = 0; i < l.rgba.size(); ++i) ASSERT_EQ(l.rgba[i], flat[i % 4]) << l.width << "x" << l.height;
    // 2x2 -> 1x1: the mean, rounded.
    std::vector<std::uint8_t> quad{0, 255, 10, 255, 255, 255, 11, 255, 0, 0, 10, 255, 255, 0, 11, 255};
    const MipChain quadChain = MipChain::make(quad.data(), 2, 2);
    ASSERT_EQ(quadChain.levels().size(), 1u);
    // Red and green are 510 / 4 = 127.5 and blue is 42 / 4 = 10.5; halves round up, to 128 and 11.
    EXPECT_EQ(quadChain.levels()[0].rgba, (std::vector<std::uint8_t>{128, 128, 11, 255}));
}

TEST(MipChain, MatchesTheSoftwareRasterisersGeneratedLevels) {
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(WindowOptions{.title = "MipChainTest", .width = 64, .height = 64, .vsync = false, .hidden = true});
    } catch (const EngineError& e) {
        GTEST_SKIP() << "no X display or OpenGL 3.3 (run under xvfb-run): " << e.what();
    }
    if (window->rendererName().find("llvmpipe") == std::string::npos)
        GTEST_SKIP() << "levels are compared with llvmpipe's; this is " << window->rendererName();
    // Rows are packed without padding in both directions, as they are in the vectors.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (Size s : kSizes) {
        auto picture = randomPicture(s.width, s.height, static_cast<unsigned>(s.width * 31 + s.height));
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        MipChain chain = MipChain::make(picture.data(), s.width, s.height);
        // Level 0 is the uploaded picture itself, so the chain's first entry is compared with the
        // driver's level 1.
        GLint level = 1;
        for (const MipChain::Level& l : chain.levels()) {
            // glGetTexImage writes the driver's whole level, so the buffer relies on the chain
            // having GL's size for it.
            std::vector<std::uint8_t> driver(l.rgba.size());
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            // No tolerance: one byte of different rounding fails the level.
            EXPECT_EQ(l.rgba, driver) << s.width << "x" << s.height << " level " << level;
            ++level;
        }
        glDeleteTextures(1, &t);
    }
}

}  // namespace
}  // namespace hv
