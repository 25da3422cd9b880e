/*
 * Parses a scene file and makes its sound clips on a worker, passing both back through one future.
 * The constructor launches readAndMake, which collects the clip names by walking the JSON tree;
 * take() then moves the result out.
 */
#include "app/StartPreload.h"

#include <algorithm>
#include <exception>

#include "engine/services/ClipSource.h"
#include "engine/services/JsonText.h"

namespace {

// A component entry ("type") or a template override ("component") with a clip name.
void collectClips(const nlohmann::json& v, std::vector<std::string>& names) {
    if (v.is_object()) {
        auto clip = v.find("clip");
        // A string "clip" counts only beside "type" or "component"; the search through names drops
        // repeats and keeps first-seen order.
        if (clip != v.end() && clip->is_string() && (v.contains("type") || v.contains("component")) &&
            std::find(names.begin(), names.end(), clip->get_ref<const std::string&>()) == names.end())
            names.push_back(*clip);
        for (const auto& [key, child] : v.items())
            if (child.is_structured()) collectClips(child, names);
    } else if (v.is_array()) {
        for (const auto& child : v) collectClips(child, names);
    }
}

StartPreload::Made readAndMake(const std::string& path) {
    StartPreload::Made made;
    try {
        made.scene = hv::JsonText::readFile(path);
        // A name that yields a null clip is left out of the map.
        for (const std::string& name : StartPreload::clipNames(*made.scene))
            if (hv::AudioClipRef clip = hv::ClipSource::make(name)) made.clips.emplace(name, std::move(clip));
    } catch (const std::exception&) {
        // The main thread's load meets the same fault and reports it where it belongs.
        made = {};
    }
    return made;
}

}  // namespace

// The async policy forces a real thread; the default one could defer the work until take().
StartPreload::StartPreload(std::string scenePath)
    : work_(std::async(std::launch::async, readAndMake, std::move(scenePath))) {}

StartPreload::~StartPreload() {
    if (work_.valid()) work_.wait();
}

// get() empties the future, so a second call returns an empty Made.
StartPreload::Made StartPreload::take() { return work_.valid() ? work_.get() : Made{}; }

std::vector<std::string> StartPreload::clipNames(const nlohmann::json& scene) {
    std::vector<std::string> names;
    collectClips(scene, names);
    return names;
}
