// Encode and decode of the first-run profile (the values of the golden GameState.Gd).

#include "state/ProfileCodec.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A default-made iterator marks the end of the stream, so the whole file is copied; one that
// cannot be opened gives an empty vector.
std::vector<std::uint8_t> firstRunProfile() {
    std::ifstream in(std::string(HV_TEST_DATA) + "/nrbf/profile-first-run.Gd", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void BM_CodecDecodeFirstRunProfile(benchmark::State& state) {
    // Read once before the loop, which keeps the disk out of the timing.
    const auto bytes = firstRunProfile();
    for (auto _ : state) benchmark::DoNotOptimize(hv::decodeProfile(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_CodecDecodeFirstRunProfile);

void BM_CodecEncodeFirstRunProfile(benchmark::State& state) {
    const PlayerDataSerializeable profile = hv::decodeProfile(firstRunProfile());
    std::size_t size = 0;
    for (auto _ : state) {
        auto bytes = hv::encodeProfile(profile);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes);
    }
    // Throughput counts encoded bytes, as in the decode benchmark, using the size from the last
    // pass.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_CodecEncodeFirstRunProfile);

}  // namespace
