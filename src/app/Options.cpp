/*
 * Turns the command line into an Options value, or throws std::invalid_argument with a message
 * naming the option at fault. A leading command word is taken first, since it decides which
 * options are allowed; then one loop reads the options from left to right. Rules that involve
 * several options are checked after the loop, so the order in which they were given does not
 * matter. The default data folder and the help text are found here too.
 */
#include "app/Options.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>

namespace {

// Accepts v only when the whole text is a number within min and max, both included. std::stol
// stops at the first character it cannot use and reports how far it came: "12a" gives used 2
// against a size of 3 and is refused.
long parseLong(const std::string& opt, const std::string& v, long min, long max = LONG_MAX) {
    size_t used = 0;
    long n = 0;
    try {
        n = std::stol(v, &used);
    } catch (...) {
        used = 0;
    }
    // A failed conversion sets used to 0, which differs from the size of any text but an empty
    // one, hence the separate test for empty. Numbers too large for a long make std::stol throw
    // and are refused the same way.
    if (used != v.size() || v.empty() || n < min || n > max)
        throw std::invalid_argument(opt + " " + v + ": expected a whole number " +
                                    (max == LONG_MAX ? "of at least " + std::to_string(min)
                                                     : "from " + std::to_string(min) + " to " + std::to_string(max)));
    return n;
}

}  // namespace

std::string Options::defaultDataDir() {
    // Variables that are set but empty count as missing, as they would otherwise give a path
    // directly under the root. With neither variable the folder is relative to the current one.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/haulvane";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/haulvane";
    return ".haulvane";
}

Options Options::parse(const std::vector<std::string>& args) {
    Options o;
    size_t i = 0;
    if (!args.empty() && (args[0] == "profile" || args[0] == "promo")) {
        if (args.size() < 2 || args[1] != "dump") throw std::invalid_argument(args[0] + ": expected \"" + args[0] + " dump\"");
        o.command = args[0] == "profile" ? Command::ProfileDump : Command::PromoDump;
        // Option reading starts after the command words: at index 2 for "profile dump", at 1 for
        // "autopilot".
        i = 2;
    } else if (!args.empty() && args[0] == "autopilot") {
        o.command = Command::AutopilotLevels;
        // Set here rather than asked of the user, which also lets the --audio-dump check at the
        // end pass for this command.
        o.headless = true;
        i = 1;
    }
    auto value = [&](const std::string& opt) -> std::string {
        if (i + 1 >= args.size()) throw std::invalid_argument(opt + ": needs a value");
        // An empty folder or file name would quietly mean another one (the current folder, the
        // real data folder, no script at all).
        if (args[i + 1].empty()) throw std::invalid_argument(opt + ": the value is empty");
        // Moves i onto the value, so the loop's own step then goes past it. Every call consumes
        // one argument, so it must be called exactly once per option.
        return args[++i];
    };
    bool dumping = o.command == Command::ProfileDump || o.command == Command::PromoDump;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            o.command = Command::Help;
            // Returns at once: later arguments are not looked at and the checks after the loop are
            // skipped. A bad option before --help has already thrown.
            return o;
        }
        if (a == "--version") {
            o.command = Command::Version;
            return o;
        }
        if (a == "--data-dir") {
            o.dataDir = value(a);
            continue;
        }
        // Must stay below --help, --version and --data-dir, which the dump commands accept, and
        // above everything else, which they refuse.
        if (dumping) throw std::invalid_argument(a + ": not an option of the dump commands (only --data-dir)");
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--window") {
            std::string v = value(a);
            auto x = v.find('x');
            if (x == std::string::npos) throw std::invalid_argument("--window " + v + ": expected WIDTHxHEIGHT, e.g. 1280x720");
            // Bounded, so a width of 4294967360 is refused rather than wrapped round to 64.
            o.windowWidth = static_cast<int>(parseLong("--window", v.substr(0, x), 64, kMaxWindowSide));
            // Only the first x splits the text, so "1280x720x3" leaves "720x3" for the height,
            // which parseLong refuses.
            o.windowHeight = static_cast<int>(parseLong("--window", v.substr(x + 1), 64, kMaxWindowSide));
        } else if (a == "--scene") o.scene = value(a);
        else if (a == "--script") o.script = value(a);
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--replay") o.replay = value(a);
        else if (a == "--level") o.level = static_cast<int>(parseLong(a, value(a), 1, 10000));
        else if (a == "--levels") {
            std::string v = value(a);
            o.levels.clear();
            o.levelsText = v;
            // The bound includes v.size() so that a trailing comma is noticed: for "1," the second
            // round starts at 2, equal to the size, and finds an empty entry. Without a trailing
            // comma the last step sets from to size + 1 and the loop ends.
            for (size_t from = 0; from <= v.size();) {
                size_t comma = std::min(v.find(',', from), v.size());
                std::string part = v.substr(from, comma - from);
                from = comma + 1;
                auto dash = part.find('-');
                int first = 0, last = 0;
                if (part.empty()) throw std::invalid_argument("--levels " + v + ": an empty entry in the list, expected e.g. 1-16,19,20");
                if (dash == std::string::npos) {
                    first = last = static_cast<int>(parseLong(a, part, 1, 10000));
                } else {
                    // A missing side gives parseLong an empty text, so "-5" and "5-" are both
                    // refused.
                    first = static_cast<int>(parseLong(a, part.substr(0, dash), 1, 10000));
                    last = static_cast<int>(parseLong(a, part.substr(dash + 1), 1, 10000));
                }
                if (last < first) throw std::invalid_argument("--levels " + v + ": expected FIRST-LAST, e.g. 1-20");
                // Levels keep the order in which they are first named and repeats are dropped:
                // "3-5,4,1" gives 3, 4, 5, 1.
                for (int n = first; n <= last; ++n)
                    if (std::find(o.levels.begin(), o.levels.end(), n) == o.levels.end()) o.levels.push_back(n);
            }
        } else if (a == "--jobs") o.jobs = static_cast<int>(parseLong(a, value(a), 1, kMaxJobs));
        else if (a == "--seed") o.seed = static_cast<std::uint64_t>(parseLong(a, value(a), 0));
        else if (a == "--dt") {
            std::string v = value(a);
            size_t used = 0;
            double d = 0;
            try {
                d = std::stod(v, &used);
            } catch (...) {
                used = 0;
            }
            // The range is written as a negated test so that "nan", which std::stod accepts and
            // which fails every comparison, is refused as well.
            if (used != v.size() || !(d >= kMinDt && d <= 1))
                throw std::invalid_argument("--dt " + v + ": expected seconds from 0.0001 to 1, e.g. 0.0166667");
            o.dt = d;
        } else if (a == "--frames") o.frames = parseLong(a, value(a), 0, kMaxFrames);
        else if (a == "--set") {
            std::string v = value(a);
            // An empty key is refused but an empty value is allowed: "KEY=" passes. Reading v[0]
            // is fine because value() never returns an empty text.
            if (v.find('=') == std::string::npos || v[0] == '=') throw std::invalid_argument("--set " + v + ": expected KEY=VALUE");
            o.sets.push_back(v);
        } else if (a == "--log") o.logFile = value(a);
        else if (a == "--audio-dump") o.audioDump = value(a);
        else if (a == "--log-level") {
            std::string v = value(a);
            if (v == "info") o.logLevel = hv::LogLevel::Info;
            else if (v == "warning") o.logLevel = hv::LogLevel::Warning;
            else if (v == "error") o.logLevel = hv::LogLevel::Error;
            else if (v == "none") o.logLevel.reset();
            else throw std::invalid_argument("--log-level " + v + ": expected info, warning, error or none");
        } else throw std::invalid_argument(a + ": unknown option (see --help)");
    }
    // Without --scene the autopilot plays each level in whichever of the game's worlds has it.
    if (o.command == Command::AutopilotLevels && o.scene == "UIScene") o.scene = "MegaCity,Offroad5Day";
    if (o.command == Command::AutopilotLevels)
        for (size_t from = 0; from <= o.scene.size();) {
            size_t comma = std::min(o.scene.find(',', from), o.scene.size());
            std::string one = o.scene.substr(from, comma - from);
            // The name alone was replaced above, so UIScene can be met here only inside a longer
            // list such as "UIScene,MegaCity". Empty entries, including one after a trailing
            // comma, are refused as in --levels.
            if (one.empty() || one == "UIScene")
                throw std::invalid_argument("autopilot: --scene " + o.scene + ": expected gameplay scenes, e.g. MegaCity,Offroad5Day");
            from = comma + 1;
        }
    // Tested only now because --headless may come after --audio-dump on the command line.
    if (!o.audioDump.empty() && !o.headless)
        throw std::invalid_argument("--audio-dump " + o.audioDump + ": only with --headless (a window plays its sound)");
    if (!o.replay.empty() && (o.autopilot || !o.script.empty()))
        throw std::invalid_argument("--replay: plays the file's own inputs (no --autopilot or --script with it)");
    return o;
}

