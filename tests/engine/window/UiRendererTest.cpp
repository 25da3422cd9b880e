// UI drawing on a real 1280x720 OpenGL window (run under Xvfb), checked by reading pixels back.
// With HV_UI_SCREENSHOT_DIR set, SampleScreen also saves ui-sample.png and
// ui-sample-overlay.png there.

#include "engine/window/UiRenderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/services/AudioMixer.h"
#include "content/PictureMaker.h"
#include "engine/window/AudioDevice.h"
#include "engine/window/DevOverlay.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hv {
namespace {

constexpr int kW = 1280, kH = 720;

struct Screen {
    std::vector<std::uint8_t> px;  // RGBA, top row first
    // Four bytes per pixel, row by row: at(2, 1) starts at byte (1 * 1280 + 2) * 4 = 5128. Nothing
    // checks the range.
    const std::uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * kW + x) * 4]; }
    // Rough brightness from 0 to 255, with green counting six tenths, red three and blue one.
    int lum(int x, int y) const { return (at(x, y)[0] * 3 + at(x, y)[1] * 6 + at(x, y)[2]) / 10; }
};

// Pixels inside r for which `ink` holds: how many, their bounds and centre.
struct Ink {
    // The bounds start inverted, so the first pixel found sets both ends. The centre divides by
    // count, so it means something only when at least one pixel was found.
    int count = 0, minX = INT_MAX, maxX = -1, minY = INT_MAX, maxY = -1;
    double sumX = 0, sumY = 0;
    double cx() const { return sumX / count; }
    double cy() const { return sumY / count; }
};

// The right and bottom edges are left out: a rect at x 200 that is 800 wide scans columns 200 to
// 999. The rect must lie on the screen.
Ink inkIn(const Screen& s, UiDrawRect r, const std::function<bool(const std::uint8_t*)>& ink) {
    Ink k;
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
        for (int x = int(r.x); x < int(r.x + r.w); ++x)
            if (ink(s.at(x, y))) {
                // Half a pixel is added to sum pixel centres, so ten filled columns from 0 to 9
                // have their centre at exactly 5.
                ++k.count, k.sumX += x + 0.5, k.sumY += y + 0.5;
                k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
                k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
            }
    return k;
}

// Rounds to the nearest step, so 0.5 gives 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(clamp01(v) * 255)); }

