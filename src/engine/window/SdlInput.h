#pragma once
// Feeds the engine's Input from SDL: the keyboard (the device's back key is Escape), the mouse as
// pointer and buttons and also as touch 0, real touches, a game controller (left stick and
// triggers as the axes "Horizontal", "Vertical", "Gas", "Brake"; A and B as Return and Escape)
// and the accelerometer when there is one.

#include <SDL.h>

#include <vector>

#include "engine/core/Input.h"
#include "engine/window/UiCollector.h"

namespace hv {

class SdlInput {
public:
    SdlInput() = default;
    // Starts SDL's controller and sensor parts when it can (a start does it once its first frame
    // is shown: finding the devices takes a while); controllers plugged in then arrive as events.
    void startDevices();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The drawable size in pixels and how many pixels a window unit is (above 1 on high-DPI
    // screens); mouse and touch positions are given in those pixels. Call before handling a
    // frame's events.
    void setScreen(Vec2 pixels, Vec2 pixelsPerUnit);
    void handle(const SDL_Event& e, Input& input);
    // Once a frame, after its events: this frame's touches, the controller's axes, the
    // accelerometer and the screen size.
    void endFrame(Input& input);

    // The mouse, or the first finger while one is down, for the look of buttons.
    UiPointer pointer() const;

    static KeyCode keyFor(SDL_Keycode key);

private:
    struct Finger {
        SDL_FingerID sdl = 0;
        bool mouse = false;
        int id = 0;
        Vec2 position, delta;
        bool began = true, ended = false;
    };

    Vec2 toPixels(float x, float y) const { return {x * scale_.x, y * scale_.y}; }
    Finger* finger(bool mouse, SDL_FingerID id);
    void beginFinger(bool mouse, SDL_FingerID sdl, Vec2 at);
    void moveFinger(Finger* f, Vec2 at);
    void openController(int index);
    void closeController();

    Vec2 screen_{1280, 720}, scale_{1, 1};
    Vec2 mouse_;
    bool mouseInside_ = false, mouseHeld_ = false;
    std::vector<Finger> fingers_;
    SDL_GameController* controller_ = nullptr;
    SDL_Sensor* accelerometer_ = nullptr;
    bool startedControllers_ = false, startedSensors_ = false;
    bool devicesTried_ = false;
};

}  // namespace hv
