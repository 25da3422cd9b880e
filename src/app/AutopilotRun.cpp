/*
 * Plays levels with the autopilot and plays recorded replays back, reporting each outcome as text
 * and an exit status. A single level runs in a GameSession of its own, is recorded while it plays,
 * and ends in one "autopilot: level" line. The run over several levels starts the game's own
 * executable once per level and world tried, and reads that line back, so its wording is a
 * contract between the two. Replay takes its settings and profile from the file, feeds the
 * recorded input frame by frame, and compares the end reached with the recorded one. Watching a
 * replay from the game wraps that playback between two resets of the static game state and then
 * hands back a new session.
 */
#include "app/AutopilotRun.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "app/RunSetup.h"
#include "engine/core/SceneManager.h"
#include "engine/services/DataFile.h"
#include "engine/services/EngineError.h"
#include "kits/VehicleSettings.h"
#include "mission/LevelsManager.h"
#include "state/GameStatics.h"
#include "state/MConstants.h"

namespace fs = std::filesystem;

namespace {

// Game seconds a level may take before the autopilot gives up on it.
constexpr double kMaxLevelSeconds = 900;
// Game seconds of the results screen in the run and its replay, so the results have opened.
constexpr double kResultsSeconds = 3;

std::string describeEnd(const ReplayEnd& e) {
    char b[200];
    if (e.hasVehicle)
        std::snprintf(b, sizeof b, "%s, vehicle at %.4f %.4f %.4f", e.over ? (e.won ? "won" : "lost") : "not over",
                      double(e.position.x), double(e.position.y), double(e.position.z));
    else
        std::snprintf(b, sizeof b, "%s, no vehicle", e.over ? (e.won ? "won" : "lost") : "not over");
    // The scene name is joined outside the fixed buffer, so a long one is not cut short.
    return "scene " + e.scene + ", " + b;
}

}  // namespace

// Only a mismatch writes to differs; on a match the caller's string is left as it was.
bool replayEndMatches(const ReplayEnd& recorded, const ReplayEnd& reached, std::string& differs) {
    bool same = recorded.scene == reached.scene && recorded.over == reached.over && recorded.won == reached.won &&
                recorded.hasVehicle == reached.hasVehicle;
    // The file keeps the place to a tenth of a millimetre: within a millimetre is the same place.
    if (same && recorded.hasVehicle) {
        // Each axis is checked by itself: 0.0009 off on all three still matches, 0.002 off on one
        // does not. A NaN coordinate fails the comparison and counts as a mismatch.
        hv::Vec3 d = recorded.position - reached.position;
        same = std::fabs(d.x) <= 1e-3f && std::fabs(d.y) <= 1e-3f && std::fabs(d.z) <= 1e-3f;
    }
    if (!same) differs = "recorded: " + describeEnd(recorded) + "; replayed: " + describeEnd(reached);
    return same;
}

// Returns a new folder that the caller has to remove, or an empty string with the reason in error.
// The recorded profile goes in before any session exists, so the game starts from the same saved
// state as the recorded run. An empty profile writes no file.
std::string replayDataFolder(const ReplayFile& r, std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp overwrites the six X's in place, so this must be a writable string; afterwards it
    // holds the real folder name.
    std::string tmpl = (base / "haulvane-replay-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        error = "a scratch data folder cannot be made in " + base.string();
        return "";
    }
    if (!r.profile.empty() && !hv::DataFile::replace(tmpl + "/GameState.Gd", r.profile, error)) return "";
    return tmpl;
}

