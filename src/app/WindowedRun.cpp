#include "app/WindowedRun.h"

#ifdef HV_HAS_WINDOW

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include <epoxy/gl.h>
#ifdef __linux__
#include <unistd.h>
#endif

#include "app/AutopilotRun.h"
#include "app/RunSetup.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/StartPreload.h"
#include "engine/services/EngineError.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/AudioDevice.h"
#include "engine/window/DevOverlay.h"
#include "engine/window/Renderer.h"
#include "engine/window/ShaderCache.h"
#include "engine/window/SceneCollector.h"
#include "engine/services/PhoneBridge.h"
#include "engine/services/Screenshots.h"
#include "engine/window/Screenshot.h"
#include "engine/window/SdlInput.h"
#include "engine/window/UiCollector.h"
#include "engine/window/UiRenderer.h"
#include "engine/window/Window.h"
#include "state/QualityChoice.h"

namespace {

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds since this process started, for the start-up line of the log. Linux keeps the start
// in clock ticks since boot (/proc/self/stat, field 22), which the boot clock counts alike; elsewhere
// (or when that cannot be read) the time since this file's statics were made, just before main.
const double kStaticsMade = steadySeconds();
double secondsSinceProcessStart() {
    double sinceStatics = steadySeconds() - kStaticsMade;
#ifdef __linux__
    std::ifstream stat("/proc/self/stat");
    std::string line;
    timespec boot{};
    if (std::getline(stat, line) && clock_gettime(CLOCK_BOOTTIME, &boot) == 0) {
        // The command name (field 2) is in parentheses and may hold spaces: count after it.
        std::size_t close = line.rfind(')');
        unsigned long long ticks = 0;
        int field = 2;
        for (std::size_t i = close == std::string::npos ? line.size() : close + 1; i < line.size(); ++i) {
            if (line[i] == ' ') {
                if (++field == 22) {
                    ticks = std::strtoull(line.c_str() + i + 1, nullptr, 10);
                    break;
                }
            }
        }
        long perSecond = sysconf(_SC_CLK_TCK);
        if (ticks > 0 && perSecond > 0) {
            double since = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9 -
                           static_cast<double>(ticks) / static_cast<double>(perSecond);
            if (since >= sinceStatics) return since;
        }
    }
#endif
    return sinceStatics;
}

}  // namespace

