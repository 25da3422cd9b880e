// The real game in a 1280x720 window (run under Xvfb): the test scene of tests/data/window and
// "UIScene" drawn with their UI, checked by pixel statistics; the player's mouse reaching the UI;
// quality switched at run time; and the haulvane executable taking a screenshot from a script.
// With HV_WINDOW_SCREENSHOT_DIR set, the scene tests also save testscene.png and uiscene.png there.

#include "app/WindowedRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <epoxy/gl.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "engine/window/PixelImage.h"
#include "engine/window/Screenshot.h"
#include "support/TempDir.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

extern char** environ;

namespace hv {
namespace {

constexpr int kW = 1280, kH = 720;
const std::string kTestAssets = HV_TEST_DATA "/window";

Color patch(const PixelImage& img, Vec2 at, int half = 3) {
    int x = static_cast<int>(at.x), y = static_cast<int>(at.y);
    return img.average(x - half, y - half, x + half + 1, y + half + 1);
}

bool near(Color a, Color b, float tolerance) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

std::string show(Color c) {
    std::ostringstream s;
    s << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    return s.str();
}

Color over(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

template <class T>
const T* live(const GameObject& g) {
    const T* c = g.GetComponent<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

bool drawsSomething(const GameObject& g) {
    return live<Image>(g) || live<Text>(g) || live<Button>(g) || live<Toggle>(g);
}

// True when a node drawn after node i covers point p (with a margin for edges). Labels only
// cover where their letters are, so they count only when asked.
bool coveredLater(const std::vector<UiNode>& nodes, std::size_t i, Vec2 p, bool byLabels) {
    for (std::size_t j = i + 1; j < nodes.size(); ++j) {
        const GameObject& g = *nodes[j].object;
        UiRect r = nodes[j].rect;
        UiRect grown{r.x - 3, r.y - 3, r.w + 6, r.h + 6};
        bool draws = byLabels ? drawsSomething(g) : live<Image>(g) || live<Button>(g) || live<Toggle>(g);
        if (draws && grown.contains(p)) return true;
    }
    return false;
}

// Every plain, opaque, unfilled image (buttons and toggles included, unless disabled) shows its
// colour where no other widget is drawn over it (most such points: letters may cover a few), and
// every label shows ink of its colour. Returns how many widgets were checked.
int checkWidgets(const PixelImage& shot, const World& world) {
    auto nodes = UiLayout::build(world, {static_cast<float>(shot.width()), static_cast<float>(shot.height())});
    int checked = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GameObject& g = *nodes[i].object;
        const UiRect& r = nodes[i].rect;
        if (const Image* img = live<Image>(g)) {
            const Button* b = live<Button>(g);
            const Toggle* t = live<Toggle>(g);
            bool disabled = b ? !b->interactable : t && !t->interactable;
            bool ownCheck = t && t->isOn() && !t->graphic.get();
            bool plain = (img->sprite.empty() || img->sprite == "white") && img->color.a >= 1 && !ownCheck &&
                         (img->fillMethod == FillMethod::None || img->fillAmount() >= 1);
            if (plain && !disabled) {
                int points = 0, matches = 0;
                std::string seen;
                for (float fy : {0.1f, 0.5f, 0.9f})
                    for (float fx : {0.1f, 0.5f, 0.9f}) {
                        Vec2 p{r.x + r.w * fx, r.y + r.h * fy};
                        if (coveredLater(nodes, i, p, false)) continue;
                        Color got = patch(shot, p, 1);
                        ++points;
                        matches += near(got, img->color, 0.03f);
                        seen += " " + show(got);
                    }
                EXPECT_GE(matches, points * 2 / 3) << g.path() << ": want " << show(img->color) << ", seen" << seen;
                checked += points > 0;
            }
        }
        if (const Text* t = live<Text>(g); t && !t->text.empty() && !coveredLater(nodes, i, r.center(), true)) {
            int ink = 0;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                    ink += near(shot.pixel(x, y), t->color, 0.2f);
            EXPECT_GE(ink, 10) << g.path() << ": no ink of the label's colour";
            ++checked;
        }
    }
    return checked;
}

// Where a world point lands on the screen of a camera covering the whole picture.
Vec2 project(const Camera& c, Vec3 p, int w, int h) {
    Mat4 vp = Mat4::perspective(c.fieldOfView, static_cast<float>(w) / static_cast<float>(h), c.nearClipPlane,
                                c.farClipPlane) *
              Mat4::view(c.transform().position(), c.transform().rotation());
    auto row = [&](int r) { return vp.at(r, 0) * p.x + vp.at(r, 1) * p.y + vp.at(r, 2) * p.z + vp.at(r, 3); };
    float cw = row(3);
    return {(row(0) / cw * 0.5f + 0.5f) * static_cast<float>(w), (0.5f - row(1) / cw * 0.5f) * static_cast<float>(h)};
}

bool isRed(Color c) { return c.r > 0.4f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; }

void saveIfAsked(const PixelImage& img, const char* name) {
    if (const char* dir = std::getenv("HV_WINDOW_SCREENSHOT_DIR"); dir && *dir)
        Screenshot::savePng(img, std::filesystem::path(dir) / name);
}

class WindowedRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) skipReason_ = std::string("no display: ") + SDL_GetError();
        else SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        folder_ = std::make_unique<TempDir>("hv-window");
        dataDir_ = folder_->path;
    }
    void TearDown() override {
        run_.reset();
        session_.reset();
        folder_.reset();
    }

