#pragma once
// The UI pictures as GL textures, looked up by name. Needs a current GL context.

#include <string>
#include <string_view>
#include <unordered_map>

namespace hv {

class PictureLibrary {
public:
    struct Texture {
        unsigned id = 0;  // GL texture name
        int width = 0, height = 0;
        int border = 0;  // nine-slice corner size in pixels, 0 when not sliced
    };

    PictureLibrary() = default;
    PictureLibrary(const PictureLibrary&) = delete;
    PictureLibrary& operator=(const PictureLibrary&) = delete;
    ~PictureLibrary();

    // Makes every picture PictureSource lists and uploads it.
    void load();
    void release();  // while the context that loaded them is current
    const Texture* find(std::string_view name) const;  // nullptr when unknown

private:
    std::unordered_map<std::string, Texture> textures_;
};

}  // namespace hv
