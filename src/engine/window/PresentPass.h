#pragma once
// Puts a drawn frame on the window, stretched to its size. A picture that is not multisampled
// is drawn as a rectangle with a program of ours, which drivers keep compiled between runs;
// a multisampled one is resolved by a framebuffer blit. (A software driver compiled a shader of
// its own for the first blit of every run, a sixth of the start.)

#include <epoxy/gl.h>

#include "engine/window/RenderTarget.h"
#include "engine/window/Shader.h"

namespace hv {

class PresentPass {
public:
    PresentPass();
    ~PresentPass();
    PresentPass(const PresentPass&) = delete;
    PresentPass& operator=(const PresentPass&) = delete;

    // Into the window's back buffer of that size; leaves the window's framebuffer bound.
    void draw(const RenderTarget& frame, int windowWidth, int windowHeight);

private:
    Shader shader_;
    GLuint vao_ = 0;
};

}  // namespace hv
