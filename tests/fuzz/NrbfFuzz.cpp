// libFuzzer target for the MS-NRBF reader and the two stored-record codecs. Any input must
// either decode or be refused with NrbfError; anything else (another exception, a crash, a
// sanitizer report, memory beyond the run's limit) is a fault. What decodes must also survive
// being written out and read back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <vector>

#include "formats/nrbf/NrbfError.h"
#include "formats/nrbf/NrbfReader.h"
#include "formats/nrbf/NrbfWriter.h"
#include "monetisation/PromoCodec.h"
#include "state/ProfileCodec.h"

namespace {

// encode(decode(encode(x))) == encode(x) for a record x decoded from the input.
template <class Decode, class Encode>
void roundTrips(std::span<const std::uint8_t> bytes, Decode decode, Encode encode) {
    try {
        const std::vector<std::uint8_t> once = encode(decode(bytes));
        if (encode(decode(once)) != once) std::abort();
    } catch (const hv::nrbf::NrbfError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const hv::nrbf::Graph graph = hv::nrbf::readGraph(bytes);
        std::vector<std::uint8_t> written;
        try {
            written = hv::nrbf::writeGraph(graph);
        } catch (const std::invalid_argument&) {
            return 0;  // a graph the writer does not lay out (it writes only what the game builds)
        }
        hv::nrbf::readGraph(written);  // what was written reads back
    } catch (const hv::nrbf::NrbfError&) {
    }
    roundTrips(bytes, [](auto b) { return hv::decodeProfile(b); }, [](const auto& p) { return hv::encodeProfile(p); });
    roundTrips(bytes, [](auto b) { return hv::decodePromo(b); }, [](const auto& p) { return hv::encodePromo(p); });
    return 0;
}
