/*
 * Builds one run of the game around the engine and steps it frame by frame. Construction settles
 * the assets folder, creates the data folder, starts the engine and its log, and only then layers
 * the settings that later steps read. Each frame lets the autopilot feed its input, moves the
 * inputs journalled since the last frame into the recording, advances the engine and then checks
 * whether a level has ended. Recording shares one journal with the engine's input: startRecording
 * attaches it, frame empties it and saveRecording detaches it.
 */
#include "app/GameSession.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/core/SceneManager.h"
#include "engine/services/DataFile.h"
#include "state/MConstants.h"
#include "state/QualityChoice.h"

namespace fs = std::filesystem;

namespace {

// "ui.safeArea": {"left": px, "top": px, "right": px, "bottom": px}, each part optional: how far
// the safe area lies inside each edge of the screen. A phone reports its own; on the desktop the
// setting stands in for it.
hv::SafeInsets safeAreaSetting(const hv::Settings& s) {
    const char* key = "ui.safeArea";
    hv::SafeInsets insets;
    if (!s.has(key)) return insets;
    const nlohmann::json& v = s.all().at(key);
    // Throws, so the code after a call to it can rely on the test that led there having passed.
    auto refuse = [&] {
        throw hv::EngineError(std::string("setting ") + key +
                              ": expected {\"left\": px, \"top\": px, \"right\": px, \"bottom\": px} with numbers of 0 or more, got " +
                              v.dump());
    };
    if (!v.is_object()) refuse();
    // Each name is paired with the address of its field, so a write through the pair fills insets
    // directly and a part that is not given keeps its default.
    const std::pair<const char*, float*> parts[] = {
        {"left", &insets.left}, {"top", &insets.top}, {"right", &insets.right}, {"bottom", &insets.bottom}};
    for (const auto& [name, value] : v.items()) {
        auto part = std::find_if(std::begin(parts), std::end(parts), [&](const auto& p) { return name == p.first; });
        // An unknown name is refused, so a misspelt edge cannot pass unnoticed. The type is tested
        // before the value is read as a number, and 0 is accepted.
        if (part == std::end(parts) || !value.is_number() || value.get<double>() < 0) refuse();
        *part->second = value.get<float>();
    }
    return insets;
}

}  // namespace

std::string GameSession::defaultAssetsDir() {
    // An assets folder is one that holds the shipped settings.
    auto holdsAssets = [](const fs::path& dir) {
        // With the error_code overload a folder that cannot be examined counts as not holding the
        // assets, instead of throwing.
        std::error_code ec;
        return fs::is_regular_file(dir / "settings.json", ec);
    };
    // A non-empty HAULVANE_ASSETS decides alone: when it names a wrong folder the run stops here
    // and does not fall back to the folders near the executable. An empty value counts as not set.
    if (const char* a = std::getenv("HAULVANE_ASSETS"); a && *a) {
        if (!holdsAssets(a))
            throw hv::EngineError(std::string("HAULVANE_ASSETS=") + a +
                                  ": not the game's assets folder (it has no settings.json)");
        return a;
    }
    // Beside the executable in a build tree, under share/ in an installed tree.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw hv::EngineError("the game's assets cannot be looked for: the executable's path is unknown (" +
                                  ec.message() + "); set HAULVANE_ASSETS to the assets folder");
    const fs::path beside = exe.parent_path() / "assets";
    // For /usr/bin/haulvane the candidates are /usr/bin/assets and then
    // /usr/share/haulvane/assets; the first that holds the settings wins.
    const fs::path shared = (exe.parent_path().parent_path() / "share" / "haulvane" / "assets").lexically_normal();
    for (const fs::path& dir : {beside, shared})
        if (holdsAssets(dir)) return dir.string();
    throw hv::EngineError("the game's assets were not found in " + beside.string() + " nor in " + shared.string() +
                          ": set HAULVANE_ASSETS to the assets folder");
}

