/*
 * Prepares pictures on worker threads and turns each into a GL texture when it is first looked up.
 * load() gives each name an empty texture entry and a future, and the workers fill the futures
 * without touching the library's maps. find() returns a finished texture or goes through upload(),
 * which takes the future out, waits for it and makes the GL calls on the calling thread.
 */
#include "engine/window/PictureLibrary.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/render/PictureSource.h"
#include "engine/render/PixelCache.h"

namespace hv {

PictureLibrary::~PictureLibrary() {
    // Without a current context there is nothing to delete the textures from.
    if (SDL_GL_GetCurrentContext()) release();
}

void PictureLibrary::load(const std::string& cacheFolder) {
    release();
    const PixelCache cache(cacheFolder, "picture");
    constexpr std::size_t kWorkers = 3;
    std::vector<std::vector<std::packaged_task<Made()>>> shares(kWorkers);
    std::size_t i = 0;
    for (const std::string& name : PictureSource::names()) {
        textures_.emplace(name, Texture{});
        // Name and cache are captured by value, since the task runs after this loop's variables
        // have gone.
        std::packaged_task<Made()> task([name, cache] {
            Made m{cache.load(name), {}};
            const bool kept = m.picture.has_value();
            if (!kept) m.picture = PictureSource::make(name);
            if (!m.picture) return m;
            const Picture& p = *m.picture;
            // Pixels that do not fill the picture's size would be read past their end.
            if (p.width <= 0 || p.height <= 0 ||
                p.rgba.size() != static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4)
                m.picture.reset();
            else
                m.levels = MipChain::make(p.rgba.data(), p.width, p.height);
            // Stored after the size check, so a picture with the wrong pixel count is not kept.
            if (m.picture && !kept) cache.store(name, *m.picture);
            return m;
        });
        made_.emplace(name, task.get_future().share());
        // Dealt out in turn: with three shares, pictures 0, 3 and 6 go to the first worker.
        shares[i++ % kWorkers].push_back(std::move(task));
    }
    for (auto& share : shares)
        if (!share.empty())
            workers_.push_back(std::async(std::launch::async, [tasks = std::move(share)]() mutable {
                for (auto& t : tasks) t();
            }));
}

const PictureLibrary::Texture* PictureLibrary::upload(const std::string& name) const {
    auto pending = made_.find(name);
    if (pending == made_.end()) return nullptr;
    // This copy keeps the result alive once the map entry is erased. With the entry gone, a failed
    // picture gives nullptr at once on later calls, its id still being 0.
    const std::shared_future<Made> made = pending->second;
    made_.erase(pending);
    if (!made.get().picture) return nullptr;
    const Picture& p = *made.get().picture;
    Texture& t = textures_[name];
    t = {0, p.width, p.height, p.border};
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);  // drawing may be under way: leave its texture bound
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
    made.get().levels.upload();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return &t;
}

void PictureLibrary::release() {
    // Waits for the queued pictures to finish; nothing cancels them.
    for (auto& w : workers_) w.wait();
    workers_.clear();
    made_.clear();
    for (auto& [name, t] : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.clear();
}

const PictureLibrary::Texture* PictureLibrary::find(std::string_view name) const {
    auto it = textures_.find(std::string(name));
    if (it == textures_.end()) return nullptr;
    return it->second.id ? &it->second : upload(it->first);
}

}  // namespace hv
