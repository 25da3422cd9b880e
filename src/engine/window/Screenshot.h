#pragma once
// Pictures of a scene at a whole multiple of the window's size, saved as PNG.

#include <filesystem>
#include <functional>

#include "engine/window/Renderer.h"
#include "engine/window/Window.h"

namespace hv {

class Screenshot {
public:
    static constexpr int kMaxMultiple = 8;

    // Draws the scene off screen at `multiple` (1..8) times the window's size, then `overlay`
    // (the UI, laid out for that size) over it. The picture is opaque.
    static PixelImage capture(Renderer& renderer, const RenderScene& scene, const Window& window, int multiple = 1,
                              const std::function<void(int width, int height)>& overlay = {});
    // Throws EngineError naming the path when the file cannot be written.
    static void savePng(const PixelImage& image, const std::filesystem::path& path);
};

}  // namespace hv
