#pragma once
// Refusals of a world builder's field values: each names the builder (file, object, type) and the
// field, and says what is wrong and what was given.

#include <cstddef>
#include <string>

namespace hv {

class FieldCheck {
public:
    explicit FieldCheck(std::string where) : where_(std::move(where)) {}

    // Throws EngineError "<where>.<field>: <message>" unless ok.
    void require(bool ok, const std::string& field, const std::string& message) const;
    void positive(const std::string& field, float value) const;
    void notNegative(const std::string& field, float value) const;
    void atLeast(const std::string& field, std::size_t count, std::size_t least, const std::string& what) const;
    // A closed range [lo, hi] given as [x, y] with x <= y.
    void range(const std::string& field, float lo, float hi, bool positiveOnly) const;

    static std::string number(float v);

private:
    std::string where_;
};

}  // namespace hv
