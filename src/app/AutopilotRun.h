#pragma once
// Runs where the autopilot plays or a replay plays back, headless.

#include <functional>
#include <memory>
#include <ostream>

#include "app/Options.h"

class GameSession;
#include "app/ReplayFile.h"

// The autopilot plays the first scene's level headless until its results have shown, records
// the replay and prints one line: "autopilot: level N won|lost ...". Exit status 0 when won, 1
// when lost or not finished, 2 for a run that cannot start.
int runAutopilotLevel(const Options& o, std::ostream& out, std::ostream& err);

// Plays a replay back; 0 when it ends where it was recorded, 1 when not (saying where), 2 for a
// damaged or foreign file (one line). openWindow, when given, opens the window on the session
// (keeping it open while what it returns lives) and the frames are drawn there.
// The window opens at the replay's screen size, so its pointer clicks land where they did.
using ReplayWindow = std::function<std::shared_ptr<void>(GameSession&, const ReplayFile&, std::ostream& err)>;
int runReplay(const Options& o, std::ostream& out, std::ostream& err, const ReplayWindow& openWindow = {});

// WATCH REPLAY on a results screen: the session ends, the replay it saved last plays back
// (headless, or in a window through openWindow), and a fresh session on the same data folder
// (recording again when the old one did) comes back at `menuScene`. Null, with the reason on
// err, when the menu cannot be loaded again.
std::unique_ptr<GameSession> watchReplay(std::unique_ptr<GameSession> session, const std::string& menuScene,
                                         std::ostream& out, std::ostream& err, const ReplayWindow& openWindow = {});

// Compares the end reached with the recorded one; false with what differs.
bool replayEndMatches(const ReplayEnd& recorded, const ReplayEnd& reached, std::string& differs);

// A fresh data folder for a replay, holding the profile it started from; "" with the reason.
std::string replayDataFolder(const ReplayFile& r, std::string& error);

// haulvane autopilot --levels A-B: each level in a headless run of its own, then the table.
int runAutopilotLevels(const Options& o, std::ostream& out, std::ostream& err);
