#pragma once
// The running engine: the objects of the loaded scenes, time, scheduling, scenes, input and the
// services, and the order of one frame. One engine is current at a time; game code reaches it
// through the static facades (Time, Log, Input, Application, ...).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/services/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/services/Services.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace hv {

class SceneManager;

struct EngineOptions {
    bool headless = true;
    std::string assetsDir;  // folder with scenes/, templates/ and settings.json
    std::string dataDir;    // persistent data folder
    std::uint64_t seed = 0;
};

// A subsystem's share of every frame. Subsystems (physics, ads, ...) are made on first use through
// Engine::subsystem<T>() and called at fixed points of the frame in the order they were made, so the
// frame loop knows none of them by name.
class EngineSubsystem {
public:
    virtual ~EngineSubsystem() = default;
    // Right after input and UI clicks, with the frame's real duration.
    virtual void afterInput(double /*realSeconds*/) {}
    // One fixed physics step: advance the world, then send that step's contact messages.
    virtual void physicsStep(double /*dt*/) {}
    virtual void afterPhysicsStep() {}
};

class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* tryCurrent();

    const EngineOptions& options() const { return options_; }
    World& world() { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    SceneManager& scenes() { return *scenes_; }
    Input& input() { return input_; }
    Log& log() { return log_; }
    Services& services() { return *services_; }
    // The subsystem of type T, made on first use as T(Engine&). It lives until the engine goes,
    // after the objects of the loaded scenes.
    template <class T>
    T& subsystem() {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return *t;
        auto made = std::make_unique<T>(*this);
        T& t = *made;
        subsystems_.push_back(std::move(made));
        return t;
    }
    template <class T>
    T* findSubsystem() const {
        for (auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // A subsystem owned elsewhere (tests): called like the others until removed.
    void attach(EngineSubsystem* s) { attached_.push_back(s); }
    void detach(EngineSubsystem* s) { std::erase(attached_, s); }
    // Called in the frame's drawing phase (windowed runs).
    void setRenderer(std::function<void()> r) { render_ = std::move(r); }
    // Called once per frame before the pending starts, after input is sampled (UI clicks).
    void setEventSystem(std::function<void()> f) { eventSystem_ = std::move(f); }

    // Runs one frame that lasted realSeconds of real time.
    void frame(double realSeconds);
    bool quitRequested() const { return services_->application.quitRequested(); }

private:
    EngineOptions options_;
    Engine* previous_ = nullptr;
    Log log_;
    TimeState time_;
    Input input_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<SceneManager> scenes_;
    std::function<void()> render_;
    std::function<void()> eventSystem_;
    std::vector<std::unique_ptr<EngineSubsystem>> subsystems_;  // gone after the objects, newest first
    std::vector<EngineSubsystem*> attached_;

    template <class F>
    void eachSubsystem(F f) {
        for (size_t i = 0; i < subsystems_.size(); ++i) f(*subsystems_[i]);
        for (EngineSubsystem* s : std::vector<EngineSubsystem*>(attached_)) f(*s);
    }
};

}  // namespace hv