std::string Options::help() {
    return R"(haulvane: a 3D driving game of transporter trucks, cars and bikes

usage: haulvane [options]
  --headless            no window and no sound; frames advance by a fixed step
  --window WxH          window size (default 1280x720)
  --fullscreen          use the whole screen
  --data-dir DIR        persistent data folder (default: ~/.local/share/haulvane)
  --scene NAME          first scene (default "UIScene")
  --script FILE         run a scenario script, then exit with its result
  --seed N              seed of the uniform random source (default 0)
  --dt S                fixed frame step of headless and scripted runs (default 1/60)
  --frames N            stop after N frames (headless default without a script: 60)
  --autopilot           the autopilot plays (headless: the level, until its results)
  --level N             the level the first scene starts
  --replay FILE         play a replay back (headless or in the window) and check its end
  --set KEY=VALUE       override one setting (see assets/settings.json)
  --log FILE            also write the log to FILE
  --audio-dump FILE     headless runs: write the mixed sound of the run to FILE (WAV)
  --log-level LEVEL     log lines shown on stderr: info (default), warning, error or none
  --help, --version

  haulvane profile dump [--data-dir DIR]   print the stored profile as JSON
  haulvane promo dump [--data-dir DIR]     print the stored promotion list as JSON
  haulvane autopilot [--scene S[,S2...]] --levels A-B[,C...] [--jobs N] [--seed N]
                        the autopilot plays each level headless from a fresh profile, in the
                        first scene listed that has it (default: the game's worlds), N levels
                        at once (default 1), and prints a table in level order

exit status: 0 success; 1 a scenario expectation failed; 2 bad options, a malformed
script, or data that cannot be read (with one line on stderr saying what and where)
)";
}
