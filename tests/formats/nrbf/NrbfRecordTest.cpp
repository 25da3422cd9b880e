// The records both writers put down for a run of empty array slots.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "formats/nrbf/NrbfRecord.h"

namespace hv::nrbf {
namespace {

TEST(NrbfRecord, ARunOfEmptySlotsTakesTheShortestNullRecord) {
    struct Case {
        std::int64_t n;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {0, {}},
        {-3, {}},
        {1, {10}},
        {2, {13, 2}},
        {255, {13, 255}},
        {256, {14, 0, 1, 0, 0}},
        {70000, {14, 0x70, 0x11, 0x01, 0}},
    };
    for (const Case& c : cases) {
        std::uint8_t out[kNullRunMax] = {};
        const std::size_t size = writeNullRun(out, c.n);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + size), c.bytes) << c.n;
    }
}

}  // namespace
}  // namespace hv::nrbf
