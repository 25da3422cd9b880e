#pragma once
// Reading and replacing one of the game's stored files in the persistent data folder. A file
// the decoder refuses is kept aside under a new name, with one error; a file that cannot be read
// for any other reason stays where it is and the run stops, so that nothing overwrites it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace StoredFile {

enum class LoadResult { Missing, Loaded, Damaged, Failed };

// The largest stored file that is read at all (a profile is under 2 KB).
inline constexpr std::size_t kMaxBytes = 2 * 1024 * 1024;

// Removes the temporaries that saves killed before their rename left, then reads `path`;
// "Path <path>" is logged once the file is open. decode throws nrbf::NrbfError on bad content.
// Damaged (refused by the decoder, or larger than kMaxBytes): moved aside and logged; what to
// build then is the caller's choice. Failed (unreadable, out of memory, ...): the file is left
// as it is and the run is stopped with one message; the caller must neither rebuild nor save.
LoadResult load(const std::string& path, const std::string& what,
                const std::function<void(const std::vector<std::uint8_t>&)>& decode);
// Writes the whole file atomically; a failure logs one error naming the path and the reason,
// and gives a few words for the player ("disk full") in playerReason.
bool save(const std::string& path, const std::string& what, const std::vector<std::uint8_t>& bytes,
          std::string* playerReason = nullptr);

}  // namespace StoredFile
