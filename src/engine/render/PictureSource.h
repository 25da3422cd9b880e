#pragma once
// The game's named UI pictures as RGBA pixels, and where the engine gets them: the content layer
// registers its maker at start-up; the renderer uploads what it lists.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hv {

// 8-bit RGBA, rows top to bottom, colour not premultiplied.
struct Picture {
    int width = 0, height = 0;
    int border = 0;  // > 0: nine-slice picture whose corners are this many pixels square
    std::vector<std::uint8_t> rgba;
};

class PictureSource {
public:
    using Names = const std::vector<std::string>& (*)();
    using Maker = std::optional<Picture> (*)(std::string_view name);
    static void set(Names names, Maker maker) {
        names_ = names;
        maker_ = maker;
    }
    // Every picture there is, in a fixed order (none when no maker is registered).
    static const std::vector<std::string>& names() {
        static const std::vector<std::string> none;
        return names_ ? names_() : none;
    }
    static std::optional<Picture> make(std::string_view name) {
        return maker_ ? maker_(name) : std::nullopt;
    }

private:
    static inline Names names_ = nullptr;
    static inline Maker maker_ = nullptr;
};

}  // namespace hv
