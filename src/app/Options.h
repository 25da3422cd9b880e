#pragma once
// The command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/Log.h"

struct Options {
    // The most frames a run or a script command may ask for: about 46 hours at 60 frames a second.
    static constexpr long kMaxFrames = 10'000'000;
    // The shortest fixed frame step.
    static constexpr double kMinDt = 1e-4;
    // The widest or tallest window, in pixels.
    static constexpr long kMaxWindowSide = 16384;

    enum class Command { Run, ProfileDump, PromoDump, AutopilotLevels, Help, Version };
    Command command = Command::Run;
    bool headless = false;
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    std::string dataDir;  // empty: the per-user data folder
    std::string scene = "UIScene";
    std::string script;
    bool autopilot = false;       // the autopilot plays (headless: one level, ending on its results)
    std::optional<int> level;     // the level number the first scene starts
    std::string replay;           // a replay file to play back
    // haulvane autopilot --levels A-B[,C[,D-E...]]: the levels in the order given, each once, and
    // the list as written (for the progress lines).
    std::vector<int> levels{1};
    std::string levelsText = "1";
    // The most levels a run of `haulvane autopilot` plays at once (--jobs N).
    static constexpr long kMaxJobs = 64;
    int jobs = 1;
    std::uint64_t seed = 0;
    std::optional<double> dt;
    std::optional<long> frames;
    std::vector<std::string> sets;  // KEY=VALUE
    std::string logFile;
    std::string audioDump;  // headless runs: the mixed sound of the run, written as WAV here
    // Log lines at or above this level also go to stderr; none (--log-level none): no line does.
    std::optional<hv::LogLevel> logLevel = hv::LogLevel::Info;

    // Throws std::invalid_argument with a one-line message for a bad command line.
    static Options parse(const std::vector<std::string>& args);
    static std::string help();
    // The per-user data folder: $XDG_DATA_HOME/haulvane or ~/.local/share/haulvane.
    static std::string defaultDataDir();
};
