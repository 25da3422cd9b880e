#include "engine/services/Settings.h"

#include <fstream>
#include <sstream>

#include "engine/services/EngineError.h"

namespace hv {

void Settings::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw EngineError(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw EngineError(path + ": not valid JSON at byte " + std::to_string(e.byte) + "");
    }
    if (!j.is_object()) throw EngineError(path + ": expected an object of settings { \"key\": value }");
    for (auto& [k, v] : j.items()) values_[k] = v;
}

void Settings::set(const std::string& assignment) {
    auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0)
        throw EngineError("--set " + assignment + ": expected KEY=VALUE");
    std::string key = assignment.substr(0, eq), value = assignment.substr(eq + 1);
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
