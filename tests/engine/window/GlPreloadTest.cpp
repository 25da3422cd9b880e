// The GL driver's libraries loaded ahead on a worker: what is there is loaded and stays loaded,
// what is missing is passed over, and a window opens on the preloaded driver as on its own.

#include "engine/window/GlPreload.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <string>

#include "engine/services/EngineError.h"
#include "engine/window/Window.h"

namespace hv {
namespace {

// These tests start a preload of driver libraries and collect it with finish(), which gives the
// number of libraries that loaded and gives 0 when there is no run left to collect. What stayed in
// the process is then checked from outside: this helper asks for a library by name with
// RTLD_NOLOAD, so asking cannot load it, and closes the extra reference it gets. A second helper
// searches the paths of the loaded objects, and the last test opens a real window while a preload
// is under way.
bool loaded(const char* name) {
    void* h = dlopen(name, RTLD_LAZY | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

TEST(GlPreloadTest, LoadsWhatIsThereAndPassesOverWhatIsNot) {
    GlPreload::start({"libhv-no-such-library.so.0", "libz.so.1", "/no/such/folder/swrast_dri.so"});
    EXPECT_EQ(GlPreload::finish(), 1);
    EXPECT_TRUE(loaded("libz.so.1")) << "kept loaded for the window";
    EXPECT_EQ(GlPreload::finish(), 0) << "nothing runs any more";
}

TEST(GlPreloadTest, AnEmptyListAndFinishingWithoutAStartAreHarmless) {
    EXPECT_EQ(GlPreload::finish(), 0);
    GlPreload::start({});
    EXPECT_EQ(GlPreload::finish(), 0);
}

// Whether a loaded object's path ends with `tail`.
bool loadedEndingWith(const std::string& tail) {
    struct Search {
        std::string tail;
        bool found = false;
    } search{tail};
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // The callback has to be a plain function pointer and so can capture nothing; the
            // search state comes in through the data pointer.
            auto& s = *static_cast<Search*>(data);
            std::string name = info->dlpi_name ? info->dlpi_name : "";
            // The length test must come first: the sizes are unsigned, so a 9-character name less
            // an 18-character tail would wrap round and compare() would throw.
            if (name.size() >= s.tail.size() && name.compare(name.size() - s.tail.size(), s.tail.size(), s.tail) == 0)
                s.found = true;
            // Zero keeps the iteration going; another value would end it.
            return 0;
        },
        &search);
    return search.found;
}

TEST(GlPreloadTest, OnMesaTheDriverBesideItsGlxLibraryIsLoaded) {
    if (void* glx = dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_LOCAL)) {
        dlclose(glx);
    } else {
        GTEST_SKIP() << "no Mesa GLX library here";
    }
    GlPreload::start();
    EXPECT_EQ(GlPreload::finish(), 4) << "libGL, libEGL, Mesa's GLX and its driver";
    EXPECT_TRUE(loadedEndingWith("/dri/swrast_dri.so"));
}

TEST(GlPreloadTest, AWindowOpensOnThePreloadedDriver) {
    GlPreload::start();
    std::unique_ptr<Window> window;
    try {
        window = std::make_unique<Window>(WindowOptions{.title = "GlPreloadTest", .width = 32, .height = 32, .vsync = false, .hidden = true});
    } catch (const EngineError& e) {
        // The run is collected on this way out too, so that none is left over when the test skips.
        GlPreload::finish();
        GTEST_SKIP() << "no X display or OpenGL 3.3 (run under xvfb-run): " << e.what();
    }
    EXPECT_EQ(GlPreload::finish(), 0) << "the window waited for the preload";
    EXPECT_TRUE(loaded("libGL.so.1"));
    EXPECT_FALSE(window->rendererName().empty());
}

}  // namespace
}  // namespace hv
