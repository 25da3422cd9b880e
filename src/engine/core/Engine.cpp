/*
 * Builds the parts of a running engine, takes them down again and drives one frame at a time.
 * Construction makes the engine current and destruction brings back the one before it, so nested
 * engines must end in reverse order. A frame goes from input through fixed steps, updates,
 * scheduled work and late updates to drawing.
 */
#include "engine/core/Engine.h"

#include "engine/services/EngineError.h"
#include "engine/core/SceneManager.h"

namespace hv {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    previous_ = g_current;
    g_current = this;
    world_ = std::make_unique<World>();
    scheduler_ = std::make_unique<Scheduler>(time_);
    world_->setScheduler(scheduler_.get());
    std::unique_ptr<UrlOpener> opener;
    if (options_.headless) opener = std::make_unique<RecordingUrlOpener>();
    else opener = std::make_unique<DesktopUrlOpener>();
    services_ = std::make_unique<Services>(options_.dataDir, std::move(opener));
    services_->random.reseed(options_.seed);
    scenes_ = std::make_unique<SceneManager>(*world_, options_.assetsDir);
}

Engine::~Engine() {
    // The objects go while the scheduler, services and subsystems still exist, because behaviour
    // code may call on them as it ends.
    world_->destroyAll();
    scenes_.reset();
    while (!subsystems_.empty()) subsystems_.pop_back();
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) throw EngineError("no engine is running");
    return *g_current;
}

Engine* Engine::tryCurrent() { return g_current; }

void Engine::frame(double realSeconds) {
    time_.beginFrame(realSeconds);
    // 1. Input for this frame.
    input_.beginFrame();
    if (input_.focusChangedNow()) world_->runApplicationFocus(input_.hasFocus());
    if (eventSystem_) eventSystem_();
    eachSubsystem([&](EngineSubsystem& s) { s.afterInput(time_.unscaledDeltaTime); });
    // 2. Pending starts.
    world_->runPendingStarts();
    // 3. Physics steps that are due.
    while (time_.physicsStepDue()) {
        // Time::deltaTime() answers with the fixed step while this is set, so it must be cleared
        // before the updates.
        time_.inFixedStep = true;
        // Repeated in each step, so that a behaviour added by the step before can start ahead of
        // its first fixed update.
        world_->runPendingStarts();
        world_->runFixedUpdate();
        eachSubsystem([&](EngineSubsystem& s) { s.physicsStep(time_.fixedDeltaTime); });
        eachSubsystem([&](EngineSubsystem& s) { s.afterPhysicsStep(); });
        time_.fixedTime += time_.fixedDeltaTime;
        time_.inFixedStep = false;
    }
    // 4. Updates.
    world_->runPendingStarts();
    world_->runUpdate();
    // 5. Scheduled operations and routines.
    scheduler_->runDue();
    // 6. Late updates.
    world_->runPendingStarts();
    world_->runLateUpdate();
    // 7. Drawing.
    if (render_) render_();
    // 8. End of frame.
    world_->flushDestroyed();
    // Comes last, so that a scene change requested in mid-frame does not pull objects from under
    // running code.
    scenes_->applyPending();
}

}  // namespace hv