// Returns 2 when the session or its first scene cannot start; otherwise finishRun is given 0 for a
// win and 1 for a loss or an unfinished level. A level the scene does not have returns 1 directly.
int runAutopilotLevel(const Options& o, std::ostream& out, std::ostream& err) {
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(sessionConfigFor(o, true));
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    session->startRecording(o.scene);
    if (!loadFirstScene(*session, o, err)) return 2;
    if (LevelsManager::instance.get() && !LevelsManager::current()) {
        // This has the same shape as the result line further down, so the run over several levels
        // reads "missing" as the result and goes on to its next world.
        out << "autopilot: level " << MConstants::CurrentLevelNumber << " missing kind - game 0 s wall 0 s reason the scene "
            << o.scene << " has no such level\n";
        return 1;
    }
    session->autopilot().pressNext = false;  // the run ends on the level's results
    session->setAutopilot(true);
    hv::Engine& e = session->engine();
    const double dt = session->config().dt;
    // A frame count in the options replaces the time limit. Without one, a dt of 1/60 s allows
    // about 54,000 frames.
    long limit = o.frames.value_or(static_cast<long>(kMaxLevelSeconds / dt));
    long overAt = -1;
    auto wallStart = std::chrono::steady_clock::now();
    for (long n = 0; n < limit && !e.quitRequested(); ++n) {
        session->frame();
        // Only the first frame that is over is kept, so the results time counts from there. At
        // 1/60 s a frame the loop runs about 180 frames more, unless the limit or a quit comes
        // first.
        if (MConstants::isGameOver && overAt < 0) overAt = n;
        if (overAt >= 0 && (n - overAt) * dt >= kResultsSeconds) break;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string error;
    ReplayEnd end = session->endState();
    std::string file = session->saveRecording(error);
    std::string kind = AutopilotDriver::levelKind(e.world());
    // A loss that gives no reason of its own is the clock's, as the results screen reads it.
    std::string reason = MConstants::failReason.empty() ? "Time Out!" : MConstants::failReason;
    char line[512];
    // The reason has to stay last: the reader of this line takes everything after that word,
    // spaces included, while result and kind are read as single words.
    std::snprintf(line, sizeof line, "autopilot: level %d %s kind %s game %.1f s wall %.2f s%s%s", MConstants::CurrentLevelNumber,
                  !end.over ? "unfinished" : end.won ? "won" : "lost", kind.c_str(), e.time().time, wall,
                  !(end.over && end.won) ? " reason " : "",
                  !end.over ? "not over when the autopilot gave up" : !end.won ? reason.c_str() : "");
    out << line << "\n";
    if (!file.empty()) out << "replay: " << file << "\n";
    else err << "replay not saved: " << error << "\n";
    int status = finishRun(*session, end.over && end.won ? 0 : 1, err);
    return status;
}

// An empty openWindow means a headless replay. Returns 2 when the replay cannot be loaded or
// started and 1 when its end differs; a match passes 0 through finishRun.
int runReplay(const Options& o, std::ostream& out, std::ostream& err, const ReplayWindow& openWindow) {
    ReplayFile r;
    try {
        r = ReplayFile::load(o.replay);
    } catch (const ReplayError& e) {
        err << "replay " << e.what() << "\n";
        return 2;
    }
    std::string error;
    // The recorded seed, time step, settings and scene replace those of the caller, since a
    // different value in any of them could lead the same input to another end.
    Options ro = o;
    ro.seed = r.seed;
    ro.dt = r.dt;
    ro.sets = r.sets;
    ro.scene = r.scene;
    ro.dataDir = replayDataFolder(r, error);
    if (ro.dataDir.empty()) {
        err << "replay " << o.replay << ": " << error << "\n";
        return 2;
    }
    SessionConfig c = sessionConfigFor(ro, !openWindow);
    std::error_code ec;
    // The recorded assets folder is used only if it exists here; otherwise the one
    // sessionConfigFor chose stays.
    if (fs::is_directory(r.assetsDir, ec)) c.assetsDir = r.assetsDir;
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(c);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 2;
    }
    // Holds whatever openWindow made for as long as the replay plays. Being declared after the
    // session, it is destroyed before it. A null result means the window failed to open.
    std::shared_ptr<void> window;
    if (openWindow && !(window = openWindow(*session, r, err))) return 2;
    // The screen the run started on (a window sizes it itself).
    if (!openWindow) session->engine().input().setScreenSize({float(r.screenWidth), float(r.screenHeight)});
    // Drops any level carried over from the caller's options, so that only what was recorded
    // shapes the run.
    ro.level.reset();
    if (!loadFirstScene(*session, ro, err)) return 2;
    hv::Engine& e = session->engine();
    for (const ReplayFile::Frame& f : r.frames) {
        // A frame's input must all be in before the engine steps, and the step uses that frame's
        // own recorded dt rather than a fixed one.
        for (const hv::InputFeed& feed : f.feeds) e.input().apply(feed);
        e.frame(f.dt);
        if (e.quitRequested()) break;
    }
    ReplayEnd reached = session->endState();
    std::string differs;
    bool same = replayEndMatches(r.end, reached, differs);
    fs::remove_all(ro.dataDir, ec);
    if (!same) {
        err << "replay " << o.replay << " does not match its recorded end: " << differs << "\n";
        // A mismatch stays 1 whatever finishRun returns, except for its 2, which is passed on.
        return finishRun(*session, 1, err) == 2 ? 2 : 1;
    }
    out << "replay " << o.replay << ": matches its recorded end (" << describeEnd(reached) << ")\n";
    return finishRun(*session, 0, err);
}

