/*
 * Draws Dear ImGui's output with OpenGL. init() compiles the shader and uploads the font atlas;
 * render() then replays each command list as scissored, textured triangles, and shutdown() undoes
 * init(). During render() a SavedState object holds the surrounding GL state and puts it back on
 * return, so the UI can be drawn between other passes. The vertex and index buffers persist
 * between frames and grow as needed.
 */
#include "engine/window/UiGlBackend.h"

#include <imgui.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/services/EngineError.h"
#include "engine/services/Log.h"
#include "engine/window/Shader.h"

namespace hv {

namespace {

// The three locations must match the attribute numbers setUp() binds to position, uv and colour.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 UV;
layout(location = 2) in vec4 Color;
uniform mat4 ProjMtx;
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
    Frag_UV = UV;
    Frag_Color = Color;
    gl_Position = ProjMtx * vec4(Position.xy, 0, 1);
}
)";

// Letters and pictures share this shader: the font texture's swizzle makes it read as white with
// varying alpha, so the vertex colour tints both.
constexpr const char* kFragment = R"(#version 330 core
uniform sampler2D Texture;
in vec2 Frag_UV;
in vec4 Frag_Color;
out vec4 Out_Color;
void main() {
    Out_Color = Frag_Color * texture(Texture, Frag_UV.st);
}
)";

GLint integer(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// The GL state a frame of the UI changes, as it was before.
struct SavedState {
    SavedState() {
        // The active unit is read before switching to unit 0, because the texture and sampler
        // bindings read below belong to whichever unit is active.
        activeTexture = integer(GL_ACTIVE_TEXTURE);
        glActiveTexture(GL_TEXTURE0);
        program = integer(GL_CURRENT_PROGRAM);
        texture = integer(GL_TEXTURE_BINDING_2D);
        sampler = integer(GL_SAMPLER_BINDING);
        arrayBuffer = integer(GL_ARRAY_BUFFER_BINDING);
        vertexArray = integer(GL_VERTEX_ARRAY_BINDING);
        // This query fills two values, front and back, hence the array.
        glGetIntegerv(GL_POLYGON_MODE, polygonMode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor);
        blendSrcRgb = integer(GL_BLEND_SRC_RGB);
        blendDstRgb = integer(GL_BLEND_DST_RGB);
        blendSrcAlpha = integer(GL_BLEND_SRC_ALPHA);
        blendDstAlpha = integer(GL_BLEND_DST_ALPHA);
        blendEquationRgb = integer(GL_BLEND_EQUATION_RGB);
        blendEquationAlpha = integer(GL_BLEND_EQUATION_ALPHA);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        primitiveRestart = glIsEnabled(GL_PRIMITIVE_RESTART);
    }
    // Runs in an order that matters: the texture goes back while unit 0 is still active, and only
    // then is the former unit selected.
    ~SavedState() {
        glUseProgram(static_cast<GLuint>(program));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindSampler(0, static_cast<GLuint>(sampler));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        // The index buffer binding belongs to the vertex array and returns with it; the array
        // buffer binding does not, so it is restored separately.
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBlendEquationSeparate(static_cast<GLenum>(blendEquationRgb), static_cast<GLenum>(blendEquationAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        auto restore = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        restore(GL_BLEND, blend);
        restore(GL_CULL_FACE, cull);
        restore(GL_DEPTH_TEST, depth);
        restore(GL_STENCIL_TEST, stencil);
        restore(GL_SCISSOR_TEST, scissorTest);
        restore(GL_PRIMITIVE_RESTART, primitiveRestart);
        // A core profile accepts only both faces together, so the front value serves for both.
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(polygonMode[0]));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    }
    SavedState(const SavedState&) = delete;
    SavedState& operator=(const SavedState&) = delete;

    GLint activeTexture, program, texture, sampler, arrayBuffer, vertexArray;
    GLint polygonMode[2], viewport[4], scissor[4];
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEquationRgb, blendEquationAlpha;
    GLboolean blend, cull, depth, stencil, scissorTest, primitiveRestart;
};

}  // namespace

UiGlBackend::UiGlBackend() = default;
UiGlBackend::~UiGlBackend() = default;

bool UiGlBackend::init(ImFontAtlas& fonts) {
    // Makes a repeated init() start afresh; it does nothing when the backend is not ready.
    shutdown();
    try {
        shader_ = std::make_unique<Shader>("ui", kVertex, kFragment);
    } catch (const EngineError& e) {
        Log::Error(std::string("UI: ") + e.what());
        // Nothing but the shader has been attempted yet, so there is nothing to undo, and render()
        // stays idle because ready_ is false.
        return false;
    }
    ImGuiIO& io = ImGui::GetIO();
    io.BackendRendererName = "haulvane_gl";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // draws with a base vertex (GL 3.2)
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);

    unsigned char* coverage = nullptr;
    int width = 0, height = 0;
    fonts.GetTexDataAsAlpha8(&coverage, &width, &height);
    // The caller's texture binding is kept and put back once the atlas is uploaded.
    const GLint bound = integer(GL_TEXTURE_BINDING_2D);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint white[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};  // white letters, coverage as alpha
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white);
    const GLint unpack = integer(GL_UNPACK_ALIGNMENT);
    // Atlas rows are one byte per pixel with no padding. Under an alignment of 4, a row of 510
    // pixels would be read as 512 bytes and the letters would come out slanted.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpack);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // The GL name travels inside ImGui's texture id and is turned back into a number in render().
    fonts.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture_)));
    // The atlas is borrowed, not owned: shutdown() writes to it, so it must still exist at that
    // point.
    fonts_ = &fonts;
    ready_ = true;
    return true;
}

