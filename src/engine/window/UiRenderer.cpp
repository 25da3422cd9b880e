/*
 * Turns a list of UI widgets into Dear ImGui draw commands and has the GL backend paint them.
 * prepare() starts the font bake on a worker, init() collects the atlas and builds the ImGui
 * context around it, and shutdown() takes both down while GL is still current. In between, draw()
 * must run inside an open ImGui frame, either the window's (newFrame() to render()) or the one
 * renderOffscreen() opens for itself. While ready, the renderer also lends its fonts to
 * TextMetrics through a file-level pointer, so layout measures text with the same line breaking
 * and fonts that drawing uses.
 */
#include "engine/window/UiRenderer.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/services/Log.h"
#include "engine/ui/TextMetrics.h"

namespace hv {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// Baked sizes, about 1.4x apart: text is drawn from the nearest baked size at or above it, so
// it is only ever scaled down a little (crisp) and scaled up only past the largest.
constexpr float kFontSizes[] = {10, 14, 20, 28, 40, 56, 80, 112};
// Latin, Latin-1, Latin Extended-A, dashes, quotes, bullet, ellipsis, euro, arrows, stars.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x017F, 0x2010, 0x2027, 0x20AC, 0x20AC,
                                    0x2190, 0x2193, 0x2605, 0x2606, 0};

// The renderer whose fonts measure text for the layout, while one is ready.
const UiRenderer* measuring = nullptr;

// Passed to TextMetrics as a plain function, so it finds the renderer through `measuring`.
// Wrapping is off and the width unlimited, so only newlines break the text and the result is its
// widest line. With no renderer ready it falls back to the estimate.
float measureWithFont(const std::string& text, float fontSize, bool bold) {
    UiText t;
    t.text = text;
    t.fontSize = fontSize;
    t.bold = bold;
    t.wrap = false;
    return measuring ? measuring->measureText(t, FLT_MAX).x : TextMetrics::estimate(text, fontSize, bold);
}

ImU32 toU32(Color c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
// ImTextureID can be a pointer type, so the GL name is widened to pointer size before the cast.
ImTextureID texId(unsigned id) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)); }

// Point on the edge of the square [-1,1]^2 in the direction a (radians clockwise from up, y down).
ImVec2 squareEdge(float a) {
    float x = std::sin(a), y = -std::cos(a);
    // Dividing by the larger component pushes the unit vector out to the square: at 45 degrees
    // (0.707, -0.707) becomes (1, -1), the top right corner. Sine and cosine are never both zero,
    // so m is positive.
    float m = std::max(std::fabs(x), std::fabs(y));
    return {x / m, y / m};
}

// Sector of the rect swept from `origin` by amount * 360 degrees, as a triangle fan from the
// centre through the rect's corners, textured like the whole image.
void radialFill(ImDrawList* dl, ImTextureID tex, const UiDrawRect& r, float amount, int origin,
                bool clockwise, ImU32 col) {
    constexpr float kTurn = 2 * kPi, kQuarter = kPi / 2;
    // Only the low two bits of origin count: 0 gives pi (down), 1 gives pi/2 (right), 2 gives 0
    // (up) and 3 gives -pi/2 (left).
    float start = kPi - (origin & 3) * kQuarter;  // bottom, right, top, left
    // A counter-clockwise sweep is the same sector with its far end first, so a0 <= a1 holds
    // either way and the winding stays the same.
    float a0 = clockwise ? start : start - amount * kTurn, a1 = a0 + amount * kTurn;
    // Two ends and at most four corners: the caller passes an amount below 1, so the sweep is less
    // than a full turn.
    ImVec2 pts[7];
    int n = 0;
    pts[n++] = squareEdge(a0);
    // Corners lie at 45 degrees plus multiples of 90, and k starts at the first one past a0. Half
    // a turn clockwise from the top has a0 = 0 and a1 = pi: k = 0 and 1 give the two right-hand
    // corners, k = 2 is past the end, and the fan has four edge points. Without the corners the
    // outline would cut across them.
    for (float k = std::floor((a0 - kQuarter / 2) / kQuarter) + 1; kQuarter / 2 + k * kQuarter < a1; ++k)
        pts[n++] = squareEdge(kQuarter / 2 + k * kQuarter);
    pts[n++] = squareEdge(a1);

    ImVec2 c{r.x + r.w / 2, r.y + r.h / 2};
    dl->PushTextureID(tex);
    // n edge points make n - 1 triangles around one extra centre vertex. The counts must match the
    // writes below exactly, because PrimWriteVtx and PrimWriteIdx only fill reserved space.
    dl->PrimReserve((n - 1) * 3, n + 1);
    // Taken before the first vertex is written, since PrimWriteVtx advances the counter; the
    // centre is `base` and edge point i is base + 1 + i.
    auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    dl->PrimWriteVtx(c, {0.5f, 0.5f}, col);
    for (int i = 0; i < n; ++i)
        dl->PrimWriteVtx({c.x + pts[i].x * r.w / 2, c.y + pts[i].y * r.h / 2},
                         {(pts[i].x + 1) / 2, (pts[i].y + 1) / 2}, col);
    for (int i = 0; i + 1 < n; ++i) {
        dl->PrimWriteIdx(base);
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
        dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    }
    dl->PopTextureID();
}

