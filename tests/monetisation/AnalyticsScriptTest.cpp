/*
 * Runs UIScene in a temporary data folder and follows analytics events to their two ends: the
 * service's in-memory list and analytics.jsonl, which holds one JSON object per line. A second
 * scene load then shows that the older script object lives on while the static instance moves to
 * the new one.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "monetisation/AnalyticsScript.h"
#include "engine/core/SceneManager.h"
#include "support/GameRun.h"

TEST(AnalyticsScript, SendsNameAndParametersInOrderToTheJsonLinesFile) {
    TempDir dir;
    auto s = makeSession(dir.path);
    std::string e;
    ASSERT_TRUE(s->loadScene("UIScene", e)) << e;
    s->frames(3);
    ASSERT_TRUE(AnalyticsScript::instance);
    AnalyticsScript::instance->AddAnalyticsEvent("level_complete", {{"level_index", "7"}, {"WinOrLoose", "Won"}});
    AnalyticsScript::instance->AddAnalyticsEvent(nullptr, {});
    const auto& sent = s->engine().services().analytics.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "") << "an absent name goes out as the empty text";
    std::ifstream in(dir.file("analytics.jsonl"));
    std::string first, second;
    std::getline(in, first);
    std::getline(in, second);
    // The stamp is the game time after the three frames above, 3 × 1/60 s = 0.05, so another frame
    // count changes both expected lines.
    EXPECT_EQ(first, R"({"time":0.05,"name":"level_complete","params":{"level_index":"7","WinOrLoose":"Won"}})");
    EXPECT_EQ(second, R"({"time":0.05,"name":"","params":{}})");
}

TEST(AnalyticsScript, SurvivesSceneLoadsAndTheNewestInstanceIsUsed) {
    TempDir dir;
    auto s = makeSession(dir.path);
    std::string e;
    ASSERT_TRUE(s->loadScene("UIScene", e)) << e;
    s->frames(2);
    // The handle keeps hold of the first script, because the static is pointed at the new one
    // during the load.
    hv::Handle<AnalyticsScript> first = AnalyticsScript::instance;
    s->engine().scenes().request("UIScene");
    s->frames(2);
    EXPECT_TRUE(first);
    EXPECT_TRUE(AnalyticsScript::instance);
    EXPECT_NE(first.get(), AnalyticsScript::instance.get());
}
