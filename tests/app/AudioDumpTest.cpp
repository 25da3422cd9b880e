// The mixed sound of a headless run: kept frame by frame, written as WAV with --audio-dump, and
// the engine's tone in it climbing with the engine's rpm.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/AudioMixer.h"
#include "kits/CarController.h"
#include "support/FixtureAssets.h"
#include "support/GameProcess.h"
#include "support/GameRun.h"
#include "support/TempDir.h"

namespace {

constexpr int kRate = hv::AudioMixer::kSampleRate;

// Zero crossings a second over the `seconds` of sound up to sample `at`: a waveform played
// faster crosses zero proportionally more often.
double crossingRate(const std::vector<float>& s, size_t at, double seconds) {
    auto span = static_cast<size_t>(seconds * kRate);
    size_t from = at > span ? at - span : 0, to = std::min(s.size(), at);
    int n = 0;
    for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n / (double(to - from) / kRate);
}

double rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(std::max<size_t>(1, std::min(to, s.size()) - from)));
}

}  // namespace

// A car accelerates through its gears with the throttle flat: wherever the engine turns faster,
// the recorded tone is higher.
TEST(AudioDump, EngineToneRisesWithRpm) {
    FixtureAssets assets("kits");
    GameRun run;
    RunConfig c;
    c.assets = assets.path();
    c.audioDump = run.data.file("run.wav");
    std::string err;
    ASSERT_TRUE(run.start(c, "EngineYard", err)) << err;
    auto* car = run.component<hv::CarController>("PlayerCar");
    ASSERT_NE(car, nullptr);
    const hv::AudioRecorder* rec = run.session->audioRecorder();
    ASSERT_NE(rec, nullptr);
    run.seconds(1.8);  // idling, after the tyre-smoke puff of its arrival has died away
    struct Sample {
        size_t at;
        float rpm;
    };
    // The idle tone is the 0.2 s before the throttle opens (the launch's wheelspin squeals).
    std::vector<Sample> taken{{rec->samples().size(), car->rpm()}};
    run.seconds(0.2);
    car->gasInput = 1;
    for (int i = 0; i < 24; ++i) {
        run.seconds(0.3);
        // The next 0.2 s of sound, kept when the rpm held steady over them (not across a shift).
        float lo = 1, hi = 0, sum = 0;
        for (int f = 0; f < 12; ++f) {
            run.frames(1);
            lo = std::min(lo, car->rpm()), hi = std::max(hi, car->rpm()), sum += car->rpm();
        }
        if (hi - lo < 0.1f) taken.push_back({rec->samples().size(), sum / 12});
    }
    const std::vector<float>& s = rec->samples();
    EXPECT_NEAR(double(s.size()) / kRate, 14.0, 0.05);
    EXPECT_GT(taken.size(), 12u);
    EXPECT_GT(rms(s, 0, s.size()), 0.02) << "the engine is heard";
    EXPECT_GT(car->speed(), 80);
    // The rpm went up and down through the gear changes; the tone follows it both ways.
    float lowest = 1, highest = 0;
    for (const Sample& a : taken) lowest = std::min(lowest, a.rpm), highest = std::max(highest, a.rpm);
    ASSERT_GT(highest - lowest, 0.4f);
    int compared = 0;
    for (const Sample& a : taken)
        for (const Sample& b : taken) {
            if (b.rpm < a.rpm + 0.15f) continue;
            ++compared;
            EXPECT_GT(crossingRate(s, b.at, 0.2), crossingRate(s, a.at, 0.2) * 1.05)
                << "rpm " << a.rpm << " then " << b.rpm;
        }
    EXPECT_GT(compared, 20);
    if (::testing::Test::HasFailure())
        for (const Sample& a : taken) std::printf("rpm %.3f crossings %.0f\n", a.rpm, crossingRate(s, a.at, 0.2));
}

TEST(AudioDump, WrittenAsWavByAHeadlessRun) {
    TempDir dir{"hv-audio"};
    std::string wav = dir.file("menu.wav");
    auto r = runGame("--headless --frames 120 --data-dir " + dir.path + " --audio-dump " + wav);
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream f(wav, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    // Two seconds of mono 16-bit samples at 44.1 kHz.
    EXPECT_NEAR(double(bytes.size() - 44), 2.0 * kRate * 2, 4);
    // The menu's music plays in it.
    double sum = 0;
    size_t n = (bytes.size() - 44) / 2;
    for (size_t i = 0; i < n; ++i) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + 44 + 2 * i, 2);
        sum += double(v) * v;
    }
    EXPECT_GT(std::sqrt(sum / n), 300);
}

TEST(AudioDump, RefusedWithoutHeadlessAndForAFolderItCannotWrite) {
    TempDir dir{"hv-audio"};
    auto windowed = runGame("--audio-dump " + dir.file("x.wav") + " --data-dir " + dir.path);
    EXPECT_EQ(windowed.status, 2);
    EXPECT_NE(windowed.output.find("--audio-dump"), std::string::npos) << windowed.output;
    auto unwritable = runGame("--headless --frames 5 --data-dir " + dir.path + " --audio-dump " + dir.file("no/such/x.wav"));
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.output.find("cannot be written"), std::string::npos) << unwritable.output;
}
