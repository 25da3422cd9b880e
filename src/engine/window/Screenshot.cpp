/*
 * Renders a scene off screen at a whole multiple of the window's size and writes pictures out as
 * PNG files. Capturing and saving are separate steps joined only by the image, and both report
 * failure by throwing EngineError.
 */
#include "engine/window/Screenshot.h"

#include <string>

#include "engine/services/EngineError.h"

// A private copy: other files may link their own stb_image_write.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hv {

// The multiple is checked before anything is rendered. A 1280x720 window at multiple 2 gives a
// 2560x1440 picture, and the overlay is called with that larger size, not the window's.
PixelImage Screenshot::capture(Renderer& renderer, const RenderScene& scene, const Window& window, int multiple,
                               const std::function<void(int width, int height)>& overlay) {
    if (multiple < 1 || multiple > kMaxMultiple)
        throw EngineError("screenshot: size multiple " + std::to_string(multiple) + " is not in 1.." +
                          std::to_string(kMaxMultiple));
    PixelImage img = renderer.renderImage(scene, window.width() * multiple, window.height() * multiple, overlay);
    std::uint8_t* px = img.data();
    // Sets every fourth byte, the alpha, to opaque, since whatever drawing left there would show
    // as transparency in the PNG. Two pixels make n 8, so bytes 3 and 7 are written.
    for (std::size_t i = 3, n = static_cast<std::size_t>(img.width()) * img.height() * 4; i < n; i += 4) px[i] = 255;
    return img;
}

void Screenshot::savePng(const PixelImage& image, const std::filesystem::path& path) {
    if (image.empty()) throw EngineError("screenshot '" + path.string() + "': the image is empty");
    // The last argument is the row stride in bytes, four per pixel with no padding. The writer
    // returns 0 on failure.
    if (!stbi_write_png(path.string().c_str(), image.width(), image.height(), 4, image.data(), image.width() * 4))
        throw EngineError("screenshot '" + path.string() + "': cannot write the file");
}

}  // namespace hv
