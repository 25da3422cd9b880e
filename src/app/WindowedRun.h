#pragma once
// The game in a window: 3D scene, UI and developer overlay drawn each frame, input from the
// keyboard, mouse, touch, controller and accelerometer, sound through the sound card, quality
// levels switched at run time, and screenshots with the UI at a multiple of the window's size.

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/GameSession.h"
#include "app/Options.h"
#include "engine/window/DeferredStart.h"

namespace hv {
class AudioDevice;
class DevOverlay;
class PixelImage;
class Renderer;
class SceneCollector;
class SdlInput;
class UiRenderer;
class Window;
struct RenderScene;
struct RenderStats;
struct UiDrawList;
}  // namespace hv

class WindowedRun {
public:
    // Opens the window on the session's engine and becomes its drawing phase. Throws
    // hv::EngineError with one line when the window cannot open.
    WindowedRun(GameSession& session, int width, int height, bool fullscreen);
    ~WindowedRun();
    WindowedRun(const WindowedRun&) = delete;
    WindowedRun& operator=(const WindowedRun&) = delete;

    // Plays frames of the measured duration until the window closes, the game quits or
    // `frames` frames have run.
    void play(std::optional<long> frames = std::nullopt);
    // For frames run by someone else (scenario scripts): each drawn frame keeps the window
    // responsive, but the player's input does not reach the game, so runs repeat.
    void setScripted(bool on) { scripted_ = on; }

    // The game as it stands, drawn off screen at `multiple` times the window's size with the
    // UI laid out for that size. Throws hv::EngineError when that size cannot be drawn.
    hv::PixelImage capture(int multiple = 1);
    // capture(multiple) saved as PNG; false with the reason.
    bool screenshot(const std::string& file, std::string& error, int multiple = 1);

    int width() const;
    int height() const;
    // What the last frame drew.
    const hv::RenderStats& renderStats() const;

private:
    void draw();
    void syncScreen();

    GameSession& session_;
    bool scripted_ = false;
    std::shared_ptr<int> wantedQuality_;
    int appliedQuality_ = -1;
    double lastDraw_ = -1;  // seconds on the steady clock
    std::unique_ptr<hv::Window> window_;
    std::unique_ptr<hv::Renderer> renderer_;
    std::unique_ptr<hv::UiRenderer> ui_;
    std::unique_ptr<hv::AudioDevice> audio_;
    long draws_ = 0;  // frames drawn (or skipped while minimised)
    hv::DeferredStart afterFirstFrame_;  // run as the second frame is drawn
    std::unique_ptr<hv::DevOverlay> overlay_;
    std::unique_ptr<hv::SdlInput> input_;
    std::unique_ptr<hv::SceneCollector> collector_;  // fills scene_ each frame
    std::unique_ptr<hv::RenderScene> scene_;
    std::unique_ptr<hv::UiDrawList> list_;
};

// `haulvane` without --headless. Returns the process exit status.
int runWindowed(const Options& options, std::ostream& out, std::ostream& err);
