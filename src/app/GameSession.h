#pragma once
// One run of the game: the engine with its settings, data folder, log and analytics sink, and
// the frame step. Headless runs, windowed runs and tests all start the game through it.

#include <memory>
#include <string>
#include <vector>

#include "app/ReplayFile.h"
#include "autopilot/AutopilotDriver.h"
#include "engine/core/Engine.h"
#include "engine/services/AudioRecorder.h"
#include "engine/ui/UiEvents.h"

struct SessionConfig {
    bool headless = true;
    std::string dataDir;               // created when missing
    std::string assetsDir;             // empty: the game's own assets
    std::uint64_t seed = 0;
    double dt = 1.0 / 60.0;            // frame step of headless runs
    std::vector<std::string> sets;     // KEY=VALUE setting overrides
    std::string logFile;
    std::string audioDump;             // headless: the run's mixed sound goes to this WAV file
    bool echoLog = true;               // log lines also go to stderr...
    hv::LogLevel echoLevel = hv::LogLevel::Info;  // ...from this level up
    // While recording: a replay saved each time a level ends (for its results' WATCH REPLAY).
    bool saveAtGameOver = false;
};

class GameSession {
public:
    // Throws hv::EngineError with one clear line for bad settings or an unusable data folder.
    explicit GameSession(const SessionConfig& config);
    ~GameSession();

    hv::Engine& engine() { return *engine_; }
    const SessionConfig& config() const { return config_; }
    // Loads the first scene now; false with the reason when it is refused. `parsed`: the scene
    // file's JSON value when it was read already.
    bool loadScene(const std::string& name, std::string& error, const nlohmann::json* parsed = nullptr);
    // One frame of the fixed step.
    void frame() { frame(config_.dt); }
    // One frame of step dt: the autopilot's inputs when it drives, the frame's inputs into the
    // recording when one runs, then the engine's frame.
    void frame(double dt);

    // The autopilot plays through the player's inputs while it is on.
    AutopilotDriver& autopilot() { return autopilot_; }
    bool autopilotOn() const { return autopilotOn_; }
    void setAutopilot(bool on);

    // Records every input from now on (call after the first scene has loaded: the replay starts
    // from the start of that scene's load, firstScene).
    void startRecording(const std::string& firstScene);
    bool recording() const { return recording_ != nullptr; }
    // Ends the recording with the state reached and writes it to the data folder's replays;
    // the file written, or "" with the reason in error.
    std::string saveRecording(std::string& error);
    // Where the run stands: scene, mission over and won, the player's vehicle.
    ReplayEnd endState();
    // The replay saved when the last level ended (saveAtGameOver), "" before one.
    const std::string& lastReplay() { return engine_->services().replays.lastSaved(); }
    // The results' WATCH REPLAY was pressed: the run should play lastReplay().
    bool watchRequested() { return engine_->services().replays.watchRequested(); }
    void frames(long n) {
        for (long i = 0; i < n && !engine_->quitRequested(); ++i) frame();
    }

    // Runs inside the next frames where pointer clicks are handled (scenario clicks).
    void setScriptHook(std::function<void()> hook) { scriptHook_ = std::move(hook); }

    static std::string defaultAssetsDir();

    // What the run's mixer played so far (headless runs with an audio dump), or null.
    const hv::AudioRecorder* audioRecorder() const { return audio_.get(); }
    // Writes the audio dump when the run has one; false with the reason when it cannot.
    bool writeAudioDump(std::string& error) const;

private:
    hv::UiEvents events_;
    AutopilotDriver autopilot_;
    bool autopilotOn_ = false;
    // Saves what is recorded so far, ending where the run stands now.
    void saveLevelReplay();

    std::unique_ptr<ReplayFile> recording_;
    bool overSaved_ = false;  // the level that ended has its replay
    std::vector<hv::InputFeed> journal_;
    std::function<void()> scriptHook_;
    SessionConfig config_;
    std::unique_ptr<hv::Engine> engine_;
    std::unique_ptr<hv::AudioRecorder> audio_;
};
