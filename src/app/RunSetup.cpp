/*
 * Turns parsed options into a session's settings, reads the script, starts the first scene and
 * works out the exit status of a run. The loaders report trouble as one line on err and a false
 * result. loadFirstScene leans on finishRun, so a game that stops itself while loading is reported
 * in the same way as one that stops later.
 */
#include "app/RunSetup.h"

#include <exception>
#include <new>

#include "state/MConstants.h"

SessionConfig sessionConfigFor(const Options& o, bool headless) {
    SessionConfig c;
    c.headless = headless;
    c.dataDir = o.dataDir.empty() ? Options::defaultDataDir() : o.dataDir;
    c.seed = o.seed;
    // Without --dt the session's own default step stays.
    if (o.dt) c.dt = *o.dt;
    c.sets = o.sets;
    c.logFile = o.logFile;
    c.audioDump = o.audioDump;
    c.echoLog = o.logLevel.has_value();
    if (o.logLevel) c.echoLevel = *o.logLevel;
    return c;
}

// No --script counts as success and leaves script as it was.
bool loadScriptOption(const Options& o, std::optional<ScenarioScript>& script, std::ostream& err) {
    if (o.script.empty()) return true;
    try {
        script = ScenarioScript::load(o.script);
        return true;
    } catch (const ScriptError& e) {
        err << e.what() << "\n";
        return false;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, which would take bad_alloc
        // too.
        err << o.script << ": cannot be read (out of memory)\n";
        return false;
    } catch (const std::exception& e) {
        err << o.script << ": cannot be read (" << e.what() << ")\n";
        return false;
    }
}

bool loadFirstScene(GameSession& session, const Options& o, std::ostream& err, const nlohmann::json* parsed) {
    std::string error;
    // As the level menu starts a level: the number first, then the scene.
    if (o.level) MConstants::CurrentLevelNumber = *o.level;
    if (session.loadScene(o.scene, error, parsed)) return finishRun(session, 0, err) == 0;
    err << "scene \"" << o.scene << "\" not loaded: " << error << "\n";
    return false;
}

int finishRun(GameSession& session, int status, std::ostream& err) {
    // The sound is written first; when that fails, the game's own failure is not looked at.
    if (std::string error; !session.writeAudioDump(error)) {
        err << "--audio-dump " << error << "\n";
        return 2;
    }
    const std::string& failure = session.engine().services().application.failure();
    if (failure.empty()) return status;
    hv::Log& log = session.engine().log();
    log.setEcho(false);  // said once, on err
    log.write(hv::LogLevel::Error, failure);
    err << failure << "\n";
    return 2;
}
