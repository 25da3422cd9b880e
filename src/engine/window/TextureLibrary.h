#pragma once
// GPU textures by name. Built in, made on first use: "white", "checker", "noise", "asphalt",
// "road", "grass". Others are added with add().

#include <string>
#include <unordered_map>
#include <unordered_set>

#include <epoxy/gl.h>

#include "engine/window/PixelImage.h"

namespace hv {

class TextureLibrary {
public:
    TextureLibrary() = default;
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Adds or replaces a repeating, mipmapped texture.
    void add(const std::string& name, const PixelImage& image);
    // The texture of that name; "white" for an empty name, and for an unknown one after a single
    // warning naming it.
    GLuint get(const std::string& name);
    bool has(const std::string& name) const;

private:
    static GLuint upload(const PixelImage& image);

    std::unordered_map<std::string, GLuint> textures_;
    std::unordered_set<std::string> warned_;
};

}  // namespace hv
