#pragma once
// The UI pictures as GL textures, looked up by name. A picture is drawn on worker threads from
// load() on (which needs no GL context, so it may run before the window opens), while the start
// goes on, and uploaded the first time it is asked for (with the context current).

#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/PictureSource.h"
#include "engine/window/MipChain.h"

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

    // Starts making every picture PictureSource lists; each is uploaded when first found. With a
    // folder, pictures kept there by an earlier start are read instead of made (and the ones
    // made are kept there).
    void load(const std::string& cacheFolder = {});
    void release();  // while the context that loaded them is current
    // Whether load() ran since the last release().
    bool started() const { return !textures_.empty() || !workers_.empty(); }
    // Uploads the picture on its first call (waiting for it to be made); nullptr when
    // PictureSource has no such picture.
    const Texture* find(std::string_view name) const;

private:
    // A picture as made on a worker: its pixels and its smaller levels.
    struct Made {
        std::optional<Picture> picture;
        MipChain levels;
    };
    const Texture* upload(const std::string& name) const;

    // Every known name; a texture id of 0 means not uploaded yet.
    mutable std::unordered_map<std::string, Texture> textures_;
    mutable std::unordered_map<std::string, std::shared_future<Made>> made_;
    std::vector<std::future<void>> workers_;
};

}  // namespace hv
