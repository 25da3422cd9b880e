#include "engine/render/PixelCache.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/services/BuildId.h"

namespace hv {

namespace {

constexpr char kMagic[8] = {'H', 'V', 'P', 'I', 'X', 'E', 'L', '1'};
// Far above any picture the game makes; a larger size in a file is damage.
constexpr std::int32_t kMaxSide = 8192;

// File layout: this header, then width * height * 4 bytes of RGBA.
struct Header {
    char magic[8];
    std::uint64_t key;
    std::int32_t width, height, border;
    std::uint32_t reserved;
    std::uint64_t checksum;
};

std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Names safe in a file name.
std::string fileSafe(const std::string& name) {
    std::string out;
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

}  // namespace

PixelCache::PixelCache(std::string folder, std::string kind, std::string build)
    : folder_(folder.empty() || kind.empty() ? std::string() : folder + "/" + fileSafe(kind) + "-cache"),
      build_(std::move(build)) {}

PixelCache::PixelCache(std::string folder, std::string kind)
    : PixelCache(std::move(folder), std::move(kind), BuildId::current()) {}

std::uint64_t PixelCache::key(const std::string& name) const {
    std::uint64_t h = fnv1a(build_.data(), build_.size());
    h = fnv1a("\n", 1, h);
    return fnv1a(name.data(), name.size(), h);
}

std::string PixelCache::path(const std::string& name) const {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key(name)));
    return folder_ + "/" + fileSafe(name) + "-" + hex + ".px";
}

std::optional<Picture> PixelCache::load(const std::string& name) const {
    if (!enabled()) return std::nullopt;
    std::ifstream in(path(name), std::ios::binary);
    if (!in) return std::nullopt;
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != key(name) || h.width <= 0 || h.height <= 0 ||
        h.width > kMaxSide || h.height > kMaxSide || h.border < 0)
        return std::nullopt;
    // The file must hold the pixels its header names, no more and no less, before any is read.
    const std::size_t bytes = std::size_t(h.width) * std::size_t(h.height) * 4;
    in.seekg(0, std::ios::end);
    if (!in || static_cast<std::size_t>(in.tellg()) != sizeof h + bytes) return std::nullopt;
    in.seekg(sizeof h);
    Picture p{h.width, h.height, h.border, std::vector<std::uint8_t>(bytes)};
    if (!in.read(reinterpret_cast<char*>(p.rgba.data()), static_cast<std::streamsize>(bytes))) return std::nullopt;
    if (fnv1a(p.rgba.data(), p.rgba.size()) != h.checksum) return std::nullopt;
    return p;
}

void PixelCache::store(const std::string& name, const Picture& picture) const {
    if (!enabled() || picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide ||
        picture.height > kMaxSide || picture.rgba.size() != std::size_t(picture.width) * std::size_t(picture.height) * 4)
        return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key(name);
    h.width = picture.width;
    h.height = picture.height;
    h.border = picture.border;
    h.checksum = fnv1a(picture.rgba.data(), picture.rgba.size());
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const std::string file = path(name);
    // Written aside and renamed, so that a start that stops halfway leaves no half file.
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(picture.rgba.data()), static_cast<std::streamsize>(picture.rgba.size()));
        if (!out) {
            out.close();
            fs::remove(part, ec);
            return;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove(part, ec);
        return;
    }
    // This name's files of other builds are stale now: they would only pile up. Another name's
    // files never match: the key's length is fixed, so the same prefix and length mean the same name.
    const std::string prefix = fileSafe(name) + "-";
    const std::string kept = fs::path(file).filename().string();
    // Other threads store other names in the folder meanwhile: errors end the sweep, never throw.
    std::error_code step;
    for (fs::directory_iterator it(folder_, ec), end; !ec && !step && it != end; it.increment(step)) {
        const std::string other = it->path().filename().string();
        std::error_code gone;
        if (other != kept && other.size() == kept.size() && other.rfind(prefix, 0) == 0 && other.ends_with(".px"))
            fs::remove(it->path(), gone);
    }
}

}  // namespace hv
