// Pictures kept in the data folder between starts: a kept picture comes back exactly, and a file
// that is damaged, cut short, grown, of another build or of another name is never handed back.

#include "engine/render/PixelCache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/BuildId.h"

namespace hv {
namespace {

namespace fs = std::filesystem;

// The bytes run 11, 48, 85 and so on, wrapping at 256 (i = 7 gives 270, stored as 14). As 37 is
// odd, a value returns only after 256 bytes, so shifted or swapped pixels show up. The sequence
// does not depend on the size: pictures with equally many pixels differ only in their width,
// height and border.
Picture sample(int w = 5, int h = 3, int border = 2) {
    Picture p{w, h, border, {}};
    for (int i = 0; i < w * h * 4; ++i) p.rgba.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    return p;
}

bool same(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.border == b.border && a.rgba == b.rgba;
}

class PixelCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so it needs a writable array and not a
        // string literal.
        char folder[] = "/tmp/hv-pixel-cache-XXXXXX";
        dir_ = mkdtemp(folder);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::vector<fs::path> files(const std::string& kind = "picture") const {
        std::vector<fs::path> out;
        // The cache's folder may not exist yet, and directory_iterator throws on a missing one.
        // The listing has no defined order, so the tests take files()[0] only after asserting that
        // there is a single file.
        if (fs::exists(dir_ + "/" + kind + "-cache"))
            for (const auto& e : fs::directory_iterator(dir_ + "/" + kind + "-cache")) out.push_back(e.path());
        return out;
    }
    std::string dir_;
};

TEST_F(PixelCacheTest, AKeptPictureComesBackExactly) {
    const PixelCache cache(dir_, "picture", "build-a");
    EXPECT_FALSE(cache.load("coin")) << "nothing kept yet";
    cache.store("coin", sample());
    std::optional<Picture> back = cache.load("coin");
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(*back, sample()));
    EXPECT_FALSE(cache.load("star")) << "another name";
    ASSERT_EQ(files().size(), 1u);
    EXPECT_EQ(files()[0].extension(), ".px") << "no part file left behind";
}

TEST_F(PixelCacheTest, KindsKeepApartAndANewBuildMakesItsOwn) {
    PixelCache pictures(dir_, "picture", "build-a"), textures(dir_, "texture", "build-a");
    // 4 x 4 and 8 x 2 both make 64 identical bytes, so only the dimensions tell which kind a
    // picture came from.
    pictures.store("white", sample(4, 4, 0));
    textures.store("white", sample(8, 2, 0));
    EXPECT_TRUE(same(*pictures.load("white"), sample(4, 4, 0)));
    EXPECT_TRUE(same(*textures.load("white"), sample(8, 2, 0)));

    const PixelCache next(dir_, "picture", "build-b");
    EXPECT_FALSE(next.load("white")) << "an old build's picture is not this build's";
    // Storing is what clears away the other build's file of this name. The load before it only
    // misses, and the older cache misses from here on because its file is gone.
    next.store("white", sample(2, 2, 0));
    EXPECT_EQ(files("picture").size(), 1u) << "the old build's file is dropped";
    EXPECT_FALSE(pictures.load("white"));
    EXPECT_TRUE(same(*next.load("white"), sample(2, 2, 0)));
}

TEST_F(PixelCacheTest, StoringANameLeavesOtherNamesAlone) {
    const PixelCache cache(dir_, "picture", "build-a");
    // "car" begins all the other names and "car_1" begins "car_10", so clearing old files by a
    // bare prefix would delete neighbours. "car_1" and "car-1" would collide if the separators
    // were folded together.
    for (const char* name : {"car_1", "car_10", "car-1", "car"}) cache.store(name, sample());
    EXPECT_EQ(files().size(), 4u);
    for (const char* name : {"car_1", "car_10", "car-1", "car"}) EXPECT_TRUE(cache.load(name)) << name;
}

