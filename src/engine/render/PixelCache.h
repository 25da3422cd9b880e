#pragma once
// Pictures the game's code makes at start-up (UI pictures, surface textures), kept as files in
// the data folder so that a next start reads them instead of drawing them again. A file is keyed
// by the picture's name and this build's identity (BuildId): a new build makes its own. Files are
// outside input: one that is short, damaged or of another build is ignored and made anew.
// Off with an empty folder or when the build has no identity. Safe to use from several threads
// at once, as long as each name is handled by one of them.

#include <optional>
#include <string>

#include "engine/render/PictureSource.h"

namespace hv {

class PixelCache {
public:
    // Files go to <folder>/<kind>-cache/, e.g. kind "picture".
    PixelCache(std::string folder, std::string kind, std::string build);
    PixelCache(std::string folder, std::string kind);  // under this build's identity

    bool enabled() const { return !folder_.empty() && !build_.empty(); }
    // The picture kept under this name, or nothing when there is none usable.
    std::optional<Picture> load(const std::string& name) const;
    // Keeps the picture for the next start (and drops this name's files of other builds);
    // failures only cost the next start.
    void store(const std::string& name, const Picture& picture) const;

private:
    std::uint64_t key(const std::string& name) const;
    std::string path(const std::string& name) const;

    std::string folder_;  // with the kind's subfolder; empty when off
    std::string build_;
};

}  // namespace hv
