#pragma once
// Input for one frame: keys that went down, went up or are held (the device's back key is
// Escape), touches, the pointer, axes and the accelerometer. Keyboard, mouse, touch, controller
// and scenario scripts all feed this one model; what they feed shows from the next frame on.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace hv {

enum class KeyCode {
    None, Escape, Space, Return, Backspace, Tab, LeftShift, RightShift, LeftControl, RightControl,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

KeyCode keyFromName(const std::string& name);  // "escape", "p", "shift", "f3", ...; None if unknown
std::string keyName(KeyCode k);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// How far the part of the screen that is safe to draw controls in (clear of a notch, rounded
// corners or system bars) lies inside each edge, in screen pixels.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const SafeInsets&) const = default;
};

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin top left
    Vec2 deltaPosition;  // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One thing fed to the input between two frames, as a replay keeps it.
struct InputFeed {
    enum class Kind { Key, PointerMove, PointerButton, Touch, Scroll, Axis, Acceleration, ScreenSize, Focus };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    int button = 0;     // pointer button; touch finger
    bool down = false;  // key or button down; focus gained
    Vec3 value;         // pointer, screen size (x, y); acceleration; scroll, axis (x)
    Vec2 delta;         // touch movement
    TouchPhase phase = TouchPhase::Began;
    std::string axis;
};

class Input {
public:
    // Fed by the backends and scripts.
    void keyDown(KeyCode k);
    void keyUp(KeyCode k);
    void pointerMove(Vec2 screen);
    void pointerButton(int button, bool down);
    void touch(const Touch& t);
    void scroll(float v);
    void setAxis(const std::string& name, float v);
    void setAcceleration(Vec3 a);
    void setScreenSize(Vec2 size);
    void setSafeInsets(SafeInsets insets) { safeInsets_ = insets; }
    // The window (the phone's app) gained or lost the focus: minimised, another window in
    // front, the app sent to the background.
    void setFocus(bool has);

    // While set, every feed is also appended to `journal` (a replay's recording).
    void setJournal(std::vector<InputFeed>* journal) { journal_ = journal; }
    // Feeds it again, as it was fed.
    void apply(const InputFeed& f);

    // Moves what was fed since the last frame into this frame.
    void beginFrame();

    bool keyDownNow(KeyCode k) const { return down_.count(k) > 0; }
    bool keyHeld(KeyCode k) const { return held_.count(k) > 0; }
    bool keyUpNow(KeyCode k) const { return up_.count(k) > 0; }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec2 pointer() const { return pointer_; }
    bool buttonDownNow(int b) const { return b >= 0 && b < 3 && buttonDown_[b]; }
    bool buttonHeld(int b) const { return b >= 0 && b < 3 && buttonHeld_[b]; }
    bool buttonUpNow(int b) const { return b >= 0 && b < 3 && buttonUp_[b]; }
    float axis(const std::string& name) const;
    Vec3 acceleration() const { return acceleration_; }
    Vec2 screenSize() const { return screen_; }
    SafeInsets safeInsets() const { return safeInsets_; }
    bool hasFocus() const { return focus_; }
    // The focus changed since the previous frame.
    bool focusChangedNow() const { return focusChanged_; }

    // What game code calls.
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static int touchCount();
    static Touch GetTouch(int index);
    static Vec2 mousePosition();
    static bool GetMouseButton(int b);
    static bool GetMouseButtonDown(int b);
    static bool GetMouseButtonUp(int b);
    static float GetAxis(const std::string& name);
    static Vec3 Acceleration();

private:
    void note(InputFeed f) {
        if (journal_) journal_->push_back(std::move(f));
    }
    std::vector<InputFeed>* journal_ = nullptr;
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    std::vector<KeyEvent> pendingKeys_;
    std::vector<Touch> pendingTouches_;
    std::vector<std::pair<int, bool>> pendingButtons_;
    float pendingScroll_ = 0;
    std::map<std::string, float> pendingAxes_;

    std::set<KeyCode> down_, held_, up_;
    std::vector<Touch> touches_;
    Vec2 pointer_;
    Vec2 pendingPointer_;
    bool buttonDown_[3] = {}, buttonHeld_[3] = {}, buttonUp_[3] = {};
    std::map<std::string, float> axes_;
    Vec3 acceleration_{0, -1, 0};
    Vec2 screen_{1280, 720};
    SafeInsets safeInsets_;
    bool pendingFocus_ = true, focus_ = true, focusChanged_ = false;
};

}  // namespace hv
