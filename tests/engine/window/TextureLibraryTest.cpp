// Built-in textures made ahead on a worker thread (or read back from the data folder, where the
// first start kept them) are the same textures as ones made on first use, and a texture added
// under a built-in's name wins over the one being made.

#include "engine/window/TextureLibrary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/services/EngineError.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

// Asks GL for the size of the level instead of working it out. A level that does not exist reports
// zero width and height, so the result is empty. The texture stays bound afterwards.
std::vector<std::uint8_t> levelPixels(GLuint texture, int level) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
    std::vector<std::uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

// Each test has its own window. Libraries are locals of the test bodies, so they are destroyed
// while the window and its GL context still exist.
class TextureLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            window_ = std::make_unique<Window>(WindowOptions{.title = "TextureLibraryTest", .width = 64, .height = 64, .vsync = false, .hidden = true});
        } catch (const EngineError& e) {
            GTEST_SKIP() << "no X display or OpenGL 3.3 (run under xvfb-run): " << e.what();
        }
    }
    std::unique_ptr<Window> window_;
};

TEST_F(TextureLibraryTest, BuiltInsMadeAheadMatchThoseMadeOnFirstUse) {
    // Only the first library is prepared; the other makes each texture when asked and serves as
    // the reference.
    TextureLibrary ahead, onUse;
    ahead.prepareBuiltIns();
    for (const char* name : {"white", "noise", "road"}) {
        GLuint a = ahead.get(name), b = onUse.get(name);
        ASSERT_NE(a, 0u) << name;
        for (int level : {0, 1, 2}) {
            auto pa = levelPixels(a, level);
            // Two missing levels would compare equal as empty vectors, so the level is first shown
            // to exist.
            EXPECT_FALSE(pa.empty()) << name << " level " << level;
            EXPECT_EQ(pa, levelPixels(b, level)) << name << " level " << level;
        }
        EXPECT_EQ(ahead.get(name), a) << "made once";
    }
}

TEST_F(TextureLibraryTest, BuiltInsKeptInTheDataFolderComeBackTheSame) {
    char folder[] = "/tmp/hv-texture-cache-XXXXXX";
    const std::string dir = mkdtemp(folder);
    const char* names[] = {"white", "checker", "asphalt", "grass"};
    {
        // The inner scope destroys this library before another one is prepared from the same
        // folder.
        TextureLibrary first;
        first.prepareBuiltIns(dir);
        for (const char* name : names) first.get(name);
    }
    ASSERT_TRUE(std::filesystem::exists(dir + "/texture-cache")) << "the first start keeps what it made";
    // onUse is never given the folder, so its pixels do not depend on what was kept there.
    TextureLibrary next, onUse;
    next.prepareBuiltIns(dir);
    for (const char* name : names)
        for (int level : {0, 1, 3}) EXPECT_EQ(levelPixels(next.get(name), level), levelPixels(onUse.get(name), level)) << name << " level " << level;
    std::filesystem::remove_all(dir);
}

TEST_F(TextureLibraryTest, AnAddedTextureWinsOverTheBuiltInBeingMade) {
    TextureLibrary library;
    library.prepareBuiltIns();
    // Added right after the start of the making, which may still be under way; the added picture
    // has to win whichever is done first.
    library.add("grass", PixelImage(2, 2, {1, 0, 0, 1}));
    // A 2 x 2 image of opaque red reads back as four pixels of 255, 0, 0, 255, sixteen bytes in
    // all.
    EXPECT_EQ(levelPixels(library.get("grass"), 0), (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255}));
}

}  // namespace
}  // namespace hv

namespace hv {
namespace {

TEST(PixelImageTest, TakesPixelsAsTheyAreAndRefusesAWrongCount) {
    // Two pixels of four channels need exactly 2 * 1 * 4 = 8 bytes, and they come back unchanged.
    PixelImage image = PixelImage::fromPixels(2, 1, {1, 2, 3, 4, 250, 251, 252, 253});
    EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + 8), (std::vector<std::uint8_t>{1, 2, 3, 4, 250, 251, 252, 253}));
    EXPECT_EQ(image.width(), 2);
    EXPECT_EQ(image.height(), 1);
    // Eight bytes are half of the sixteen that 2 x 2 needs.
    EXPECT_THROW(PixelImage::fromPixels(2, 2, std::vector<std::uint8_t>(8)), EngineError);
    // Zero width needs zero bytes and gets them, so the count agrees and it is the size itself
    // that must be refused.
    EXPECT_THROW(PixelImage::fromPixels(0, 2, {}), EngineError);
}

}  // namespace
}  // namespace hv
