/*
 * Turns JSON text into values and values into short previews. A file passes through the size cap
 * of DataFile, then a flat scan for depth and number range, then the nlohmann parser. The scan
 * must stay ahead of the parser, since it is what bounds the depth of the value that gets built.
 * Previews walk the value with a stack of their own and stop early.
 */
#include "engine/services/JsonText.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"

namespace hv {

namespace {

// Line and column (from 1, in bytes) of the byte at `index`.
std::string positionOf(std::string_view text, std::size_t index) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < index && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

bool numberChar(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

}  // namespace

// A single pass without recursion that checks no grammar: it does not match "[" with "]", and
// leaves malformed text to the parser.
void JsonText::checkLimits(std::string_view text, const std::string& where) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Brackets and digits inside a string must not count. A backslash skips the next
            // character, so an escaped quote does not end the string; one left open runs to the
            // end of the text.
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (c == '[' || c == '{') {
            // The 64th level passes and the 65th throws, at the position of its opening bracket.
            if (++depth > kMaxDepth)
                throw EngineError(where + ":" + positionOf(text, i) + ": nested deeper than " +
                                  std::to_string(kMaxDepth) + " levels");
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the depth below zero, or it would allow extra
            // levels later on.
            if (depth > 0) --depth;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i;
            while (end < text.size() && numberChar(text[end])) ++end;
            const std::string number(text.substr(i, end - i));
            // "1e999" becomes infinity and is refused, while "1e-999" comes out as zero or nearly
            // so and passes.
            if (!std::isfinite(std::strtod(number.c_str(), nullptr)))
                throw EngineError(where + ":" + positionOf(text, i) + ": the number " + number + " is out of range");
            // Steps back by one because the loop's own ++i then lands on the first character after
            // the number.
            i = end - 1;
        }
    }
}

nlohmann::json JsonText::parse(std::string_view text, const std::string& where) {
    checkLimits(text, where);
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        auto p = what.find("syntax error");
        // The parser counts bytes from 1 and positionOf from 0; a byte of 0 is kept from wrapping
        // round. The message is cut to start at "syntax error", which drops the library's own
        // prefix.
        throw EngineError(where + ":" + positionOf(text, e.byte == 0 ? 0 : e.byte - 1) + ": not valid JSON (" +
                          (p == std::string::npos ? what : what.substr(p)) + ")");
    } catch (const nlohmann::json::exception& e) {
        throw EngineError(where + ": not valid JSON (" + std::string(e.what()) + ")");
    }
}

nlohmann::json JsonText::readFile(const std::string& path) {
    std::string text, error;
    switch (DataFile::readText(path, kMaxFileBytes, text, error)) {
        case DataFile::ReadStatus::Ok: break;
        case DataFile::ReadStatus::Missing:
        case DataFile::ReadStatus::Failed: throw EngineError(path + ": cannot be read (" + error + ")");
        default: throw EngineError(path + ": " + error);
    }
    return parse(text, path);
}

std::string JsonText::preview(const nlohmann::json& value, std::size_t limit) {
    std::string out;
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw.
    auto scalar = [&](const nlohmann::json& j) { out += j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); };
    struct Level {
        nlohmann::json::const_iterator at, end;
        bool object, first;
    };
    std::vector<Level> open;
    auto enter = [&](const nlohmann::json& j) {
        if (j.is_array() || j.is_object()) {
            out += j.is_object() ? '{' : '[';
            open.push_back({j.cbegin(), j.cend(), j.is_object(), true});
        } else {
            scalar(j);
        }
    };
    enter(value);
    // Stops as soon as the text passes the limit, so the remaining items are never visited.
    while (!open.empty() && out.size() <= limit) {
        Level& top = open.back();
        if (top.at == top.end) {
            out += top.object ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (!top.first) out += ',';
        top.first = false;
        // The iterator moves on before the item is entered, so the walk resumes at the next one
        // once a nested container is closed.
        const auto item = top.at++;
        if (top.object) {
            scalar(item.key());
            out += ':';
        }
        enter(*item);  // may grow `open`: `top` is not used after this
    }
    // With the default limit of 60, a longer text keeps its first 57 characters and gains "...".
    if (out.size() > limit) out = out.substr(0, limit > 3 ? limit - 3 : 0) + "...";
    return out;
}

}  // namespace hv
