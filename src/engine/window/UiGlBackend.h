#pragma once
// Draws Dear ImGui's frames with the engine's own GL objects: its program goes through the
// program cache like every other shader (ImGui's stock GL backend compiles its own at each
// start), and the font atlas is one channel (a quarter of the stock backend's upload), read
// as white with the atlas's coverage as alpha, which is what the stock backend's atlas holds.
// Draws as that backend does: alpha blending, scissor per command, no depth or culling, and
// the GL state it changes put back afterwards.

#include <memory>

#include <epoxy/gl.h>

struct ImDrawData;
struct ImFontAtlas;

namespace hv {

class Shader;

class UiGlBackend {
public:
    UiGlBackend();
    ~UiGlBackend();
    UiGlBackend(const UiGlBackend&) = delete;
    UiGlBackend& operator=(const UiGlBackend&) = delete;

    // With the GL context current and an ImGui context made: becomes that context's renderer
    // and uploads `fonts` (built already, as GetTexDataAsAlpha8 gives it). False when the
    // program cannot be made.
    bool init(ImFontAtlas& fonts);
    void shutdown();  // while the context is current
    // Into the framebuffer bound now.
    void render(const ImDrawData& data);

private:
    void setUp(const ImDrawData& data, int width, int height, GLuint vertexArray) const;

    std::unique_ptr<Shader> shader_;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0, fontTexture_ = 0;
    GLsizeiptr vertexBytes_ = 0, indexBytes_ = 0;  // the buffers grow to the largest list
    ImFontAtlas* fonts_ = nullptr;
    bool ready_ = false;
};

}  // namespace hv