// Corners kept at their own size (times scale, shrunk to fit), edges and middle stretched.
void nineSlice(ImDrawList* dl, const PictureLibrary::Texture& t, const UiDrawRect& r, float scale, ImU32 col) {
    // Half the rect is the limit, so opposite corners meet but do not overlap. A border of 16 at
    // scale 1 in a rect 20 wide gives cx = 10, and the middle column, now empty, is skipped in the
    // loop.
    float cx = std::min(t.border * scale, r.w / 2), cy = std::min(t.border * scale, r.h / 2);
    // Texture coordinates use the unscaled border, so scaling or shrinking a corner on screen
    // still shows the whole corner of the picture.
    float bu = float(t.border) / t.width, bv = float(t.border) / t.height;
    float xs[] = {r.x, r.x + cx, r.x + r.w - cx, r.x + r.w}, us[] = {0, bu, 1 - bu, 1};
    float ys[] = {r.y, r.y + cy, r.y + r.h - cy, r.y + r.h}, vs[] = {0, bv, 1 - bv, 1};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                dl->AddImage(texId(t.id), {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]},
                             {us[i + 1], vs[j + 1]}, col);
}

// The eight directions a rim is drawn in, a unit apart.
constexpr float kRim[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7071f, -0.7071f}, {0.7071f, -0.7071f},
                              {-0.7071f, 0.7071f}, {0.7071f, 0.7071f}};

// Width of a rim in window pixels: at least one pixel, so a thin one still shows.
float rimWidth(Color outline, float width) { return outline.a > 0 && width > 0 ? std::max(1.0f, width) : 0; }

// Steps over one UTF-8 character: one byte, then any continuation bytes (10xxxxxx), so C3 A9 is
// passed as a unit. Needs s < end.
const char* nextChar(const char* s, const char* end) {
    do ++s;
    while (s < end && (static_cast<unsigned char>(*s) & 0xC0) == 0x80);
    return s;
}

}  // namespace

// Defined here rather than in the header because the atlas pointer's deleter needs the complete
// ImFontAtlas.
UiRenderer::UiRenderer() = default;

UiRenderer::~UiRenderer() {
    // shutdown() makes GL calls, so it runs only with a context current.
    if (SDL_GL_GetCurrentContext()) shutdown();
    // A prepare() that no init() followed may still have its bake running.
    if (baking_.valid()) baking_.wait();
}

UiRenderer::Fonts UiRenderer::bakeFonts() {
    // Only the atlas is touched here (no ImGui context), so this runs on any thread.
    Fonts f;
    f.atlas = std::make_unique<ImFontAtlas>();
    // The file is opened first only to see that it is there, as ImGui asserts on a font file it
    // cannot load.
    if (std::FILE* file = std::fopen(kFontPath, "rb")) {
        std::fclose(file);
        f.own = true;
        // Added in ascending order, which fontFor() relies on when it takes the first font that is
        // large enough.
        for (float size : kFontSizes) {
            ImFontConfig cfg;
            cfg.OversampleH = size < 30 ? 2 : 1;
            cfg.OversampleV = 1;
            cfg.PixelSnapH = true;
            f.atlas->AddFontFromFileTTF(kFontPath, size, &cfg, kGlyphRanges);
        }
    } else {
        f.atlas->AddFontDefault();
    }
    // The coverage the GL backend uploads, made here rather than at the first frame.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // This call builds the atlas if it is not built yet, so the slow rasterising happens on the
    // worker and the backend finds finished pixels.
    f.atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    return f;
}

