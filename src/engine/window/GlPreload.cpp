/*
 * Opens shared libraries on one background thread, so that a later load in the same process finds
 * them already there. Both start() overloads hand a load function to run(), which launches the
 * single Worker's thread; finish() joins it and returns the count. The mutex guards the thread
 * handle, but the thread writes `loaded` without it, so the value may be read only after the join.
 * Without HV_GL_PRELOAD no thread is ever started and finish() returns 0.
 */
#include "engine/window/GlPreload.h"

#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#define HV_GL_PRELOAD 1
#endif

namespace hv {

namespace {

struct Worker {
    // A start that ends before any window was made (no display, bad options) still joins.
    ~Worker() {
        // Destroying a std::thread that is still joinable would terminate the process.
        if (thread.joinable()) thread.join();
    }
    std::mutex lock;
    std::thread thread;
    int loaded = 0;
};

Worker& worker() {
    static Worker w;
    return w;
}

#ifdef HV_GL_PRELOAD
// Opened as SDL and libepoxy open them (bound now, symbols kept local), and never closed.
void* open(const std::string& name) { return dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL); }

// Mesa's DRI driver folder, once its GLX library is loaded ("" when it cannot be told).
std::string driverFolder(void* glx) {
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH"); paths && *paths) {
        std::string_view p = paths;
        // Only the first folder of the list is used: "/a:/b" gives "/a", and a list without a
        // colon is taken whole.
        return std::string(p.substr(0, p.find(':')));
    }
    link_map* map = nullptr;
    if (!glx || dlinfo(glx, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    // The link map tells which path the library was really loaded from, so /x/libGLX_mesa.so.0
    // leads to /x/dri.
    std::string_view path = map->l_name;
    std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash)) + "/dri";
}

int loadDefault() {
    int n = 0;
    for (const char* name : {"libGL.so.1", "libEGL.so.1"}) n += open(name) ? 1 : 0;
    const char* vendor = std::getenv("__GLX_VENDOR_LIBRARY_NAME");
    if (vendor && *vendor && std::string_view(vendor) != "mesa") return n;
    void* glx = open("libGLX_mesa.so.0");
    if (!glx) return n;
    ++n;
    const std::string folder = driverFolder(glx);
    if (!folder.empty()) n += open(folder + "/swrast_dri.so") ? 1 : 0;
    return n;
}
#endif

void run(int (*load)(const std::vector<std::string>&), std::vector<std::string> libraries) {
    Worker& w = worker();
    std::lock_guard<std::mutex> guard(w.lock);
    // A thread that has finished its work stays joinable until joined, so another start is ignored
    // until finish() has been called.
    if (w.thread.joinable()) return;
    w.loaded = 0;
    // The list is moved into the thread's own closure, and w refers to a static, so neither
    // depends on this call's stack.
    w.thread = std::thread([&w, load, libraries = std::move(libraries)] { w.loaded = load(libraries); });
}

}  // namespace

void GlPreload::start() {
#ifdef HV_GL_PRELOAD
    run([](const std::vector<std::string>&) { return loadDefault(); }, {});
#endif
}

void GlPreload::start(std::vector<std::string> libraries) {
#ifdef HV_GL_PRELOAD
    run(
        [](const std::vector<std::string>& names) {
            int n = 0;
            for (const std::string& name : names) n += open(name) ? 1 : 0;
            return n;
        },
        std::move(libraries));
#else
    (void)libraries;
#endif
}

int GlPreload::finish() {
    Worker& w = worker();
    std::lock_guard<std::mutex> guard(w.lock);
    if (!w.thread.joinable()) return 0;
    w.thread.join();
    // The join makes the thread's write to `loaded` visible here. A second finish() finds nothing
    // to join and returns 0.
    return w.loaded;
}

}  // namespace hv