WindowedRun::WindowedRun(GameSession& session, int width, int height, bool fullscreen)
    : session_(session), wantedQuality_(std::make_shared<int>(session.engine().services().quality.level())) {
    hv::WindowOptions wo;
    wo.width = width;
    wo.height = height;
    wo.fullscreen = fullscreen;
    // The fonts and pictures need no window: they are made on other threads while it opens.
    // Pictures and textures made by an earlier start are read back from the data folder.
    const std::string& dataDir = session.engine().options().dataDir;
    ui_ = std::make_unique<hv::UiRenderer>();
    ui_->prepare(dataDir);
    window_ = std::make_unique<hv::Window>(wo);
    // Shaders linked once are kept in the data folder for the next start.
    hv::ShaderCache::setFolder(dataDir);
    renderer_ = std::make_unique<hv::Renderer>();
    renderer_->textures().prepareBuiltIns(dataDir);  // made while the scene loads
    // Software OpenGL draws every pixel on the CPU: a first run there starts at a low level, on a
    // real GPU at a high one; a level the player chose wins (the menu applies the same choice).
    hv::QualitySettings& quality = session.engine().services().quality;
    quality.setMachineLevel(hv::QualitySettings::levelForRenderer(window_->rendererName()));
    quality.setLevel(QualityChoice::level(session.engine().services().settings, nullptr, quality.machineLevel()), true);
    *wantedQuality_ = quality.level();
    ui_->init(window_->sdlWindow(), window_->glContext());  // without it the game runs with no UI drawn
    // Opened once the first frame is on screen: finding the sound card can take as long as
    // everything else a start does.
    audio_ = std::make_unique<hv::AudioDevice>(session.engine().services().mixer);
    afterFirstFrame_.add([this] { audio_->open(); });  // silent when there is no sound card
    overlay_ = std::make_unique<hv::DevOverlay>();
    // Game code's screenshots and the share text's clipboard go through this window while it exists.
    hv::Screenshots::setCapture([this](const std::string& path, int multiple, std::string& error) {
        return screenshot(path, error, multiple);
    });
    hv::PhoneBridge::current().setClipboard([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    input_ = std::make_unique<hv::SdlInput>();
    afterFirstFrame_.add([this] { input_->startDevices(); });
    collector_ = std::make_unique<hv::SceneCollector>();
    scene_ = std::make_unique<hv::RenderScene>();
    list_ = std::make_unique<hv::UiDrawList>();

    // The listener may outlive this run (the engine keeps it): it only notes the wanted level,
    // which the next drawn frame applies.
    session.engine().services().quality.onChange(
        [wanted = std::weak_ptr<int>(wantedQuality_)](int level, bool) {
            if (auto w = wanted.lock()) *w = level;
        });
    syncScreen();
    // F4: the autopilot takes over the driving, or gives it back.
    overlay_->addSwitch(
        SDLK_F4, "autopilot", [&session] { return session.autopilotOn(); }, [&session](bool on) { session.setAutopilot(on); });
    session.engine().setRenderer([this] { draw(); });
}

WindowedRun::~WindowedRun() {
    hv::Screenshots::setCapture({});
    hv::PhoneBridge::current().setClipboard({});
    session_.engine().setRenderer({});
    audio_->close();
    hv::ShaderCache::setFolder("");  // the folder belongs to this run's session
}

int WindowedRun::width() const { return window_->width(); }
int WindowedRun::height() const { return window_->height(); }
const hv::RenderStats& WindowedRun::renderStats() const { return renderer_->lastStats(); }

void WindowedRun::syncScreen() {
    int units = 0, unitsHigh = 0;
    SDL_GetWindowSize(window_->sdlWindow(), &units, &unitsHigh);
    hv::Vec2 pixels{static_cast<float>(window_->width()), static_cast<float>(window_->height())};
    hv::Vec2 perUnit{units > 0 ? pixels.x / static_cast<float>(units) : 1, unitsHigh > 0 ? pixels.y / static_cast<float>(unitsHigh) : 1};
    input_->setScreen(pixels, perUnit);
    session_.engine().input().setScreenSize(pixels);
}

void WindowedRun::play(std::optional<long> frames) {
    hv::Engine& engine = session_.engine();
    double last = steadySeconds();
    double dt = session_.config().dt;  // the first frame's, before anything was measured
    for (long n = 0; !frames || n < *frames; ++n) {
        bool open = window_->pollEvents([&](const SDL_Event& e) {
            if (!overlay_->processEvent(e)) input_->handle(e, engine.input());
        });
        if (!open) break;
        syncScreen();  // after a resize, this frame already has the new size
        input_->endFrame(engine.input());
        session_.frame(dt);  // the engine caps long frames
        if (engine.quitRequested() || session_.watchRequested()) break;
        double now = steadySeconds();
        dt = now - last;
        last = now;
    }
}

void WindowedRun::draw() {
    hv::Engine& engine = session_.engine();
    if (draws_++ == 1) afterFirstFrame_.run();
    double now = steadySeconds();
    float frameSeconds = lastDraw_ < 0 ? 0.0f : static_cast<float>(now - lastDraw_);
    lastDraw_ = now;
    if (*wantedQuality_ != appliedQuality_) {
        renderer_->setQuality(hv::RenderQuality::level(*wantedQuality_));
        appliedQuality_ = *wantedQuality_;
    }
    int w = window_->width(), h = window_->height();
    if (w > 0 && h > 0) {  // nothing to draw while minimised
        collector_->collect(engine.world(), *scene_);
        renderer_->render(*scene_, w, h);
        hv::UiScreen screen({static_cast<float>(w), static_cast<float>(h)}, engine.input().safeInsets());
        auto nodes = hv::UiLayout::build(engine.world(), screen);
        hv::UiCollector::collect(nodes, scripted_ ? hv::UiPointer{} : input_->pointer(), *list_);
        ui_->newFrame();
        ui_->draw(*list_);
        overlay_->frame(frameSeconds, [&] {
            const auto* physics = engine.findSubsystem<hv::PhysicsSystem>();  // none in a scene without bodies
            return hv::DevOverlay::Counts{renderer_->lastStats().drawCalls, static_cast<int>(engine.world().objectCount()),
                                          physics ? static_cast<int>(physics->bodyCount()) : 0};
        });
        ui_->render();
        window_->swapBuffers();
        static bool firstFrameShown = false;  // the start's: a replay's window comes later
        if (!firstFrameShown) {
            // Start-up time is watched (bench/windowed-start.sh reads this line): the frame counts
            // once the driver has finished drawing it.
            glFinish();
            firstFrameShown = true;
            char line[64];
            std::snprintf(line, sizeof line, "first frame after %.0f ms", secondsSinceProcessStart() * 1e3);
            engine.log().write(hv::LogLevel::Info, line);
        }
    }
    if (scripted_) {
        syncScreen();
        if (!window_->pollEvents([&](const SDL_Event& e) { overlay_->processEvent(e); }))
            engine.services().application.requestQuit();
    }
}

hv::PixelImage WindowedRun::capture(int multiple) {
    hv::World& world = session_.engine().world();
    collector_->collect(world, *scene_);
    float m = static_cast<float>(multiple);
    hv::UiScreen window({static_cast<float>(window_->width()), static_cast<float>(window_->height())},
                        session_.engine().input().safeInsets());
    hv::UiPointer pointer = scripted_ ? hv::UiPointer{} : input_->pointer();
    pointer.position = pointer.position * m;
    hv::UiDrawList list;
    if (multiple >= 1 && multiple <= hv::Screenshot::kMaxMultiple)
        hv::UiCollector::collect(hv::UiLayout::build(world, window.scaled(m)), pointer, list);
    return hv::Screenshot::capture(*renderer_, *scene_, *window_, multiple,
                                   [&](int w, int h) { ui_->renderOffscreen(list, w, h); });
}

bool WindowedRun::screenshot(const std::string& file, std::string& error, int multiple) {
    try {
        hv::Screenshot::savePng(capture(multiple), file);
        return true;
    } catch (const hv::EngineError& e) {
        error = e.what();
        return false;
    }
}

int runWindowed(const Options& o, std::ostream& out, std::ostream& err) {
    const ReplayWindow replayWindow = [&o](GameSession& s, const ReplayFile& r, std::ostream& e) -> std::shared_ptr<void> {
        try {
            auto w = std::make_shared<WindowedRun>(s, r.screenWidth, r.screenHeight, o.fullscreen);
            w->setScripted(true);  // the replay's inputs play, not the player's
            return w;
        } catch (const hv::EngineError& ex) {
            e << "haulvane: " << ex.what() << "; use --headless to run without a window\n";
            return nullptr;
        }
    };
    if (!o.replay.empty()) return runReplay(o, out, err, replayWindow);
    // The script is read before anything starts, so a malformed one changes nothing.
    std::optional<ScenarioScript> script;
    if (!loadScriptOption(o, script, err)) return 2;
    SessionConfig c = sessionConfigFor(o, false);
    c.saveAtGameOver = !script;  // each level's replay, for WATCH REPLAY on its results
    std::unique_ptr<GameSession> session;
    std::unique_ptr<StartPreload> preload;
    std::unique_ptr<WindowedRun> run;
    try {
        session = std::make_unique<GameSession>(c);
        // The first scene's file is read, and the clips it names are made, while the window opens.
        preload = std::make_unique<StartPreload>(session->engine().scenes().scenePath(o.scene));
        try {
            run = std::make_unique<WindowedRun>(*session, o.windowWidth, o.windowHeight, o.fullscreen);
        } catch (const hv::EngineError& e) {
            err << "haulvane: " << e.what() << "; use --headless to run without a window\n";
            return 2;
        }
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    auto loadFirst = [&] {
        StartPreload::Made made = preload->take();
        session->engine().services().adoptClips(std::move(made.clips));
        return loadFirstScene(*session, o, err, made.scene ? &*made.scene : nullptr);
    };
    if (!script) {
        // Free play is recorded from the first scene on, for a replay of it.
        session->startRecording(o.scene);
        if (!loadFirst()) return 2;
        session->setAutopilot(o.autopilot);
        run->play(o.frames);
        // WATCH REPLAY: the level's replay in a window of its own, then the menu.
        while (session->watchRequested() && !session->engine().quitRequested()) {
            run.reset();
            session = watchReplay(std::move(session), Options().scene, out, err, replayWindow);
            if (!session) return 2;
            try {
                run = std::make_unique<WindowedRun>(*session, o.windowWidth, o.windowHeight, o.fullscreen);
            } catch (const hv::EngineError& e) {
                err << "haulvane: " << e.what() << "\n";
                return 2;
            }
            session->setAutopilot(o.autopilot);
            run->play(o.frames);
        }
        std::string error;
        std::string file = session->saveRecording(error);
        if (file.empty()) err << "replay not saved: " << error << "\n";
        else session->engine().log().write(hv::LogLevel::Info, "replay saved: " + file);
        return finishRun(*session, 0, err);
    }
    if (!loadFirst()) return 2;
    ScenarioRunner runner(*session, out, err);
    runner.screenshot = [&](const std::string& file, std::string& why) { return run->screenshot(file, why); };
    run->setScripted(true);
    int status = runner.run(*script);
    if (o.frames) session->frames(*o.frames);
    return finishRun(*session, status, err);
}

#else

int runWindowed(const Options&, std::ostream&, std::ostream& err) {
    err << "haulvane: this build has no window (built with HV_WINDOW=OFF); run with --headless\n";
    return 2;
}

#endif
