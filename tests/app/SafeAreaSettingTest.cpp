// The "ui.safeArea" setting: the insets a run lays its UI out inside, and the one-line refusal
// of a value that is not four distances of zero or more.

#include <gtest/gtest.h>

#include <string>

#include "engine/services/EngineError.h"
#include "support/GameRun.h"

namespace {

std::unique_ptr<GameSession> sessionWith(const TempDir& dir, const std::string& set) {
    SessionConfig c;
    c.dataDir = dir.path;
    c.assetsDir = testAssets();
    c.echoLog = false;
    if (!set.empty()) c.sets.push_back(set);
    return std::make_unique<GameSession>(c);
}

TEST(SafeAreaSetting, GivesTheInputItsInsets) {
    TempDir dir;
    const std::pair<const char*, hv::SafeInsets> cases[] = {
        {"", {}},
        {R"(ui.safeArea={"top": 80})", {0, 80, 0, 0}},
        {R"(ui.safeArea={"left": 12.5, "top": 1, "right": 30, "bottom": 44})", {12.5f, 1, 30, 44}},
    };
    for (const auto& [set, want] : cases) {
        auto s = sessionWith(dir, set);
        EXPECT_EQ(s->engine().input().safeInsets(), want) << set;
    }
}

TEST(SafeAreaSetting, AWrongValueIsRefusedInOneLine) {
    TempDir dir;
    for (const char* set : {R"(ui.safeArea=[0, 80, 0, 0])", R"(ui.safeArea={"top": -5})",
                            R"(ui.safeArea={"notch": 30})", R"(ui.safeArea={"top": "80"})", "ui.safeArea=wide"}) {
        try {
            sessionWith(dir, set);
            ADD_FAILURE() << set << " was accepted";
        } catch (const hv::EngineError& e) {
            std::string what = e.what();
            EXPECT_EQ(what.rfind("setting ui.safeArea: expected {\"left\": px", 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        }
    }
}

}  // namespace