// Takes over the session, destroys it, plays its last replay and returns a new session on the menu
// scene, or null if that one cannot be made or loaded.
std::unique_ptr<GameSession> watchReplay(std::unique_ptr<GameSession> session, const std::string& menuScene,
                                         std::ostream& out, std::ostream& err, const ReplayWindow& openWindow) {
    // The file name, config and recording flag are copied out here because the session is gone
    // before they are used.
    const std::string file = session->lastReplay();
    SessionConfig config = session->config();
    const bool recorded = session->recording();
    session->engine().log().write(hv::LogLevel::Info, "watching the replay " + file);
    // The level's replay was saved when it ended; what was played since is not kept.
    session.reset();
    // The replay plays from a fresh start of the game, as a run of its own does.
    auto freshStatics = [] {
        // These values are static and outlive a session, so destroying it does not clear them.
        GameStatics::ResetAll();
        hv::VehicleSettings::ResetToDefaults();
    };
    freshStatics();
    Options ro;
    ro.replay = file;
    // The status is not used: a failed or differing replay is reported on the streams, and the
    // player still gets the menu back.
    runReplay(ro, out, err, openWindow);
    // Reset once more, or the race just replayed would leak into the session returned.
    freshStatics();
    std::unique_ptr<GameSession> back;
    try {
        back = std::make_unique<GameSession>(config);
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return nullptr;
    }
    // Recording starts before the scene loads, the same order as in an autopilot run.
    if (recorded) back->startRecording(menuScene);
    std::string error;
    if (!back->loadScene(menuScene, error)) {
        err << "scene \"" << menuScene << "\" not loaded: " << error << "\n";
        return nullptr;
    }
    return back;
}

