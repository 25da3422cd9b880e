#pragma once
// F3 developer overlay: frame rate, a graph of recent frame times, and engine counts.
// While hidden it only records the frame time; no ImGui window is submitted.

#include <SDL.h>

#include <array>

namespace hv {

class DevOverlay {
public:
    // F3 shows or hides the overlay; true when the event was that key.
    bool processEvent(const SDL_Event& e);
    void setVisible(bool visible) { visible_ = visible; }
    bool visible() const { return visible_; }

    // Once a frame, between UiRenderer::newFrame() and UiRenderer::render().
    void frame(float frameSeconds, int drawCalls, int objects, int bodies);

private:
    static constexpr int kHistory = 240;
    std::array<float, kHistory> frameMs_{};
    int next_ = 0, count_ = 0;
    bool visible_ = false;
};

}  // namespace hv
