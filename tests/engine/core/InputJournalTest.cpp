#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Input.h"

using hv::Input;
using hv::InputFeed;
using hv::KeyCode;

namespace {

// What a frame of input shows, for comparing two inputs frame by frame.
struct Seen {
    bool spaceDown, spaceHeld, upHeld, buttonDown, buttonUp, focus;
    float gas, horizontal, scroll;
    hv::Vec2 pointer, screen;
    size_t touches;
    bool operator==(const Seen&) const = default;
};

Seen seen(const Input& in) {
    return {in.keyDownNow(KeyCode::Space), in.keyHeld(KeyCode::Space), in.keyHeld(KeyCode::UpArrow),
            in.buttonDownNow(0), in.buttonUpNow(0), in.hasFocus(), in.axis("Gas"), in.axis("Horizontal"),
            in.axis("Mouse ScrollWheel"), in.pointer(), in.screenSize(), in.touches().size()};
}

}  // namespace

// Everything fed between frames goes into the journal in order; fed again into a fresh input
// before the same frames, it shows the same input every frame.
TEST(InputJournal, ReplayedFeedsShowTheSameFrames) {
    Input live;
    std::vector<std::vector<InputFeed>> frames;
    std::vector<Seen> shown;
    std::vector<InputFeed> journal;
    live.setJournal(&journal);
    auto frame = [&](auto feed) {
        feed(live);
        frames.push_back(journal);
        journal.clear();
        live.beginFrame();
        shown.push_back(seen(live));
    };
    frame([](Input& in) { in.setScreenSize({800, 600}); in.keyDown(KeyCode::UpArrow); in.setAxis("Gas", 0.5f); });
    frame([](Input& in) { in.pointerMove({10, 20}); in.pointerButton(0, true); in.keyDown(KeyCode::Space); });
    frame([](Input& in) { in.pointerButton(0, false); in.setAxis("Horizontal", -1); in.scroll(2); });
    frame([](Input& in) { in.touch({1, {5, 5}, {1, 0}, hv::TouchPhase::Moved}); in.setFocus(false); });
    frame([](Input& in) { in.keyUp(KeyCode::Space); in.keyUp(KeyCode::UpArrow); in.setAxis("Gas", 0.5f); });
    frame([](Input&) {});

    Input again;
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const InputFeed& f : frames[i]) again.apply(f);
        again.beginFrame();
        EXPECT_TRUE(seen(again) == shown[i]) << "frame " << i;
    }
    // The same value fed again changes nothing and is not kept twice.
    EXPECT_TRUE(frames[4].size() == 2u) << frames[4].size();
    // Without a journal nothing is kept.
    live.setJournal(nullptr);
    live.keyDown(KeyCode::A);
    EXPECT_TRUE(journal.empty());
}
