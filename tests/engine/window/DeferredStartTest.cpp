// The work a windowed start leaves until its first frame is shown.

#include <gtest/gtest.h>

#include <string>

#include "engine/window/DeferredStart.h"

namespace hv {
namespace {

TEST(DeferredStart, JobsRunOnceInTheOrderAddedAndOnesAddedMeanwhileWaitForTheNextRun) {
    DeferredStart later;
    std::string ran;
    later.add([&] { ran += "a"; });
    later.add([&] {
        ran += "b";
        later.add([&] { ran += "c"; });
    });
    EXPECT_EQ(ran, "");
    later.run();
    EXPECT_EQ(ran, "ab");
    EXPECT_FALSE(later.empty());
    later.run();
    EXPECT_EQ(ran, "abc");
    EXPECT_TRUE(later.empty());
    later.run();
    EXPECT_EQ(ran, "abc");
}

}  // namespace
}  // namespace hv
