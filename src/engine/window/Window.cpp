/*
 * Owns one SDL window and its OpenGL 3.3 core context, from starting SDL's video subsystem to
 * stopping it. The constructor leaves the context current, which setVsync() and rendererName()
 * depend on. A caller's loop alternates pollEvents() and swapBuffers() until the former returns
 * false.
 */
#include "engine/window/Window.h"

#include <string>

#include <epoxy/gl.h>

#include "engine/services/EngineError.h"

namespace hv {

namespace {
[[noreturn]] void fail(const char* what) { throw EngineError(std::string("window: ") + what + ": " + SDL_GetError()); }
}  // namespace

Window::Window(const WindowOptions& options) : fullscreen_(options.fullscreen) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) fail("cannot start SDL video (no display?)");
    // Without a display SDL falls back to drawing off screen: fine for hidden work, but a window
    // meant to be seen would show nothing, unless that driver was asked for by name.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!options.hidden && (driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // A constructor that throws gets no destructor call, so each failure path from here on
        // undoes by hand what has been set up so far.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw EngineError("window: no display to show it on");
    }
    // The attributes must be set before the window is created, because SDL chooses the window's
    // pixel format from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own targets and copies the colour here.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot create window");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fail("cannot create an OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this comes after SDL_GL_MakeCurrent.
    setVsync(options.vsync);
}

Window::~Window() {
    // Reverse order of creation: the context goes before its window, and video stops last.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::pollEvents(const std::function<void(const SDL_Event&)>& onEvent) {
    SDL_Event e;
    // Drains the whole queue even after a quit request, and onEvent sees the quit and close events
    // too.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
             e.window.windowID == SDL_GetWindowID(window_)))
            quit_ = true;
        if (onEvent) onEvent(e);
    }
    // quit_ is not cleared again, so once closing was asked for, later calls return false as well.
    return !quit_;
}

void Window::swapBuffers() { SDL_GL_SwapWindow(window_); }

int Window::width() const {
    int w = 0, h = 0;
    // With high-DPI allowed, the drawable can be larger than the window: 1280 window units at
    // scale 2 are 2560 pixels, and GL viewports need the pixels.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void Window::setFullscreen(bool on) {
    // fullscreen_ follows only a successful switch, so fullscreen() keeps reporting the old mode
    // when SDL refuses.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::setVsync(bool on) {
    // Adaptive sync first, plain vsync when the driver has no adaptive mode.
    if (!on || SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

std::string Window::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built.
    return name ? name : "";
}

}  // namespace hv