GameSession::GameSession(const SessionConfig& config) : config_(config) {
    // The folder found is stored in the session's own copy of the configuration, because the
    // settings load below and startRecording both read it from there.
    if (config_.assetsDir.empty()) config_.assetsDir = defaultAssetsDir();
    std::string error;
    if (!hv::DataFile::makeFolders(config_.dataDir, error))
        throw hv::EngineError("data folder " + config_.dataDir + " cannot be created: " + error);
    hv::EngineOptions eo;
    eo.headless = config_.headless;
    eo.assetsDir = config_.assetsDir;
    eo.dataDir = config_.dataDir;
    eo.seed = config_.seed;
    engine_ = std::make_unique<hv::Engine>(eo);
    engine_->log().setEcho(config_.echoLog);
    engine_->log().setEchoLevel(config_.echoLevel);
    if (!config_.logFile.empty()) {
        if (!engine_->log().openFile(config_.logFile))
            throw hv::EngineError("--log " + config_.logFile + ": cannot be written");
        // A file that opens may still take nothing (/dev/full): its first line tells.
        engine_->log().writeFileOnly(hv::LogLevel::Info, "log of a run with data folder " + config_.dataDir);
        if (!engine_->log().fileError().empty())
            throw hv::EngineError("--log " + config_.logFile + ": cannot be written (" + engine_->log().fileError() + ")");
    }

    // The shipped settings come first, then the player's file if there is one, then the overrides
    // of this run, so each source is applied over the ones before it. ApplySettings must follow
    // all three, or it would work from values that are not final.
    hv::Settings& s = engine_->services().settings;
    s.loadFile(config_.assetsDir + "/settings.json");
    std::string user = config_.dataDir + "/settings.json";
    if (hv::DataFile::exists(user)) s.loadFile(user);
    for (const auto& kv : config_.sets) s.set(kv);
    MConstants::ApplySettings(s);
    // A level the player chose holds from the first frame (the menu applies it again).
    QualityChoice::check(s);
    if (QualityChoice::chosen(s))
        engine_->services().quality.setLevel(QualityChoice::level(s, nullptr, engine_->services().quality.machineLevel()), true);
    engine_->input().setSafeInsets(safeAreaSetting(s));

    // The hook runs before the events are processed, so clicks it feeds are handled in the same
    // frame. The callbacks hold this, which stays valid because a session can be neither copied
    // nor moved.
    engine_->setEventSystem([this] {
        if (scriptHook_) scriptHook_();
        events_.process(engine_->world(), engine_->input());
    });
    // The developer panel's autopilot toggle.
    engine_->services().switches.offer("autopilot", [this] { return autopilotOn_; }, [this](bool on) { setAutopilot(on); });
    engine_->services().analytics.setSink(std::make_unique<hv::JsonLinesSink>(config_.dataDir + "/analytics.jsonl"));
    // The recorder exists only for a headless run with a dump file. Elsewhere audio_ stays null,
    // which turns off both the capture in frame and the writing in writeAudioDump.
    if (config_.headless && !config_.audioDump.empty()) audio_ = std::make_unique<hv::AudioRecorder>();
}

// Members are destroyed in reverse order of declaration, so the engine goes before the journal,
// the hook and the event handling that it refers to. Keep engine_ declared after them.
GameSession::~GameSession() = default;

bool GameSession::loadScene(const std::string& name, std::string& error, const nlohmann::json* parsed) {
    return engine_->scenes().loadNow(name, error, parsed);
}

