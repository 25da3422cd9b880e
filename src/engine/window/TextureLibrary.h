#pragma once
// GPU textures by name. Built in, made on first use: "white", "checker", "noise", "asphalt",
// "road", "grass". Others are added with add().

#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <epoxy/gl.h>

#include "engine/window/PixelImage.h"

namespace hv {

class PixelCache;

class TextureLibrary {
public:
    TextureLibrary() = default;
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    // Starts making the built-in textures on a worker thread (they take a while on the CPU), so
    // that a texture's first use waits less or not at all. Needs no GL context. Textures kept in
    // cacheFolder by an earlier start are read instead of made (see PixelCache).
    void prepareBuiltIns(const std::string& cacheFolder = {});
    // Adds or replaces a repeating, mipmapped texture.
    void add(const std::string& name, const PixelImage& image);
    // The texture of that name; "white" for an empty name, and for an unknown one after a single
    // warning naming it.
    GLuint get(const std::string& name);
    bool has(const std::string& name) const;

private:
    static GLuint upload(const PixelImage& image);

    // A built-in texture's pixels and smaller levels, made on the CPU.
    struct Made;
    static std::shared_ptr<const Made> make(const std::string& name, const PixelCache* cache = nullptr);
    static GLuint upload(const Made& made);

    std::unordered_map<std::string, GLuint> textures_;
    std::unordered_map<std::string, std::shared_future<std::shared_ptr<const Made>>> making_;
    std::future<void> worker_;
    std::unordered_set<std::string> warned_;
};

}  // namespace hv
