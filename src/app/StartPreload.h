#pragma once
// What a windowed start reads and makes for its first scene on a worker thread while the window
// opens: the scene file's JSON value and the sound clips its components name. Only data is made
// there, no engine object is touched; the main thread takes it, builds the scene from the value
// and hands the clips to the engine.

#include <future>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/AudioMixer.h"

class StartPreload {
public:
    struct Made {
        // None when the file could not be read or parsed: the load reads it again and says why.
        std::optional<nlohmann::json> scene;
        std::map<std::string, hv::AudioClipRef> clips;  // the known ones among the names
    };

    // Starts the worker on the scene file at `scenePath`.
    explicit StartPreload(std::string scenePath);
    ~StartPreload();  // waits for the worker when nobody took its work
    StartPreload(const StartPreload&) = delete;
    StartPreload& operator=(const StartPreload&) = delete;

    // Waits for the worker and gives what it made; once.
    Made take();

    // The clips a scene's components name in their "clip" fields (the sound sources and the UI
    // click sound), placed template overrides included, each once.
    static std::vector<std::string> clipNames(const nlohmann::json& scene);

private:
    std::future<Made> work_;
};
