#pragma once
// State that outlives a scene: the statics of the game's classes (the Instance / instance
// handles, flags, lists and hooks). Each game folder adds the reset of its own statics at
// start-up; ResetAll puts every one back to its first value, as at the start of a run, and is
// what tests call between runs.

#include <string>
#include <vector>

class GameStatics {
public:
    // Adds the reset of one game folder's statics; answers true, to initialise a flag with.
    static bool add(const char* folder, void (*reset)());
    // Resets the statics of every folder that added its reset.
    static void ResetAll();
    // The folders that added their resets.
    static std::vector<std::string> folders();
};
