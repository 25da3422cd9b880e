/*
 * Turns SDL events into calls on Input, some made at once and some gathered until the frame ends.
 * Keys, mouse buttons, scrolling and focus go straight through handle, while touches collect in
 * fingers_ until endFrame reports one Touch for each entry and polls the controller and
 * accelerometer. A frame runs setScreen, then handle for its events, then endFrame, because
 * positions are scaled by the values set first. Mouse presses and real touches share fingers_,
 * told apart by the mouse flag.
 */
#include "engine/window/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/services/Log.h"

namespace hv {

namespace {

constexpr float kStickDeadZone = 0.24f;   // a resting stick reads up to about this
constexpr float kTriggerDeadZone = 0.12f;
constexpr float kScrollPerNotch = 0.1f;   // "Mouse ScrollWheel" per wheel notch

// -1..1 (or 0..1) with the dead zone cut out and the rest stretched to the full range.
float axisValue(Sint16 raw, float deadZone) {
    // Sint16 goes down to -32768, which divides to slightly less than -1, hence the clamp.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    float m = std::fabs(v);
    // Subtracting the zone makes the output start from 0 at its edge instead of jumping. With a
    // zone of 0.24, raw 16384 is about 0.5 and gives (0.5 - 0.24) / 0.76, about 0.34; the sign is
    // put back last, so -16384 gives -0.34.
    return m <= deadZone ? 0.0f : std::copysign((m - deadZone) / (1 - deadZone), v);
}

}  // namespace

// The three ranges are mapped by offset, so KeyCode must keep its letters, digits and function
// keys consecutive and in SDL's order: SDLK_c is 2 past SDLK_a and becomes A + 2. None tells
// handle to drop the key.
KeyCode SdlInput::keyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: return KeyCode::None;
    }
}

void SdlInput::startDevices() {
    if (devicesTried_) return;
    // Set before the attempts, so a subsystem that fails to start is not tried again.
    devicesTried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) startedControllers_ = true;
    else Log::Info(std::string("Input: no game controllers (") + SDL_GetError() + ")");
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        startedSensors_ = true;
        // Stops at the first accelerometer that opens; one that fails to open leaves the pointer
        // null and the search goes on.
        for (int i = 0; i < SDL_NumSensors() && !accelerometer_; ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) accelerometer_ = SDL_SensorOpen(i);
    }
    // Controllers already plugged in arrive as "device added" events.
}

// Devices are closed before the subsystems they belong to, and only subsystems this object started
// are quit.
SdlInput::~SdlInput() {
    closeController();
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    if (startedSensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    if (startedControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The two values serve different sources: touches arrive as fractions of the window and are
// multiplied by screen_, mouse positions arrive in window units and are multiplied by scale_.
void SdlInput::setScreen(Vec2 pixels, Vec2 pixelsPerUnit) {
    screen_ = pixels;
    scale_ = pixelsPerUnit;
}

// Ended entries are passed over: they only wait for endFrame to report them, so a new press with
// the same SDL id in that frame gets an entry of its own. The mouse is looked up with id 0.
SdlInput::Finger* SdlInput::finger(bool mouse, SDL_FingerID id) {
    for (Finger& f : fingers_)
        if (f.mouse == mouse && f.sdl == id && !f.ended) return &f;
    return nullptr;
}

// With ids 0 and 2 taken the new finger gets 1; an ended entry holds its id until it is erased.
// The push may move the vector's storage, so Finger pointers obtained earlier must not be used
// afterwards.
void SdlInput::beginFinger(bool mouse, SDL_FingerID sdl, Vec2 at) {
    // The lowest id not in use, as a phone numbers its fingers.
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    fingers_.push_back({sdl, mouse, id, at, {}, true, false});
}

// Several moves in one frame add up: from (10, 10) to (14, 10) and then (14, 13) leaves a delta of
// (4, 3). Null is accepted, so the result of finger can be passed in unchecked.
void SdlInput::moveFinger(Finger* f, Vec2 at) {
    if (!f) return;
    f->delta = f->delta + (at - f->position);
    f->position = at;
}

void SdlInput::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is dropped, so Input gets one keyDown per press.
            if (e.key.repeat) break;
            KeyCode k = keyFor(e.key.keysym.sym);
            if (k == KeyCode::None) break;
            if (e.type == SDL_KEYDOWN) input.keyDown(k);
            else input.keyUp(k);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a finger, handled as a touch
            mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            mouseInside_ = true;
            input.pointerMove(mouse_);
            moveFinger(finger(true, 0), mouse_);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (b < 0) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            input.pointerMove(mouse_);
            input.pointerButton(b, down);
            // Only the left button doubles as a touch; the others stop here.
            if (b != 0) break;
            mouseHeld_ = down;
            if (down && !finger(true, 0)) beginFinger(true, 0, mouse_);
            if (!down)
                if (Finger* f = finger(true, 0)) {
                    // The release position counts as movement too. The entry stays in the list,
                    // marked ended, until endFrame has reported it.
                    moveFinger(f, mouse_);
                    f->ended = true;
                }
            break;
        }
        case SDL_MOUSEWHEEL: {
            // A flipped wheel reports its amounts with the opposite sign, which is undone here.
            // Two notches then scroll by 0.2.
            float notches = e.wheel.preciseY * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            input.scroll(notches * kScrollPerNotch);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
            if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                input.setFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED)
                input.setFocus(true);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse, handled above
            Vec2 at{e.tfinger.x * screen_.x, e.tfinger.y * screen_.y};
            Finger* f = finger(false, e.tfinger.fingerId);
            // A motion or release without a known finger does nothing, as moveFinger ignores null.
            if (e.type == SDL_FINGERDOWN && !f) beginFinger(false, e.tfinger.fingerId, at);
            else moveFinger(f, at);
            if (e.type == SDL_FINGERUP && f) f->ended = true;
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One controller is used at a time, so others are ignored while it is open. Here
            // "which" is a device index, but in the removal event it is an instance id, hence the
            // different comparison there.
            if (!controller_) openController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (controller_ && e.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_))) {
                closeController();
                // endFrame stops writing the axes once the controller is closed, so they are
                // zeroed here rather than left at their last reading.
                for (const char* axis : {"Horizontal", "Vertical", "Gas", "Brake"}) input.setAxis(axis, 0);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            KeyCode k = e.cbutton.button == SDL_CONTROLLER_BUTTON_A   ? KeyCode::Return
                        : e.cbutton.button == SDL_CONTROLLER_BUTTON_B ? KeyCode::Escape
                                                                      : KeyCode::None;
            if (k == KeyCode::None) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) input.keyDown(k);
            else input.keyUp(k);
            break;
        }
        default: break;
    }
}

