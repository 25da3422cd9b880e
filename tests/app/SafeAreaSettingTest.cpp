// The "ui.safeArea" setting: the insets a run lays its UI out inside, and the one-line refusal
// of a value that is not four distances of zero or more.

#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

TEST(SafeAreaSetting, GivesTheInputItsInsets) {
    TempDir dir;
    const std::pair<const char*, hv::SafeInsets> cases[] = {
        {"", {}},
        {R"(ui.safeArea={"top": 80})", {0, 80, 0, 0}},
        {R"(ui.safeArea={"left": 12.5, "top": 1, "right": 30, "bottom": 44})", {12.5f, 1, 30, 44}},
    };
    for (const auto& [set, want] : cases) {
        auto s = sessionWithSetting(dir, set);
        EXPECT_EQ(s->engine().input().safeInsets(), want) << set;
    }
}

TEST(SafeAreaSetting, AWrongValueIsRefusedInOneLine) {
    TempDir dir;
    expectSettingRefused(dir,
                         {R"(ui.safeArea=[0, 80, 0, 0])", R"(ui.safeArea={"top": -5})", R"(ui.safeArea={"notch": 30})",
                          R"(ui.safeArea={"top": "80"})", "ui.safeArea=wide"},
                         "setting ui.safeArea: expected {\"left\": px");
}

}  // namespace
