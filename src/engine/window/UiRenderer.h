#pragma once
// Draws the game's UI (a UiDrawList) with Dear ImGui on the SDL2 + OpenGL 3.3 window.
// Per frame: newFrame(), draw(list) and any ImGui windows (the developer overlay), render(),
// then the caller swaps the window.

#include <SDL.h>

#include <future>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/window/PictureLibrary.h"
#include "engine/window/UiGlBackend.h"
#include "engine/window/UiDrawList.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace hv {

class UiRenderer {
public:
    UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    // Starts baking the fonts and making the pictures on worker threads; needs no window, so a
    // start calls it before opening one. init() calls it when nobody did. Pictures kept in
    // cacheFolder by an earlier start are read instead of made (see PixelCache).
    void prepare(const std::string& cacheFolder = {});
    // The context must be current. False (and logged) when ImGui cannot start on it.
    bool init(SDL_Window* window, SDL_GLContext context);
    void shutdown();  // before the GL context is destroyed, while it is current

    // ImGui's units are the window's drawable pixels, the same pixels the UI is laid out in.
    void newFrame();
    void draw(const UiDrawList& list);  // behind any ImGui windows of this frame
    void render();
    // Outside newFrame()..render(): draws `list` alone into the framebuffer bound now, which is
    // width x height pixels (screenshots at a multiple of the window's size).
    void renderOffscreen(const UiDrawList& list, int width, int height);

    const PictureLibrary& pictures() const { return pictures_; }
    // Size in window pixels that text takes when drawn in a rect of the given width.
    Vec2 measureText(const UiText& text, float width) const;

private:
    struct Line {
        const char* begin;
        const char* end;
    };

    ImFont* fontFor(float pixels) const;
    std::vector<Line> breakLines(const UiText& text, ImFont* font, float pixels, float width) const;
    void drawText(ImDrawList* dl, const UiDrawRect& r, const UiText& t) const;
    void drawImage(ImDrawList* dl, const UiDrawRect& r, const UiImage& img, Color look);
    const PictureLibrary::Texture* texture(const std::string& name);

    // The baked fonts and whether they are the game's own (false: ImGui's built-in one).
    struct Fonts {
        std::unique_ptr<ImFontAtlas> atlas;
        bool own = false;
    };
    static Fonts bakeFonts();

    bool ready_ = false;
    bool inFrame_ = false;
    std::future<Fonts> baking_;  // from prepare() to init()
    std::unique_ptr<ImFontAtlas> atlas_;  // while ready
    std::vector<ImFont*> fonts_;  // smallest first
    PictureLibrary pictures_;
    UiGlBackend gl_;
    std::unordered_set<std::string> reportedMissing_;
};

}  // namespace hv
