// haulvane: the game's entry point.

#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AutopilotRun.h"
#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/WindowedRun.h"

// Parses the arguments, then hands over to one run function, whose result becomes the exit status.
// Help and version return 0 before any game code runs; a command line that parse rejects with
// invalid_argument prints one line and returns 2.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options options;
    try {
        options = Options::parse(args);
    } catch (const std::invalid_argument& e) {
        std::cerr << "haulvane: " << e.what() << "\n";
        return 2;
    }
    switch (options.command) {
        case Options::Command::Help: std::cout << Options::help(); return 0;
        case Options::Command::Version: std::cout << "haulvane " << HV_VERSION << "\n"; return 0;
        case Options::Command::ProfileDump:
        case Options::Command::PromoDump: return runDump(options, std::cout, std::cerr);
        case Options::Command::AutopilotLevels: return runAutopilotLevels(options, std::cout, std::cerr);
        // Only Run leaves the switch, so the headless choice below applies to it alone.
        case Options::Command::Run: break;
    }
    return options.headless ? runHeadless(options, std::cout, std::cerr) : runWindowed(options, std::cout, std::cerr);
}
