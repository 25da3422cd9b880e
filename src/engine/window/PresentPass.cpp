/*
 * Draws a frame's colour texture over the whole window as a four-vertex strip, or hands the frame
 * to its own blit when it has no such texture. The constructor makes GL calls, so a context must
 * be current by then.
 */
#include "engine/window/PresentPass.h"

#include <string>

#include "engine/window/ShaderSources.h"

namespace hv {

PresentPass::PresentPass()
    : shader_("present", std::string(shaders::kVersion) + shaders::kPresentVertex,
              std::string(shaders::kVersion) + shaders::kPresentFragment) {
    // Stays without buffers or attributes; a core profile still needs a vertex array bound to
    // draw.
    glGenVertexArrays(1, &vao_);
    shader_.use();
    shader_.set("uPicture", 0);
}

PresentPass::~PresentPass() { glDeleteVertexArrays(1, &vao_); }

void PresentPass::draw(const RenderTarget& frame, int windowWidth, int windowHeight) {
    if (!frame.colorTexture()) {
        frame.blitToWindow(windowWidth, windowHeight);
        return;
    }
    // A 768x432 frame in a 1280x720 window is stretched and so filtered linearly.
    const bool stretched = windowWidth != frame.width() || windowHeight != frame.height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.colorTexture());
    // As a blit filters: nearest at the same size (an exact copy), linear when stretched.
    const GLint filter = stretched ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    shader_.use();
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth clears obey this mask too, so leaving it off would stop a later clear of the depth
    // buffer.
    glDepthMask(GL_TRUE);
}

}  // namespace hv
