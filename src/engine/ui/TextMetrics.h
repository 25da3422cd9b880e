#pragma once
// How wide a line of UI text is, in reference units, for layouts that fit their content (a coin
// beside its amount, centred as one group). The window registers its font's measure at start;
// without one (headless runs) an estimate from the font's average advance stands in.

#include <string>

namespace hv {

class TextMetrics {
public:
    using Measure = float (*)(const std::string& text, float fontSize, bool bold);
    static void setMeasure(Measure m) { measure_ = m; }
    // Width of the text's widest line, in the units fontSize is given in.
    static float width(const std::string& text, float fontSize, bool bold);
    // The stand-in measure: 0.6 of the font size for each character (a little more when bold).
    static float estimate(const std::string& text, float fontSize, bool bold);

private:
    static inline Measure measure_ = nullptr;
};

}  // namespace hv
