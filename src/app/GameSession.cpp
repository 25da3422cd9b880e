#include "app/GameSession.h"

#include <cstdlib>

#include "platform/DataFile.h"
#include "platform/EngineError.h"
#include "platform/SceneManager.h"
#include "state/MConstants.h"

std::string GameSession::defaultAssetsDir() {
    if (const char* a = std::getenv("HAULVANE_ASSETS"); a && *a) return a;
    return std::string(HV_SOURCE_DIR) + "/assets";
}

GameSession::GameSession(const SessionConfig& config) : config_(config) {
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
    if (!config_.logFile.empty() && !engine_->log().openFile(config_.logFile))
        throw hv::EngineError("--log " + config_.logFile + ": cannot be written");

    hv::Settings& s = engine_->services().settings;
    s.loadFile(config_.assetsDir + "/settings.json");
    std::string user = config_.dataDir + "/settings.json";
    if (hv::DataFile::exists(user)) s.loadFile(user);
    for (const auto& kv : config_.sets) s.set(kv);
    MConstants::ApplySettings(s);

    engine_->setEventSystem([this] {
        if (scriptHook_) scriptHook_();
        events_.process(engine_->world(), engine_->input());
    });
    engine_->services().analytics.setSink(std::make_unique<hv::JsonLinesSink>(config_.dataDir + "/analytics.jsonl"));
}

GameSession::~GameSession() = default;

bool GameSession::loadScene(const std::string& name, std::string& error) {
    return engine_->scenes().loadNow(name, error);
}