void UiRenderer::prepare(const std::string& cacheFolder) {
    // Calling again is harmless: a pending bake or an atlas in use stops a second one. get() in
    // init() empties the future, so after a shutdown() a new bake can start.
    if (!baking_.valid() && !atlas_) baking_ = std::async(std::launch::async, &UiRenderer::bakeFonts);
    if (!pictures_.started()) pictures_.load(cacheFolder);
}

bool UiRenderer::init(SDL_Window* window, SDL_GLContext context) {
    shutdown();
    prepare();
    // Blocks until the worker has finished baking.
    Fonts baked = baking_.get();
    atlas_ = std::move(baked.atlas);
    IMGUI_CHECKVERSION();
    // The context borrows the atlas passed to it, so atlas_ keeps ownership and has to outlive the
    // context.
    ImGui::CreateContext(atlas_.get());
    ImGuiIO& io = ImGui::GetIO();
    // Null file names stop ImGui from writing its settings and log files into the working
    // directory.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the game owns the cursor

    for (ImFont* f : atlas_->Fonts) fonts_.push_back(f);
    if (baked.own) {
        // The second baked size, 14 pixels, becomes the default for ImGui's own windows.
        io.FontDefault = fonts_[1];
    } else {
        Log::Warning(std::string("UI: font ") + kFontPath + " not found; using the built-in font");
    }

    bool sdlReady = ImGui_ImplSDL2_InitForOpenGL(window, context);
    // The SDL part starts first, and if the GL part then fails only what did start is undone, with
    // the context going before the atlas it borrows. ready_ stays false, so the other methods
    // return early.
    if (!sdlReady || !gl_.init(*atlas_)) {
        Log::Error("UI: Dear ImGui could not start on this window's OpenGL context");
        if (sdlReady) ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        atlas_.reset();
        fonts_.clear();
        return false;
    }
    ready_ = true;
    // The renderer initialised last serves the layout's measurements.
    measuring = this;
    TextMetrics::setMeasure(&measureWithFont);
    return true;
}

void UiRenderer::shutdown() {
    if (!ready_) return;
    // Another renderer may have taken over the measuring since; its hook is then left in place.
    if (measuring == this) {
        measuring = nullptr;
        TextMetrics::setMeasure(nullptr);
    }
    pictures_.release();
    // Both backends are detached while the ImGui context they belong to still exists.
    gl_.shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    atlas_.reset();  // shared with the context, which does not delete it
    fonts_.clear();
    ready_ = false;
    inFrame_ = false;
}

void UiRenderer::newFrame() {
    if (!ready_ || inFrame_) return;
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend reports the size in window units plus a scale; here a 1280x720 window at
    // scale 2 becomes 2560x1440 at scale 1. This has to sit between the two NewFrame calls: the
    // backend's overwrites both values and ImGui's reads them.
    io.DisplaySize = {io.DisplaySize.x * io.DisplayFramebufferScale.x, io.DisplaySize.y * io.DisplayFramebufferScale.y};
    io.DisplayFramebufferScale = {1, 1};
    ImGui::NewFrame();
    inFrame_ = true;
}

void UiRenderer::render() {
    if (!ready_ || !inFrame_) return;
    ImGui::Render();
    gl_.render(*ImGui::GetDrawData());
    inFrame_ = false;
}

void UiRenderer::renderOffscreen(const UiDrawList& list, int width, int height) {
    if (!ready_) return;
    // ImGui has one frame open at a time, and beginning another here would break the window's.
    if (inFrame_) {
        Log::Error("UI: an off-screen picture cannot be drawn while a window frame is open");
        return;
    }
    ImGuiIO& io = ImGui::GetIO();
    // The SDL backend is bypassed so the target's size can differ from the window's; the next
    // newFrame() sets the window's size again.
    io.DisplaySize = {static_cast<float>(width), static_cast<float>(height)};
    io.DisplayFramebufferScale = {1, 1};
    ImGui::NewFrame();
    draw(list);
    ImGui::Render();
    gl_.render(*ImGui::GetDrawData());
}

