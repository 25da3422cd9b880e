/*
 * Sorts every outcome of reading a stored file into four results and routes the two bad ones
 * through helpers. Content that is refused or too large is moved aside, and the caller may start
 * afresh; any other trouble leaves the file in place and stops the game. Saving replaces the file
 * whole and reports failure twice, in detail to the log and briefly for the player.
 */
#include "state/StoredFile.h"

#include <exception>
#include <new>

#include "engine/services/Application.h"
#include "engine/services/DataFile.h"
#include "engine/services/Log.h"
#include "formats/nrbf/NrbfError.h"

namespace StoredFile {

namespace {

LoadResult damaged(const std::string& path, const std::string& what, const std::string& reason) {
    std::string moveError;
    // An empty result means the move failed, with the cause in moveError; otherwise it is the
    // file's new name.
    std::string aside = hv::DataFile::moveAside(path, "damaged", moveError);
    if (aside.empty())
        hv::Log::Error(what + " " + path + " cannot be read (" + reason + ") and could not be moved aside (" +
                       moveError + "); starting from the defaults");
    else
        hv::Log::Error(what + " " + path + " cannot be read (" + reason + "); kept as " + aside +
                       "; starting from the defaults");
    return LoadResult::Damaged;
}

LoadResult failed(const std::string& path, const std::string& what, const std::string& reason) {
    hv::Application::Fail(what + " " + path + " cannot be read (" + reason +
                          "); it is left as it is and the game stops so that nothing overwrites it");
    // Still returned after Fail, so that the caller can block its own saves.
    return LoadResult::Failed;
}

}  // namespace

LoadResult load(const std::string& path, const std::string& what,
                const std::function<void(const std::vector<std::uint8_t>&)>& decode) {
    if (int removed = hv::DataFile::removeStaleTemporaries(path))
        hv::Log::Info("removed " + std::to_string(removed) + " unfinished temporary " +
                      (removed == 1 ? "file" : "files") + " of " + path);
    try {
        std::vector<std::uint8_t> bytes;
        std::string reason;
        switch (hv::DataFile::readLimited(path, kMaxBytes, bytes, reason)) {
            // An absent file is no error: nothing is logged and the caller decides what to build.
            case hv::DataFile::ReadStatus::Missing: return LoadResult::Missing;
            case hv::DataFile::ReadStatus::TooLarge: return damaged(path, what, reason);
            // A folder at this path counts as unreadable, not damaged, so it is not moved.
            case hv::DataFile::ReadStatus::Folder:
            case hv::DataFile::ReadStatus::Failed: return failed(path, what, reason);
            case hv::DataFile::ReadStatus::Ok: break;
        }
        hv::Log::Info("Path " + path);
        // Runs inside the try block, so whatever the decoder throws is sorted by the handlers
        // below.
        decode(bytes);
        return LoadResult::Loaded;
    } catch (const hv::nrbf::NrbfError& e) {
        return damaged(path, what, e.what());
    } catch (const std::bad_alloc&) {
        return failed(path, what, "out of memory");
    } catch (const std::exception& e) {
        return failed(path, what, e.what());
    }
}

bool save(const std::string& path, const std::string& what, const std::vector<std::uint8_t>& bytes,
          std::string* playerReason) {
    std::string error;
    int code = 0;
    if (hv::DataFile::replace(path, bytes, error, &code)) return true;
    hv::Log::Error(what + " not saved to " + path + ": " + error);
    // Written only on failure, and only if the caller passed a string; success leaves it
    // untouched.
    if (playerReason) *playerReason = hv::DataFile::plainReason(code);
    return false;
}

}  // namespace StoredFile
