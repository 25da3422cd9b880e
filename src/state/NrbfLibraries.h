#pragma once
// Library strings the game's records are written with.

#include <string>

namespace hv::nrbf {

inline constexpr const char* kGameLibrary =
    "Haulvane.Game, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

struct Libraries {
    std::string classes = kGameLibrary;  // library of the game's class records
    std::string types = kGameLibrary;    // assembly named in List`1 type names and T[] member types
};

}  // namespace hv::nrbf
