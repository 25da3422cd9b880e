#pragma once
// Files in the persistent data folder: exists, read whole (within a size cap), replace whole
// without ever leaving a half-written file, keep a damaged file aside, and clear away the
// temporaries of replacements that never finished.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hv::DataFile {

bool exists(const std::string& path);
bool isFolder(const std::string& path);

enum class ReadStatus { Ok, Missing, Folder, TooLarge, Failed };
inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Reads the whole file, refusing a folder ("is a folder") and anything longer than maxBytes
// (a regular file by its size before reading, a device or pipe once it has given more); on
// anything but Ok, error holds the reason.
ReadStatus readLimited(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                       std::string& error);
ReadStatus readText(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);
// Reads the whole file; on failure returns false with the reason in error.
bool read(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
// Writes to a temporary file in the same folder (path + ".tmp" + process id), flushes it to disk
// and renames it over path. On failure: the reason in error and its errno in code.
bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error,
             int* code = nullptr);
// Removes the temporaries that replacements of path left when their process died before the
// rename (path + ".tmp" + the id of a process that no longer runs, or of this one); returns how
// many. Nothing else next to path is touched.
int removeStaleTemporaries(const std::string& path);
// Renames path to a new name next to it (keeping its bytes) and returns that name, or "" on failure.
std::string moveAside(const std::string& path, const std::string& why, std::string& error);
// Creates the folder and its parents.
bool makeFolders(const std::string& path, std::string& error);
// A few words for a player on why writing failed, from its errno: "disk full", ...
std::string plainReason(int code);
// "2 MB", "640 KB", "12 bytes".
std::string sizeText(std::size_t bytes);

}  // namespace hv::DataFile
