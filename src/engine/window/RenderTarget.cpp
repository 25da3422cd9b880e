/*
 * Allocates an off-screen framebuffer and moves its picture to the window or into memory. A target
 * must be sized with resize before anything is drawn; callers then bind it, draw, and blit or
 * read. A multisampled target keeps its colour in a renderbuffer and owns a second, single-sampled
 * framebuffer that read resolves through, while a plain one keeps its colour in a texture.
 * Reallocating, blitting and reading all end with framebuffer 0 bound, so a caller must bind again
 * before drawing more.
 */
#include "engine/window/RenderTarget.h"

#include <string>

#include "engine/services/EngineError.h"

namespace hv {

namespace {

// The new renderbuffer stays bound on return. Zero samples takes the plain storage call, which the
// resolve buffer needs even when the target itself is multisampled.
GLuint makeBuffer(GLenum format, int w, int h, int samples) {
    GLuint rb = 0;
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    return rb;
}

}  // namespace

RenderTarget::~RenderTarget() { release(); }

// GL ignores the name 0 in these calls, so this also works on a target never sized or only partly
// built. Zeroing the names afterwards tells resize that nothing is allocated and keeps a later
// call from deleting names GL has handed out again.
void RenderTarget::release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteTextures(1, &colorTexture_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    fbo_ = color_ = colorTexture_ = depth_ = resolveFbo_ = resolveColor_ = 0;
}

void RenderTarget::resize(int width, int height, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Clamped before the comparison because samples_ holds the lowered count: asking for 16 where
    // the driver allows 8 matches a stored 8 and reallocates nothing.
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    if (fbo_ && width == width_ && height == height_ && samples == samples_) return;
    // Checked before release, so a rejected size leaves the present buffers as they were.
    if (width <= 0 || height <= 0)
        throw EngineError("render target: size " + std::to_string(width) + "x" + std::to_string(height) +
                          " is not positive");
    release();
    width_ = width, height_ = height, samples_ = samples;
    // Depth takes the same sample count as colour, since a framebuffer that mixes counts is
    // incomplete.
    depth_ = makeBuffer(GL_DEPTH_COMPONENT24, width, height, samples);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (samples > 0) {
        color_ = makeBuffer(GL_RGBA8, width, height, samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    } else {
        // A texture, so that the picture can be drawn onto the window (PresentPass).
        GLint bound = 0;
        // The active unit's binding is saved here and put back once the texture is set up, so the
        // caller's texture state survives a resize.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGenTextures(1, &colorTexture_);
        glBindTexture(GL_TEXTURE_2D, colorTexture_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok && samples > 0) {
        // Multisampled pixels cannot be read directly: they are resolved into this first.
        resolveColor_ = makeBuffer(GL_RGBA8, width, height, 0);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    // Unbound before the throw, so that a failure does not leave the new framebuffer bound.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        throw EngineError("render target: framebuffer " + std::to_string(width) + "x" + std::to_string(height) +
                          " with " + std::to_string(samples) + " samples is not supported");
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void RenderTarget::blitToWindow(int windowWidth, int windowHeight) const {
    // Filtering matters only when the sizes differ. With a multisampled target they must match, as
    // GL rejects a scaled resolve.
    bool stretched = windowWidth != width_ || windowHeight != height_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      stretched ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

PixelImage RenderTarget::read() {
    GLuint source = fbo_;
    if (samples_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFbo_;
    }
    PixelImage img(width_, height_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    // Rows must arrive without padding, because the flip below steps by exactly width * 4 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's rows go up; images' go down.
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::uint8_t* d = img.data();
    // Swaps row y with row height - 1 - y as far as the middle: of 5 rows, 0 trades with 4 and 1
    // with 3, while row 2 stays.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(d + static_cast<std::size_t>(y) * row, d + static_cast<std::size_t>(y + 1) * row,
                         d + static_cast<std::size_t>(height_ - 1 - y) * row);
    return img;
}

}  // namespace hv
