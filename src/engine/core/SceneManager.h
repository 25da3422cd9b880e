#pragma once
// Loading scenes by name or build index. A load is a request that takes effect at the end of the
// current frame (an asynchronous one a frame later): every object that does not survive scene
// loads is destroyed, then the new scene's objects are created and woken in file order.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneLoader.h"

namespace hv {

class World;

class SceneManager {
public:
    SceneManager(World& world, std::string assetsDir);

    // The scenes in build order: their build indices.
    static const std::vector<std::string>& buildOrder();

    void request(const std::string& name, bool async = false);
    void requestIndex(int buildIndex, bool async = false);
    // Loads now; on failure the current scene stays and error says why. `parsed`, when given, is
    // the scene file's JSON value, read already, so the file is not read again.
    bool loadNow(const std::string& name, std::string& error, const nlohmann::json* parsed = nullptr);
    // End of frame: performs a due request. Returns false when it failed (logged).
    bool applyPending();
    bool hasPending() const { return pending_.has_value(); }

    const std::string& activeScene() const { return active_; }
    TemplateLibrary& templates() { return templates_; }
    std::string scenePath(const std::string& name) const;

    // What game code calls.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static void LoadSceneAsync(const std::string& name);
    static std::string ActiveSceneName();

private:
    struct Pending {
        std::string name;
        int framesLeft;
    };
    World& world_;
    std::string assetsDir_;
    TemplateLibrary templates_;
    std::optional<Pending> pending_;
    std::string active_;
};

}  // namespace hv
