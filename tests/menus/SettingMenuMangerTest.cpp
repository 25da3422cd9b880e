/*
 * Opens the settings popup and checks that the control scheme, sound and quality choices take
 * effect in the engine, show on the widgets and reach the stored data. The scheme and sound are
 * saved at the click, while quality follows after a delay of one real second, so its tests run
 * frames before they look. Opening the popup applies the stored scheme again, which is why tests
 * set profile fields or the vehicle type first. Two tests restart the game on the same data folder
 * to see what survives, and quality has a second home in the settings file there.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "menus/MenuRun.h"
#include "engine/services/DataFile.h"
#include "engine/services/QualitySettings.h"
#include "engine/core/Time.h"
#include "engine/ui/Toggle.h"
#include "state/MConstants.h"

namespace {

using S = SubMenuNames;
const std::string kPanel = "PopupCanvas/Popups/SettingsPopup/Panel";

// The sprite name of the mark tells whether a scheme is chosen: radio_on or radio_off. The path is
// not tested for null, so the scheme must be one of the three object names.
std::string mark(MenuRun& run, const char* scheme) {
    return run.find(kPanel + "/" + scheme + "/Mark")->GetComponent<hv::Image>()->sprite;
}

bool toggleOn(MenuRun& run, const char* name) { return run.find(kPanel + "/" + name)->GetComponent<hv::Toggle>()->isOn(); }

}  // namespace

TEST(SettingsPopup, EachControlSchemeIsShownAppliedReportedAndSaved) {
    struct Case {
        int index;
        const char* buttons;
        const char* tilt;
        const char* wheel;
        bool accelerometer, steeringWheel;
        const char* name;
    };
    // The order makes each step undo the one before: Steering must clear the accelerometer flag
    // set by Tilt, and Buttons must clear the wheel flag set by Steering.
    const Case cases[] = {{1, "radio_off", "radio_on", "radio_off", true, false, "Tilt"},
                          {2, "radio_off", "radio_off", "radio_on", false, true, "Steering"},
                          {0, "radio_on", "radio_off", "radio_off", false, false, "Buttons"}};
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(run.click("bound:SettingMenuManger.ChangeController(" + std::to_string(c.index) + ")"));
        EXPECT_EQ(mark(run, "Buttons"), c.buttons);
        EXPECT_EQ(mark(run, "Tilt"), c.tilt);
        EXPECT_EQ(mark(run, "Steering"), c.wheel);
        EXPECT_EQ(hv::VehicleSettings::useAccelerometerForSteering, c.accelerometer);
        EXPECT_EQ(hv::VehicleSettings::useSteeringWheelForSteering, c.steeringWheel);
        // The newest event is compared, so the report must come with this click and be the last
        // thing sent by it.
        EXPECT_EQ(run.events().back().name, "ChangeController");
        EXPECT_EQ(run.events().back().params, (hv::AnalyticsParams{{"ControllerType", c.name}}));
        EXPECT_EQ(run.stored().SelectedControl, c.index);
    }
}

TEST(SettingsPopup, OpeningReappliesAndResavesTheStoredScheme) {
    MenuRun run;
    // Changed in memory only. The file holds 2 afterwards because opening the popup saves the
    // profile.
    run.profile().SelectedControl = 2;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_TRUE(run.sent("ChangeController", {{"ControllerType", "Steering"}}));
    EXPECT_EQ(run.stored().SelectedControl, 2);
    EXPECT_EQ(mark(run, "Steering"), "radio_on");
    EXPECT_TRUE(hv::VehicleSettings::useSteeringWheelForSteering);
}

TEST(SettingsPopup, AStoredSchemeOutOfRangeOnlySaves) {
    MenuRun run;
    // The schemes are 0 to 2, so 5 names none of them.
    run.profile().SelectedControl = 5;
    run.profile().PlayerGold = 77;  // shows whether the profile was written
    // Set beforehand so that the check below can tell an untouched flag from one reset to a
    // default.
    hv::VehicleSettings::useAccelerometerForSteering = true;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_FALSE(run.sent("ChangeController", {{"ControllerType", "Buttons"}}));
    EXPECT_EQ(run.stored().PlayerGold, 77);
    EXPECT_EQ(run.stored().SelectedControl, 5);
    EXPECT_TRUE(hv::VehicleSettings::useAccelerometerForSteering);
    // An unknown scheme leaves the three marks off instead of falling back to one of them.
    for (const char* s : {"Buttons", "Tilt", "Steering"}) EXPECT_EQ(mark(run, s), "radio_off") << s;
}

TEST(SettingsPopup, SchemesCannotBeChosenWhileABikeIsTheVehicle) {
    MenuRun run;
    // The vehicle type is looked at when the popup opens, so it has to be set before the click.
    MConstants::CurrentVehicleType = MConstants::BIKE;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    for (const char* s : {"Buttons", "Tilt", "Steering"}) {
        // The mark is hidden by disabling its image, which is separate from the sprite that shows
        // the choice.
        EXPECT_FALSE(run.find(kPanel + "/" + s + "/Mark")->GetComponent<hv::Image>()->enabled()) << s;
        EXPECT_FALSE(run.find(kPanel + "/" + s)->GetComponent<hv::Button>()->interactable) << s;
    }
    // Back on a car they return.
    MConstants::CurrentVehicleType = MConstants::CAR;
    // Escape closes the popup so that it can be opened again; the controls come back at that
    // opening, not when the type changes.
    run.press(hv::KeyCode::Escape);
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_TRUE(run.find(kPanel + "/Tilt")->GetComponent<hv::Button>()->interactable);
}

// The volume and the stored flag are checked after both clicks with no frame in between, so muting
// and unmuting each apply and save at once.
TEST(SettingsPopup, SoundToggleMutesAndSaves) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_TRUE(toggleOn(run, "Sound"));
    ASSERT_TRUE(run.click(kPanel + "/Sound"));
    EXPECT_FLOAT_EQ(hv::AudioListener::volume(), 0.0f);
    EXPECT_FALSE(run.stored().isSoundOn);
    ASSERT_TRUE(run.click(kPanel + "/Sound"));
    EXPECT_FLOAT_EQ(hv::AudioListener::volume(), 1.0f);
    EXPECT_TRUE(run.stored().isSoundOn);
}

TEST(SettingsPopup, QualityChangesAfterOneRealSecondEvenWhilePaused) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    // At this scale a second of game time would take 1000 real seconds, so the dialog can close in
    // time only if its delay ignores the time scale.
    hv::Time::setTimeScale(0.001f);
    ASSERT_TRUE(run.click(kPanel + "/Quality"));
    EXPECT_TRUE(run.active(kPanel + "/QualityDialog"));
    EXPECT_TRUE(run.active(kPanel + "/QualityDialog/HighQualityWarning"));
    // At 1/60 s a frame, 50 frames are about 0.83 s. The 15 further down bring it to about 1.08 s,
    // just past the delay.
    run.frames(50);  // well under a second
    EXPECT_TRUE(run.active(kPanel + "/QualityDialog"));
    // Level 1 is the low setting and 5 the high one; neither the engine nor the file changes while
    // the dialog is up.
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(run.stored().isHighQuality);
    run.frames(15);
    EXPECT_FALSE(run.active(kPanel + "/QualityDialog"));
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 5);
    EXPECT_TRUE(run.stored().isHighQuality);

    // Switching off shows the panel without the warning.
    ASSERT_TRUE(run.click(kPanel + "/Quality"));
    EXPECT_TRUE(run.active(kPanel + "/QualityDialog"));
    EXPECT_FALSE(run.active(kPanel + "/QualityDialog/HighQualityWarning"));
    // About 1.17 s, again past the one-second delay.
    run.frames(70);
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(run.stored().isHighQuality);
}

TEST(SettingsPopup, TheThreeChoicesAreAppliedAgainOnTheNextStart) {
    MenuRun run;
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    ASSERT_TRUE(run.click("bound:SettingMenuManger.ChangeController(1)"));
    ASSERT_TRUE(run.click(kPanel + "/Sound"));
    ASSERT_TRUE(run.click(kPanel + "/Quality"));
    // The quality choice is applied and saved only after its delay, so restarting earlier would
    // lose it.
    run.frames(70);
    ASSERT_EQ(hv::QualitySettings::GetQualityLevel(), 5);

    // The new session reads the same data folder. The three values are checked before the popup is
    // opened, so they must be applied by the start itself.
    run.restart();
    EXPECT_TRUE(hv::VehicleSettings::useAccelerometerForSteering);
    EXPECT_FALSE(hv::VehicleSettings::useSteeringWheelForSteering);
    EXPECT_FLOAT_EQ(hv::AudioListener::volume(), 0.0f);
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 5);
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_EQ(mark(run, "Tilt"), "radio_on");
    EXPECT_FALSE(toggleOn(run, "Sound"));
    EXPECT_TRUE(toggleOn(run, "Quality"));
    // Setting the toggle to the stored value must not count as the player switching it, or each
    // opening would bring up the dialog.
    EXPECT_FALSE(run.active(kPanel + "/QualityDialog"));
}

// A first run on a machine given a high level: the toggle shows it without anything chosen or
// saved; the player switching it off is a choice kept in the data folder's settings, which the
// next start applies over the machine's level while the profile's fields stay as they were.
TEST(SettingsPopup, ThePlayersQualityChoiceIsKeptInTheSettingsAndWinsOverTheMachine) {
    MenuRun run;
    auto machineHigh = [&] {
        // The machine level is set first, because the call after it is what applies the settings.
        run.engine().services().quality.setMachineLevel(5);
        run.menu().ToggleSound(true);  // the menu applying the stored settings
    };
    machineHigh();
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 5);
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_TRUE(toggleOn(run, "Quality"));
    EXPECT_FALSE(run.active(kPanel + "/QualityDialog"));
    // Longer than the delay, so a change started by merely opening the popup would have shown by
    // now.
    run.frames(70);
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 5);
    EXPECT_FALSE(run.stored().isHighQuality);
    EXPECT_FALSE(hv::DataFile::exists(run.dataFolder() + "/settings.json"));

    ASSERT_TRUE(run.click(kPanel + "/Quality"));
    run.frames(70);
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(run.stored().isHighQuality);
    std::string text, error;
    ASSERT_EQ(hv::DataFile::readText(run.dataFolder() + "/settings.json", 4096, text, error), hv::DataFile::ReadStatus::Ok) << error;
    // The whole file is compared, so the quality choice must be the one entry in it.
    EXPECT_EQ(nlohmann::json::parse(text), (nlohmann::json{{"quality", 1}}));

    run.restart();
    // The restart made a new engine, so the machine's level 5 has to be given again before the
    // kept choice of 1 can win over it.
    machineHigh();
    EXPECT_EQ(hv::QualitySettings::GetQualityLevel(), 1);
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    EXPECT_FALSE(toggleOn(run, "Quality"));
}

TEST(SettingsPopup, KeepingTheQualityChoiceLeavesTheOtherUserSettings) {
    MenuRun run;
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the game touches it.
        std::ofstream(run.dataFolder() + "/settings.json") << R"({"ads.fillRate": 0.5})";
    }
    ASSERT_TRUE(run.click("bound:MainMenuManager.openSettings"));
    ASSERT_TRUE(run.click(kPanel + "/Quality"));
    run.frames(70);
    std::string text, error;
    ASSERT_EQ(hv::DataFile::readText(run.dataFolder() + "/settings.json", 4096, text, error), hv::DataFile::ReadStatus::Ok) << error;
    auto j = nlohmann::json::parse(text);
    // The file is merged, not replaced: the existing key keeps its 0.5 and quality is added beside
    // it.
    EXPECT_EQ(j["ads.fillRate"], 0.5);
    EXPECT_EQ(j["quality"], 5);
}
