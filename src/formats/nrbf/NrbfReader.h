#pragma once
// Decodes a .NET binary-serialized file (MS-NRBF) into an object graph. The file is untrusted:
// decoding is iterative, nothing is allocated beyond what the remaining bytes can hold (the
// members all open objects still wait for counted together, so what is held stays a small
// multiple of the file), every reference is resolved, and each fault throws NrbfError naming
// its offset and record.

#include "formats/nrbf/NrbfValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hv::nrbf {

// For classes written without member types (ClassWithMembers): which members are raw
// primitives. Members it does not name are read as records.
using PrimitiveHint = std::optional<PrimitiveType> (*)(std::string_view className,
                                                       std::string_view member);

Graph readGraph(std::span<const std::uint8_t> bytes, PrimitiveHint hint = nullptr);

}  // namespace hv::nrbf
