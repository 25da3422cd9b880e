/*
 * Keeps frame times in a ring buffer and draws them with ImGui beside the counts and switch
 * states. frame() records before it checks visibility, so the graph already has its history when
 * the overlay is shown. processEvent() offers a key press to the added switches first and to F3
 * last, and tells the caller whether the key was used.
 */
#include "engine/window/DevOverlay.h"

#include <imgui.h>

#include <algorithm>

namespace hv {

void DevOverlay::addSwitch(SDL_Keycode key, std::string label, std::function<bool()> get, std::function<void(bool)> set) {
    switches_.push_back({key, std::move(label), std::move(get), std::move(set)});
}

bool DevOverlay::processEvent(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    for (const Switch& s : switches_) {
        if (e.key.keysym.sym != s.key) continue;
        // Repeats from a held key are consumed but do not flip the switch again.
        if (!e.key.repeat) s.set(!s.get());
        return true;
    }
    if (e.key.keysym.sym != SDLK_F3) return false;
    if (!e.key.repeat) visible_ = !visible_;
    return true;
}

void DevOverlay::frame(float frameSeconds, int drawCalls, int objects, int bodies) {
    frame(frameSeconds, [&] { return Counts{drawCalls, objects, bodies}; });
}

void DevOverlay::frame(float frameSeconds, const std::function<Counts()>& counts) {
    frameMs_[next_] = frameSeconds * 1000;
    // next_ is the slot to write next, which is also the oldest sample once the ring is full.
    next_ = (next_ + 1) % kHistory;
    count_ = std::min(count_ + 1, kHistory);
    if (!visible_) return;
    const Counts n = counts();

    // Frame rate over the last second or so, steadier than one frame's.
    int recent = std::min(count_, 60);
    float sum = 0, worst = 0;
    // Walks back from the newest sample; adding kHistory keeps the index from going negative, so
    // next_ 0 and i 1 give slot 239.
    for (int i = 1; i <= recent; ++i) sum += frameMs_[(next_ - i + kHistory) % kHistory];
    for (int i = 0; i < count_; ++i) worst = std::max(worst, frameMs_[i]);
    // 60 samples that sum to 1200 ms give 50 fps; a zero sum gives 0 instead of a division by
    // zero.
    float fps = sum > 0 ? 1000 * recent / sum : 0;

    ImGui::SetNextWindowPos({8, 8});
    ImGui::SetNextWindowBgAlpha(0.75f);
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                             ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##dev-overlay", nullptr, flags)) {
        ImGui::Text("%.0f fps   %.2f ms", fps, recent ? sum / recent : 0.0f);
        // The oldest sample first; the scale keeps 60 fps (16.7 ms) at mid height or lower.
        ImGui::PlotLines("##frame-ms", frameMs_.data(), count_, count_ < kHistory ? 0 : next_, nullptr,
                         0, std::max(33.4f, worst), {kHistory, 60});
        ImGui::Text("draw calls %d", n.drawCalls);
        ImGui::Text("objects    %d", n.objects);
        ImGui::Text("bodies     %d", n.bodies);
        for (const Switch& s : switches_)
            ImGui::Text("%s %s: %s", SDL_GetKeyName(s.key), s.label.c_str(), s.get() ? "on" : "off");
    }
    // ImGui needs End() for every Begin(), even one that returned false.
    ImGui::End();
}

}  // namespace hv
