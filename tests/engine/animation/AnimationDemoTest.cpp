// The walking passenger demo (tests/data/animation) played headless by the game itself: the
// scenario clicks Walk and Stop and checks the legs, the sitting body and the following camera.
// Its screenshot lines are for windowed runs and are left out here.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include "support/GameRun.h"

namespace {

TEST(AnimationDemo, ThePassengerWalksThenSitsDownUnderTheScript) {
    TempDir dir;
    const std::string folder = std::string(HV_TEST_DATA) + "/animation";
    std::ifstream in(folder + "/scenarios/walk_then_sit.hvs");
    ASSERT_TRUE(in);
    std::ofstream script(dir.file("walk.hvs"));
    int expectations = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("screenshot", 0) == 0) continue;
        expectations += line.rfind("expect", 0) == 0;
        script << line << "\n";
    }
    script.close();
    ASSERT_GE(expectations, 6);

    std::string cmd = "HAULVANE_ASSETS='" + folder + "' '" + HV_EXE + "' --headless --data-dir '" + dir.file("data") +
                      "' --log '" + dir.file("log.txt") + "' --scene WalkDemo --script '" + dir.file("walk.hvs") + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    std::array<char, 4096> buf{};
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) output.append(buf.data(), n);
    int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;

    std::ifstream logFile(dir.file("log.txt"));
    std::stringstream log;
    log << logFile.rdbuf();
    EXPECT_EQ(log.str().find("Animator"), std::string::npos) << log.str();  // no warning about it
}

}  // namespace
