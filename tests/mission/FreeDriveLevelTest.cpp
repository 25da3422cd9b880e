// Which Level free drive plays: the free-drive content's own, whatever level number the menus
// chose last; without one, the catalogue's entry for that number.

#include <gtest/gtest.h>

#include "kits/world/WorldFixture.h"
#include "mission/LevelsManager.h"
#include "state/MConstants.h"

namespace {

class FreeDriveLevelTest : public hv::test::WorldFixture {
protected:
    // Mode and level number are global and outlive the fixture, so they go back to level mode and
    // number 1 for whichever test runs next.
    void TearDown() override {
        MConstants::CurrentGameMode = MConstants::LEVEL;
        MConstants::CurrentLevelNumber = 1;
    }
    void load(bool freeHasLevel) {
        std::string free = freeHasLevel ? R"([{"type": "Level", "MissionInfo": "free"}])" : "[]";
        // The catalogue holds a level for number 1 and null for number 2, so asking for number 2
        // in level mode finds nothing. The free-drive object is present either way; only its Level
        // component depends on the flag.
        place(R"({"name": "Levels", "components": [{"type": "LevelsManager", "Levels": [
            {"ref": "Levels/One", "component": "Level"}, null], "freeMode": {"ref": "Levels/Free"}}],
            "children": [{"name": "One", "active": false, "components": [{"type": "Level", "MissionInfo": "one"}]},
                         {"name": "Free", "active": false, "components": )" + free + "}]}");
        steps(1);
    }
};

}  // namespace

TEST_F(FreeDriveLevelTest, FreeDrivePlaysItsOwnLevelWhateverTheNumber) {
    struct Case {
        bool freeHasLevel;
        MConstants::GAME_MODES mode;
        int number;
        const char* expected;  // MissionInfo of the level in play, "" for none
    };
    for (const Case& c : {Case{true, MConstants::FREE, 2, "free"}, Case{true, MConstants::FREE, 1, "free"},
                          Case{false, MConstants::FREE, 1, "one"}, Case{false, MConstants::FREE, 2, ""},
                          Case{true, MConstants::LEVEL, 1, "one"}, Case{true, MConstants::LEVEL, 2, ""}}) {
        SCOPED_TRACE(std::to_string(c.freeHasLevel) + " mode " + std::to_string(c.mode) + " level " +
                     std::to_string(c.number));
        // Every row loads under the same mode and number, and the row's own values are set only
        // afterwards. The level in play must therefore be worked out when asked for, not fixed at
        // load. For example, free drive with number 2 gives "free" if that content has a Level,
        // otherwise none.
        MConstants::CurrentGameMode = MConstants::LEVEL;
        MConstants::CurrentLevelNumber = 1;
        world().destroyAll();
        load(c.freeHasLevel);
        MConstants::CurrentGameMode = c.mode;
        MConstants::CurrentLevelNumber = c.number;
        Level* level = LevelsManager::current();
        EXPECT_EQ(level ? level->MissionInfo : std::string(), c.expected);
    }
}
