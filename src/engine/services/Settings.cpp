/*
 * Keeps settings in one JSON object that files and KEY=VALUE assignments write into. Later writes
 * replace earlier ones key by key. The number and boolean getters give the fallback for a value of
 * another type, while getString turns any non-string value into its JSON text.
 */
#include "engine/services/Settings.h"

#include "engine/services/EngineError.h"
#include "engine/services/JsonText.h"

namespace hv {

void Settings::loadFile(const std::string& path) {
    nlohmann::json j = JsonText::readFile(path);
    if (!j.is_object()) throw EngineError(path + ": expected an object of settings { \"key\": value }");
    // Merges top-level keys only: a nested object replaces the old one whole.
    for (auto& [k, v] : j.items()) values_[k] = std::move(v);
}

void Settings::set(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw EngineError("--set " + assignment + ": expected KEY=VALUE");
    std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
    JsonText::checkLimits(value, "--set " + key);
    // With exceptions off, bad JSON comes back as discarded and is kept as text: a=5 stores a
    // number, a=hello a string.
    nlohmann::json v = nlohmann::json::parse(value, nullptr, false);
    values_[key] = v.is_discarded() ? nlohmann::json(value) : v;
}

std::string Settings::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

double Settings::getNumber(const std::string& key, double fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number() ? it->get<double>() : fallback;
}

bool Settings::getBool(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

}  // namespace hv
