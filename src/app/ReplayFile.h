#pragma once
// A replay: what a run needs to be played again exactly (seed, frame step, settings overrides,
// first scene, the profile it started from) and every input fed before each frame, with the end
// the run reached. Stored as text (see the README's "Replays"), ended by a checksum line, so a
// damaged or foreign file is refused whole.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Input.h"

class ReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplayEnd {
    std::string scene;
    bool over = false, won = false;
    bool hasVehicle = false;
    hv::Vec3 position;  // the player's vehicle (tag PlayerMain)
    bool operator==(const ReplayEnd&) const = default;
};

class ReplayFile {
public:
    static constexpr int kVersion = 1;
    static constexpr std::size_t kMaxBytes = 64 * 1024 * 1024;

    struct Frame {
        double dt = 0;
        std::vector<hv::InputFeed> feeds;
    };

    std::uint64_t seed = 0;
    double dt = 1.0 / 60.0;
    std::string scene;
    std::string assetsDir;
    int level = 0;
    int screenWidth = 1280, screenHeight = 720;  // the screen at the start, in pixels
    std::vector<std::string> sets;
    std::vector<std::uint8_t> profile;  // GameState.Gd at the start; empty: none
    std::vector<Frame> frames;
    ReplayEnd end;

    std::string encode() const;
    // Throws ReplayError "what is wrong" for a file that is not a whole replay of this version.
    static ReplayFile decode(const std::string& text);

    // Writes it to `<dataDir>/replays/<time>-level<N>.hvr` and keeps the newest `keep`
    // replays there; returns the file written. Throws ReplayError when it cannot be written.
    std::string save(const std::string& dataDir, int keep = 20) const;
    static ReplayFile load(const std::string& path);
};
