#pragma once
// Graphics quality level 0..5. The renderer listens for changes. The machine's level is the one
// to run at when the player has chosen none: the windowed backend sets it from the graphics
// driver (software OpenGL a low level, a real GPU a high one); headless it stays low.

#include <functional>
#include <string_view>
#include <vector>

namespace hv {

class QualitySettings {
public:
    int level() const { return level_; }
    void setLevel(int level, bool applyExpensiveChanges);
    void onChange(std::function<void(int level, bool expensive)> f) { listeners_.push_back(std::move(f)); }
    int machineLevel() const { return machineLevel_; }
    void setMachineLevel(int level);

    static constexpr int kSoftwareLevel = 1;  // software OpenGL: the CPU draws every pixel
    static constexpr int kHardwareLevel = 5;
    // The machine's level for an OpenGL renderer string (GL_RENDERER): llvmpipe, softpipe and
    // swrast are software.
    static int levelForRenderer(std::string_view renderer);

    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static int MachineLevel();

private:
    int level_ = 5;
    int machineLevel_ = kSoftwareLevel;
    std::vector<std::function<void(int, bool)>> listeners_;
};

// The master volume of everything heard.
class AudioListener {
public:
    static float volume();
    static void setVolume(float v);
};

}  // namespace hv
