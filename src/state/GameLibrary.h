#pragma once
// The library the game's stored records name, as the .NET formatter wrote them.

#include "formats/nrbf/NrbfLibraries.h"

namespace hv {

inline constexpr const char* kGameLibrary =
    "Haulvane.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

// Made once: saving a record copies no library names.
inline const nrbf::Libraries& gameLibraries() {
    static const nrbf::Libraries libraries{kGameLibrary, kGameLibrary};
    return libraries;
}

}  // namespace hv
