#pragma once
// A refused .NET binary-serialized file: the message names the byte offset and the record.

#include <fmt/format.h>

#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace hv::nrbf {

class NrbfError : public std::runtime_error {
public:
    NrbfError(std::size_t offset, std::string_view record, std::string_view what)
        : std::runtime_error(fmt::format("offset {:#x}: {}: {}", offset, record, what)),
          offset_(offset) {}

    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

}  // namespace hv::nrbf
