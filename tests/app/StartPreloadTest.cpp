// The first scene's file and clips, read and made on a worker while the window opens, and what
// the start does with them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/GameSession.h"
#include "app/StartPreload.h"
#include "content/ClipSynth.h"
#include "engine/core/SceneManager.h"
#include "engine/services/JsonText.h"
#include "support/TempDir.h"

namespace {

// A clip counts where a component or a template's override names it, at any depth: click sits in a
// child and horn in a set entry. An object or a text that is merely called clip adds nothing, nor
// does skid, which stands outside the components. menu_music is used twice but listed once.
TEST(StartPreload, ClipNamesComeFromComponentsAndOverridesOnceEach) {
    auto scene = nlohmann::json::parse(R"({"objects": [
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "menu_music", "playOnAwake": true}],
         "children": [{"name": "Deep", "components": [{"type": "UiClickSound", "clip": "click"}]}]},
        {"template": "Car", "set": [{"component": "AudioSource", "clip": "horn"}]},
        {"name": "Again", "components": [{"type": "AudioSource", "clip": "menu_music"}]},
        {"name": "clip", "components": [{"type": "TextLabel", "text": "clip"}]},
        {"name": "NotAComponent", "clip": "skid", "components": []}
    ]})");
    std::vector<std::string> names = StartPreload::clipNames(scene);
    // Sorting keeps the test free of the order in which the names are returned.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"click", "horn", "menu_music"}));
}

TEST(StartPreload, ReadsTheMenuSceneAndMakesItsMusicForTheEngineToUse) {
    SessionConfig c;
    TempDir data("hv-preload");
    c.dataDir = data.path;
    c.echoLog = false;
    GameSession session(c);
    const std::string path = session.engine().scenes().scenePath("UIScene");
    StartPreload preload(path);
    StartPreload::Made made = preload.take();
    ASSERT_TRUE(made.scene);
    EXPECT_EQ(*made.scene, hv::JsonText::readFile(path));
    ASSERT_TRUE(made.clips.count("menu_music"));
    // The clips are compared by content here, as two separately made ones; the check after the
    // load compares the references themselves.
    EXPECT_EQ(*made.clips["menu_music"], *hv::ClipSynth::make("menu_music"));
    // Kept before the map is moved into the services, since it is needed afterwards to tell the
    // adopted clip from an equal one made anew.
    hv::AudioClipRef music = made.clips["menu_music"];

    session.engine().services().adoptClips(std::move(made.clips));
    std::string error;
    ASSERT_TRUE(session.loadScene("UIScene", error, &*made.scene)) << error;
    EXPECT_EQ(session.engine().services().clip("menu_music"), music);  // not made again
}

TEST(StartPreload, AFileThatCannotBeReadLeavesTheLoadToSayWhy) {
    TempDir dir("hv-preload");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the preload opens it.
    std::ofstream(dir.file("Broken.json")) << "{\"objects\": [";
    // Broken JSON and a missing file end alike: take returns an empty result and throws nothing.
    for (const std::string name : {"Broken.json", "Missing.json"}) {
        StartPreload preload(dir.file(name));
        StartPreload::Made made = preload.take();
        EXPECT_FALSE(made.scene) << name;
        EXPECT_TRUE(made.clips.empty()) << name;
    }
}

TEST(StartPreload, AnUntakenPreloadIsWaitedForAtItsEnd) {
    TempDir dir("hv-preload");
    std::ofstream(dir.file("One.json")) << R"({"objects": [{"name": "S", "components": [{"type": "AudioSource", "clip": "beep"}]}]})";
    { StartPreload preload(dir.file("One.json")); }
    // The preload before this one was destroyed without a take. A second one on the same file must
    // still work in full.
    StartPreload preload(dir.file("One.json"));
    StartPreload::Made made = preload.take();
    EXPECT_TRUE(made.scene);
    EXPECT_TRUE(made.clips.count("beep"));
    // The first take hands the result over, so a second finds no scene.
    EXPECT_FALSE(preload.take().scene);  // once
}

}  // namespace