// The window, GL context and UiRenderer are made once and shared by every test in the suite. A
// failure at any step leaves ui_ null with a reason, which is what SetUp looks at.
class UiRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            skipReason_ = std::string("no display: ") + SDL_GetError();
            return;
        }
        // SDL applies these attributes when the window and context are created, so they must come
        // first.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("UiRendererTest", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        // A failed window also ends up as a null context, so the one check below covers both.
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) {
            skipReason_ = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
            return;
        }
        // Started only now because it needs a GL context, which SDL made current when creating it.
        ui_ = new UiRenderer;
        if (!ui_->init(window_, context_)) {
            delete ui_;
            ui_ = nullptr;
            skipReason_ = "Dear ImGui did not start";
        }
    }
    static void TearDownTestSuite() {
        // Torn down in reverse order of making: the renderer while its GL context still exists,
        // then context, window and SDL itself. After an early failure the missing ones are null
        // and passed over.
        delete ui_;
        ui_ = nullptr;
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    void SetUp() override {
        if (!ui_) GTEST_SKIP() << skipReason_;
    }

    // One frame of `list` over a plain background, read back before the swap.
    static Screen drawn(const UiDrawList& list, Color background = {0.2f, 0.2f, 0.2f, 1},
                        const std::function<void()>& alsoInFrame = {}) {
        // Set again for each frame, so a frame does not depend on the viewport the previous one
        // left.
        glViewport(0, 0, kW, kH);
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->newFrame();
        ui_->draw(list);
        // Extra ImGui content, such as the developer overlay, must be submitted between newFrame
        // and render.
        if (alsoInFrame) alsoInFrame();
        ui_->render();
        glFinish();
        Screen s{std::vector<std::uint8_t>(static_cast<size_t>(kW) * kH * 4)};
        std::vector<std::uint8_t> raw(s.px.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The finished frame is in the back buffer, whose content is undefined once swapped, so
        // the read comes before SDL_GL_SwapWindow.
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // GL's first row is the bottom one; the copy turns the picture over so that y counts
        // downwards as in UI rects.
        for (int y = 0; y < kH; ++y)
            std::copy_n(&raw[static_cast<size_t>(kH - 1 - y) * kW * 4], kW * 4, &s.px[static_cast<size_t>(y) * kW * 4]);
        SDL_GL_SwapWindow(window_);
        return s;
    }

    static inline SDL_Window* window_ = nullptr;
    static inline SDL_GLContext context_ = nullptr;
    static inline UiRenderer* ui_ = nullptr;
    static inline std::string skipReason_;
};

TEST_F(UiRendererTest, TextInkSitsWhereItIsAligned) {
    struct Case {
        UiTextAlign align;
        int column, row;  // 0 left/upper, 1 centre/middle, 2 right/lower
    };
    const Case cases[] = {
        {UiTextAlign::UpperLeft, 0, 0},   {UiTextAlign::UpperCenter, 1, 0},   {UiTextAlign::UpperRight, 2, 0},
        {UiTextAlign::MiddleLeft, 0, 1},  {UiTextAlign::MiddleCenter, 1, 1},  {UiTextAlign::MiddleRight, 2, 1},
        {UiTextAlign::LowerLeft, 0, 2},   {UiTextAlign::LowerCenter, 1, 2},   {UiTextAlign::LowerRight, 2, 2},
    };
    const UiDrawRect r{200, 150, 800, 300};
    // The height on screen: font size 24 times the scale of 2 given below.
    const float px = 48;
    for (const Case& c : cases) {
        UiDrawList list;
        list.add(r, UiImage{{1, 1, 1, 1}});
        list.add(r, UiText{"Haulvane 42", 24, {0, 0, 0, 1}, c.align, 2});
        // Black text on a white panel, so a red value under 128 marks ink, including the darker
        // half of the soft edges.
        Ink ink = inkIn(drawn(list), r, [](const std::uint8_t* p) { return p[0] < 128; });
        // Fatal when there is too little ink, since the bounds and centre used next need some.
        ASSERT_GT(ink.count, 500) << int(c.align);
        // The gap between the ink and the edge it is aligned to, or between the two centres.
        // Left-aligned ink starting at x = 203 gives 3, against a limit of 0.25 * 48 = 12.
        double wantX = c.column == 0 ? ink.minX - r.x : c.column == 1 ? ink.cx() - (r.x + r.w / 2) : r.x + r.w - ink.maxX;
        double wantY = c.row == 0 ? ink.minY - r.y : c.row == 1 ? ink.cy() - (r.y + r.h / 2) : r.y + r.h - ink.maxY;
        EXPECT_LT(std::fabs(wantX), 0.25 * px) << int(c.align);
        // The vertical limit is looser, 0.35 * 48 = 16.8 pixels, because the letters do not fill
        // the whole height of their line.
        EXPECT_LT(std::fabs(wantY), 0.35 * px) << int(c.align);
    }
}

TEST_F(UiRendererTest, LightTextOnDarkAndWrappingAtTheRectWidth) {
    const UiDrawRect r{100, 100, 260, 400};
    const std::string words = "the quick brown fox jumps over the lazy dog";
    for (bool wrap : {true, false}) {
        UiText text{words, 32, {1, 1, 1, 1}, UiTextAlign::UpperLeft, 1, wrap};
        UiDrawList list;
        list.add(r, UiImage{{0, 0, 0, 1}});
        list.add(r, text);
        Screen s = drawn(list);
        // The panel is black and the screen around it about 51, so above 160 only text is counted,
        // on either.
        auto light = [](const std::uint8_t* p) { return p[0] > 160; };
        Ink inside = inkIn(s, r, light);
        // The strip from the rect's right edge to the screen's: x 360, 920 wide.
        Ink beyond = inkIn(s, {r.x + r.w, r.y, kW - r.x - r.w, r.h}, light);
        EXPECT_GT(inside.count, 500) << wrap;
        // Measured with the same width as drawn, so the figures must agree with the ink found.
        Vec2 size = ui_->measureText(text, r.w);
        if (wrap) {
            EXPECT_EQ(beyond.count, 0);
            // More than 80 pixels from top to bottom, which takes at least three lines of 32.
            EXPECT_GT(inside.maxY - inside.minY, 2.5 * 32);
            EXPECT_LE(size.x, r.w);
            EXPECT_GE(size.y, 3 * 32);
        } else {
            // Without wrapping the line runs on past the rect and is not clipped to it.
            EXPECT_GT(beyond.count, 500);
            EXPECT_LT(inside.maxY - inside.minY, 32);
            EXPECT_GT(size.x, r.w);
            EXPECT_EQ(size.y, 32);
        }
    }
}

// White text and a white icon over a white background (a lane line, a barrier) vanish without
// a rim; with one, dark ink rings them.
TEST_F(UiRendererTest, OutlineRingsTextAndIconsOverALightBackground) {
    const UiDrawRect textRect{100, 100, 400, 120}, iconRect{700, 100, 120, 120};
    // A black rim at 0.8 opacity over white leaves 255 * 0.2 = 51, well under 90, while white text
    // on white never gets there.
    auto dark = [](const std::uint8_t* p) { return p[0] < 90 && p[1] < 90 && p[2] < 90; };
    // The pass without a rim shows that the dark ink in the other pass comes from the rim alone.
    for (bool rim : {false, true}) {
        UiText text{"87 km/h", 48, {1, 1, 1, 1}, UiTextAlign::MiddleCenter, 1, false, true};
        UiImage icon{{1, 1, 1, 1}, "arrow_left"};
        if (rim) {
            text.outline = icon.outline = {0, 0, 0, 0.8f};
            text.outlineWidth = icon.outlineWidth = 3;
        }
        UiDrawList list;
        list.add(textRect, text);
        list.add(iconRect, icon);
        Screen s = drawn(list, {1, 1, 1, 1});
        // The icon is searched 20 pixels beyond its rect on every side, or a rim spreading too far
        // would go unseen.
        Ink textInk = inkIn(s, textRect, dark), iconInk = inkIn(s, {680, 80, 160, 160}, dark);
        if (!rim) {
            EXPECT_EQ(textInk.count, 0);
            EXPECT_EQ(iconInk.count, 0);
            continue;
        }
        EXPECT_GT(textInk.count, 800);
        EXPECT_GT(iconInk.count, 400);
        // The rim hugs the shape: it spreads a few pixels past the icon's ink, no further.
        EXPECT_GE(iconInk.minX, 700 - 5);
        // The rect ends at 820; a rim 3 wide leaves two pixels of slack.
        EXPECT_LE(iconInk.maxX, 820 + 5);
    }
}

TEST_F(UiRendererTest, ImageShowsItsTintedColour) {
    struct Case {
        const char* picture;
        Color tint;
    };
    // A coloured background, so that the half-transparent case also shows what lies behind.
    const Color bg{0, 0, 1, 1};
    const Case cases[] = {
        {"", {0.2f, 0.6f, 0.9f, 1}},       {"white", {0.9f, 0.3f, 0.1f, 1}},
        {"rounded", {0.1f, 0.8f, 0.3f, 1}}, {"circle", {1, 0.85f, 0.2f, 1}},
        {"", {1, 0, 0, 0.5f}},              {"no_such_picture", {0.5f, 0.5f, 0.5f, 1}},
    };
    // The name selects the picture; an empty name and an unknown one must both give a plain tinted
    // rect.
    for (const Case& c : cases) {
        UiDrawList list;
        list.add({300, 200, 400, 300}, UiImage{c.tint, c.picture});
        Screen s = drawn(list, bg);
        // The middle of the rect, which is covered in each of these pictures, so shape plays no
        // part.
        const std::uint8_t* p = s.at(500, 350);
        const Color& t = c.tint;
        // Ordinary alpha blending over the background: red at 0.5 over blue gives 128 red and 128
        // blue.
        EXPECT_NEAR(p[0], byte(t.r * t.a + bg.r * (1 - t.a)), 2) << c.picture;
        EXPECT_NEAR(p[1], byte(t.g * t.a + bg.g * (1 - t.a)), 2) << c.picture;
        EXPECT_NEAR(p[2], byte(t.b * t.a + bg.b * (1 - t.a)), 2) << c.picture;
    }
}

TEST_F(UiRendererTest, StretchedPanelKeepsSmallRoundCorners) {
    // Six times as wide as high, so a plain stretch would draw the corner curve out along the top
    // edge.
    const UiDrawRect r{100, 100, 600, 100};
    UiDrawList list;
    list.add(r, UiImage{{1, 1, 1, 1}, "rounded"});
    Screen s = drawn(list, {0, 0, 0, 1});
    EXPECT_LT(s.lum(100, 100), 30);  // the corner is cut away
    // One row below the top and 40 pixels in, this point is lit only if the corners kept their
    // size.
    EXPECT_GT(s.lum(100 + 40, 101), 230);  // but only near the corner, as on the unstretched picture
    EXPECT_GT(s.lum(100 + 1, 150), 230);
}

TEST_F(UiRendererTest, FillsCoverTheRightShareAndSide) {
    struct Case {
        UiFillMethod fill;
        float amount;
        int origin;  // radial: 0 bottom, 1 right, 2 top, 3 left; else 0 left/bottom, 1 right/top
        bool clockwise;
        int sideX, sideY;  // where the filled part's centre lies: -1 left/up, 0 middle, 1 right/down
    };
    // Half a circle clockwise from the top is the right half, so its centre lies to the right; a
    // quarter from there is the upper right one. Three quarters anticlockwise from the bottom lack
    // only the lower left, which moves the centre by about 0.07 of the width each way, still
    // within the 0.1 taken as middle.
    const Case cases[] = {
        {UiFillMethod::Horizontal, 0.3f, 0, true, -1, 0},
        {UiFillMethod::Horizontal, 0.3f, 1, true, 1, 0},
        {UiFillMethod::Vertical, 0.3f, 0, true, 0, 1},
        {UiFillMethod::Vertical, 0.3f, 1, true, 0, -1},
        {UiFillMethod::Radial360, 0.5f, 2, true, 1, 0},
        {UiFillMethod::Radial360, 0.5f, 2, false, -1, 0},
        {UiFillMethod::Radial360, 0.5f, 0, true, -1, 0},
        {UiFillMethod::Radial360, 0.5f, 1, true, 0, 1},
        {UiFillMethod::Radial360, 0.5f, 3, true, 0, -1},
        {UiFillMethod::Radial360, 0.25f, 2, true, 1, -1},
        {UiFillMethod::Radial360, 0.75f, 0, false, 0, 0},
        {UiFillMethod::Radial360, 0.2f, 1, false, 1, -1},
    };
    const UiDrawRect r{400, 200, 300, 300};
    auto lit = [](const std::uint8_t* p) { return p[1] > 128; };
    for (const Case& c : cases) {
        // On a circle the share of the angle is also the share of the area, so the pixel count can
        // be compared with the amount directly.
        std::string picture = c.fill == UiFillMethod::Radial360 ? "circle" : "white";
        UiDrawList full, part;
        full.add(r, UiImage{{0, 1, 0, 1}, picture});
        part.add(r, UiImage{{0, 1, 0, 1}, picture, c.fill, c.amount, c.origin, c.clockwise});
        // The full picture is drawn as the reference, so its edge pixels and empty corners affect
        // both counts alike.
        Ink whole = inkIn(drawn(full), r, lit), ink = inkIn(drawn(part), r, lit);
        std::string what = picture + " " + std::to_string(c.amount) + " origin " + std::to_string(int(c.origin)) +
                           (c.clockwise ? " cw" : " ccw");
        EXPECT_NEAR(double(ink.count) / whole.count, c.amount, 0.015) << what;
        // Shift of the centre as a part of the rect's size, with y growing downwards.
        double dx = (ink.cx() - whole.cx()) / r.w, dy = (ink.cy() - whole.cy()) / r.h;
        // Multiplying by the expected side, -1 or 1, lets one comparison serve both directions.
        for (auto [d, sideOf] : {std::pair{dx, c.sideX}, std::pair{dy, c.sideY}}) {
            if (sideOf == 0)
                EXPECT_LT(std::fabs(d), 0.1) << what;
            else
                EXPECT_GT(d * sideOf, 0.1) << what;
        }
    }
}

TEST_F(UiRendererTest, ButtonLooksAndToggleCheckmarkShow) {
    UiDrawList list;
    const UiLook looks[] = {UiLook::Normal, UiLook::Hovered, UiLook::Pressed, UiLook::Disabled};
    // Left edges at 100, 300, 500 and 700; each is 150 wide, so the samples at 175, 375, 575 and
    // 775 are the middles.
    for (int i = 0; i < 4; ++i) list.add({100.0f + 200 * i, 100, 150, 80}, UiButton{{{0.5f, 0.5f, 0.5f, 1}, "rounded"}, looks[i]});
    for (bool on : {false, true})
        list.add({100.0f + 200 * on, 300, 80, 80}, UiToggle{{{{1, 1, 1, 1}, "rounded"}}, on});
    Screen s = drawn(list, {0.1f, 0.1f, 0.1f, 1});
    int normal = s.lum(175, 140), hovered = s.lum(375, 140), pressed = s.lum(575, 140), disabled = s.lum(775, 140);
    // Brighter under the pointer, clearly darker while held, dim when it cannot be pressed.
    EXPECT_GT(hovered - normal, 15);
    EXPECT_GT(normal - pressed, 25);
    EXPECT_GT(normal - disabled, 25);
    auto dark = [](const std::uint8_t* p) { return p[0] < 100; };
    // Looks 10 pixels inside the toggle, because the dark background shows at its rounded corners
    // and would count as a checkmark.
    EXPECT_EQ(inkIn(s, {110, 310, 60, 60}, dark).count, 0);
    EXPECT_GT(inkIn(s, {310, 310, 60, 60}, dark).count, 300);
}

// A developer switch flips on its key, shown or hidden, once per press; F3 still shows the
// overlay, and a key no switch has is not taken.
TEST_F(UiRendererTest, DevOverlaySwitchesFlipOnTheirKeys) {
    DevOverlay overlay;
    bool on = false;
    int sets = 0;
    // The overlay keeps no copy that the test can see: it reads the state through the first
    // function and changes it through the second, which counts its calls.
    overlay.addSwitch(SDLK_F4, "autopilot", [&] { return on; }, [&](bool v) { on = v, ++sets; });
    SDL_Event f4{};
    f4.type = SDL_KEYDOWN;
    f4.key.keysym.sym = SDLK_F4;
    EXPECT_TRUE(overlay.processEvent(f4));
    EXPECT_TRUE(on);
    // SDL marks key-downs from a held key as repeats. Such an event is still taken, but must not
    // flip the switch again.
    f4.key.repeat = 1;
    EXPECT_TRUE(overlay.processEvent(f4));
    EXPECT_TRUE(on);
    f4.key.repeat = 0;
    EXPECT_TRUE(overlay.processEvent(f4));
    EXPECT_FALSE(on);
    // Three key-downs were sent and one was a repeat, so two changes remain.
    EXPECT_EQ(sets, 2);
    EXPECT_FALSE(overlay.visible());
    // Copies the last event, whose repeat flag is back to 0.
    SDL_Event f3 = f4;
    f3.key.keysym.sym = SDLK_F3;
    EXPECT_TRUE(overlay.processEvent(f3));
    EXPECT_TRUE(overlay.visible());
    SDL_Event f5 = f4;
    f5.key.keysym.sym = SDLK_F5;
    EXPECT_FALSE(overlay.processEvent(f5));
    for (int frame = 0; frame < 2; ++frame) drawn({}, {0, 0, 0, 1}, [&] { overlay.frame(1 / 60.0f, 1, 2, 3); });
    // ImGui's draw data stays valid until the next NewFrame, so it can be looked at after drawn()
    // returns.
    EXPECT_GT(ImGui::GetDrawData()->CmdListsCount, 0);
}

TEST_F(UiRendererTest, DevOverlaySubmitsNothingWhileHidden) {
    DevOverlay overlay;
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.sym = SDLK_F3;
    SDL_Event other = f3;
    other.key.keysym.sym = SDLK_F4;
    // F4 belongs to no switch of this overlay, so the event is left for others.
    EXPECT_FALSE(overlay.processEvent(other));
    for (bool visible : {false, true}) {
        // The overlay starts hidden, and the F3 at the end of each pass sets up the next: shown
        // for the second pass, hidden after it.
        EXPECT_EQ(overlay.visible(), visible);
        Screen s;
        for (int frame = 0; frame < 2; ++frame)  // an auto-sized window shows from its second frame
            s = drawn({}, {0, 0, 0, 1}, [&] { overlay.frame(1 / 60.0f, 12, 340, 56); });
        // Draw lists of the last frame only. The UI list is empty, so whatever is there comes from
        // the overlay.
        int lists = ImGui::GetDrawData()->CmdListsCount;
        Ink ink = inkIn(s, {0, 0, 300, 200}, [](const std::uint8_t* p) { return p[0] > 100; });
        EXPECT_EQ(lists > 0, visible);
        EXPECT_EQ(ink.count > 100, visible);
        EXPECT_TRUE(overlay.processEvent(f3));
    }
    f3.key.repeat = 1;  // holding the key does not flicker it
    // The repeat is taken but changes nothing: the overlay stays hidden, as the second pass left
    // it.
    EXPECT_TRUE(overlay.processEvent(f3));
    EXPECT_FALSE(overlay.visible());
}

// The engine counts it shows are asked for only while it shows, so a hidden overlay costs no
// walk of the world.
TEST_F(UiRendererTest, DevOverlayAsksForItsCountsOnlyWhileShown) {
    DevOverlay overlay;
    int asked = 0;
    // Passed as a function and not as numbers, so each request can be counted.
    auto counts = [&] {
        ++asked;
        return DevOverlay::Counts{12, 340, 56};
    };
    // Going back to hidden shows that the requests stop again, not only that they had not begun.
    for (bool visible : {false, true, false}) {
        overlay.setVisible(visible);
        const int before = asked;
        // frame is called in every pass, hidden or not; the overlay itself decides whether to ask.
        drawn({}, {0, 0, 0, 1}, [&] { overlay.frame(1 / 60.0f, counts); });
        EXPECT_EQ(asked - before, visible ? 1 : 0) << "visible " << visible;
    }
}

// A screen with every widget kind and every picture, saved for looking at.
UiDrawList sampleScreen() {
    UiDrawList l;
    const Color white{1, 1, 1, 1}, panel{0.08f, 0.11f, 0.19f, 0.85f}, blue{0.24f, 0.55f, 0.92f, 1};
    // Both helpers append to the list, and later items are drawn over earlier ones, so a panel has
    // to be added before what stands on it.
    auto text = [&](UiDrawRect r, std::string s, float size, UiTextAlign a = UiTextAlign::MiddleCenter, Color c = {1, 1, 1, 1}) {
        l.add(r, UiText{std::move(s), size, c, a});
    };
    auto image = [&](UiDrawRect r, std::string pic, Color tint = {1, 1, 1, 1}) { l.add(r, UiImage{tint, std::move(pic)}); };

    image({0, 0, kW, kH}, "", {0.17f, 0.21f, 0.31f, 1});
    image({0, 0, kW, 84}, "", {0.11f, 0.14f, 0.24f, 1});
    text({0, 0, kW, 84}, "HAULVANE", 52);
    const char* counters[][2] = {{"coin", "12 450"}, {"cash", "320"}, {"star", "14"}, {"rank", "7"}};
    for (int i = 0; i < 4; ++i) {
        // Two counters on the left at 20 and 210, two on the right at 830 and 970, leaving the
        // middle free for the title.
        float x = i < 2 ? 20.0f + 190 * i : 830.0f + 140 * (i - 2);
        image({x, 18, i < 2 ? 170.0f : 120.0f, 48}, "rounded", panel);
        image({x + 4, 20, 44, 44}, counters[i][0]);
        text({x + 56, 18, 110, 48}, counters[i][1], 26, UiTextAlign::MiddleLeft);
    }
    const char* corner[] = {"gear", "sound_on"};
    for (int i = 0; i < 2; ++i) {
        // The buttons come out at x 1100 and 1160, with their icons 8 further in.
        l.add({1160.0f + 60 * i - 60, 16, 52, 52}, UiButton{{blue, "rounded"}});
        image({1168.0f + 60 * i - 60, 24, 36, 36}, corner[i]);
    }

    const char* cards[][2] = {{"car_1", "Truck"},     {"car_2", "Car carrier"}, {"car_3", "Pickup"},
                              {"car_4", "Sports car"}, {"car_5", "Off-road"},    {"bike", "Motorbike"}};
    for (int i = 0; i < 6; ++i) {
        // The sixth card starts at 40 + 205 * 5 = 1065 and ends at 1250, inside the 1280 pixels.
        UiDrawRect r{40.0f + 205 * i, 104, 185, 116};
        image(r, cards[i][0]);
        text({r.x, 222, r.w, 28}, cards[i][1], 20);
    }
    // Drawn after the card, so it darkens the picture, with the lock on top.
    image({40 + 205 * 5, 104, 185, 116}, "rounded", {0, 0, 0, 0.45f});
    image({40 + 205 * 5 + 70, 139, 46, 46}, "lock");

    const char* icons[] = {"arrow_left", "arrow_right", "play", "back", "close", "cart",
                           "video", "sound_off", "lock", "check", "gear", "sound_on"};
    const char* lookNames[] = {"normal", "hovered", "pressed", "disabled"};
    for (int i = 0; i < 12; ++i) {
        UiDrawRect r{40.0f + 102 * i, 266, 72, 72};
        // The first four buttons show the four looks by number, so lookNames must follow the order
        // of UiLook.
        UiLook look = i < 4 ? UiLook(i) : UiLook::Normal;
        UiLookTints tints;
        l.add(r, UiButton{{blue, "rounded"}, look});
        // The icon is an item of its own and does not follow the button's look, so the disabled
        // tint is applied by hand.
        Color k = i == 3 ? tints.disabled : white;
        image({r.x + 14, r.y + 14, 44, 44}, icons[i], k);
        text({r.x - 14, 340, 100, 22}, i < 4 ? lookNames[i] : icons[i], 14);
    }

    for (int i = 0; i < 5; ++i) {
        UiDrawRect r{40.0f + 104 * i, 380, 90, 90};
        image(r, "level", i == 4 ? Color{0.6f, 0.6f, 0.65f, 1} : white);
        if (i == 4)
            image({r.x + 25, r.y + 20, 40, 40}, "lock");
        else
            text(r, std::to_string(i + 1), 40);
    }
    const char* promos[][2] = {{"promo_1", "Rally Pro"}, {"promo_2", "Farm Days"}, {"promo_3", "Boost"}};
    for (int i = 0; i < 3; ++i) {
        image({580.0f + 104 * i, 380, 90, 90}, promos[i][0]);
        text({570.0f + 104 * i, 472, 110, 22}, promos[i][1], 16);
    }
    for (int i = 0; i < 3; ++i) {
        UiDrawRect r{910.0f + 110 * i, 380, 90, 90};
        image(r, "circle", {1, 1, 1, 0.15f});
        // Fills a quarter, a half and three quarters from the top, over the faint full circle
        // added just before.
        l.add(r, UiImage{{1, 0.79f, 0.24f, 1}, "circle", UiFillMethod::Radial360, 0.25f * (i + 1), 2});
        text({r.x, 472, r.w, 22}, std::to_string(25 * (i + 1)) + "%", 16);
    }

    image({40, 520, 420, 34}, "rounded", panel);
    // Lies 4 pixels inside the panel on each side; 0.6 of its 412 pixels are about 247.
    l.add({44, 524, 412, 26}, UiImage{{0.3f, 0.77f, 0.42f, 1}, "white", UiFillMethod::Horizontal, 0.6f});
    text({40, 520, 420, 34}, "Fuel 60%", 18);
    image({480, 500, 30, 110}, "", panel);
    l.add({484, 504, 22, 102}, UiImage{{0.95f, 0.45f, 0.2f, 1}, "", UiFillMethod::Vertical, 0.4f});
    const char* toggles[] = {"Sound", "Vibration"};
    for (int i = 0; i < 2; ++i) {
        UiToggle toggle{{{white, "rounded"}}, i == 0};
        toggle.button.image.sliceScale = 0.4f;
        l.add({40.0f + 200 * i, 570, 40, 40}, toggle);
        text({90.0f + 200 * i, 570, 120, 40}, toggles[i], 22, UiTextAlign::MiddleLeft);
    }
    image({540, 500, 300, 110}, "rounded", panel);
    const UiTextAlign aligns[] = {UiTextAlign::UpperLeft, UiTextAlign::MiddleCenter, UiTextAlign::LowerRight};
    const char* alignNames[] = {"upper left", "middle centre", "lower right"};
    // Three alignments share one rect, which shows them against the same edges.
    for (int i = 0; i < 3; ++i) text({550, 506, 280, 98}, alignNames[i], 16, aligns[i]);
    text({870, 500, 370, 110},
         "Deliver all five cars to the port before the timer runs out. Mind the ramps \xE2\x80\x94 "
         "cars that fall off cost 250 \xE2\x82\xAC!",
         16, UiTextAlign::UpperLeft, {0.85f, 0.9f, 1, 1});

    const float sizes[] = {14, 20, 28, 40, 56, 72};
    float x = 40;
    for (float size : sizes) {
        std::string s = "Ag " + std::to_string(int(size));
        text({x, 620, 400, 90}, s, size, UiTextAlign::LowerLeft);
        // The step grows with the letters: about 60 pixels after size 14 and 170 after size 56,
        // which starts the largest sample near x = 571.
        x += size * 2.6f + 24;
    }
    return l;
}

TEST_F(UiRendererTest, SampleScreenUsesEveryPicture) {
    // Every picture the maker can name has to be known to the renderer, whether or not the sample
    // screen draws it.
    for (const std::string& name : PictureMaker::names()) EXPECT_TRUE(ui_->pictures().find(name)) << name;
    DevOverlay overlay;
    // Gives the overlay 240 uneven frame times, around 16.7 ms with 20 ms more on every fiftieth.
    // No ImGui frame is open here, so this has to happen while the overlay is hidden and submits
    // nothing.
    for (int i = 0; i < 240; ++i) overlay.frame((16.7f + 3 * std::sin(i * 0.3f) + (i % 50 == 0 ? 20 : 0)) / 1000, 0, 0, 0);
    UiDrawList list = sampleScreen();
    const char* dir = std::getenv("HV_UI_SCREENSHOT_DIR");
    for (bool withOverlay : {false, true}) {
        overlay.setVisible(withOverlay);
        Screen s;
        // Two frames for the same reason as above: the overlay's auto-sized window appears from
        // its second one.
        for (int frame = 0; frame < 2; ++frame)
            s = drawn(list, {0, 0, 0, 1}, [&] { overlay.frame(1 / 60.0f, 148, 1210, 64); });
        // The area of the title, which must be there with the overlay and without it.
        EXPECT_GT(inkIn(s, {500, 10, 280, 64}, [](const std::uint8_t* p) { return p[0] > 200; }).count, 1000);
        if (dir) {
            std::string path = std::string(dir) + (withOverlay ? "/ui-sample-overlay.png" : "/ui-sample.png");
            // The last argument is the length of a row in bytes; the function returns 0 when the
            // file cannot be written.
            ASSERT_TRUE(stbi_write_png(path.c_str(), kW, kH, 4, s.px.data(), kW * 4)) << path;
        }
    }
}

// Needs neither the window nor the fixture, only SDL's audio part.
TEST(AudioDevice, OpensTheDummyDriverAndStaysSilentWithoutADevice) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        // SDL reads this variable when audio starts, so it is set before the device is opened.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        AudioMixer mixer;
        // Declared after the mixer it was given, so it is destroyed first.
        AudioDevice device(mixer);
        EXPECT_EQ(device.open(), c.opens) << c.driver;
        EXPECT_EQ(device.isOpen(), c.opens) << c.driver;
        // Also called after an open that failed, where it must do no harm.
        device.close();
    }
    // Environment variables last for the whole process, so the made-up driver name is taken out
    // again.
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace hv