void UiGlBackend::shutdown() {
    if (!ready_) return;
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
    glDeleteTextures(1, &fontTexture_);
    vertexBuffer_ = indexBuffer_ = fontTexture_ = 0;
    // Forgetting the capacities makes the first render after another init() allocate storage for
    // the new buffers.
    vertexBytes_ = indexBytes_ = 0;
    if (fonts_) fonts_->SetTexID(nullptr);
    fonts_ = nullptr;
    shader_.reset();
    // ImGui may already have been torn down, and GetIO() needs a current context.
    if (ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.BackendRendererName = nullptr;
        io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
    }
    ready_ = false;
}

// Sets all the state the draws rely on, not just differences, so that render() can call it again
// after a callback has changed things.
void UiGlBackend::setUp(const ImDrawData& data, int width, int height, GLuint vertexArray) const {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Colour blends by source alpha, while the target's alpha accumulates coverage: 0.5 drawn over
    // 0.5 gives 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glDisable(GL_PRIMITIVE_RESTART);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, width, height);
    const float l = data.DisplayPos.x, r = data.DisplayPos.x + data.DisplaySize.x;
    const float t = data.DisplayPos.y, b = data.DisplayPos.y + data.DisplaySize.y;
    Mat4 projection;  // columns: x, y, z, translation
    // Maps the display rectangle to -1..1 with y pointing down. For 800 by 600 at the origin, x =
    // 200 gives 0.5 - 1 = -0.5 and y = 150 gives -0.5 + 1 = 0.5.
    const float columns[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -1, 0, (r + l) / (l - r), (t + b) / (b - t), 0, 1};
    for (int i = 0; i < 16; ++i) projection.m[i] = columns[i];
    shader_->use();
    shader_->set("Texture", 0);
    shader_->set("ProjMtx", projection);
    // A sampler object bound to the unit would override the filtering and wrapping set on each
    // texture.
    glBindSampler(0, 0);
    // Must come before the index buffer and attribute calls, which are recorded in the bound
    // vertex array.
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    for (GLuint a : {0u, 1u, 2u}) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    // The colour is four bytes, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
}

void UiGlBackend::render(const ImDrawData& data) {
    // Sizes here are in framebuffer pixels: a display width of 800 at scale 1.5 makes 1200.
    const int width = static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x);
    const int height = static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y);
    // Leaves before any GL call when there is no area to draw on, as with a minimised window.
    if (!ready_ || width <= 0 || height <= 0) return;
    SavedState saved;
    // A vertex array of this frame's own: the renderer's stay as they are.
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    setUp(data, width, height, vertexArray);
    const ImVec2 offset = data.DisplayPos, scale = data.FramebufferScale;
    // Follows the index width ImGui was built with, 16 or 32 bits.
    constexpr GLenum kIndex = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        const auto vertices = static_cast<GLsizeiptr>(list.VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert));
        const auto indices = static_cast<GLsizeiptr>(list.IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx));
        // Storage grows only when a list does not fit. After one of 4000 bytes, a list of 3000
        // reuses the space and one of 6000 reallocates it.
        if (vertexBytes_ < vertices) glBufferData(GL_ARRAY_BUFFER, vertexBytes_ = vertices, nullptr, GL_STREAM_DRAW);
        if (indexBytes_ < indices) glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes_ = indices, nullptr, GL_STREAM_DRAW);
        // Each list overwrites the buffer from the start; GL keeps commands in order, so draws
        // already issued still use the earlier contents.
        glBufferSubData(GL_ARRAY_BUFFER, 0, vertices, list.VtxBuffer.Data);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, indices, list.IdxBuffer.Data);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback) {
                // This value is a marker for resetting state, not a function that may be called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState)
                    setUp(data, width, height, vertexArray);
                else
                    cmd.UserCallback(&list, &cmd);
                continue;
            }
            // Clip rectangles arrive in display coordinates, so the display's origin is subtracted
            // before scaling to pixels.
            const ImVec2 lo((cmd.ClipRect.x - offset.x) * scale.x, (cmd.ClipRect.y - offset.y) * scale.y);
            const ImVec2 hi((cmd.ClipRect.z - offset.x) * scale.x, (cmd.ClipRect.w - offset.y) * scale.y);
            // An empty rectangle shows nothing, and a negative width or height would be a GL
            // error.
            if (hi.x <= lo.x || hi.y <= lo.y) continue;
            // GL counts scissor rows from the bottom. With a height of 600, a clip from 100 to 150
            // starts at 450 and is 50 high.
            glScissor(static_cast<int>(lo.x), static_cast<int>(height - hi.y), static_cast<int>(hi.x - lo.x),
                      static_cast<int>(hi.y - lo.y));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // The index offset is passed in bytes, so 300 two-byte indices become 600. The base
            // vertex is added to every index, which lets 16-bit indices reach beyond the first
            // 65536 vertices of a list.
            glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), kIndex,
                                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(cmd.IdxOffset * sizeof(ImDrawIdx))),
                                     static_cast<GLint>(cmd.VtxOffset));
        }
    }
    // Deleting the bound vertex array resets the binding to zero; the destructor of saved then
    // binds the previous one.
    glDeleteVertexArrays(1, &vertexArray);
}

}  // namespace hv
