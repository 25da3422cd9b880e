#pragma once
// Reading the JSON the game is given (settings files, scenes, templates, --set values). Nesting
// is limited before any value is built, so nothing that later copies, prints or destroys a
// value can recurse deeply; numbers must fit a double; every refusal names the file (or
// option), the line and the column.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hv {

class JsonText {
public:
    // Deeper than any file of the game needs (a scene nests about 20 levels).
    static constexpr int kMaxDepth = 64;
    // Far above the largest scene (under 1 MB).
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // Throws EngineError "where:line:column: what" for JSON nested deeper than kMaxDepth or a
    // number beyond the range of a double; says nothing of other faults.
    static void checkLimits(std::string_view text, const std::string& where);
    // checkLimits, then the value; throws EngineError "where:line:column: not valid JSON (...)".
    static nlohmann::json parse(std::string_view text, const std::string& where);
    // The file's value; throws EngineError "path: is a folder", "path: cannot be read (...)",
    // "path: is ... more than ...", or as parse.
    static nlohmann::json readFile(const std::string& path);
    // At most `limit` characters of the value as JSON, ending in "..." when cut short; the work
    // done does not grow with the size of what is cut off.
    static std::string preview(const nlohmann::json& value, std::size_t limit = 60);
};

}  // namespace hv
