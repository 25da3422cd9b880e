// The race's own sounds: a beep for each countdown step, higher on GO, and the tyres squealing
// in a handbrake slide but not on a straight run.

#include <gtest/gtest.h>

#include <vector>

#include "RaceSession.h"
#include "kits/CarController.h"
#include "mission/CheckPointController.h"
#include "mission/GameplaySounds.h"

namespace {

struct SoundRace : RaceSession {
    // The race with its sound kept, so the sources play out as they would on a device.
    SoundRace() {
        RunConfig c;
        c.assets = assets.path();
        c.seed = 1;
        c.audioDump = data.file("race.wav");
        std::string err;
        EXPECT_TRUE(start(c, "RaceTest", err)) << err;
        frames(2);
    }
    GameplaySounds& sounds() { return *component<GameplaySounds>("Sounds"); }
};

}  // namespace

TEST(GameplaySounds, CountdownBeepsFourTimesHigherOnGo) {
    SoundRace race;
    hv::AudioSource* beep = race.sounds().source("beep");
    ASSERT_NE(beep, nullptr);
    hv::GameObject* start = race.lookup("bound:ReadyToGO.StartGame");
    ASSERT_NE(start, nullptr);
    std::string why;
    ASSERT_TRUE(race.clickAnywhere(*start, &why)) << why;
    std::vector<float> pitches;
    bool was = false;
    for (int f = 0; f < 60 * 5; ++f) {
        race.frames(1);
        bool now = beep->isPlaying();
        if (now && !was) pitches.push_back(beep->pitch);
        was = now;
    }
    ASSERT_EQ(pitches.size(), 4u);
    EXPECT_FLOAT_EQ(pitches[0], 1);
    EXPECT_FLOAT_EQ(pitches[2], 1);
    EXPECT_GT(pitches[3], 1.2f);
}

TEST(GameplaySounds, TyresSquealInASlideNotOnAStraightRun) {
    SoundRace race;
    race.startRace();
    hv::AudioSource* skid = race.sounds().source("skid");
    ASSERT_NE(skid, nullptr);
    auto* car = race.component<hv::CarController>("PlayerCar");
    race.input().keyDown(hv::KeyCode::UpArrow);
    bool squealed = false;
    for (int f = 0; f < 60 * 2; ++f) {
        race.frames(1);
        squealed |= skid->isPlaying() && car->speed() > 20;
    }
    EXPECT_GT(car->speed(), 30);
    EXPECT_FALSE(squealed) << "flat out on the straight";
    race.input().keyDown(hv::KeyCode::RightArrow);
    race.input().keyDown(hv::KeyCode::Space);
    float loudest = 0;
    for (int f = 0; f < 60; ++f) {
        race.frames(1);
        if (skid->isPlaying()) loudest = std::max(loudest, skid->volume);
    }
    EXPECT_GT(loudest, 0.2f);
    EXPECT_GT(race.sounds().squealFor(*race.find("PlayerCar")), 0);
}

// Checkpoints without a pick sound of their own (even ones that come later with a level) chime
// with the race's; the results' win picture brings the win stinger, the lose one the other.
TEST(GameplaySounds, PickChimeAndStingers) {
    SoundRace race;
    GameplaySounds& sounds = race.sounds();
    hv::GameObject* points = race.world().CreateObject("LateCheckPoints");
    auto* controller = points->AddComponent<CheckPointController>();
    race.frames(1);
    ASSERT_EQ(controller->pickAudioSource.get(), sounds.source("pick"));
    controller->PlayPickSound();
    EXPECT_TRUE(sounds.source("pick")->isPlaying());

    hv::GameObject* win = race.world().CreateObject("Win");
    hv::GameObject* lose = race.world().CreateObject("Lose");
    win->SetActive(false);
    lose->SetActive(false);
    sounds.winMark = win;
    sounds.loseMark = lose;
    race.frames(2);
    EXPECT_FALSE(sounds.source("win")->isPlaying());
    win->SetActive(true);
    race.frames(1);
    EXPECT_TRUE(sounds.source("win")->isPlaying());
    EXPECT_FALSE(sounds.source("lose")->isPlaying());
    lose->SetActive(true);
    race.frames(1);
    EXPECT_TRUE(sounds.source("lose")->isPlaying());
}
