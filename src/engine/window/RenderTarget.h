#pragma once
// Off-screen colour + depth framebuffer, multisampled or not, that frames are drawn into and
// then copied to the window or read back.

#include <epoxy/gl.h>

#include "engine/window/PixelImage.h"

namespace hv {

class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Reallocates only when something changed; samples above the driver's limit are lowered.
    void resize(int width, int height, int samples);
    void bind() const;
    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }
    // The colour as a texture (clamped at its edges), when not multisampled; else 0.
    GLuint colorTexture() const { return colorTexture_; }

    // Resolves into the window's back buffer of the same size, or (not multisampled) stretches
    // to one of another size.
    void blitToWindow() const { blitToWindow(width_, height_); }
    void blitToWindow(int windowWidth, int windowHeight) const;
    PixelImage read();

private:
    void release();

    GLuint fbo_ = 0, color_ = 0, colorTexture_ = 0, depth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace hv
