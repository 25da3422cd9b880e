#pragma once
// What headless and windowed runs share before their first frame: the session's settings from
// the command line, and the scenario script read before anything starts.

#include <optional>
#include <ostream>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/ScenarioScript.h"

SessionConfig sessionConfigFor(const Options& options, bool headless);
// Reads --script when given; false (with one line on err) for a malformed or unreadable one.
bool loadScriptOption(const Options& options, std::optional<ScenarioScript>& script, std::ostream& err);
// Loads --scene; false (with one line on err) when the scene is refused or the game stopped
// itself while it loaded. `parsed`: the scene file's JSON value when it was read already.
bool loadFirstScene(GameSession& session, const Options& options, std::ostream& err,
                    const nlohmann::json* parsed = nullptr);
// The exit status of a run that has ended: 2, with the reason as one line on err and in the log,
// when the game stopped itself (a stored file it cannot read); else status.
int finishRun(GameSession& session, int status, std::ostream& err);
