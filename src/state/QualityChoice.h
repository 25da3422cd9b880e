#pragma once
// The graphics quality level the game runs at. The player's own choice wins: it is kept in the
// settings as `quality` (0..5; the settings popup's toggle writes 5 or 1 into the data folder's
// settings.json, `--set quality=N` gives one for a run). Without one, a profile whose high
// quality was switched on runs at 5, and otherwise the level the engine chose for this machine
// (software OpenGL low, a real GPU high). The profile's fields stay as they are.

#include <string>

struct PlayerDataSerializeable;
namespace hv {
class Settings;
}

class QualityChoice {
public:
    static constexpr const char* kSetting = "quality";

    // Whether the settings hold a choice of the player's.
    static bool chosen();
    // The level to run at for this profile (may be null), by these settings on a machine whose
    // own level is `machineLevel`.
    static int level(const hv::Settings& settings, const PlayerDataSerializeable* profile, int machineLevel);
    // The same by the running engine's settings and machine level.
    static int level(const PlayerDataSerializeable* profile);
    static bool chosen(const hv::Settings& settings);
    // Throws EngineError naming the setting when `quality` is there but not a whole number 0..5.
    static void check(const hv::Settings& settings);
    // Keeps the player's choice in the settings and the data folder's settings.json (the file's
    // other entries kept). False with the reason in `error` when the file cannot be written.
    static bool choose(int level, std::string& error);
};
