/*
 * Carries out a run without a window and the dump commands, turning failures into one line on err
 * and exit status 2. A run is either handed to the replay or autopilot code, or it builds a
 * session, loads the first scene, plays a script or a number of frames and passes its status
 * through finishRun. The dump path starts no session and only reads and decodes one file.
 */
#include "app/HeadlessRun.h"

#include "app/AutopilotRun.h"
#include "app/GameSession.h"
#include "app/RunSetup.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "monetisation/PromoCodec.h"
#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "engine/core/SceneManager.h"
#include "state/ProfileCodec.h"
#include "state/StoredFile.h"


int runHeadless(const Options& o, std::ostream& out, std::ostream& err) {
    // The script is read before anything starts, so a malformed one changes nothing.
    if (!o.replay.empty()) return runReplay(o, out, err);
    // Only an autopilot run without a script goes this way; with a script, the script below
    // decides the course and the status.
    if (o.autopilot && o.script.empty()) return runAutopilotLevel(o, out, err);
    std::optional<ScenarioScript> script;
    if (!loadScriptOption(o, script, err)) return 2;
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(sessionConfigFor(o, true));
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    if (!loadFirstScene(*session, o, err)) return 2;
    hv::Engine& e = session->engine();
    int status = 0;
    if (script) {
        ScenarioRunner runner(*session, out, err);
        status = runner.run(*script);
        // After a script, extra frames run only when asked for, and they do not change the status
        // it returned. Without a script the count defaults to 60. Either way session->frames stops
        // early once the engine is asked to quit.
        if (o.frames) session->frames(*o.frames);
    } else {
        long frames = o.frames.value_or(60);
        session->frames(frames);
        out << "headless run: scene " << e.scenes().activeScene() << ", " << e.world().objectCount() << " objects, "
            << e.time().frameCount << " frames, " << e.time().time << " s of game time; data folder "
            << session->config().dataDir << "\n";
    }
    return finishRun(*session, status, err);
}

int runDump(const Options& o, std::ostream& out, std::ostream& err) {
    std::string dir = o.dataDir.empty() ? Options::defaultDataDir() : o.dataDir;
    bool profile = o.command == Options::Command::ProfileDump;
    std::string path = dir + (profile ? "/GameState.Gd" : "/Promodata.Gd");
    std::vector<std::uint8_t> bytes;
    std::string error;
    switch (hv::DataFile::readLimited(path, StoredFile::kMaxBytes, bytes, error)) {
        case hv::DataFile::ReadStatus::Ok: break;
        case hv::DataFile::ReadStatus::Missing: err << path << ": no such file\n"; return 2;
        default: err << path << ": " << error << "\n"; return 2;
    }
    try {
        // The JSON text is complete before anything is written, so a file that fails to decode
        // leaves out empty and gives only the line on err.
        out << (profile ? hv::profileToJson(hv::decodeProfile(bytes)) : hv::promoToJson(hv::decodePromo(bytes))).dump(2)
            << "\n";
    } catch (const std::exception& e) {
        err << path << ": " << e.what() << "\n";
        return 2;
    }
    return 0;
}