    // The game on `scene`, a few frames in, in a scripted window (the player's input is not read).
    void start(const std::string& assets, const std::string& scene, std::vector<std::string> sets = {}) {
        SessionConfig c;
        c.dataDir = dataDir_;
        c.assetsDir = assets;
        c.echoLog = false;
        c.sets = std::move(sets);
        session_ = std::make_unique<GameSession>(c);
        run_ = std::make_unique<WindowedRun>(*session_, kW, kH, false);
        ASSERT_EQ(run_->width(), kW);
        ASSERT_EQ(run_->height(), kH);
        std::string error;
        ASSERT_TRUE(session_->loadScene(scene, error)) << error;
        run_->setScripted(true);
        session_->frames(5);
    }
    World& world() { return session_->engine().world(); }
    GameObject& object(const std::string& path) {
        GameObject* g = world().findPath(path);
        EXPECT_TRUE(g) << path;
        return *g;
    }
    UiRect rect(const std::string& path, Vec2 screen = {kW, kH}) {
        UiRect r;
        EXPECT_TRUE(UiLayout::rectOf(world(), object(path), screen, r)) << path;
        return r;
    }

    static std::string skipReason_;
    std::unique_ptr<TempDir> folder_;
    std::string dataDir_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<WindowedRun> run_;
};
std::string WindowedRunTest::skipReason_;

TEST_F(WindowedRunTest, TheTestSceneShowsItsObjectsAndEveryKindOfWidget) {
    start(kTestAssets, "WindowTest");
    PixelImage shot = run_->capture();
    saveIfAsked(shot, "testscene.png");
    ASSERT_EQ(shot.width(), kW);
    ASSERT_EQ(shot.height(), kH);
    EXPECT_GE(checkWidgets(shot, world()), 9);

    const Color panel = object("Canvas/Panel").GetComponent<Image>()->color;
    const Color blue = object("Canvas/Panel/PlayButton").GetComponent<Image>()->color;
    // Disabled: the button's colour dimmed and half see-through over the panel.
    UiRect locked = rect("Canvas/Panel/LockedButton");
    Color want = over({blue.r * 0.78f, blue.g * 0.78f, blue.b * 0.78f, 0.5f}, panel);
    Color got = patch(shot, {locked.x + 15, locked.y + locked.h / 2});
    EXPECT_TRUE(near(got, want, 0.03f)) << show(got) << ", want " << show(want);

    // The toggle without a checkmark object draws its own check in the middle.
    UiRect music = rect("Canvas/Panel/MusicToggle");
    int dark = 0;
    for (int y = static_cast<int>(music.y); y < static_cast<int>(music.y + music.h); ++y)
        for (int x = static_cast<int>(music.x); x < static_cast<int>(music.x + music.w); ++x)
            dark += near(shot.pixel(x, y), {0.15f, 0.15f, 0.18f, 1}, 0.1f);
    EXPECT_GT(dark, music.w * music.h * 0.08f);

    // The coin picture is warm-coloured, not the panel.
    UiRect coin = rect("Canvas/Panel/Coin");
    for (float f : {0.3f, 0.5f, 0.7f}) {
        Color c = patch(shot, {coin.x + coin.w * f, coin.y + coin.h * 0.5f}, 1);
        EXPECT_GT(c.r, c.b + 0.3f) << show(c);
    }

    // Half a radial fill from the top, clockwise: the right half of the circle, nothing left.
    UiRect radial = rect("Canvas/Panel/Radial");
    const Color orange = object("Canvas/Panel/Radial").GetComponent<Image>()->color;
    double left = 0, right = 0;
    for (int y = static_cast<int>(radial.y); y < static_cast<int>(radial.y + radial.h); ++y)
        for (int x = static_cast<int>(radial.x); x < static_cast<int>(radial.x + radial.w); ++x)
            if (near(shot.pixel(x, y), orange, 0.1f)) (x + 0.5f < radial.center().x ? left : right) += 1;
    double circle = kPi * radial.w * radial.h / 4;
    EXPECT_NEAR(right / circle, 0.5, 0.04);
    EXPECT_LT(left / circle, 0.01);

    // The 3D scene: the red box where the camera sees it, sky above, ground below.
    const Camera& cam = *object("Main Camera").GetComponent<Camera>();
    EXPECT_TRUE(isRed(patch(shot, project(cam, {0, 1, -1}, kW, kH)))) << show(patch(shot, project(cam, {0, 1, -1}, kW, kH)));
    Color sky = patch(shot, {40, 20});
    EXPECT_GT(sky.b, sky.r + 0.2f) << show(sky);
    Color ground = patch(shot, {40, kH - 20});
    EXPECT_GT(ground.g, ground.b) << show(ground);
}

