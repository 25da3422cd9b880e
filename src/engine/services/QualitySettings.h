#pragma once
// Graphics quality level 0..5. The renderer listens for changes.

#include <functional>
#include <vector>

namespace hv {

class QualitySettings {
public:
    int level() const { return level_; }
    void setLevel(int level, bool applyExpensiveChanges);
    void onChange(std::function<void(int level, bool expensive)> f) { listeners_.push_back(std::move(f)); }

    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);

private:
    int level_ = 5;
    std::vector<std::function<void(int, bool)>> listeners_;
};

// The master volume of everything heard.
class AudioListener {
public:
    static float volume();
    static void setVolume(float v);
};

}  // namespace hv