// Levels run as separate processes because the level number and race state are statics, which
// levels played side by side in one process would share. Returns 0 only if every row is "won", 1
// otherwise, and 2 if the executable or base folder is unavailable.
int runAutopilotLevels(const Options& o, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        err << "autopilot: the game's own executable cannot be found (" << ec.message() << ")\n";
        return 2;
    }
    std::string base = o.dataDir.empty() ? (fs::temp_directory_path(ec) / "haulvane-autopilot").string() : o.dataDir;
    std::string error;
    if (!hv::DataFile::makeFolders(base, error)) {
        err << "autopilot: " << base << ": " << error << "\n";
        return 2;
    }
    auto quote = [](const std::string& s) {
        // Wraps the text in single quotes for the shell; a quote inside closes, escapes and
        // reopens them, so it's becomes 'it'\''s'.
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    };
    struct Row {
        int level;
        std::string world, result, kind, reason;
        double game = 0, wall = 0;
    };
    std::vector<std::string> worlds;
    // Splits the scene list at commas: "A,B" gives A and B. An empty list still yields one empty
    // name, so worlds.front() below has an element.
    for (size_t from = 0; from <= o.scene.size();) {
        size_t comma = std::min(o.scene.find(',', from), o.scene.size());
        worlds.push_back(o.scene.substr(from, comma - from));
        from = comma + 1;
    }
    // One level in one world, headless, from a fresh profile, in a run of its own.
    auto play = [&](int level, const std::string& world) {
        std::string dir = base + "/level" + std::to_string(level);
        std::error_code gone;
        // Worlds tried for the same level share this folder one after another, so it is emptied
        // before each run.
        fs::remove_all(dir, gone);
        std::string cmd = quote(exe.string()) + " --headless --autopilot --log-level none --scene " + quote(world) +
                          " --level " + std::to_string(level) + " --seed " + std::to_string(o.seed) + " --data-dir " +
                          quote(dir);
        if (o.dt) cmd += " --dt " + std::to_string(*o.dt);
        for (const auto& kv : o.sets) cmd += " --set " + quote(kv);
        // Errors join the normal output, so a run that fails to start still leaves text to show as
        // its reason.
        cmd += " 2>&1";
        // The result stays "error" unless a result line is found in the output.
        Row row{level, world, "error", "?", "", 0, 0};
        // "e": the pipe is not handed on to the runs started beside this one.
        if (FILE* p = popen(cmd.c_str(), "re")) {
            char buf[1024];
            std::string all;
            while (std::fgets(buf, sizeof buf, p)) all += buf;
            pclose(p);
            std::istringstream lines(all);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("autopilot: level ", 0) != 0) continue;
                // Skips the 17 characters of "autopilot: level ". From "7 won kind race game 81.5
                // s wall 3.20 s" the number and result come first, then each keyword takes its
                // value; the extra word read after a time swallows its "s".
                std::istringstream w(line.substr(17));
                std::string word;
                int n = 0;
                w >> n >> row.result;
                while (w >> word) {
                    if (word == "kind") w >> row.kind;
                    else if (word == "game") w >> row.game >> word;
                    else if (word == "wall") w >> row.wall >> word;
                    else if (word == "reason") std::getline(w, row.reason);
                }
            }
            // With no result line, the first line of output serves as the reason.
            if (row.result == "error") row.reason = all.substr(0, all.find('\n'));
        }
        return row;
    };
    // Up to o.jobs levels at once, each taken by the first worker free; the rows keep the order
    // the levels were asked in, and each level's progress line shows as it starts and ends.
    const std::vector<int>& levels = o.levels;
    // Sized in full before the workers start, so each fills the slot of its own index and the
    // vector never moves under them.
    std::vector<Row> rows(levels.size());
    std::atomic<std::size_t> next{0};
    std::mutex talk;
    auto worker = [&] {
        // The atomic increment gives each index to exactly one worker.
        for (std::size_t i; (i = next++) < levels.size();) {
            const int level = levels[i];
            {
                // The lock covers only the message; held during play, it would make the levels run
                // one at a time.
                std::lock_guard<std::mutex> hold(talk);
                err << "autopilot: level " << level << " of " << o.levelsText << "...\n" << std::flush;
            }
            Row row = play(level, worlds.front());
            // Only "missing" moves on to the next world; a win, a loss or an error ends the
            // search.
            for (size_t k = 1; k < worlds.size() && row.result == "missing"; ++k) row = play(level, worlds[k]);
            if (row.result == "missing" && worlds.size() > 1) row.world = "-";
            char done[256];
            std::snprintf(done, sizeof done, "autopilot: level %d of %s %s (%.1f s game, %.2f s wall)\n", level,
                          o.levelsText.c_str(), row.result.c_str(), row.game, row.wall);
            std::lock_guard<std::mutex> hold(talk);
            err << done << std::flush;
            rows[i] = std::move(row);
        }
    };
    // At least one job and no more than there are levels: 8 jobs for 3 levels give 3, and 0 jobs
    // give 1.
    const int jobs = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(1, o.jobs)), levels.size()));
    std::vector<std::thread> more;
    // Counts from 1 because the calling thread is a worker too.
    for (int k = 1; k < jobs; ++k) more.emplace_back(worker);
    worker();
    // The rows may be read only after every thread has joined.
    for (std::thread& t : more) t.join();
    bool allWon = std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.result == "won"; });
    char line[512];
    std::snprintf(line, sizeof line, "%-6s %-18s %-12s %-10s %9s %9s  %s\n", "level", "world", "kind", "result", "game s",
                  "wall s", "reason");
    out << line;
    for (const Row& r : rows) {
        std::snprintf(line, sizeof line, "%-6d %-18s %-12s %-10s %9.1f %9.2f  %s\n", r.level, r.world.c_str(),
                      r.kind.c_str(), r.result.c_str(), r.game, r.wall, r.reason.c_str());
        out << line;
    }
    return allWon ? 0 : 1;
}