TEST_F(PixelCacheTest, WorkersKeepTheirOwnNamesAtOnce) {
    const PixelCache cache(dir_, "picture", "build-a");
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&cache, w] {
            // The size depends on the worker and the index, so most mix-ups show: worker 3 at i =
            // 5 stores a picture 6 wide and 4 high.
            for (int i = 0; i < 20; ++i) cache.store("p" + std::to_string(w) + "_" + std::to_string(i), sample(3 + w, 2 + i % 3, 0));
        });
    for (auto& t : workers) t.join();
    // 4 workers times 20 names. A part file left behind by a worker would raise the count as well.
    EXPECT_EQ(files().size(), 80u);
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 20; ++i) {
            std::optional<Picture> p = cache.load("p" + std::to_string(w) + "_" + std::to_string(i));
            ASSERT_TRUE(p);
            EXPECT_TRUE(same(*p, sample(3 + w, 2 + i % 3, 0)));
        }
}

TEST_F(PixelCacheTest, OffWithoutAFolderOrABuildIdentity) {
    for (const PixelCache& off : {PixelCache("", "picture", "build-a"), PixelCache(dir_, "picture", "")}) {
        EXPECT_FALSE(off.enabled());
        off.store("coin", sample());
        EXPECT_FALSE(off.load("coin"));
    }
    // files() looks only under dir_, so this speaks for the second cache, the one that was given a
    // folder.
    EXPECT_TRUE(files().empty());
}

TEST_F(PixelCacheTest, ADamagedFileIsIgnoredAndMadeAnew) {
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> damage;
    };
    // The offsets follow the file's layout: the width is at bytes 16 to 19 and the height at 20 to
    // 23, low byte first, so 20 bytes end just before the height. The huge width is 0x40000000;
    // times 3 rows and 4 bytes it wraps to 0 in 32-bit arithmetic, so a size check must not
    // overflow. The height becomes 0x80000003, negative as a signed number. The flipped pixel bit
    // leaves the length right, so only a check of the content can notice it.
    const std::vector<Case> cases = {
        {"cut short", [](std::vector<char>& b) { b.resize(b.size() - 1); }},
        {"only half a header", [](std::vector<char>& b) { b.resize(20); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
        {"grown", [](std::vector<char>& b) { b.push_back('x'); }},
        {"a pixel changed", [](std::vector<char>& b) { b.back() ^= 1; }},
        {"another magic", [](std::vector<char>& b) { b[0] = 'X'; }},
        {"another key", [](std::vector<char>& b) { b[8] ^= 1; }},
        {"a huge width", [](std::vector<char>& b) { b[16] = 0; b[17] = 0; b[18] = 0; b[19] = 0x40; }},
        {"a negative height", [](std::vector<char>& b) { b[23] = static_cast<char>(0x80); }},
    };
    const PixelCache cache(dir_, "picture", "build-a");
    for (const Case& c : cases) {
        // Each round starts from an intact file, which replaces the one left by the round before.
        cache.store("coin", sample());
        ASSERT_EQ(files().size(), 1u);
        const fs::path file = files()[0];
        std::vector<char> bytes;
        {
            std::ifstream in(file, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        c.damage(bytes);
        {
            // Truncating makes the shortened cases really shorter on disk, and the end of the
            // block closes the stream so that load sees the finished file.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        EXPECT_FALSE(cache.load("coin")) << c.what;
        cache.store("coin", sample());
        ASSERT_TRUE(cache.load("coin")) << c.what << ": made anew";
        EXPECT_TRUE(same(*cache.load("coin"), sample())) << c.what;
    }
}

TEST_F(PixelCacheTest, PicturesThatCannotBeRightAreNotKept) {
    const PixelCache cache(dir_, "picture", "build-a");
    Picture short_ = sample();
    // 59 bytes remain where 5 x 3 pixels of 4 bytes need 60.
    short_.rgba.pop_back();
    cache.store("short", short_);
    cache.store("empty", Picture{});
    EXPECT_TRUE(files().empty());
}

TEST(BuildIdTest, TheExecutableCarriesOneAndItStays) {
#ifdef __linux__
    const std::string& id = BuildId::current();
    ASSERT_FALSE(id.empty()) << "linked without --build-id: kept pictures would be switched off";
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_GE(id.size(), 16u) << id;
    // Comparing addresses shows that the identity is kept in one place and not built anew on each
    // call, so a reference to it stays good.
    EXPECT_EQ(&BuildId::current(), &id);
    // No build is passed here, so the cache has to be enabled by the identity it finds itself.
    EXPECT_TRUE(PixelCache("/tmp", "picture").enabled());
#else
    GTEST_SKIP() << "build identities are read from ELF notes";
#endif
}

}  // namespace
}  // namespace hv