void UiRenderer::draw(const UiDrawList& list) {
    if (!ready_) return;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    // List order is paint order, so later items cover earlier ones.
    for (const UiDrawItem& item : list.items) {
        const UiDrawRect& r = item.rect;
        if (const auto* t = std::get_if<UiText>(&item.widget)) {
            drawText(dl, r, *t);
        } else if (const auto* img = std::get_if<UiImage>(&item.widget)) {
            drawImage(dl, r, *img, {1, 1, 1, 1});
        } else {
            const auto* toggle = std::get_if<UiToggle>(&item.widget);
            // A toggle is drawn as its button first, then the checkmark. Whatever is neither text,
            // image nor toggle must be a button, or std::get throws.
            const UiButton& b = toggle ? toggle->button : std::get<UiButton>(item.widget);
            const UiLookTints& k = b.tints;
            Color look = b.look == UiLook::Hovered ? k.hovered : b.look == UiLook::Pressed ? k.pressed
                         : b.look == UiLook::Disabled ? k.disabled : k.normal;
            drawImage(dl, r, b.image, look);
            // drawImage() has drawn nothing for a fully transparent tint, so the glow stands in
            // for the look's colour change.
            if (b.image.tint.a <= 0 && (b.look == UiLook::Hovered || b.look == UiLook::Pressed)) {
                // A button without a picture of its own still shows the pointer over it.
                UiImage glow{b.look == UiLook::Hovered ? Color{1, 1, 1, 0.14f} : Color{0, 0, 0, 0.25f}, "rounded"};
                glow.sliceScale = b.image.sliceScale;
                drawImage(dl, r, glow, {1, 1, 1, 1});
            }
            if (toggle && toggle->on) {
                // The mark is a centred square of 80% of the shorter side: in a 100x40 rect it is
                // 32 wide, at offset (34, 4). It takes the button's look too, so it dims along
                // with it.
                float side = 0.8f * std::min(r.w, r.h);
                UiImage check{toggle->checkColor, toggle->checkmark};
                drawImage(dl, {r.x + (r.w - side) / 2, r.y + (r.h - side) / 2, side, side}, check, look);
            }
        }
    }
}

// The 5% allowance lets a font be enlarged slightly instead of jumping a size: 14.5 pixels uses
// the 14 font (limit 13.8), 15 uses the 20 font (limit 14.25). Past the largest, the last font is
// scaled up. fonts_ must not be empty.
ImFont* UiRenderer::fontFor(float pixels) const {
    for (ImFont* f : fonts_)
        if (f->FontSize >= pixels * 0.95f) return f;
    return fonts_.back();
}

// The lines point into t.text, so they are valid only while that string lives unchanged. Empty
// text gives one empty line, and "a\n" gives two, the second empty.
std::vector<UiRenderer::Line> UiRenderer::breakLines(const UiText& t, ImFont* font, float pixels,
                                                     float width) const {
    std::vector<Line> lines;
    const char* s = t.text.data();
    const char* end = s + t.text.size();
    float k = pixels / font->FontSize;
    for (;;) {
        const char* nl = static_cast<const char*>(std::memchr(s, '\n', end - s));
        if (!nl) nl = end;
        const char* p = s;
        if (p == nl) lines.push_back({p, p});
        while (p < nl) {
            const char* brk = t.wrap ? font->CalcWordWrapPositionA(k, p, nl, width) : nl;
            // In a width too narrow for one character the wrap position may not advance; taking a
            // whole character keeps the loop moving without splitting a UTF-8 sequence.
            if (brk <= p) brk = nextChar(p, nl);
            lines.push_back({p, brk});
            p = brk;
            while (p < nl && (*p == ' ' || *p == '\t')) ++p;
        }
        if (nl == end) break;
        s = nl + 1;
    }
    return lines;
}

Vec2 UiRenderer::measureText(const UiText& t, float width) const {
    float px = t.fontSize * t.scale;
    if (!ready_ || px <= 0) return {};
    ImFont* font = fontFor(px);
    Vec2 size;
    for (const Line& l : breakLines(t, font, px, width)) {
        size.x = std::max(size.x, font->CalcTextSizeA(px, FLT_MAX, 0, l.begin, l.end).x);
        // Lines are exactly the font size apart, as in drawText(), so empty text is still one line
        // high.
        size.y += px;
    }
    return size;
}

