// Program binaries kept in the data folder: a second link loads them, and a cache file that is
// damaged, cut short, foreign or garbage is ignored (the program is compiled and the file made
// anew). Needs an X display and a driver that keeps program binaries; skips without them.

#include "engine/window/ShaderCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/EngineError.h"
#include "engine/window/Shader.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// Shared by all the tests here. A test that needs other sources appends harmless text to
// kFragment, which changes the source string but not what the program does.
const std::string kVertex = "#version 330 core\nlayout(location = 0) in vec3 aPos;\nvoid main() { gl_Position = vec4(aPos, 1.0); }\n";
const std::string kFragment = "#version 330 core\nout vec4 colour;\nuniform vec4 uTint;\nvoid main() { colour = uTint; }\n";

// One hidden window, and with it one GL context, serves the whole suite, while each test gets a
// folder of its own, so a file made by one test cannot answer a load in another.
class ShaderCacheTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            // On failure window_ stays null and the reason is kept; SetUp then turns that into a
            // skip of each test instead of a failed suite.
            window_ = new Window({.title = "ShaderCacheTest", .width = 64, .height = 64, .vsync = false, .hidden = true});
        } catch (const EngineError& e) {
            skipReason_ = std::string("no X display or OpenGL 3.3 (run under xvfb-run): ") + e.what();
        }
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, but gtest still runs TearDown, which therefore has
        // to cope with an empty dir_.
        if (!window_) GTEST_SKIP() << skipReason_;
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char folder[] = "/tmp/hv-shader-cache-XXXXXX";
        dir_ = mkdtemp(folder);
        ShaderCache::setFolder(dir_);
        if (!ShaderCache::enabled()) GTEST_SKIP() << "the driver keeps no program binaries";
    }
    void TearDown() override {
        // The folder is static state that outlives the test, so it is reset before the directory
        // it names is deleted.
        ShaderCache::setFolder("");
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    // A folder not made yet counts as no files, since directory_iterator would throw on it. The
    // order of entries is unspecified, so tests take files()[0] only after asserting that there is
    // exactly one.
    std::vector<fs::path> files() const {
        std::vector<fs::path> out;
        if (fs::exists(dir_ + "/shader-cache"))
            for (const auto& e : fs::directory_iterator(dir_ + "/shader-cache")) out.push_back(e.path());
        return out;
    }
    // load gives 0 when it has nothing to offer. A program it does give is deleted at once, so
    // that probing leaves no GL object behind.
    static bool loads(const std::string& name) {
        GLuint p = ShaderCache::load(name, kVertex, kFragment);
        if (p) glDeleteProgram(p);
        return p != 0;
    }

    std::string dir_;
    static inline Window* window_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(ShaderCacheTest, ALinkedProgramIsKeptAndLoadedNextTime) {
    EXPECT_FALSE(loads("tint"));
    { Shader s("tint", kVertex, kFragment); }
    // The Shader is already destroyed here, so what the next load returns can only come from the
    // file.
    ASSERT_EQ(files().size(), 1u);
    EXPECT_TRUE(loads("tint"));
    EXPECT_FALSE(loads("other"));  // kept per name
    Shader again("tint", kVertex, kFragment);  // from the file
    again.use();
    again.set("uTint", Color{1, 0, 0, 1});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // One extra newline means the same GLSL but is different text, and that alone has to miss.
    EXPECT_FALSE(ShaderCache::load("tint", kVertex, kFragment + "\n"));  // other sources, other key
}

// A file keeps the name of the driver that made it; one made by another driver (a new GPU, an
// updated driver) is never handed to this one, and is replaced.
TEST_F(ShaderCacheTest, AFileFromAnotherRendererIsIgnoredAndReplaced) {
    { Shader s("tint", kVertex, kFragment); }
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        // The empty braces make a default istreambuf_iterator, which is the end-of-stream mark.
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::size_t at = bytes.find(renderer);
    ASSERT_NE(at, std::string::npos) << "the file names its renderer";
    std::string foreign = bytes;
    // The name is overwritten in place at its own length, so nothing after it moves and only the
    // renderer differs. A ten-letter name becomes "OtherGPUOt".
    for (std::size_t i = 0; i < renderer.size(); ++i) foreign[at + i] = "OtherGPU"[i % 8];
    {
        // The inner scope closes the stream, so the bytes are on disk before the next load reads
        // them.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << foreign;
    }
    EXPECT_FALSE(loads("tint"));
    { Shader s("tint", kVertex, kFragment); }  // compiled, and the file written for this renderer
    std::string now;
    {
        std::ifstream in(file, std::ios::binary);
        now.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Equality of whole files expects the driver to give the same binary again for the same
    // sources.
    EXPECT_EQ(now, bytes);
    EXPECT_TRUE(loads("tint"));
}

TEST_F(ShaderCacheTest, AStaleFileOfTheSameProgramIsRemoved) {
    { Shader s("tint", kVertex, kFragment); }
    { Shader s("tint", kVertex, kFragment + "// changed\n"); }
    ASSERT_EQ(files().size(), 1u) << "only the current sources' file is kept";
    // The first sources miss now, because the file written for the changed ones took the place of
    // theirs.
    EXPECT_FALSE(loads("tint"));
    { Shader s("other", kVertex, kFragment); }
    EXPECT_EQ(files().size(), 2u) << "other programs' files stay";
}

// One way to spoil a cache file. The text serves as failure message and, with its spaces replaced,
// as test name; apply edits the bytes in place and may change their number.
struct Damage {
    const char* what;
    std::function<void(std::vector<char>&)> apply;
};

class ShaderCacheDamage : public ShaderCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(ShaderCacheDamage, IsIgnoredAndMadeAnew) {
    { Shader s("tint", kVertex, kFragment); }
    ASSERT_EQ(files().size(), 1u);
    const fs::path file = files()[0];
    std::vector<char> bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    GetParam().apply(bytes);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // The load must refuse the file without throwing, whatever its length, down to zero bytes.
    EXPECT_FALSE(loads("tint")) << GetParam().what;
    Shader s("tint", kVertex, kFragment);  // compiles instead
    s.use();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A hit here shows that the constructor above replaced the damaged file, not just that it
    // compiled.
    EXPECT_TRUE(loads("tint")) << "the file is written again";
}

// Offsets 16 and 32 are tied to the layout of the cache file, so a change of layout means going
// over these cases again. The garbage case keeps the length and stores the low byte of i * 37: 0,
// 37, 74 and so on, with 259 wrapping to 3 at i = 7.
INSTANTIATE_TEST_SUITE_P(
    Files, ShaderCacheDamage,
    ::testing::Values(Damage{"empty", [](std::vector<char>& b) { b.clear(); }},
                      Damage{"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
                      Damage{"header only", [](std::vector<char>& b) { b.resize(32); }},
                      Damage{"a byte of the binary changed", [](std::vector<char>& b) { b[b.size() - 7] ^= 0x5A; }},
                      Damage{"another format", [](std::vector<char>& b) { b[16] ^= 0x01; }},
                      Damage{"garbage", [](std::vector<char>& b) { for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 37); }}),
    [](const auto& param) {
        // gtest allows only letters, digits and underscores in parameter names, so "cut short"
        // becomes "cut_short". The results must also differ from each other.
        std::string n;
        for (char c : std::string(param.param.what)) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return n;
    });

}  // namespace
}  // namespace hv
