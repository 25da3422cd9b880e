// Analytics events and the sink that appends them to analytics.jsonl.

#include <gtest/gtest.h>

#include <fstream>

#include "support/EngineFixture.h"
#include "engine/services/Analytics.h"

namespace hv::test {
namespace {

// A file that cannot be opened gives an empty list, because the first getline already fails.
std::vector<std::string> lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class Analytics : public EngineFixture {};

TEST_F(Analytics, EventsAreAppendedOneALineWithParametersInTheOrderAdded) {
    AnalyticsService& a = engine->services().analytics;
    const std::string file = dataDir + "/analytics.jsonl";
    a.setSink(std::make_unique<JsonLinesSink>(file));
    // The keys are deliberately not in alphabetical order: a sorted container would write alpha,
    // mid, zeta. The quotes must come out escaped, and the whole number 2 in the next event is
    // written as 2.0.
    a.customEvent(1.5, "ShopOpened", {{"zeta", "1"}, {"alpha", "two"}, {"mid", "\"quoted\""}});
    a.customEvent(2, "Quit", {});
    EXPECT_EQ(lines(file), (std::vector<std::string>{
                               R"({"time":1.5,"name":"ShopOpened","params":{"zeta":"1","alpha":"two","mid":"\"quoted\""}})",
                               R"({"time":2.0,"name":"Quit","params":{}})"}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(Analytics, AnUnwritableFileIsReportedOnceAndEventsAreStillRecorded) {
    AnalyticsService& a = engine->services().analytics;
    const std::string file = dataDir + "/missing-folder/analytics.jsonl";
    a.setSink(std::make_unique<JsonLinesSink>(file));
    // The folder does not exist, so no write can succeed. Three events yield a single error naming
    // the file, yet sent() holds all three, with the last one's n at "2".
    for (int i = 0; i < 3; ++i) a.customEvent(i, "Tick", {{"n", std::to_string(i)}});
    auto errs = errors();
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find(file), std::string::npos) << errs[0];
    ASSERT_EQ(a.sent().size(), 3u);
    EXPECT_EQ(a.sent()[2].params, (AnalyticsParams{{"n", "2"}}));
}

}  // namespace
}  // namespace hv::test
