#pragma once
// SDL2 window with an OpenGL 3.3 core context (functions through libepoxy).

#include <functional>
#include <string>

#include <SDL.h>

namespace hv {

struct WindowOptions {
    std::string title = "Haulvane";
    int width = 1280, height = 720;
    bool fullscreen = false;  // desktop-sized borderless
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;      // for off-screen work: tests, benchmarks, screenshots
};

class Window {
public:
    // Throws EngineError naming what failed (no display, no GL 3.3, ...).
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events, passing each to onEvent; false once the window was asked to close.
    bool pollEvents(const std::function<void(const SDL_Event&)>& onEvent = {});
    void swapBuffers();

    // Drawable size in pixels.
    int width() const;
    int height() const;
    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool on);
    void setVsync(bool on);
    void setTitle(const std::string& title);
    SDL_Window* sdlWindow() const { return window_; }
    SDL_GLContext glContext() const { return context_; }
    // The OpenGL driver's renderer string (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    bool quit_ = false;
};

}  // namespace hv