void UiRenderer::drawText(ImDrawList* dl, const UiDrawRect& r, const UiText& t) const {
    float px = t.fontSize * t.scale;
    if (px <= 0 || t.text.empty() || t.color.a <= 0) return;
    ImFont* font = fontFor(px);
    std::vector<Line> lines = breakLines(t, font, px, r.w);
    int a = static_cast<int>(t.align);
    // The nine alignments run row by row: 5 gives column 2 and row 1, right and middle.
    int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // Free space is shared out by row/2: none above, half above, or all above. Text taller than
    // the rect makes it negative, so middle-aligned text sticks out equally at both ends.
    float y = r.y + (r.h - px * lines.size()) * row / 2;
    ImU32 col = toU32(t.color);
    // Bold is the same text drawn again at one-pixel steps to the right: at 56 pixels thicken is
    // 2, giving three copies at 0, 1 and 2. Without bold it is 0 and the loops below run once.
    float thicken = t.bold ? std::max(1.0f, std::round(px / 28)) : 0;
    float rim = rimWidth(t.outline, t.outlineWidth);
    // Multiplied by the text's alpha so that the rim fades together with the letters.
    ImU32 rimCol = toU32({t.outline.r, t.outline.g, t.outline.b, t.outline.a * t.color.a});
    for (const Line& l : lines) {
        float w = font->CalcTextSizeA(px, FLT_MAX, 0, l.begin, l.end).x + thicken;
        // Whole-pixel positions keep the glyphs from being blurred by texture filtering.
        float x = std::round(r.x + (r.w - w) * column / 2);
        // The rim first, the letters over it.
        if (rim > 0)
            for (const auto& d : kRim)
                for (float dx = 0; dx <= thicken; ++dx)
                    dl->AddText(font, px, {x + dx + d[0] * rim, std::round(y) + d[1] * rim}, rimCol, l.begin, l.end);
        for (float dx = 0; dx <= thicken; ++dx) dl->AddText(font, px, {x + dx, std::round(y)}, col, l.begin, l.end);
        y += px;
    }
}

const PictureLibrary::Texture* UiRenderer::texture(const std::string& name) {
    const PictureLibrary::Texture* t = pictures_.find(name.empty() ? "white" : name);
    if (!t) {
        // insert() reports true only the first time, so a missing picture drawn in frame after
        // frame is logged once. An empty name means "white" and is not an error.
        if (reportedMissing_.insert(name).second)
            Log::Warning("UI: no picture named '" + name + "'; drawing a plain rectangle");
        t = pictures_.find("white");
    }
    return t;
}

void UiRenderer::drawImage(ImDrawList* dl, const UiDrawRect& r, const UiImage& img, Color look) {
    Color tint = times(img.tint, look);
    float amount = img.fill == UiFillMethod::None ? 1 : clamp01(img.fillAmount);
    if (tint.a <= 0 || amount <= 0 || r.w <= 0 || r.h <= 0) return;
    if (float rim = rimWidth(img.outline, img.outlineWidth); rim > 0) {
        // The picture's own shape in the rim's colour, shifted round it, then the picture on top.
        UiImage shape = img;
        // Zero alpha makes rimWidth() return 0 in the nested calls, which ends the recursion after
        // one level. The copy keeps the fill settings, so a partly filled picture gets a rim of
        // the filled part only.
        shape.outline.a = 0;
        shape.tint = {img.outline.r, img.outline.g, img.outline.b, img.outline.a};
        for (const auto& d : kRim)
            drawImage(dl, {r.x + d[0] * rim, r.y + d[1] * rim, r.w, r.h}, shape, {1, 1, 1, tint.a});
    }
    const PictureLibrary::Texture* t = texture(img.picture);
    if (!t) return;
    ImU32 col = toU32(tint);
    ImTextureID tex = texId(t->id);
    // Only a full picture is nine-sliced; a partial fill stretches the whole image and ignores its
    // border.
    if (amount >= 1) {
        if (t->border > 0)
            nineSlice(dl, *t, r, img.sliceScale, col);
        else
            dl->AddImage(tex, {r.x, r.y}, {r.x + r.w, r.y + r.h}, {0, 0}, {1, 1}, col);
    } else if (img.fill == UiFillMethod::Horizontal) {
        // Origin 1 fills from the right: an amount of 0.25 gives u0 = 0.75, the last quarter.
        // Position and texture use the same range, so the picture is uncovered rather than
        // squeezed.
        float u0 = img.fillOrigin == 1 ? 1 - amount : 0;
        dl->AddImage(tex, {r.x + r.w * u0, r.y}, {r.x + r.w * (u0 + amount), r.y + r.h}, {u0, 0}, {u0 + amount, 1}, col);
    } else if (img.fill == UiFillMethod::Vertical) {
        // y and v run downwards, so origin 1 fills from the top and other values from the bottom.
        float v0 = img.fillOrigin == 1 ? 0 : 1 - amount;
        dl->AddImage(tex, {r.x, r.y + r.h * v0}, {r.x + r.w, r.y + r.h * (v0 + amount)}, {0, v0}, {1, v0 + amount}, col);
    } else {
        radialFill(dl, tex, r, amount, img.fillOrigin, img.clockwise, col);
    }
}

}  // namespace hv
