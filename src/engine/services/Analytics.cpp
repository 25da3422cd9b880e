/*
 * Records custom events in memory and hands each to the sink, if one is set. The JSON lines sink
 * opens its file anew for every event and appends one line.
 */
#include "engine/services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/services/Log.h"

namespace hv {

std::string JsonLinesSink::line(const AnalyticsEvent& e) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [k, v] : e.params) params[k] = v;
    nlohmann::ordered_json j;
    j["time"] = e.time;
    j["name"] = e.name;
    j["params"] = params;
    // Invalid UTF-8 in a name or value is replaced; the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool JsonLinesSink::deliver(const AnalyticsEvent& e, std::string& error) {
    std::FILE* f = std::fopen(path_.c_str(), "a");
    if (!f) {
        error = path_ + ": " + std::strerror(errno);
        return false;
    }
    std::string l = line(e) + "\n";
    bool ok = std::fwrite(l.data(), 1, l.size(), f) == l.size();
    // Closed even after a short write; buffered data may fail only here, so its result counts too.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = path_ + ": write failed";
    return ok;
}

void AnalyticsService::customEvent(double time, std::string name, AnalyticsParams params) {
    sent_.push_back({time, std::move(name), std::move(params)});
    if (!sink_) return;
    std::string error;
    // Only a sink's first failure is logged, until setSink clears the flag.
    if (!sink_->deliver(sent_.back(), error) && !reportedFailure_) {
        reportedFailure_ = true;
        Log::Error("analytics events cannot be written: " + error);
    }
}

}  // namespace hv
