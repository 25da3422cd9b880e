#pragma once
// Reading and replacing one of the game's stored files in the persistent data folder. A file
// that exists but cannot be read or decoded is kept aside under a new name, with one error.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace StoredFile {

enum class LoadResult { Missing, Loaded, Damaged };

// Reads `path`; "Path <path>" is logged once the file is open. decode throws on bad content.
// A damaged file is moved aside and logged; what to build then is the caller's choice.
LoadResult load(const std::string& path, const std::string& what,
                const std::function<void(const std::vector<std::uint8_t>&)>& decode);
// Writes the whole file atomically; a failure logs one error naming the path and the reason.
bool save(const std::string& path, const std::string& what, const std::vector<std::uint8_t>& bytes);

}  // namespace StoredFile
