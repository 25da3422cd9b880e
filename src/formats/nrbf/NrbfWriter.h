#pragma once
// Lays an object graph out as the .NET BinaryFormatter writes it: header, then the objects
// breadth-first from the root with ids in order of first mention (libraries share the count),
// each BinaryLibrary just before its first use, a class's metadata once and ClassWithId after,
// strings inline where first met, null runs folded, MessageEnd.

#include "formats/nrbf/NrbfValue.h"

#include <cstdint>
#include <vector>

namespace hv::nrbf {

std::vector<std::uint8_t> writeGraph(const Graph& graph);

}  // namespace hv::nrbf