// Each finger gives one touch per call, and is erased only once Ended has been reported. A tap
// that goes down and up within one frame thus gives Began now and Ended at the next call.
void SdlInput::endFrame(Input& input) {
    input.setScreenSize(screen_);
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Touch t;
        t.fingerId = it->id;
        t.position = it->position;
        if (it->began) {
            t.phase = TouchPhase::Began;
            it->began = false;  // one that also ended this frame reports that next frame
        } else {
            t.deltaPosition = it->delta;
            t.phase = it->ended ? TouchPhase::Ended
                      : (it->delta.x != 0 || it->delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        // Cleared for a finger that just began as well: its first movement shows in the position,
        // not as a delta.
        it->delta = {};
        input.touch(t);
        it = t.phase == TouchPhase::Ended ? fingers_.erase(it) : it + 1;
    }
    if (controller_) {
        auto axis = [&](SDL_GameControllerAxis a, float deadZone) {
            return axisValue(SDL_GameControllerGetAxis(controller_, a), deadZone);
        };
        input.setAxis("Horizontal", axis(SDL_CONTROLLER_AXIS_LEFTX, kStickDeadZone));
        input.setAxis("Vertical", -axis(SDL_CONTROLLER_AXIS_LEFTY, kStickDeadZone));  // SDL's y points down
        input.setAxis("Gas", axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kTriggerDeadZone));
        input.setAxis("Brake", axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kTriggerDeadZone));
    }
    float a[3] = {};
    if (accelerometer_ && SDL_SensorGetData(accelerometer_, a, 3) == 0) {
        // SDL gives metres per second squared pushing back against gravity; the game reads g
        // along the device's axes with gravity itself, (0, -1, 0) when held upright.
        input.setAcceleration(Vec3{a[0], a[1], a[2]} * (-1.0f / SDL_STANDARD_GRAVITY));
    }
}

// Only the real finger with id 0 takes over. If the mouse took 0 first, a real touch gets 1 and
// the mouse stays the pointer. A lifted finger is still returned, as not pressed, until endFrame
// erases it.
UiPointer SdlInput::pointer() const {
    for (const Finger& f : fingers_)
        if (!f.mouse && f.id == 0) return {f.position, true, !f.ended};
    return {mouse_, mouseInside_, mouseHeld_};
}

// Takes a device index, not an instance id. If opening fails controller_ stays null, so the next
// added device is tried.
void SdlInput::openController(int index) {
    if (!SDL_IsGameController(index)) return;
    controller_ = SDL_GameControllerOpen(index);
    if (controller_) Log::Info(std::string("Input: game controller ") + SDL_GameControllerName(controller_));
}

// Does nothing when no controller is open; the null afterwards keeps the destructor from closing
// it twice.
void SdlInput::closeController() {
    if (controller_) SDL_GameControllerClose(controller_);
    controller_ = nullptr;
}

}  // namespace hv
