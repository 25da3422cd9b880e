#pragma once
// Errors the engine reports for bad data or a wrong call: one message naming what and where.

#include <stdexcept>
#include <string>

namespace hv {

class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace hv
