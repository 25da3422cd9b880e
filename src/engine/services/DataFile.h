#pragma once
// Files in the persistent data folder: exists, read whole, replace whole without ever leaving a
// half-written file, and keep a damaged file aside.

#include <cstdint>
#include <string>
#include <vector>

namespace hv::DataFile {

bool exists(const std::string& path);
// Reads the whole file; on failure returns false with the reason in error.
bool read(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
// Writes to a temporary file in the same folder, flushes it to disk and renames it over path.
bool replace(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error);
// Renames path to a new name next to it (keeping its bytes) and returns that name, or "" on failure.
std::string moveAside(const std::string& path, const std::string& why, std::string& error);
// Creates the folder and its parents.
bool makeFolders(const std::string& path, std::string& error);

}  // namespace hv::DataFile
