// ImGui's frames drawn with the engine's GL objects: shapes and letters come out as ImGui means
// them (letters white, their coverage as alpha), the program is kept in the program cache for
// the next start, and the GL state the renderer had set is back after the UI's frame.

#include "engine/window/UiGlBackend.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/EngineError.h"
#include "engine/window/ShaderCache.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

// Size of the window, of ImGui's display and of the readback, which have to agree for pixel
// positions to hold.
constexpr int kW = 160, kH = 120;

// Each test gets a fresh window, font atlas and ImGui context. Members are destroyed in reverse
// order, so the backend goes before the atlas and the window goes last.
class UiGlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            window_ = std::make_unique<Window>(WindowOptions{.title = "UiGlBackendTest", .width = kW, .height = kH, .vsync = false, .hidden = true});
        } catch (const EngineError& e) {
            GTEST_SKIP() << "no X display or OpenGL 3.3 (run under xvfb-run): " << e.what();
        }
        // ImGui does not own an atlas passed to CreateContext, so DestroyContext leaves it alone
        // and the fixture frees it.
        atlas_ = std::make_unique<ImFontAtlas>();
        atlas_->AddFontDefault();
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        // Called for its effect of building the atlas, which NewFrame requires; the returned
        // pixels are not used.
        atlas_->GetTexDataAsAlpha8(&px, &w, &h);
        ImGui::CreateContext(atlas_.get());
        // Keeps ImGui from writing its settings file into the working directory.
        ImGui::GetIO().IniFilename = nullptr;
    }
    void TearDown() override {
        // Without a window SetUp skipped before making the ImGui context, so there is nothing to
        // take down.
        if (!window_) return;
        // The GL objects go while the window's context is still alive.
        backend_.shutdown();
        ImGui::DestroyContext();
    }
    // One ImGui frame: `draw` fills the background list; pixels read back, top row first.
    std::vector<std::uint8_t> frame(const std::function<void(ImDrawList&)>& draw) {
        ImGuiIO& io = ImGui::GetIO();
        // No platform backend runs here, so display size and frame time are filled in by hand, and
        // before NewFrame, which reads them.
        io.DisplaySize = {float(kW), float(kH)};
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        draw(*ImGui::GetBackgroundDrawList());
        ImGui::Render();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        backend_.render(*ImGui::GetDrawData());
        std::vector<std::uint8_t> px(std::size_t(kW) * kH * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // GL returns the bottom row first, so row y is copied from row kH - 1 - y: the top row, 0,
        // from row 119.
        std::vector<std::uint8_t> flipped(px.size());
        for (int y = 0; y < kH; ++y)
            std::copy_n(&px[std::size_t(kH - 1 - y) * kW * 4], kW * 4, &flipped[std::size_t(y) * kW * 4]);
        return flipped;
    }
    // Points at the four RGBA bytes of a pixel, inside px, which must outlive the pointer.
    static const std::uint8_t* at(const std::vector<std::uint8_t>& px, int x, int y) { return &px[(std::size_t(y) * kW + x) * 4]; }

    std::unique_ptr<Window> window_;
    std::unique_ptr<ImFontAtlas> atlas_;
    UiGlBackend backend_;
};

TEST_F(UiGlBackendTest, ShapesAndLettersComeOutAsImGuiMeansThem) {
    ASSERT_TRUE(backend_.init(*atlas_));
    auto px = frame([](ImDrawList& dl) {
        dl.AddRectFilled({10, 10}, {50, 40}, IM_COL32(255, 0, 0, 255));
        dl.AddRectFilled({60, 10}, {100, 40}, IM_COL32(0, 0, 255, 128));  // half over black
        dl.PushClipRect({0, 0}, {130, float(kH)});
        dl.AddRectFilled({120, 10}, {150, 40}, IM_COL32(0, 255, 0, 255));  // cut at x = 130
        dl.PopClipRect();
        dl.AddText(nullptr, 19.5f, {10.5f, 60}, IM_COL32(255, 255, 255, 255), "MMMM");  // scaled: soft edges
    });
    EXPECT_EQ(std::vector<int>(at(px, 30, 25), at(px, 30, 25) + 3), (std::vector<int>{255, 0, 0}));
    // Blue 255 at alpha 128 of 255 over black gives 128, with one step left for rounding.
    EXPECT_NEAR(at(px, 80, 25)[2], 128, 1);
    EXPECT_EQ(at(px, 125, 25)[1], 255);
    EXPECT_EQ(at(px, 135, 25)[1], 0) << "scissored by the clip rect";
    // White text blended by coverage leaves equal channels: full coverage gives 255 and half
    // coverage a mid grey. Any tint in the font texture or a wrong blend would split the channels.
    int white = 0, grey = 0;
    for (int y = 60; y < 80; ++y)
        for (int x = 10; x < 70; ++x) {
            const std::uint8_t* p = at(px, x, y);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "letters are white over black at " << x << "," << y;
            white += p[0] == 255;
            grey += p[0] > 0 && p[0] < 255;
        }
    EXPECT_GT(white, 10) << "the letters' cores are fully covered";
    EXPECT_GT(grey, 0) << "their edges partly";
}

TEST_F(UiGlBackendTest, TheRenderersStateIsBackAfterTheFrame) {
    ASSERT_TRUE(backend_.init(*atlas_));
    // From here to the frame, state is set that the backend has to change in order to draw, such
    // as blending, or that differs from the window's own, such as the small viewport.
    GLuint vao = 0, texture = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(3, 4, 50, 60);
    glDisable(GL_SCISSOR_TEST);
    // frame() itself binds a framebuffer, clears and sets the pack alignment, none of which is
    // checked below, so the values read back show what the backend left.
    frame([](ImDrawList& dl) { dl.AddRectFilled({0, 0}, {20, 20}, IM_COL32_WHITE); });
    GLint v = 0, viewport[4] = {};
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &v);
    EXPECT_EQ(GLuint(v), vao);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &v);
    EXPECT_EQ(GLuint(v), texture);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    glGetIntegerv(GL_BLEND_SRC_RGB, &v);
    EXPECT_EQ(v, GL_ONE);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{3, 4, 50, 60}));
    glDeleteTextures(1, &texture);
    glDeleteVertexArrays(1, &vao);
}

TEST_F(UiGlBackendTest, ItsProgramIsKeptForTheNextStart) {
    char folder[] = "/tmp/hv-ui-program-XXXXXX";
    const std::string dir = mkdtemp(folder);
    // Set before init, so that the program made there is written into this folder.
    ShaderCache::setFolder(dir);
    if (!ShaderCache::enabled()) {
        // A skip leaves the test body at once, so the static folder is reset and the directory
        // removed first.
        ShaderCache::setFolder("");
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "the driver keeps no program binaries";
    }
    ASSERT_TRUE(backend_.init(*atlas_));
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/shader-cache"))
        kept = kept || e.path().filename().string().rfind("ui-", 0) == 0;
    EXPECT_TRUE(kept);
    // Shutting down between the two calls makes the second init build its objects afresh, and
    // drawing a rect shows that they work.
    backend_.shutdown();
    ASSERT_TRUE(backend_.init(*atlas_)) << "made again from the kept binary";
    auto px = frame([](ImDrawList& dl) { dl.AddRectFilled({0, 0}, {20, 20}, IM_COL32(0, 255, 0, 255)); });
    EXPECT_EQ(at(px, 10, 10)[1], 255);
    // The cache folder is static and would otherwise go on naming a directory that is gone.
    ShaderCache::setFolder("");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hv
