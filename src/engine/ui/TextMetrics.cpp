/*
 * Measures text with the registered function, or by counting characters when there is none.
 */
#include "engine/ui/TextMetrics.h"

#include <algorithm>

namespace hv {

float TextMetrics::width(const std::string& text, float fontSize, bool bold) {
    return measure_ ? measure_(text, fontSize, bold) : estimate(text, fontSize, bold);
}

float TextMetrics::estimate(const std::string& text, float fontSize, bool bold) {
    std::size_t widest = 0, line = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if ((c & 0xC0) != 0x80) {  // count characters, not UTF-8 continuation bytes
            ++line;
        }
    }
    // The last line has no newline to close it, so it is compared here. "ab\nabc" at size 10, not
    // bold, gives 3 * 10 * 0.6 = 18.
    widest = std::max(widest, line);
    return static_cast<float>(widest) * fontSize * (bold ? 0.64f : 0.6f);
}

}  // namespace hv
