#pragma once
// The library strings a file's records are written with.

#include <string>

namespace hv::nrbf {

struct Libraries {
    std::string classes;  // library of the class records
    std::string types;    // assembly named in List`1 type names and T[] member types
};

}  // namespace hv::nrbf
