#pragma once
// Loads the OpenGL driver's libraries on a worker thread while the main thread starts SDL's video
// (the X connection, input methods, D-Bus): relocating and starting a software driver and its
// LLVM takes tens of milliseconds that the window's context would otherwise wait for. The
// libraries stay loaded for the life of the process, so SDL's own loading of them later only
// finds them. A library that is not there is passed over: the preload only ever saves time.
// start() at the top of main, finish() before the window is made (Window calls it). Both are
// called from the main thread; a start() while a preload runs does nothing.

#include <string>
#include <vector>

namespace hv {

class GlPreload {
public:
    // The libraries an X11 window on Mesa loads: libGL, libEGL, Mesa's GLX library and its DRI
    // driver (from LIBGL_DRIVERS_PATH, or beside Mesa's GLX library; the software driver is the
    // same library as the others, or sits over the same shared one). Only the vendor-neutral
    // libraries when another GLX vendor is asked for.
    static void start();
    // These libraries instead (names or paths as dlopen takes them), in this order.
    static void start(std::vector<std::string> libraries);
    // Waits for the preload, if one runs; how many of its libraries it loaded (0 when none ran).
    static int finish();
};

}  // namespace hv
