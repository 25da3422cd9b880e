/*
 * Turns requests to change scene into one pending slot, and later into a swap of the world's root
 * objects. Requests by name or index fill the slot; applyPending counts it down and passes the
 * name to loadNow, which builds the new object trees completely before it touches the world. The
 * static calls forward to the manager of the current Engine.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/Engine.h"
#include "engine/services/DataFile.h"
#include "engine/services/Log.h"
#include "engine/core/World.h"

namespace hv {

// templates_ is built from the member assetsDir_, since the parameter has been moved from by then;
// this relies on assetsDir_ being declared before templates_.
SceneManager::SceneManager(World& world, std::string assetsDir)
    : world_(world), assetsDir_(std::move(assetsDir)), templates_(assetsDir_ + "/templates") {}

const std::vector<std::string>& SceneManager::buildOrder() {
    static const std::vector<std::string> order = {"UIScene", "MegaCity", "Offroad5Day", "Race_Track_01", "Race_Track_02-2"};
    return order;
}

std::string SceneManager::scenePath(const std::string& name) const { return assetsDir_ + "/scenes/" + name + ".json"; }

// A second request before the first is applied replaces it. With async, framesLeft is 1: the first
// applyPending only lowers it to 0, the next one loads.
void SceneManager::request(const std::string& name, bool async) { pending_ = Pending{name, async ? 1 : 0}; }

void SceneManager::requestIndex(int index, bool async) {
    const auto& order = buildOrder();
    if (index < 0 || index >= static_cast<int>(order.size())) {
        Log::Error("no scene with build index " + std::to_string(index));
        return;
    }
    request(order[static_cast<size_t>(index)], async);
}

bool SceneManager::loadNow(const std::string& name, std::string& error, const nlohmann::json* parsed) {
    bool known = false;
    for (const auto& n : buildOrder()) known = known || n == name;
    std::string path = scenePath(name);
    if (!DataFile::exists(path)) {
        // A scene of the build order whose file is missing is a world this build does not have.
        error = known ? "its file " + path + " does not exist" : "no scene \"" + name + "\" (" + path + ")";
        return false;
    }
    std::vector<std::unique_ptr<GameObject>> roots;
    try {
        SceneLoader loader(templates_);
        roots = parsed ? loader.loadSceneValue(*parsed, path) : loader.loadScene(path);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Reached only once the whole tree is built, so a loader exception leaves the old scene and
    // active_ untouched.
    world_.unloadScene();
    active_ = name;
    world_.adoptRoots(std::move(roots));
    return true;
}

bool SceneManager::applyPending() {
    if (!pending_) return true;
    if (pending_->framesLeft > 0) {
        --pending_->framesLeft;
        return true;
    }
    // The name is copied out and the slot emptied before loading, so a request made during the
    // load stays pending for a later call.
    std::string name = pending_->name;
    pending_.reset();
    std::string error;
    if (!loadNow(name, error)) {
        Log::Error("scene \"" + name + "\" not loaded: " + error);
        return false;
    }
    return true;
}

void SceneManager::LoadScene(const std::string& name) { Engine::current().scenes().request(name, false); }
void SceneManager::LoadScene(int index) { Engine::current().scenes().requestIndex(index, false); }
void SceneManager::LoadSceneAsync(const std::string& name) { Engine::current().scenes().request(name, true); }
std::string SceneManager::ActiveSceneName() { return Engine::current().scenes().activeScene(); }

}  // namespace hv
