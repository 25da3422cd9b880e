/*
 * Turns texture names into GL textures, creating each when it is first asked for. Pixels and mip
 * levels are prepared on the CPU by make(), either on the worker that prepareBuiltIns() starts or
 * inside get() itself. Only upload() creates textures, and it runs on the caller's thread, which
 * needs the GL context. A built-in moves from making_ to textures_ when get() collects it, and the
 * worker touches neither map.
 */
#include "engine/window/TextureLibrary.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/render/PixelCache.h"
#include "engine/window/MipChain.h"
#include "engine/window/ProceduralTexture.h"

namespace hv {

namespace {

// Keep in step with builtIn(): has() answers from this list, while a name missing there yields an
// empty image and is drawn as white.
constexpr const char* kBuiltIn[] = {"white", "checker", "noise", "asphalt", "road", "grass"};

PixelImage builtIn(const std::string& name) {
    if (name == "white") return PixelImage(4, 4, {1, 1, 1, 1});
    if (name == "checker") return ProceduralTexture::checker();
    if (name == "noise") return ProceduralTexture::noise();
    if (name == "asphalt") return ProceduralTexture::asphalt();
    if (name == "road") return ProceduralTexture::road();
    if (name == "grass") return ProceduralTexture::grass();
    return {};
}

}  // namespace

struct TextureLibrary::Made {
    PixelImage image;
    MipChain levels;
};

std::shared_ptr<const TextureLibrary::Made> TextureLibrary::make(const std::string& name, const PixelCache* cache) {
    auto m = std::make_shared<Made>();
    // Without a cache, or when the cache has nothing for the name, the pixels are generated.
    if (std::optional<Picture> kept = cache ? cache->load(name) : std::nullopt) {
        m->image = PixelImage::fromPixels(kept->width, kept->height, std::move(kept->rgba));
    } else {
        m->image = builtIn(name);
        // An unknown name gives an empty image, which must not be stored under that name.
        if (cache && !m->image.empty()) {
            const std::uint8_t* px = m->image.data();
            cache->store(name, Picture{m->image.width(), m->image.height(), 0,
                                       {px, px + std::size_t(m->image.width()) * std::size_t(m->image.height()) * 4}});
        }
    }
    // Mip levels are rebuilt even for cached pixels, since the cache holds just the full-size
    // image.
    if (!m->image.empty()) m->levels = MipChain::make(m->image.data(), m->image.width(), m->image.height());
    return m;
}

TextureLibrary::~TextureLibrary() {
    // The worker runs its whole list before it ends, so destruction can take as long as the
    // textures still unmade.
    if (worker_.valid()) worker_.wait();
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t);
}

void TextureLibrary::prepareBuiltIns(const std::string& cacheFolder) {
    // The future stays valid after the work is done, so later calls do nothing.
    if (worker_.valid()) return;
    auto cache = std::make_shared<const PixelCache>(cacheFolder, "texture");
    std::vector<std::packaged_task<std::shared_ptr<const Made>()>> tasks;
    for (const char* name : kBuiltIn) {
        if (textures_.count(name)) continue;
        tasks.emplace_back([n = std::string(name), cache] { return make(n, cache.get()); });
        // Futures are taken here, before the tasks move to the worker. An exception in make() is
        // kept in its future and rethrown where get() collects it.
        making_.emplace(name, tasks.back().get_future().share());
    }
    // One thread runs the tasks in list order, so an early request for "grass" waits for those
    // ahead of it too.
    worker_ = std::async(std::launch::async, [tasks = std::move(tasks)]() mutable {
        for (auto& t : tasks) t();
    });
}

void TextureLibrary::add(const std::string& name, const PixelImage& image) {
    auto it = textures_.find(name);
    // Ids that get() returned earlier for this name stop being valid here, so callers should ask
    // again after a replacement.
    if (it != textures_.end()) glDeleteTextures(1, &it->second);
    making_.erase(name);  // the one added wins over a built-in of that name
    textures_[name] = upload(image);
}

bool TextureLibrary::has(const std::string& name) const {
    return textures_.count(name) || std::find(std::begin(kBuiltIn), std::end(kBuiltIn), name) != std::end(kBuiltIn);
}

GLuint TextureLibrary::get(const std::string& name) {
    const std::string& key = name.empty() ? std::string("white") : name;
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    std::shared_ptr<const Made> made;
    if (auto pending = making_.find(key); pending != making_.end()) {
        // Blocks until the worker has finished this texture.
        made = pending->second.get();
        making_.erase(pending);
    } else {
        made = make(key);
    }
    if (made->image.empty()) {
        // insert() reports true just the first time, which limits the warning to one per name. The
        // unknown name is not stored in textures_, so a later add() still takes effect.
        if (warned_.insert(key).second)
            std::fprintf(stderr, "warning: texture '%s' is not known; drawing it untextured\n", key.c_str());
        return get("white");
    }
    return textures_[key] = upload(*made);
}

GLuint TextureLibrary::upload(const PixelImage& image) {
    return upload(Made{image, MipChain::make(image.data(), image.width(), image.height())});
}

GLuint TextureLibrary::upload(const Made& made) {
    const PixelImage& image = made.image;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image's top row lands at v = 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    // Takes no texture name, so it relies on t still being bound.
    made.levels.upload();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t;
}

}  // namespace hv
