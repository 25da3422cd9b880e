// The simulated banner's label ("Test Ad  " and the ad unit id) stays on one line of its strip
// at every window size, measured with the window's own font at the size it is drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameSession.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/WindowedRun.h"
#include "engine/services/QualitySettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/Screenshot.h"
#include "state/MConstants.h"

namespace hv {
namespace {

// Runs the game in a real window at several sizes, waits for the simulated banner to appear and
// compares the drawn width of its label with the room it has. SetUp makes a temporary data folder,
// the test builds the session and then the window on top of it, and TearDown takes them apart in
// reverse. Where there is no display the tests are skipped.
struct WindowSize {
    int width, height;
};
void PrintTo(const WindowSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class AdBannerFit : public testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        // Only a probe: video is started to see whether it can be, and closed again before the
        // windowed run is made. A skip leaves dataDir_ empty.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // A writable array and not a literal pointer, since mkdtemp writes the chosen name over
        // the X's.
        char folder[] = "/tmp/hv-banner-XXXXXX";
        dataDir_ = mkdtemp(folder);
    }
    void TearDown() override {
        // The window refers to the session, so it goes first. The folder is removed last, once
        // nothing that was given it is left, and only if SetUp got as far as making it.
        run_.reset();
        session_.reset();
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    }
    std::string dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowedRun> run_;
};

TEST_P(AdBannerFit, TheLabelStaysOnOneLineOfItsStrip) {
    // Static game state outlives a session, so it is reset before each size builds a new one.
    MConstants::ResetForNewRun();
    SessionConfig c;
    c.dataDir = dataDir_;
    c.assetsDir = GameSession::defaultAssetsDir();
    c.echoLog = false;
    c.sets.push_back("ads.loadDelay=0.2");
    c.dt = 0.1;
    session_ = std::make_unique<GameSession>(c);
    run_ = std::make_unique<WindowedRun>(*session_, GetParam().width, GetParam().height, false);
    std::string error;
    ASSERT_TRUE(session_->loadScene("UIScene", error)) << error;
    run_->setScripted(true);
    QualitySettings::SetQualityLevel(0);
    std::ostringstream out, err;
    ScenarioRunner runner(*session_, out, err);
    // The banner appears only after its load delay, so the script waits for it and then runs two
    // more frames before anything is measured.
    ASSERT_EQ(runner.run(ScenarioScript::parse("until active AdCanvas/Banner within 3\nframes 2\n", "banner")), 0) << err.str();

    World& world = session_->engine().world();
    const UiScreen screen = UiScreen::of(session_->engine().input());
    UiRect strip, label;
    GameObject* labelObject = world.findPath("AdCanvas/Banner/Label");
    ASSERT_NE(labelObject, nullptr);
    ASSERT_TRUE(UiLayout::rectOf(world, *world.findPath("AdCanvas/Banner"), screen, strip));
    ASSERT_TRUE(UiLayout::rectOf(world, *labelObject, screen, label));
    const Text& text = *labelObject->GetComponent<Text>();
    // The strip counts as 320 units wide, so one drawn 480 pixels wide gives a scale of 1.5, and a
    // font size of 20 is measured at 30.
    const float scale = strip.w / 320;
    const float drawn = TextMetrics::width(text.text, static_cast<float>(text.fontSize) * scale, text.bold);
    EXPECT_LE(drawn, label.w) << "\"" << text.text << "\" at " << text.fontSize;
    EXPECT_LE(label.w, strip.w);
    // The ad unit id is the one the banner was made with, whole where it fits.
    EXPECT_EQ(text.text.rfind("Test Ad  ca-app-pub-", 0), 0u) << text.text;
    // The picture is saved only when the variable is set and not empty; the size in its name keeps
    // the cases from overwriting each other.
    if (const char* dir = std::getenv("HV_WINDOW_SCREENSHOT_DIR"); dir && *dir) {
        session_->frame();
        Screenshot::savePng(run_->capture(), std::filesystem::path(dir) /
                                                 ("banner-" + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + ".png"));
    }
}
INSTANTIATE_TEST_SUITE_P(Windows, AdBannerFit,
                         testing::Values(WindowSize{1280, 720}, WindowSize{1080, 608}, WindowSize{960, 540}, WindowSize{800, 600},
                                         WindowSize{640, 360}));

}  // namespace
}  // namespace hv
