/*
 * Builds square images by evaluating a colour function at each pixel's centre. The surfaces rest
 * on a hash of integer coordinates, used directly for per-pixel grain and blended into layered
 * noise for larger patches; road() paints its lines over a finished asphalt image. Nothing depends
 * on time or stored state, so the same arguments give the same picture.
 */
#include "engine/window/ProceduralTexture.h"

namespace hv {

namespace {

// Unsigned arithmetic wraps by definition, so negative coordinates and large products are fine.
// The 24 bits kept fit a float exactly, giving 0..1 with both ends possible.
float hash01(int x, int y, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Smooth value noise on a lattice that wraps every `period` cells.
float valueNoise(float u, float v, int period, std::uint32_t seed) {
    float x = u * static_cast<float>(period), y = v * static_cast<float>(period);
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Adding period again handles negative remainders. With period 4, u = 0.9 lies at 3.6, between
    // cells 3 and 4; cell 4 wraps to 0, which makes the right edge meet the left.
    auto wrap = [period](int i) { return ((i % period) + period) % period; };
    auto at = [&](int i, int j) { return hash01(wrap(i), wrap(j), seed); };
    // Smoothstep weights flatten the slope at lattice points, hiding the grid: 0.6 becomes 0.36 *
    // 1.8 = 0.648.
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// The result is opaque whatever the alphas of a and b.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

template <class F>
PixelImage generate(int size, F colourAt) {
    PixelImage img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.setPixel(x, y, colourAt((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                                        (static_cast<float>(y) + 0.5f) / static_cast<float>(size)));
    return img;
}

}  // namespace

float ProceduralTexture::fractalNoise(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    // Each octave doubles the cells and halves the weight. Whole-number periods keep every octave
    // tiling, and dividing by the weights' sum (0.875 for three octaves) keeps the result in 0..1.
    // At least one octave is needed, or this divides zero by zero.
    for (int o = 0; o < octaves; ++o, period *= 2, amp *= 0.5f) {
        sum += valueNoise(u, v, period, seed + static_cast<std::uint32_t>(o)) * amp;
        norm += amp;
    }
    return sum / norm;
}

PixelImage ProceduralTexture::checker(int size, int cells, Color a, Color b) {
    return generate(size, [&](float u, float v) {
        int cx = static_cast<int>(u * static_cast<float>(cells)), cy = static_cast<int>(v * static_cast<float>(cells));
        return (cx + cy) % 2 ? b : a;
    });
}

PixelImage ProceduralTexture::noise(int size, std::uint32_t seed) {
    return generate(size, [&](float u, float v) {
        float n = 0.3f + 0.4f * fractalNoise(u, v, 4, 5, seed);
        return Color{n, n, n, 1};
    });
}

PixelImage ProceduralTexture::asphalt(int size, std::uint32_t seed) {
    return generate(size, [&](float u, float v) {
        float patches = fractalNoise(u, v, 4, 3, seed);
        float grit = hash01(static_cast<int>(u * static_cast<float>(size)), static_cast<int>(v * static_cast<float>(size)), seed);
        // About 7% of pixels become bright specks; the rest vary by less than 0.05.
        float g = 0.22f + 0.08f * patches + (grit > 0.93f ? 0.12f : grit * 0.05f);
        return Color{g, g, g * 1.03f, 1};
    });
}

PixelImage ProceduralTexture::road(int size) {
    PixelImage img = asphalt(size, 7);
    const Color white{0.92f, 0.92f, 0.88f, 1};
    auto inBand = [](float u, float lo, float hi) { return u >= lo && u < hi; };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            bool edge = inBand(u, 0.04f, 0.07f) || inBand(u, 0.93f, 0.96f);
            // Half the tile's length is painted, so repeating it along v gives dashes and equal
            // gaps.
            bool centreDash = inBand(u, 0.49f, 0.51f) && v < 0.5f;
            if (edge || centreDash) {
                // Worn paint: some asphalt shows through.
                float wear = fractalNoise(u, v, 16, 2, 11);
                img.setPixel(x, y, mix(img.pixel(x, y), white, wear > 0.25f ? 0.95f : 0.5f));
            }
        }
    return img;
}

PixelImage ProceduralTexture::grass(int size, std::uint32_t seed) {
    const Color dark{0.16f, 0.32f, 0.09f, 1}, light{0.36f, 0.55f, 0.18f, 1}, dry{0.5f, 0.5f, 0.25f, 1};
    return generate(size, [&](float u, float v) {
        float base = fractalNoise(u, v, 4, 4, seed);
        // The quarter scale on v gives four rows one hash value, drawing streaks one pixel wide
        // and four long.
        float blades = hash01(static_cast<int>(u * static_cast<float>(size)), static_cast<int>(v * static_cast<float>(size) * 0.25f), seed);
        Color c = mix(dark, light, std::clamp(base * 0.8f + blades * 0.4f - 0.1f, 0.0f, 1.0f));
        float patch = fractalNoise(u, v, 2, 2, seed + 9);
        // Starts from zero at the threshold, so dry patches have no hard rim: 0.8 mixes in 30%.
        return patch > 0.65f ? mix(c, dry, (patch - 0.65f) * 2) : c;
    });
}

}  // namespace hv
