#include "state/GameStatics.h"

#include <utility>

namespace {

struct FolderReset {
    std::string folder;
    void (*reset)();
};

// Filled while the program starts, before any run: a function's own static, so that it exists
// whichever folder adds its reset first.
std::vector<FolderReset>& resets() {
    static std::vector<FolderReset> list;
    return list;
}

}  // namespace

bool GameStatics::add(const char* folder, void (*reset)()) {
    resets().push_back({folder, reset});
    return true;
}

void GameStatics::ResetAll() {
    for (const FolderReset& r : resets()) r.reset();
}

std::vector<std::string> GameStatics::folders() {
    std::vector<std::string> out;
    for (const FolderReset& r : resets()) out.push_back(r.folder);
    return out;
}