void GameSession::frame(double dt) {
    // The autopilot has to drive before the journal is taken, so that its inputs are stored with
    // the frame they act on.
    if (autopilotOn_) autopilot_.drive(*engine_);
    if (recording_) {
        recording_->frames.push_back({dt, std::move(journal_)});
        // A moved-from vector has no promised contents, so it is emptied explicitly. The input
        // keeps pointing at this same member, which therefore must not be replaced by another
        // object.
        journal_.clear();
    }
    engine_->frame(dt);
    if (recording_ && config_.saveAtGameOver) {
        // overSaved_ follows isGameOver, so a replay is saved only on the change from false to
        // true. Over five frames of false, true, true, false, true it is saved at the second and
        // the fifth. The check comes after the engine's frame, so the frame that ended the level
        // is included.
        if (MConstants::isGameOver && !overSaved_) saveLevelReplay();
        overSaved_ = MConstants::isGameOver;
    }
    // Without a sound device nothing else pulls the mixer: the recorder plays it in step.
    if (audio_) audio_->capture(engine_->services().mixer, dt);
}

void GameSession::saveLevelReplay() {
    // Works on a copy so that the recording itself goes on unchanged. It needs a running
    // recording, which frame checks before the call.
    ReplayFile snapshot = *recording_;
    snapshot.level = MConstants::CurrentLevelNumber;
    snapshot.end = endState();
    try {
        std::string file = snapshot.save(config_.dataDir);
        engine_->services().replays.setLastSaved(file);
        engine_->log().write(hv::LogLevel::Info, "replay saved: " + file);
    } catch (const ReplayError& e) {
        // A failed save is only logged and the game continues; the last saved replay is then left
        // as it was.
        engine_->log().write(hv::LogLevel::Warning, std::string("replay not saved: ") + e.what());
    }
}

bool GameSession::writeAudioDump(std::string& error) const {
    return !audio_ || audio_->writeWav(config_.audioDump, error);
}

void GameSession::setAutopilot(bool on) {
    // Releases the autopilot's hold only on the change from on to off, so switching off twice does
    // nothing more.
    if (autopilotOn_ && !on) autopilot_.release(*engine_);
    autopilotOn_ = on;
}

void GameSession::startRecording(const std::string& firstScene) {
    recording_ = std::make_unique<ReplayFile>();
    recording_->seed = config_.seed;
    recording_->dt = config_.dt;
    recording_->scene = firstScene;
    recording_->assetsDir = config_.assetsDir;
    recording_->sets = config_.sets;
    hv::Vec2 screen = engine_->input().screenSize();
    recording_->screenWidth = static_cast<int>(screen.x);
    recording_->screenHeight = static_cast<int>(screen.y);
    std::string error;
    std::vector<std::uint8_t> bytes;
    // The stored profile is taken only when it reads completely within 2 MiB (2,097,152 bytes).
    // Otherwise the recording's profile stays as it was constructed, and recording starts all the
    // same.
    if (hv::DataFile::readLimited(config_.dataDir + "/GameState.Gd", 2 * 1024 * 1024, bytes, error) ==
        hv::DataFile::ReadStatus::Ok)
        recording_->profile = std::move(bytes);
    // Drops leftover inputs, so the first recorded frame holds only what is fed from here on.
    journal_.clear();
    engine_->input().setJournal(&journal_);
}

ReplayEnd GameSession::endState() {
    ReplayEnd e;
    e.scene = engine_->scenes().activeScene();
    e.over = MConstants::isGameOver;
    e.won = MConstants::isPlayerWin;
    if (hv::GameObject* p = hv::GameObject::FindWithTag("PlayerMain")) {
        e.hasVehicle = true;
        e.position = p->transform().position();
    }
    return e;
}

std::string GameSession::saveRecording(std::string& error) {
    // Without a recording the result is "" and error is left untouched, so a caller tells this
    // from a failed save by the error text.
    if (!recording_) return "";
    engine_->input().setJournal(nullptr);
    recording_->level = MConstants::CurrentLevelNumber;
    recording_->end = endState();
    std::string file;
    try {
        file = recording_->save(config_.dataDir);
    } catch (const ReplayError& e) {
        error = e.what();
    }
    // The recording ends even when the save failed, so a second call cannot try again and returns
    // "".
    recording_.reset();
    return file;
}
