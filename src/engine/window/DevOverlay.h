#pragma once
// F3 developer overlay: frame rate, a graph of recent frame times, and engine counts, and the
// developer switches the game adds (each on a function key, listed with its state while the
// overlay shows). While hidden it only records the frame time; no ImGui window is submitted and
// the engine counts are not asked for.

#include <SDL.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace hv {

class DevOverlay {
public:
    // F3 shows or hides the overlay; true when the event was that key.
    bool processEvent(const SDL_Event& e);
    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }

    // A switch that `key` flips (while the overlay is shown or not): get reads it, set changes it.
    void addSwitch(SDL_Keycode key, std::string label, std::function<bool()> get, std::function<void(bool)> set);

    struct Counts {
        int drawCalls = 0, objects = 0, bodies = 0;
    };
    // Once a frame, between UiRenderer::newFrame() and UiRenderer::render(); `counts` is called
    // only while the overlay shows.
    void frame(float frameSeconds, const std::function<Counts()>& counts);
    void frame(float frameSeconds, int drawCalls, int objects, int bodies);

private:
    static constexpr int kHistory = 240;
    std::array<float, kHistory> frameMs_{};
    int next_ = 0, count_ = 0;
    bool visible_ = false;
    struct Switch {
        SDL_Keycode key;
        std::string label;
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    std::vector<Switch> switches_;
};

}  // namespace hv
