#pragma once
// UTF-8 checks for the texts of a stored file: names and strings must be well-formed.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace hv::nrbf {

// Bytes of the UTF-8 sequence a lead byte starts, or 0 for a byte that cannot lead one.
inline std::size_t utf8Length(std::uint8_t lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

inline bool validUtf8(std::string_view s) {
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    for (std::size_t i = 0; i < s.size();) {
        // Names and most texts are ASCII: eight bytes at a time while they are.
        if (s.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t n = utf8Length(static_cast<std::uint8_t>(s[i]));
        if (n == 0 || s.size() - i < n) return false;
        std::uint32_t cp = static_cast<std::uint8_t>(s[i]) & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto c = static_cast<std::uint8_t>(s[i + k]);
            if ((c & 0xC0) != 0x80) return false;
            cp = cp << 6 | (c & 0x3F);
        }
        if (n > 1 && (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
            return false;
        i += n;
    }
    return true;
}

}  // namespace hv::nrbf
