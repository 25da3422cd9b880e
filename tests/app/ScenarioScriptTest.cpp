/*
 * Checks scenario scripts in two stages: the text is parsed into a list of commands, or refused
 * with a ScriptError that names file and line, and a runner then carries the commands out on a
 * loaded game session. The runner tests load a scene before they make the runner, since its
 * conditions read the live world and the player's data. A run gives 0 when the script holds and 1
 * when it fails, with the reason written to the error stream, which gathers the text of successive
 * runs.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "support/GameRun.h"

TEST(ScenarioScript, ParsesCommandsConditionsAndStrings) {
    auto s = ScenarioScript::parse(
        "# comment\n"
        "frames 3\n"
        "until text Canvas/Label \"Gold: 300\" within 5   # trailing comment\n"
        "expect event level_start level_index=7 name=\"a b\"\n"
        "expect field tag:PlayerMain Rigidbody.isKinematic == true\n"
        "hold gas 3\n"
        "ads next skipped\n"
        "\n"
        "key down escape\n"
        "focus lost\n"
        "focus gained\n"
        "autopilot on\n"
        "autopilot off\n",
        "t.hvs");
    const auto& c = s.commands();
    // Thirteen lines give eleven commands, because the comment line and the blank line yield none.
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[9].kind, ScriptCommand::Kind::Autopilot);
    // One flag serves several kinds: it is true for autopilot on, key down and focus gained, and
    // false for autopilot off and focus lost.
    EXPECT_TRUE(c[9].down);
    EXPECT_FALSE(c[10].down);
    EXPECT_EQ(c[0].count, 3);
    EXPECT_EQ(c[1].kind, ScriptCommand::Kind::Until);
    EXPECT_DOUBLE_EQ(c[1].seconds, 5);
    // The quotes are gone but the colon and the space inside them are kept, and the comment after
    // the time limit does not disturb the line.
    EXPECT_EQ(c[1].cond->text, "Gold: 300");
    // Parameters keep the order they were written in, and their values stay texts: 7 is held as
    // "7", and the quoted value keeps its space.
    EXPECT_EQ(c[2].cond->params, (std::vector<std::pair<std::string, std::string>>{{"level_index", "7"}, {"name", "a b"}}));
    EXPECT_EQ(c[3].cond->name, "Rigidbody.isKinematic");
    EXPECT_EQ(c[6].line, 9);
    EXPECT_TRUE(c[6].down);
    EXPECT_EQ(c[7].kind, ScriptCommand::Kind::Focus);
    EXPECT_FALSE(c[7].down);
    EXPECT_TRUE(c[8].down);
}

TEST(ScenarioScript, MalformedLinesNameFileAndLine) {
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"jump 3", "t.hvs:1: unknown command \"jump\""},
        {"frames", "t.hvs:1: expected \"frames N\""},
        {"frames 2.5", "whole number"},
        {"\nexpect profile PlayerGold === 3", "t.hvs:2:"},
        {"expect text A/B unquoted", "double quotes"},
        {"expect position A w == 1", "AXIS"},
        {"expect teleport A", "unknown condition"},
        {"hold jump 1", "INPUT must be"},
        {"ads next maybe", "ads next"},
        {"click \"A/B", "not closed"},
        {"key sideways a", "key down KEY"},
        {"until heading tag:PlayerMain north 5", "the heading must be a number"},
        {"expect heading tag:PlayerMain 90", "heading PATH DEGREES TOLERANCE"},
        // Every number must be finite and within what its command can use.
        {"until scene UIScene within nan", "t.hvs:1: the time limit must be a number from 0 to 3600, not nan"},
        {"until scene UIScene within inf", "t.hvs:1: the time limit must be a number from 0 to 3600, not inf"},
        {"until scene UIScene within -1", "the time limit must be a number from 0 to 3600, not -1"},
        {"expect profile PlayerGold == inf", "t.hvs:1: the value must be a number from -3.40282e+38 to 3.40282e+38, not inf"},
        {"expect profile PlayerGold == 1e400", "the value must be a number from -3.40282e+38 to 3.40282e+38, not 1e400"},
        {"expect profile PlayerGold == \"nan\"", "the value must be a number"},
        {"expect state CurrentLevelNumber >= -inf", "not -inf"},
        {"expect field A Text.fontSize < 1e39", "not 1e39"},
        {"expect fill A == nan", "the value must be a number from"},
        {"expect speed A > inf", "not inf"},
        {"expect position A x == 1e39", "not 1e39"},
        {"wait nan", "t.hvs:1: S must be a number from 0 to 3600, not nan"},
        {"wait inf", "S must be a number from 0 to 3600, not inf"},
        {"wait 1e300", "S must be a number from 0 to 3600, not 1e300"},
        {"wait -1", "S must be a number from 0 to 3600, not -1"},
        {"hold gas -5", "t.hvs:1: S must be a number from 0 to 3600, not -5"},
        {"hold brake inf", "S must be a number from 0 to 3600"},
        {"frames 1e300", "N must be a number from 0 to 1e+07, not 1e300"},
        {"frames nan", "N must be a number from 0 to 1e+07, not nan"},
        {"drag nan 0", "DX must be a number from -100000 to 100000, not nan"},
        {"drag 0 1e9", "DY must be a number from -100000 to 100000, not 1e9"},
        {"scroll inf", "V must be a number from -10000 to 10000, not inf"},
        {"level", "expected \"level N\""},
        {"level 0", "N must be a number from 1 to 1000, not 0"},
        {"level 1.5", "level number from 1"},
        {"focus away", "focus lost"},
        {"autopilot", "expected \"autopilot on|off\""},
        {"autopilot maybe", "expected \"autopilot on\" or \"autopilot off\""},
    };
    // The message must quote a bad number as it was typed. 1e39 fits a double but not the float
    // range, and 1e400 fits neither, yet both must be refused by the same range message. An
    // exception of another type is not caught here and fails the test.
    for (const auto& c : cases) {
        try {
            ScenarioScript::parse(c.text, "t.hvs");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(ScenarioScript, ValuesThatAreNotNumbersStayTexts) {
    // The limits themselves are accepted: 3600 seconds, a wait of 0, ten million frames and both
    // ends of the 32-bit integer range. Words such as true and hello are no numbers, so the range
    // rule does not refuse them.
    auto s = ScenarioScript::parse(
        "expect profile CarsList[1].isLocked == true\n"
        "expect field A Text.text == hello\n"
        "expect profile PlayerGold == 2147483647\n"
        "expect profile PlayerGold >= -2147483648\n"
        "until scene UIScene within 3600\n"
        "wait 0\n"
        "frames 10000000\n",
        "t.hvs");
    ASSERT_EQ(s.commands().size(), 7u);
    EXPECT_EQ(s.commands()[1].cond->text, "hello");
    // The largest count must arrive exactly, with nothing lost on the way from text to integer.
    EXPECT_EQ(s.commands()[6].count, 10000000);
}

// The heading wraps at north: 355 is within 10 degrees of 5, and 90 faces +x.
TEST(ScenarioRunner, HeadingHoldsWithinItsToleranceAcrossNorth) {
    TempDir dir;
    auto session = makeSession(dir.path, testAssets());
    std::string error;
    ASSERT_TRUE(session->loadScene("First", error)) << error;
    hv::GameObject* probe = session->engine().world().CreateObject("Probe");
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    struct Case {
        float yaw;
        const char* cond;
        bool holds;
    } cases[] = {
        {355, "heading Probe 5 10", true},  {355, "heading Probe 5 9", false}, {90, "heading Probe 90 1", true},
        {90, "heading Probe 270 30", false}, {180, "heading Probe 180 0.5", true},
    };
    // The turn is measured the short way round: from 355 to 5 is 10 degrees, so a tolerance of 10
    // holds, its end included, and 9 does not. From 90 to 270 is 180, far beyond 30.
    for (const auto& c : cases) {
        probe->transform().setEulerAngles({0, c.yaw, 0});
        auto script = ScenarioScript::parse(std::string("expect ") + c.cond, "t.hvs");
        std::string seen;
        // The condition is asked directly instead of through run, so no frame passes between
        // turning the probe and reading its heading. `seen` receives what was found and only
        // serves the failure message here.
        EXPECT_EQ(runner.holds(*script.commands()[0].cond, seen), c.holds) << c.yaw << " " << c.cond << " " << seen;
    }
}

TEST(ScenarioRunner, FailedExpectationPrintsLineExpectationAndWhatWasSeen) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("UIScene", error)) << error;
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    // The same runner takes both scripts in turn, so the passing one also shows that the gold is
    // 300 before the second asks for 301.
    auto ok = ScenarioScript::parse("frames 2\nexpect profile PlayerGold == 300\nexpect state CurrentLevelNumber == 1\n", "a.hvs");
    EXPECT_EQ(runner.run(ok), 0) << err.str();
    auto bad = ScenarioScript::parse("frames 1\nexpect profile PlayerGold >= 301\n", "b.hvs");
    EXPECT_EQ(runner.run(bad), 1);
    EXPECT_NE(err.str().find("b.hvs:2: expect profile PlayerGold >= 301"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("seen: 300"), std::string::npos) << err.str();
}

// `saved` reads the profile file, which changes only when the game saves; `state` also holds the
// engine's time scale and listener volume.
TEST(ScenarioRunner, SavedProfileAndEngineState) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("UIScene", error)) << error;
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    EXPECT_EQ(runner.run(ScenarioScript::parse("frames 2\nexpect saved PlayerGold == 300\n"
                                               "expect state timeScale == 1\nexpect state listenerVolume == 1\n",
                                               "a.hvs")),
              0)
        << err.str();
    // This changes the value in memory only. Until Save is called, profile reads 999 while saved
    // still reads 300 from the file.
    PlayerDataController::Instance->playerData.PlayerGold = 999;
    EXPECT_EQ(runner.run(ScenarioScript::parse("expect profile PlayerGold == 999\nexpect saved PlayerGold == 300\n", "b.hvs")), 0)
        << err.str();
    PlayerDataController::Instance->Save();
    // This run is meant to fail: after the save the file holds 999, and seeing that number in the
    // report proves that the file was read again rather than remembered from the first run.
    EXPECT_EQ(runner.run(ScenarioScript::parse("expect saved PlayerGold == 300\n", "c.hvs")), 1);
    EXPECT_NE(err.str().find("seen: 999"), std::string::npos) << err.str();
    // Without an operator and a value there is nothing to compare, so the line is refused when
    // parsed, before any run.
    EXPECT_THROW(ScenarioScript::parse("expect saved PlayerGold\n", "d.hvs"), ScriptError);
}

TEST(ScenarioRunner, ClicksAreRefusedForHiddenWidgets) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("UIScene", error)) << error;
    session->frames(1);
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    // The icon exists and its path is still found; only its being inactive makes the click fail. A
    // click on a hidden widget therefore ends the script with 1 instead of passing as a click that
    // did nothing.
    session->engine().world().findPath("Canvas/MainMenu/PromoHolder/PromoIcon")->SetActive(false);
    EXPECT_EQ(runner.run(ScenarioScript::parse("click Canvas/MainMenu/PromoHolder/PromoIcon\n", "c.hvs")), 1);
    EXPECT_NE(err.str().find("not shown on an active canvas"), std::string::npos) << err.str();
}

TEST(ScenarioRunner, ReportPrintsPositionRotationAndSpeed) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("UIScene", error)) << error;
    session->engine().world().findPath("AnalyticsScript")->transform().setLocalPosition({1, 2.5f, -3});
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    EXPECT_EQ(runner.run(ScenarioScript::parse("report AnalyticsScript\n", "r.hvs")), 0);
    // The whole output is compared, so the order of the fields, the three decimals and the line
    // end are all part of the format: 2.5 must print as 2.500.
    EXPECT_EQ(out.str(), "report AnalyticsScript pos 1.000 2.500 -3.000 euler 0.000 0.000 0.000 speed 0.000\n");
}

// "level N" starts level N of the loaded scene as the level menu would: the number is chosen and
// the scene loads again; a behaviour's enabled flag reads like a field.
TEST(ScenarioRunner, LevelReloadsTheSceneOnThatLevelAndEnabledReadsLikeAField) {
    TempDir dir;
    auto session = makeSession(dir.path);
    std::string error;
    ASSERT_TRUE(session->loadScene("UIScene", error)) << error;
    session->frames(1);
    std::ostringstream out, err;
    ScenarioRunner runner(*session, out, err);
    // Hiding the canvas leaves a mark that only a fresh load removes. If the level command merely
    // set the number, the scene name would still match, but Canvas would stay inactive and the
    // script would fail.
    session->engine().world().findPath("Canvas")->SetActive(false);
    auto s = ScenarioScript::parse(
        "expect inactive Canvas\n"
        "level 3\n"
        "frames 1\n"
        "expect state CurrentLevelNumber == 3\n"
        "expect scene UIScene\n"
        "expect active Canvas\n"
        "expect field Canvas Canvas.enabled == true\n",
        "l.hvs");
    EXPECT_EQ(runner.run(s), 0) << err.str();
}
