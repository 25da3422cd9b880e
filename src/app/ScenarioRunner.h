#pragma once
// Plays a scenario script against a running game session, as a player would: it clicks the real
// buttons, presses keys and runs frames, and checks what the game shows.

#include <functional>
#include <ostream>
#include <string>

#include "app/GameSession.h"
#include "app/ScenarioScript.h"

class ScenarioRunner {
public:
    ScenarioRunner(GameSession& session, std::ostream& out, std::ostream& err);

    // 0 when every command succeeded, 1 when an expectation failed.
    int run(const ScenarioScript& script);

    // Set by runs that can take pictures (windowed).
    std::function<bool(const std::string& file, std::string& error)> screenshot;

    // Evaluates a condition now; seen describes what was found.
    bool holds(const Condition& c, std::string& seen);

private:
    bool step(const ScriptCommand& c, std::string& failure);
    bool runFrames(long n);
    hv::GameObject* find(const std::string& path, std::string& why);

    GameSession& session_;
    std::ostream& out_;
    std::ostream& err_;
    size_t eventCursor_ = 0;
};
