#pragma once
// This program's build identity: the GNU build-id the linker stamps into the executable, which
// changes with every change to the code. Files made by the program's own code (pictures,
// textures) are kept under it, so a new build never takes an old build's files.

#include <string>

namespace hv {

class BuildId {
public:
    // The main executable's build-id in hex; empty when it has none (or the platform keeps none).
    static const std::string& current();
};

}  // namespace hv
