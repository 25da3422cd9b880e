#include <gtest/gtest.h>

#include "MenuRun.h"

// The developer panel's AUTOPILOT toggle hands the driving to the autopilot and back; its label
// says which.
TEST(DeveloperPanel, TogglesTheAutopilot) {
    MenuRun run;
    run.engine().input().keyDown(hv::KeyCode::LeftControl);
    run.engine().input().keyDown(hv::KeyCode::LeftShift);
    run.press(hv::KeyCode::D);
    run.engine().input().keyUp(hv::KeyCode::LeftControl);
    run.engine().input().keyUp(hv::KeyCode::LeftShift);
    run.frames(1);
    const std::string button = "PopupCanvas/DeveloperPanel/Panel/Autopilot";
    ASSERT_TRUE(run.active(button));
    EXPECT_EQ(run.text(button + "/Label"), "AUTOPILOT: OFF");
    EXPECT_FALSE(run.session->autopilotOn());
    ASSERT_TRUE(run.click(button));
    run.frames(1);
    EXPECT_TRUE(run.session->autopilotOn());
    EXPECT_EQ(run.text(button + "/Label"), "AUTOPILOT: ON");
    ASSERT_TRUE(run.click(button));
    run.frames(1);
    EXPECT_FALSE(run.session->autopilotOn());
    EXPECT_EQ(run.text(button + "/Label"), "AUTOPILOT: OFF");
    // F4 and the run's own switch are the same switch: the label follows it.
    run.session->setAutopilot(true);
    run.frames(1);
    EXPECT_EQ(run.text(button + "/Label"), "AUTOPILOT: ON");
}