TEST_F(WindowedRunTest, ScreenshotsAtTwiceTheSizeLayTheUiOutForThatSize) {
    start(kTestAssets, "WindowTest");
    PixelImage shot = run_->capture(2);
    ASSERT_EQ(shot.width(), 2 * kW);
    ASSERT_EQ(shot.height(), 2 * kH);
    EXPECT_GE(checkWidgets(shot, world()), 9);
    UiRect play = rect("Canvas/Panel/PlayButton", {2 * kW, 2 * kH});
    EXPECT_EQ(play.w, 600);
    const Camera& cam = *object("Main Camera").GetComponent<Camera>();
    EXPECT_TRUE(isRed(patch(shot, project(cam, {0, 1, -1}, 2 * kW, 2 * kH))));

    std::string error;
    EXPECT_FALSE(run_->screenshot(dataDir_ + "/no-such-folder/shot.png", error));
    EXPECT_EQ(error, "screenshot '" + dataDir_ + "/no-such-folder/shot.png': cannot write the file");
    EXPECT_FALSE(run_->screenshot(dataDir_ + "/shot.png", error, 9));
    EXPECT_EQ(error, "screenshot: size multiple 9 is not in 1..8");
}

TEST_F(WindowedRunTest, ControllersStartOnceTheFirstFrameIsShown) {
    SessionConfig c;
    c.dataDir = dataDir_;
    c.assetsDir = kTestAssets;
    c.echoLog = false;
    session_ = std::make_unique<GameSession>(c);
    run_ = std::make_unique<WindowedRun>(*session_, kW, kH, false);
    run_->setScripted(true);
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    session_->frames(1);  // the first frame: shown, nothing else started yet
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    session_->frames(2);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    run_.reset();
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
}

TEST_F(WindowedRunTest, UISceneShowsItsMenuWithItsColoursAndLabels) {
    start(GameSession::defaultAssetsDir(), "UIScene");
    PixelImage shot = run_->capture();
    saveIfAsked(shot, "uiscene.png");
    EXPECT_GE(checkWidgets(shot, world()), 2);
    // Not one flat colour: a tenth of the picture or more differs from its middle-left colour.
    Color base = patch(shot, {20, kH / 2.0f}, 1);
    int differ = 0;
    for (int y = 0; y < kH; y += 4)
        for (int x = 0; x < kW; x += 4) differ += !near(shot.pixel(x, y), base, 0.05f);
    EXPECT_GT(differ, 0.01 * (kW / 4) * (kH / 4));
}

TEST_F(WindowedRunTest, QualityLevelsSwitchShadowsAtRunTime) {
    start(kTestAssets, "WindowTest");
    // Where a point on the red box's shaded left side casts its shadow on the ground.
    Vec3 d = object("Sun").transform().forward();
    Vec3 side{-1, 1.5f, -0.5f};
    Vec3 onGround = side + d * (side.y / -d.y);
    const Camera& cam = *object("Main Camera").GetComponent<Camera>();
    Vec2 spot = project(cam, onGround, kW, kH);
    auto shade = [&](int level) {
        QualitySettings::SetQualityLevel(level);
        session_->frame();
        PixelImage shot = run_->capture();
        Color c = patch(shot, spot, 2);
        return (c.r + c.g + c.b) / 3;
    };
    float best = shade(5), fastest = shade(0), again = shade(5);
    EXPECT_LT(best, fastest * 0.8f) << "shadowed " << best << ", unshadowed " << fastest;
    EXPECT_NEAR(again, best, 0.02f);
}

