#pragma once
// Custom analytics events (a name and text parameters in the order they were added), delivered
// to a sink. The default sink appends one JSON object a line to analytics.jsonl.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace hv {

using AnalyticsParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
    double time = 0;  // game seconds
    std::string name;
    AnalyticsParams params;
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    // Returns false with a reason when the event could not be delivered.
    virtual bool deliver(const AnalyticsEvent& e, std::string& error) = 0;
};

class JsonLinesSink : public AnalyticsSink {
public:
    explicit JsonLinesSink(std::string path) : path_(std::move(path)) {}
    bool deliver(const AnalyticsEvent& e, std::string& error) override;
    static std::string line(const AnalyticsEvent& e);

private:
    std::string path_;
};

class AnalyticsService {
public:
    void setSink(std::unique_ptr<AnalyticsSink> sink) {
        sink_ = std::move(sink);
        reportedFailure_ = false;
    }
    void customEvent(double time, std::string name, AnalyticsParams params);
    // Every event sent in this run, in order.
    const std::vector<AnalyticsEvent>& sent() const { return sent_; }

private:
    std::unique_ptr<AnalyticsSink> sink_;
    std::vector<AnalyticsEvent> sent_;
    bool reportedFailure_ = false;
};

}  // namespace hv
