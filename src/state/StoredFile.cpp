#include "state/StoredFile.h"

#include <exception>

#include "engine/services/DataFile.h"
#include "engine/services/Log.h"

namespace StoredFile {

LoadResult load(const std::string& path, const std::string& what,
                const std::function<void(const std::vector<std::uint8_t>&)>& decode) {
    if (!hv::DataFile::exists(path)) return LoadResult::Missing;
    std::vector<std::uint8_t> bytes;
    std::string reason;
    bool opened = hv::DataFile::read(path, bytes, reason);
    if (opened) {
        hv::Log::Info("Path " + path);
        try {
            decode(bytes);
            return LoadResult::Loaded;
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    std::string moveError;
    std::string aside = hv::DataFile::moveAside(path, "damaged", moveError);
    if (aside.empty())
        hv::Log::Error(what + " " + path + " cannot be read (" + reason + ") and could not be moved aside (" +
                       moveError + "); starting from the defaults");
    else
        hv::Log::Error(what + " " + path + " cannot be read (" + reason + "); kept as " + aside +
                       "; starting from the defaults");
    return LoadResult::Damaged;
}

bool save(const std::string& path, const std::string& what, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (hv::DataFile::replace(path, bytes, error)) return true;
    hv::Log::Error(what + " not saved to " + path + ": " + error);
    return false;
}

}  // namespace StoredFile
