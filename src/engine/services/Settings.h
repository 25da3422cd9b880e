#pragma once
// Settings: store and social addresses, ad ids, the package id, simulated ad fill and delays.
// Read from the assets' settings.json, then a per-user settings file, then --set overrides.

#include <string>

#include <nlohmann/json.hpp>

namespace hv {

class Settings {
public:
    // Merges a JSON object file over the current values; throws EngineError naming the file
    // (and the line and column of a fault in it).
    void loadFile(const std::string& path);
    // KEY=VALUE; VALUE is read as JSON when it parses, else as text. Throws EngineError, also
    // for a value nested too deep or a number out of range.
    void set(const std::string& assignment);
    void setValue(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

    bool has(const std::string& key) const { return values_.contains(key); }
    std::string getString(const std::string& key, const std::string& fallback = "") const;
    double getNumber(const std::string& key, double fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    const nlohmann::json& all() const { return values_; }

    // The running engine's settings.
    static Settings& current();

private:
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace hv