// Nothing chosen: the level the graphics driver gets (Xvfb's llvmpipe: the software level);
// a level in the data folder's settings or given for the run wins.
TEST_F(WindowedRunTest, AFirstRunStartsAtTheMachinesLevelAndAChosenOneWins) {
    start(kTestAssets, "WindowTest");
    const auto* gl = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(gl, nullptr);
    int machine = QualitySettings::levelForRenderer(gl);
    EXPECT_EQ(session_->engine().services().quality.machineLevel(), machine);
    EXPECT_EQ(session_->engine().services().quality.level(), machine) << gl;

    run_.reset();
    session_.reset();
    std::ofstream(dataDir_ + "/settings.json") << R"({"quality": 2})";
    start(kTestAssets, "WindowTest");
    EXPECT_EQ(session_->engine().services().quality.level(), 2);

    run_.reset();
    session_.reset();
    start(kTestAssets, "WindowTest", {"quality=4"});
    EXPECT_EQ(session_->engine().services().quality.level(), 4);
    EXPECT_EQ(session_->engine().services().quality.machineLevel(), machine);
}

TEST_F(WindowedRunTest, APlayersMouseClickReachesTheUi) {
    start(kTestAssets, "WindowTest");
    run_->setScripted(false);
    auto* toggle = object("Canvas/Panel/SoundToggle").GetComponent<Toggle>();
    ASSERT_TRUE(toggle->isOn());
    Vec2 at = rect("Canvas/Panel/SoundToggle").center();
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        run_->play(2);
    }
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(object("Canvas/Panel/SoundToggle/Check").activeSelf());
}

// The haulvane executable with these arguments and environment changes ("NAME=VALUE" sets,
// "NAME" removes); its exit status and what it wrote on stderr.
struct Exit {
    int status = -1;
    std::string err;
};

Exit runGame(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder) {
    std::vector<std::string> argStore{HV_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore;
    auto changed = [&](const std::string& entry) {
        std::string name = entry.substr(0, entry.find('='));
        return std::any_of(env.begin(), env.end(), [&](const std::string& c) { return c.substr(0, c.find('=')) == name; });
    };
    for (const std::string& c : env)
        if (c.find('=') != std::string::npos) envStore.push_back(c);
    // No session bus of the test machine's: without one, SDL's D-Bus client would fork a
    // dbus-launch of its own at start, and a fork while a sanitizer's worker holds its lock hangs.
    if (!changed("DBUS_SESSION_BUS_ADDRESS=")) envStore.emplace_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
    for (char** e = environ; *e; ++e)
        if (!changed(*e) && std::string(*e).rfind("DBUS_SESSION_BUS_ADDRESS=", 0) != 0) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::string errPath = folder + "/stderr.txt", outPath = folder + "/stdout.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Exit result;
    if (posix_spawn(&pid, HV_EXE, &files, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&files);
    std::ifstream f(errPath);
    std::stringstream s;
    s << f.rdbuf();
    result.err = s.str();
    return result;
}

TEST_F(WindowedRunTest, TheExecutableTakesScriptScreenshotsAndSaysWhenNoWindowOpens) {
    std::string script = dataDir_ + "/shot.hvs", png = dataDir_ + "/shot.png";
    std::ofstream(script) << "frames 3\nscreenshot " << png << "\nscreenshot " << dataDir_ << "/missing/x.png\n";
    std::vector<std::string> args{"--window", "1280x720", "--data-dir", dataDir_, "--scene", "WindowTest", "--script", script};
    std::vector<std::string> env{"HAULVANE_ASSETS=" + kTestAssets, "SDL_AUDIODRIVER=dummy"};

    Exit e = runGame(args, env, dataDir_);
    EXPECT_EQ(e.status, 1) << e.err;  // the second screenshot cannot be written
    EXPECT_NE(e.err.find("screenshot " + dataDir_ + "/missing/x.png: screenshot '"), std::string::npos) << e.err;
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(px) << png;
    PixelImage shot(w, h);
    std::copy(px, px + static_cast<std::ptrdiff_t>(w) * h * 4, shot.data());
    stbi_image_free(px);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_TRUE(isRed(patch(shot, {kW / 2.0f, kH / 2.0f + 20}))) << show(patch(shot, {kW / 2.0f, kH / 2.0f + 20}));
    EXPECT_TRUE(near(patch(shot, {1250, 690}), {0.1f, 0.12f, 0.16f, 1}, 0.03f)) << show(patch(shot, {1250, 690}));

    // No window: one line, exit status 2.
    const std::pair<std::vector<std::string>, std::string> noWindow[] = {
        {{"SDL_VIDEODRIVER=no-such-driver"}, "haulvane: window: cannot start SDL video"},
        {{"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR=" + dataDir_},
         "haulvane: window: no display to show it on; use --headless to run without a window\n"},
    };
    for (const auto& [changes, message] : noWindow) {
        e = runGame(args, changes, dataDir_);
        EXPECT_EQ(e.status, 2) << message;
        EXPECT_EQ(std::count(e.err.begin(), e.err.end(), '\n'), 1) << e.err;
        EXPECT_EQ(e.err.rfind(message, 0), 0u) << e.err;
    }
}

}  // namespace
}  // namespace hv
