/*
 * Gathers what is fed between two frames and turns it into the state that one frame reads. The
 * feeding methods first copy the call into the journal, if one is set, and then store it in
 * pending fields. beginFrame moves those into the current state, working out presses and releases
 * on the way, so it has to run once before a frame is read. Acceleration and screen size have no
 * pending copy and show at once. apply turns a journal entry back into the call that made it.
 */
#include "engine/core/Input.h"

#include <algorithm>
#include <cctype>

namespace hv {

namespace {
struct KeyNameEntry {
    const char* name;
    KeyCode key;
};
// The order matters for keys with two names: keyName returns the first match, so Escape reads
// "escape" and not "back", and LeftShift reads "shift".
const KeyNameEntry kNames[] = {
    {"escape", KeyCode::Escape}, {"back", KeyCode::Escape}, {"space", KeyCode::Space},
    {"return", KeyCode::Return}, {"enter", KeyCode::Return}, {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab}, {"shift", KeyCode::LeftShift}, {"leftshift", KeyCode::LeftShift},
    {"rightshift", KeyCode::RightShift}, {"ctrl", KeyCode::LeftControl}, {"leftctrl", KeyCode::LeftControl},
    {"rightctrl", KeyCode::RightControl}, {"up", KeyCode::UpArrow}, {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
};
}  // namespace

// Case is ignored. The table is tried first, then single letters and digits, then function keys.
KeyCode keyFromName(const std::string& raw) {
    std::string n;
    for (char c : raw) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& e : kNames)
        if (n == e.name) return e.key;
    // Relies on A to Z standing in sequence in KeyCode: "c" gives A + 2. The digits below rely on
    // the same for Alpha0 to Alpha9.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (n[0] - '0'));
    // A lone "f" has already been returned as the letter. "f3" gives F1 + 2, while "f0" and "f13"
    // fall through to None.
    if (n.size() >= 2 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        int f = std::stoi(n.substr(1));
        if (f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
    }
    return KeyCode::None;
}

std::string keyName(KeyCode k) {
    for (const auto& e : kNames)
        if (e.key == k) return e.name;
    int v = static_cast<int>(k);
    if (k >= KeyCode::A && k <= KeyCode::Z) return std::string(1, static_cast<char>('a' + v - static_cast<int>(KeyCode::A)));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + v - static_cast<int>(KeyCode::Alpha0)));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return "f" + std::to_string(v - static_cast<int>(KeyCode::F1) + 1);
    // keyFromName maps "none" back to None, as it does for names it doesn't know.
    return "none";
}

void Input::keyDown(KeyCode k) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = k;
        f.down = true;
        note(std::move(f));
    }
    // Queued in order and not applied yet, so a press and a release between two frames both reach
    // beginFrame.
    pendingKeys_.push_back({k, true});
}
void Input::keyUp(KeyCode k) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Key;
        f.key = k;
        f.down = false;
        note(std::move(f));
    }
    pendingKeys_.push_back({k, false});
}
void Input::pointerMove(Vec2 s) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::PointerMove;
        f.value = Vec3(s.x, s.y, 0);
        note(std::move(f));
    }
    // Only the last position before the frame is kept.
    pendingPointer_ = s;
}
void Input::pointerButton(int b, bool down) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::PointerButton;
        f.button = b;
        f.down = down;
        note(std::move(f));
    }
    pendingButtons_.emplace_back(b, down);
}
void Input::touch(const Touch& t) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Touch;
        // The finger id travels in the button field; apply reads it back from there.
        f.button = t.fingerId;
        f.value = Vec3(t.position.x, t.position.y, 0);
        f.delta = t.deltaPosition;
        f.phase = t.phase;
        note(std::move(f));
    }
    pendingTouches_.push_back(t);
}
void Input::scroll(float v) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Scroll;
        f.value = Vec3(v, 0, 0);
        note(std::move(f));
    }
    // Adds up until the next frame: 1 and then 0.5 read as 1.5.
    pendingScroll_ += v;
}
void Input::setAxis(const std::string& name, float v) {
    // Feeding the value it already has changes nothing: the journal keeps changes only.
    auto same = pendingAxes_.find(name);
    if (journal_ && !(same != pendingAxes_.end() && same->second == v)) {
        InputFeed f;
        f.kind = InputFeed::Kind::Axis;
        f.value = Vec3(v, 0, 0);
        f.axis = name;
        note(std::move(f));
    }
    pendingAxes_[name] = v;
}
void Input::setAcceleration(Vec3 a) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Acceleration;
        f.value = a;
        note(std::move(f));
    }
    acceleration_ = a;
}
void Input::setScreenSize(Vec2 size) {
    if (journal_ && !(size.x == screen_.x && size.y == screen_.y)) {
        InputFeed f;
        f.kind = InputFeed::Kind::ScreenSize;
        f.value = Vec3(size.x, size.y, 0);
        note(std::move(f));
    }
    screen_ = size;
}
void Input::setFocus(bool has) {
    if (journal_) {
        InputFeed f;
        f.kind = InputFeed::Kind::Focus;
        f.down = has;
        note(std::move(f));
    }
    // The last call wins, so losing and regaining focus between two frames shows as no change.
    pendingFocus_ = has;
}

