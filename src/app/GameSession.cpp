#include "app/GameSession.h"

#include <cstdlib>
#include <filesystem>

#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/core/SceneManager.h"
#include "state/MConstants.h"

namespace fs = std::filesystem;

std::string GameSession::defaultAssetsDir() {
    if (const char* a = std::getenv("HAULVANE_ASSETS"); a && *a) return a;
    // Beside the executable in a build tree, under share/ in an installed tree.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& dir : {exe.parent_path() / "assets",
                                    exe.parent_path().parent_path() / "share" / "haulvane" / "assets"})
            if (fs::is_regular_file(dir / "settings.json", ec)) return dir.string();
    }
    throw hv::EngineError("the game's assets were not found beside " + (ec ? std::string("the executable") : exe.string()) +
                          " nor in ../share/haulvane/assets: set HAULVANE_ASSETS to the assets folder");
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
    if (!config_.logFile.empty()) {
        if (!engine_->log().openFile(config_.logFile))
            throw hv::EngineError("--log " + config_.logFile + ": cannot be written");
        // A file that opens may still take nothing (/dev/full): its first line tells.
        engine_->log().write(hv::LogLevel::Info, "log of a run with data folder " + config_.dataDir);
        if (!engine_->log().fileError().empty())
            throw hv::EngineError("--log " + config_.logFile + ": cannot be written (" + engine_->log().fileError() + ")");
    }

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
