/*
 * Checks the pictures that PictureMaker draws by name, reading their RGBA bytes directly. Broad
 * checks measure how much of each picture is opaque and how far lookalikes differ; closer ones
 * probe single pixels of the rounded panel and the coin.
 */
#include "content/PictureMaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace hv {
namespace {

// Averages the alpha bytes, every fourth from index 3, so a half-clear edge pixel counts as about
// half. Four pixels with alpha 255, 255, 0 and 0 give 0.5. The picture must not be empty, as its
// area is the divisor.
double coverage(const Picture& p) {
    double sum = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4) sum += p.rgba[i];
    return sum / 255.0 / (p.width * p.height);
}

// Rows are stored one after another, four bytes a pixel: at width 64, (3, 2) starts at byte (2 *
// 64 + 3) * 4 = 524. Coordinates are not range-checked.
const std::uint8_t* pixel(const Picture& p, int x, int y) { return &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4]; }

TEST(PictureMaker, EveryPictureExistsWithSensibleCoverage) {
    struct Case {
        const char* name;
        double low, high;  // share of the picture's area that is opaque
    };
    // The circle's narrow range surrounds pi/4, about 0.785, the share of a square that its
    // inscribed disc fills.
    const Case cases[] = {
        {"white", 1, 1},          {"rounded", 0.85, 0.95},  {"circle", 0.77, 0.8},   {"check", 0.1, 0.3},
        {"lock", 0.2, 0.45},      {"coin", 0.65, 0.75},     {"cash", 0.3, 0.6},      {"star", 0.2, 0.45},
        {"rank", 0.4, 0.7},       {"arrow_left", 0.1, 0.3}, {"arrow_right", 0.1, 0.3}, {"gear", 0.3, 0.5},
        {"sound_on", 0.15, 0.4},  {"sound_off", 0.15, 0.4}, {"play", 0.15, 0.4},    {"back", 0.15, 0.4},
        {"close", 0.1, 0.3},      {"cart", 0.2, 0.45},      {"video", 0.2, 0.45},    {"promo_1", 0.9, 0.97},
        {"promo_2", 0.9, 0.97},   {"promo_3", 0.9, 0.97},  {"car_1", 0.95, 1},      {"car_2", 0.95, 1},
        {"car_3", 0.95, 1},       {"car_4", 0.95, 1},       {"car_5", 0.95, 1},      {"bike", 0.95, 1},
        {"level", 0.8, 0.95},
    };
    for (const Case& c : cases) {
        std::optional<Picture> p = PictureMaker::make(c.name);
        // The assertions run before coverage() because it divides by the area and trusts the
        // buffer.
        ASSERT_TRUE(p) << c.name;
        ASSERT_GT(p->width, 0) << c.name;
        ASSERT_EQ(p->rgba.size(), static_cast<size_t>(p->width) * p->height * 4) << c.name;
        double cov = coverage(*p);
        EXPECT_GE(cov, c.low) << c.name;
        EXPECT_LE(cov, c.high) << c.name;
    }
    EXPECT_FALSE(PictureMaker::make("spaceship"));
}

TEST(PictureMaker, LookalikePicturesAreDistinct) {
    const std::vector<std::vector<const char*>> groups{
        {"promo_1", "promo_2", "promo_3"}, {"car_1", "car_2", "car_3", "car_4", "car_5", "bike"},
        {"arrow_left", "arrow_right"},     {"sound_on", "sound_off"}};
    for (const auto& group : groups) {
        std::vector<Picture> pictures;
        for (const char* name : group) pictures.push_back(*PictureMaker::make(name));
        for (size_t i = 0; i < group.size(); ++i)
            for (size_t j = i + 1; j < group.size(); ++j) {
                const Picture &a = pictures[i], &b = pictures[j];
                ASSERT_EQ(a.rgba.size(), b.rgba.size());
                double diff = 0;
                // The bytes are promoted to int before subtracting, so 10 - 20 is -10 and not a
                // wrapped 246.
                for (size_t k = 0; k < a.rgba.size(); ++k) diff += std::abs(a.rgba[k] - b.rgba[k]);
                // Mean difference over all four channels: 0.03 is about 7.7 steps of 255.
                EXPECT_GT(diff / a.rgba.size() / 255, 0.03) << group[i] << " vs " << group[j];
            }
    }
}

TEST(PictureMaker, RoundedPanelIsNineSliceWithSoftCorners) {
    Picture p = *PictureMaker::make("rounded");
    ASSERT_GT(p.border, 0);
    // Twice the border must stay below the width, or no middle is left to stretch between the
    // corners.
    ASSERT_LT(p.border * 2, p.width);
    EXPECT_EQ(pixel(p, 0, 0)[3], 0);
    EXPECT_EQ(pixel(p, p.width / 2, 0)[3], 255);  // straight edges run to the border
    EXPECT_EQ(pixel(p, p.width / 2, p.height / 2)[3], 255);
    int soft = 0;
    // The diagonal from the corner crosses the rounded edge, where partly clear pixels must
    // appear.
    for (int x = 0; x < p.border; ++x) soft += pixel(p, x, x)[3] > 0 && pixel(p, x, x)[3] < 255;
    EXPECT_GT(soft, 0);  // anti-aliased, not a hard step
}

TEST(PictureMaker, ClearPixelsCarryTheEdgeColourNotBlack) {
    // Texture filtering blends in the colour of clear pixels: next to a gold rim it must be gold.
    Picture p = *PictureMaker::make("coin");
    // Walks right to the last clear pixel before the coin's rim, the one filtering would blend
    // with it.
    int y = p.height / 2, x = 0;
    while (pixel(p, x + 1, y)[3] == 0) ++x;
    const std::uint8_t* clear = pixel(p, x, y);
    EXPECT_EQ(clear[3], 0);
    EXPECT_GT(clear[0], 180);
    EXPECT_GT(clear[1], 100);
}

}  // namespace
}  // namespace hv
