/*
 * Turns a replay into text and back, and keeps a folder of such files. encode writes one entry per
 * line: the settings, then the inputs by frame number, then the end, closed by a checksum over all
 * of it. decode checks that sum before it reads an entry and refuses keys it does not know. save
 * and load add the disk work around these two. encodeFeed and decodeFeed must stay mirror images,
 * word for word, and the frame step has to stand before the frame count.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/services/DataFile.h"

namespace fs = std::filesystem;

namespace {

const char* kMagic = "haulvane-replay";

// Folds each byte into a 64-bit hash by xor and multiply; the product wraps, as unsigned
// arithmetic does. Both constants are part of the file format: with another start value or factor,
// replays already saved would fail their checksum.
std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Seventeen significant digits bring a double back bit for bit, so a frame step read from a file
// equals the one written. fnum needs only nine for a float.
std::string num(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.17g", v);
    return b;
}

std::string fnum(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

const char* kindName(hv::InputFeed::Kind k) {
    using K = hv::InputFeed::Kind;
    switch (k) {
        case K::Key: return "key";
        case K::PointerMove: return "pointer";
        case K::PointerButton: return "button";
        case K::Touch: return "touch";
        case K::Scroll: return "scroll";
        case K::Axis: return "axis";
        case K::Acceleration: return "accel";
        case K::ScreenSize: return "screen";
        case K::Focus: return "focus";
    }
    return "?";
}

// Writes the kind and then just the fields that kind uses, separated by single spaces, as in
// "button 0 down". The fields must come in the order decodeFeed reads them.
std::string encodeFeed(const hv::InputFeed& f) {
    using K = hv::InputFeed::Kind;
    std::string s = kindName(f.kind);
    switch (f.kind) {
        case K::Key: s += " " + hv::keyName(f.key) + (f.down ? " down" : " up"); break;
        case K::PointerMove:
        case K::ScreenSize: s += " " + fnum(f.value.x) + " " + fnum(f.value.y); break;
        case K::PointerButton: s += " " + std::to_string(f.button) + (f.down ? " down" : " up"); break;
        // Touch reuses the button field, for which decodeFeed allows 0 to 63 here. The phase goes
        // out as its integer value, so renumbering hv::TouchPhase would change the meaning of
        // saved replays.
        case K::Touch:
            s += " " + std::to_string(f.button) + " " + fnum(f.value.x) + " " + fnum(f.value.y) + " " + fnum(f.delta.x) +
                 " " + fnum(f.delta.y) + " " + std::to_string(static_cast<int>(f.phase));
            break;
        case K::Scroll: s += " " + fnum(f.value.x); break;
        case K::Axis: s += " " + f.axis + " " + fnum(f.value.x); break;
        case K::Acceleration: s += " " + fnum(f.value.x) + " " + fnum(f.value.y) + " " + fnum(f.value.z); break;
        case K::Focus: s += f.down ? " gained" : " lost"; break;
    }
    return s;
}

// Reads the words of one line; every read checks what it gets.
struct Words {
    std::istringstream in;
    int line;
    explicit Words(const std::string& s, int l) : in(s), line(l) {}
    [[noreturn]] void fail(const std::string& what) const {
        throw ReplayError("line " + std::to_string(line) + ": " + what);
    }
    std::string word() {
        std::string w;
        if (!(in >> w)) fail("a value is missing");
        return w;
    }
    // Accepts a word only when strtod uses all of it: "12x" leaves end on the x and fails. "inf"
    // and "nan" do parse, so isfinite is what turns them away.
    double number() {
        std::string w = word();
        char* end = nullptr;
        double v = std::strtod(w.c_str(), &end);
        if (end == w.c_str() || *end || !std::isfinite(v)) fail("\"" + w + "\" is not a number");
        return v;
    }
    float fnumber() { return static_cast<float>(number()); }
    // Goes through number, so "1e3" counts as 1000 while "1.5" fails the floor test. Both bounds
    // are inclusive and are checked before the cast, since casting a double too large for a long
    // is undefined.
    long integer(long lo, long hi) {
        double v = number();
        if (v != std::floor(v) || v < lo || v > hi) fail("expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
        return static_cast<long>(v);
    }
    bool downUp() {
        std::string w = word();
        if (w != "down" && w != "up") fail("expected down or up, got \"" + w + "\"");
        return w == "down";
    }
    // Returns what is left of the line with its inner spaces, for values of several words. The
    // stream still stands at the blank after the key, so one blank is dropped: "set A=b c" gives
    // "A=b c".
    std::string rest() {
        std::string r;
        std::getline(in, r);
        if (!r.empty() && r[0] == ' ') r.erase(0, 1);
        return r;
    }
};

// Starts at the kind, after decode has taken the frame number from w. Fields the kind does not use
// keep the defaults of hv::InputFeed.
hv::InputFeed decodeFeed(Words& w) {
    using K = hv::InputFeed::Kind;
    hv::InputFeed f;
    std::string k = w.word();
    if (k == "key") {
        f.kind = K::Key;
        std::string name = w.word();
        f.key = hv::keyFromName(name);
        if (f.key == hv::KeyCode::None) w.fail("unknown key \"" + name + "\"");
        f.down = w.downUp();
    } else if (k == "pointer" || k == "screen") {
        f.kind = k == "pointer" ? K::PointerMove : K::ScreenSize;
        f.value.x = w.fnumber();
        f.value.y = w.fnumber();
    } else if (k == "button") {
        f.kind = K::PointerButton;
        f.button = static_cast<int>(w.integer(0, 2));
        f.down = w.downUp();
    } else if (k == "touch") {
        f.kind = K::Touch;
        f.button = static_cast<int>(w.integer(0, 63));
        f.value.x = w.fnumber();
        f.value.y = w.fnumber();
        f.delta.x = w.fnumber();
        f.delta.y = w.fnumber();
        f.phase = static_cast<hv::TouchPhase>(w.integer(0, 4));
    } else if (k == "scroll") {
        f.kind = K::Scroll;
        f.value.x = w.fnumber();
    } else if (k == "axis") {
        f.kind = K::Axis;
        f.axis = w.word();
        f.value.x = w.fnumber();
    } else if (k == "accel") {
        f.kind = K::Acceleration;
        f.value.x = w.fnumber();
        f.value.y = w.fnumber();
        f.value.z = w.fnumber();
    } else if (k == "focus") {
        f.kind = K::Focus;
        std::string g = w.word();
        if (g != "gained" && g != "lost") w.fail("expected gained or lost");
        f.down = g == "gained";
    } else {
        w.fail("unknown input \"" + k + "\"");
    }
    return f;
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char* d = "0123456789abcdef";
    std::string s;
    for (auto b : bytes) {
        s += d[b >> 4];
        s += d[b & 15];
    }
    return s;
}

}  // namespace

std::string ReplayFile::encode() const {
    std::string s = std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    s += "seed " + std::to_string(seed) + "\n";
    s += "dt " + num(dt) + "\n";
    s += "scene " + scene + "\n";
    s += "assets " + assetsDir + "\n";
    s += "level " + std::to_string(level) + "\n";
    s += "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + "\n";
    for (const auto& kv : sets) s += "set " + kv + "\n";
    s += "profile " + (profile.empty() ? std::string("none") : hex(profile)) + "\n";
    s += "frames " + std::to_string(frames.size()) + "\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        // Only a frame whose step differs from the run's own gets a step line. With dt 0.25, a
        // frame 12 that took 0.5 adds "step 12 0.5"; a frame with the usual step and no input adds
        // nothing.
        if (f.dt != dt) s += "step " + std::to_string(i) + " " + num(f.dt) + "\n";
        for (const auto& feed : f.feeds) s += "in " + std::to_string(i) + " " + encodeFeed(feed) + "\n";
    }
    // Without a vehicle the word none stands where x would be, and decode tells the two cases
    // apart by it. Positions keep four decimals, so here the file rounds, unlike in num and fnum.
    char pos[128] = "none";
    if (end.hasVehicle)
        std::snprintf(pos, sizeof pos, "%.4f %.4f %.4f", double(end.position.x), double(end.position.y), double(end.position.z));
    s += "end " + std::string(end.over ? "over" : "playing") + " " + (end.won ? "won" : "notwon") + " " + pos + " " +
         end.scene + "\n";
    char sum[40];
    // Sixteen digits with leading zeros, because decode compares this line as text, not as a
    // number.
    std::snprintf(sum, sizeof sum, "sum %016" PRIx64 "\n", fnv1a(s));
    return s + sum;
}

ReplayFile ReplayFile::decode(const std::string& text) {
    if (text.rfind(kMagic, 0) != 0) throw ReplayError("not a Haulvane replay");
    // The checksum covers everything before its own line.
    size_t sumAt = text.rfind("sum ");
    // The last "sum " must start a line, since the same letters can stand inside a scene name or a
    // setting. In a file cut before its checksum, that is what the search would find.
    if (sumAt == std::string::npos || (sumAt > 0 && text[sumAt - 1] != '\n'))
        throw ReplayError("damaged: it has no checksum line (cut short?)");
    std::string body = text.substr(0, sumAt);
    char expect[40];
    std::snprintf(expect, sizeof expect, "sum %016" PRIx64 "\n", fnv1a(body));
    if (text.substr(sumAt) != expect) throw ReplayError("damaged: its checksum does not match its contents");

    ReplayFile r;
    std::istringstream in(body);
    std::string line;
    int n = 0;
    long frameCount = -1;
    bool sawEnd = false;
    while (std::getline(in, line)) {
        ++n;
        Words w(line, n);
        std::string key = w.word();
        if (n == 1) {
            long v = w.integer(0, 1 << 30);
            if (v != kVersion)
                throw ReplayError("replay format version " + std::to_string(v) + "; this game reads version " +
                                  std::to_string(kVersion));
            continue;
        }
        // Not read through number: a double holds whole numbers exactly only up to 2^53, and a
        // seed may use all 64 bits.
        if (key == "seed") r.seed = static_cast<std::uint64_t>(std::strtoull(w.word().c_str(), nullptr, 10));
        else if (key == "dt") r.dt = w.number();
        else if (key == "scene") r.scene = w.rest();
        else if (key == "assets") r.assetsDir = w.rest();
        else if (key == "level") r.level = static_cast<int>(w.integer(0, 1 << 20));
        else if (key == "set") r.sets.push_back(w.rest());
        else if (key == "screen") {
            r.screenWidth = static_cast<int>(w.integer(1, 65536));
            r.screenHeight = static_cast<int>(w.integer(1, 65536));
        }
        else if (key == "profile") {
            std::string h = w.word();
            if (h != "none") {
                if (h.size() % 2) w.fail("odd number of hex digits in the profile");
                for (size_t i = 0; i < h.size(); i += 2) {
                    int v = std::stoi(h.substr(i, 2), nullptr, 16);
                    r.profile.push_back(static_cast<std::uint8_t>(v));
                }
            }
        } else if (key == "frames") {
            frameCount = w.integer(0, 100'000'000);
            // Gives each frame the run's step, which step lines then overwrite one by one. The dt
            // line must therefore come earlier, as encode writes it.
            r.frames.assign(static_cast<size_t>(frameCount), Frame{r.dt, {}});
        } else if (key == "step" || key == "in") {
            if (frameCount < 0) w.fail(key + " before the frames line");
            // Frame numbers start at 0. With a frame count of 0 the upper bound is -1, so every
            // step or in line is refused.
            long i = w.integer(0, frameCount - 1);
            if (key == "step") r.frames[static_cast<size_t>(i)].dt = w.number();
            else r.frames[static_cast<size_t>(i)].feeds.push_back(decodeFeed(w));
        } else if (key == "end") {
            std::string over = w.word(), won = w.word();
            r.end.over = over == "over";
            r.end.won = won == "won";
            std::string x = w.word();
            if (x != "none") {
                r.end.hasVehicle = true;
                std::string y = w.word();
                std::string z = w.word();
                // x was already taken as a word to test for none, so the coordinates go into a
                // second Words, which checks them as numbers and reports the same line n.
                Words p(x + " " + y + " " + z, n);
                float px = p.fnumber();
                float py = p.fnumber();
                r.end.position = {px, py, p.fnumber()};
            }
            r.end.scene = w.rest();
            sawEnd = true;
        } else {
            w.fail("unknown entry \"" + key + "\"");
        }
    }
    if (frameCount < 0 || !sawEnd) throw ReplayError("damaged: the frames or the end are missing");
    if (!(r.dt > 0)) throw ReplayError("damaged: the frame step is not positive");
    return r;
}

// Writes first and prunes afterwards, so a failed write costs no older replay. keep should be at
// least 1: with 0 the new file would be removed too.
std::string ReplayFile::save(const std::string& dataDir, int keep) const {
    fs::path dir = fs::path(dataDir) / "replays";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) throw ReplayError(dir.string() + ": cannot be created (" + ec.message() + ")");
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    long ms = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char stamp[64];
    // UTC, in zero-padded fields of fixed width: 9:05:07 becomes 090507. The pruning below sorts
    // by these names, and the padding is what makes text order equal time order.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03ld", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    fs::path file = dir / (std::string(stamp) + "-level" + std::to_string(level) + ".hvr");
    std::string error;
    std::string text = encode();
    if (!hv::DataFile::replace(file.string(), std::vector<std::uint8_t>(text.begin(), text.end()), error))
        throw ReplayError(file.string() + ": cannot be written (" + error + ")");
    // The newest `keep` stay: the names start with the time, so they sort oldest first.
    std::vector<fs::path> all;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".hvr") all.push_back(e.path());
    std::sort(all.begin(), all.end());
    // With 23 files and keep 20, i takes 0, 1 and 2. The sum stands on the left because all.size()
    // - keep would wrap around when there are fewer files. A file that cannot be removed is passed
    // over.
    for (size_t i = 0; i + static_cast<size_t>(keep) < all.size(); ++i) fs::remove(all[i], ec);
    return file.string();
}

ReplayFile ReplayFile::load(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    switch (hv::DataFile::readLimited(path, kMaxBytes, bytes, error)) {
        case hv::DataFile::ReadStatus::Ok: break;
        case hv::DataFile::ReadStatus::Missing: throw ReplayError(path + ": no such file");
        default: throw ReplayError(path + ": " + error);
    }
    try {
        return decode(std::string(bytes.begin(), bytes.end()));
    } catch (const ReplayError& e) {
        // decode knows the line but not the file, so the path is put in front here.
        throw ReplayError(path + ": " + e.what());
    }
}
