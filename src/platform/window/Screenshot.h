#pragma once
// Pictures of a scene at a whole multiple of the window's size, saved as PNG.

#include <filesystem>

#include "platform/window/Renderer.h"
#include "platform/window/Window.h"

namespace hv {

class Screenshot {
public:
    static constexpr int kMaxMultiple = 8;

    // Draws the scene off screen at `multiple` (1..8) times the window's size.
    static Image capture(Renderer& renderer, const RenderScene& scene, const Window& window, int multiple = 1);
    // Throws EngineError naming the path when the file cannot be written.
    static void savePng(const Image& image, const std::filesystem::path& path);
};

}  // namespace hv
