#pragma once
// The game's binary run as a separate process through the shell, for tests of what a player at a
// terminal sees: its exit status and what it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct GameProcessResult {
    int status;          // the exit status; -1 when it did not exit normally
    std::string output;  // what `redirect` lets through: stdout and stderr by default
};

// `args` after the binary; `redirect` picks what is read (stderr alone with "2>&1 >/dev/null");
// `env` goes before the binary (VAR=value ...).
inline GameProcessResult runGame(const std::string& args, const std::string& redirect = "2>&1",
                                 const std::string& env = "") {
    const std::string cmd = env + " " + std::string(HV_EXE) + " " + args + " " + redirect;
    GameProcessResult r{-1, ""};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// The same with `env` (VAR=value ...) before the binary, reading stdout and stderr.
inline GameProcessResult runGameEnv(const std::string& env, const std::string& args) { return runGame(args, "2>&1", env); }
