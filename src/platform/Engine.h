#pragma once
// The running engine: the objects of the loaded scenes, time, scheduling, scenes, input and the
// services, and the order of one frame. One engine is current at a time; game code reaches it
// through the static facades (Time, Log, Input, Application, ...).

#include <functional>
#include <memory>
#include <string>

#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scheduler.h"
#include "platform/Services.h"
#include "platform/Time.h"
#include "platform/World.h"

namespace hv {

class AdServices;
class PhysicsSystem;
class SceneManager;

struct EngineOptions {
    bool headless = true;
    std::string assetsDir;  // folder with scenes/, templates/ and settings.json
    std::string dataDir;    // persistent data folder
    std::uint64_t seed = 0;
};

// The physics world steps through this; it is set once physics exists.
class PhysicsHook {
public:
    virtual ~PhysicsHook() = default;
    virtual void step(double dt) = 0;       // advance the world one fixed step
    virtual void dispatchContacts() = 0;    // contact messages for that step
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
    // The ad network and video-ad service, pumped once a frame right after input and clicks.
    AdServices& ads() { return *ads_; }

    void setPhysics(PhysicsHook* p) { physics_ = p; }
    PhysicsHook* physics() const { return physics_; }
    // The physics of the loaded scenes: made on first use, then stepped (unless a hook is set).
    PhysicsSystem& physicsSystem();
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
    std::unique_ptr<PhysicsSystem> physicsSystem_;  // outlives the objects in world_
    std::unique_ptr<World> world_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<SceneManager> scenes_;
    PhysicsHook* physics_ = nullptr;
    std::function<void()> render_;
    std::function<void()> eventSystem_;
    std::unique_ptr<AdServices> ads_;  // last: its worker thread stops first
};

}  // namespace hv