// Goes through the feeding methods, so entries are journaled again if a journal is set meanwhile.
void Input::apply(const InputFeed& f) {
    using K = InputFeed::Kind;
    switch (f.kind) {
        case K::Key: f.down ? keyDown(f.key) : keyUp(f.key); break;
        case K::PointerMove: pointerMove({f.value.x, f.value.y}); break;
        case K::PointerButton: pointerButton(f.button, f.down); break;
        case K::Touch: touch({f.button, {f.value.x, f.value.y}, f.delta, f.phase}); break;
        case K::Scroll: scroll(f.value.x); break;
        case K::Axis: setAxis(f.axis, f.value.x); break;
        case K::Acceleration: setAcceleration(f.value); break;
        case K::ScreenSize: setScreenSize({f.value.x, f.value.y}); break;
        case K::Focus: setFocus(f.down); break;
    }
}

void Input::beginFrame() {
    // Compared before focus_ is overwritten on the next line.
    focusChanged_ = pendingFocus_ != focus_;
    focus_ = pendingFocus_;
    down_.clear();
    up_.clear();
    for (const auto& e : pendingKeys_) {
        if (e.down) {
            // A repeated press of a held key is not a new press. A press and release in one batch
            // leaves the key in down_ and up_ but not in held_.
            if (!held_.count(e.key)) down_.insert(e.key);
            held_.insert(e.key);
        } else {
            // erase returns 0 for a key that wasn't held, so a stray release is ignored.
            if (held_.erase(e.key)) up_.insert(e.key);
        }
    }
    pendingKeys_.clear();

    for (int b = 0; b < 3; ++b) buttonDown_[b] = buttonUp_[b] = false;
    for (auto [b, d] : pendingButtons_) {
        if (b < 0 || b >= 3) continue;
        // Both edges are tested against the old held state, which is updated last.
        if (d && !buttonHeld_[b]) buttonDown_[b] = true;
        if (!d && buttonHeld_[b]) buttonUp_[b] = true;
        buttonHeld_[b] = d;
    }
    pendingButtons_.clear();
    pointer_ = pendingPointer_;

    touches_ = std::move(pendingTouches_);
    // A moved-from vector has no promised content, so it is emptied explicitly.
    pendingTouches_.clear();

    // Copied, not moved: an axis keeps its value in later frames until it is set again.
    axes_ = pendingAxes_;
    // Written after the copy, so the scroll sum replaces a value set under this name through
    // setAxis.
    axes_["Mouse ScrollWheel"] = pendingScroll_;
    pendingScroll_ = 0;
}

float Input::axis(const std::string& name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

}  // namespace hv
