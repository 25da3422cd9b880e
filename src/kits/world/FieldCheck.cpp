/*
 * Tests field values and throws an EngineError at the first one that fails; the other checks all
 * end in require(), which does the throwing.
 */
#include "kits/world/FieldCheck.h"

#include <cmath>
#include <sstream>

#include "engine/services/EngineError.h"

namespace hv {

// A stream prints the short form: 0.1f reads 0.1 here, where std::to_string would give 0.100000.
std::string FieldCheck::number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

void FieldCheck::require(bool ok, const std::string& field, const std::string& message) const {
    if (!ok) throw EngineError(where_ + "." + field + ": " + message);
}

// NaN and infinity are refused as well, here and in notNegative().
void FieldCheck::positive(const std::string& field, float value) const {
    require(std::isfinite(value) && value > 0, field, "must be more than 0, got " + number(value));
}

void FieldCheck::notNegative(const std::string& field, float value) const {
    require(std::isfinite(value) && value >= 0, field, "must not be negative, got " + number(value));
}

void FieldCheck::atLeast(const std::string& field, std::size_t count, std::size_t least, const std::string& what) const {
    require(count >= least, field,
            "needs at least " + std::to_string(least) + " " + what + ", has " + std::to_string(count));
}

void FieldCheck::range(const std::string& field, float lo, float hi, bool positiveOnly) const {
    require(std::isfinite(lo) && std::isfinite(hi) && lo <= hi, field,
            "must be [least, most] with least <= most, got [" + number(lo) + ", " + number(hi) + "]");
    // Testing lo is enough, because the check before has made sure that hi is no smaller.
    if (positiveOnly) require(lo > 0, field, "must be more than 0, got [" + number(lo) + ", " + number(hi) + "]");
}

}  // namespace hv
