/*
 * Stores linked GL programs on disk and loads them back when sources and driver match. load and
 * store build the same key from both sources and the driver's name, and that key is part of the
 * file name as well as the header. load returns 0 for whatever fails its checks, which tells the
 * caller to compile and then call store. Both need a current GL context once a folder is set.
 */
#include "engine/window/ShaderCache.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace hv {

namespace {

std::string& folderSetting() {
    static std::string f;
    return f;
}

constexpr char kMagic[8] = {'H', 'V', 'P', 'R', 'O', 'G', '0', '2'};

// File layout: magic, key (8 bytes), binary format (4), binary length (4), checksum (8), length
// of the driver's name (4), the driver's name ("vendor | renderer | version"), binary.
struct Header {
    // Written and read as raw memory, so sizeof covers padding too. A change to these fields needs
    // a new kMagic, or older files would be read with the wrong layout.
    char magic[8];
    std::uint64_t key;
    std::uint32_t format;
    std::uint32_t length;
    std::uint64_t checksum;
    std::uint32_t driverLength;
};

const char* glText(GLenum what) {
    const auto* text = reinterpret_cast<const char*>(glGetString(what));
    return text ? text : "";
}

// The driver a binary was made by: only the same one may load it.
std::string driverName() {
    return std::string(glText(GL_VENDOR)) + " | " + glText(GL_RENDERER) + " | " + glText(GL_VERSION);
}

// Passing an earlier result as h continues that hash: "ab" in one call equals "a" and then "b".
std::uint64_t fnv1a(const void* data, std::size_t n, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

std::uint64_t fnv1a(const char* text, std::uint64_t h) { return text ? fnv1a(text, std::strlen(text), h) : h; }

bool driverKeepsBinaries() {
    // epoxy gives the version as ten times major plus minor, so 41 is GL 4.1, where program
    // binaries became core.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_get_program_binary")) return false;
    // A driver may support the calls and still offer no format.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// Names safe in a file name.
std::string fileSafe(const std::string& name) {
    std::string out;
    // isalnum is undefined for negative values, hence the cast. "lit/fog" becomes "lit_fog".
    for (char c : name) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    return out;
}

}  // namespace

void ShaderCache::setFolder(std::string folder) { folderSetting() = std::move(folder); }
const std::string& ShaderCache::folder() { return folderSetting(); }

bool ShaderCache::enabled() {
    // Tested first, so GL is not queried until a folder is set; the driver's answer is then kept
    // for the whole run.
    if (folderSetting().empty()) return false;
    static const bool keeps = driverKeepsBinaries();  // one driver per process
    return keeps;
}

std::uint64_t ShaderCache::key(const std::string& vertex, const std::string& fragment) {
    std::uint64_t h = fnv1a(vertex.data(), vertex.size());
    // The separator keeps "ab" with "c" apart from "a" with "bc". The literal picks the text
    // overload, so h is the hash so far, not a length.
    h = fnv1a("\n--\n", h);
    h = fnv1a(fragment.data(), fragment.size(), h);
    const std::string driver = driverName();
    return fnv1a(driver.data(), driver.size(), h);
}

std::string ShaderCache::path(const std::string& name, std::uint64_t k) {
    // Sixteen digits and the terminator. Zero padding gives a program's files names of equal
    // length, which the clean-up in store relies on.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(k));
    return folderSetting() + "/shader-cache/" + fileSafe(name) + "-" + hex + ".bin";
}

GLuint ShaderCache::load(const std::string& name, const std::string& vertex, const std::string& fragment) {
    if (!enabled()) return 0;
    const std::uint64_t k = key(vertex, fragment);
    std::ifstream in(path(name, k), std::ios::binary);
    if (!in) return 0;
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    Header h;
    // Must come before the copy, which reads a whole header.
    if (bytes.size() < sizeof h) return 0;
    std::memcpy(&h, bytes.data(), sizeof h);
    const std::string driver = driverName();
    // The order matters: driverLength is checked against the remaining bytes before it is
    // subtracted, so the unsigned result cannot wrap. With a 40-byte header, a 1000-byte file and
    // a 60-byte driver name, length must be 900.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.key != k || h.driverLength != driver.size() ||
        bytes.size() - sizeof h < h.driverLength || h.length != bytes.size() - sizeof h - h.driverLength ||
        h.length == 0)
        return 0;
    // Another driver's binary (a new GPU or driver under a clashing key) is never handed over.
    const char* binary = bytes.data() + sizeof h + h.driverLength;
    if (driver.compare(0, driver.size(), bytes.data() + sizeof h, h.driverLength) != 0 ||
        fnv1a(binary, h.length) != h.checksum)
        return 0;
    GLuint program = glCreateProgram();
    glProgramBinary(program, h.format, binary, static_cast<GLsizei>(h.length));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {  // the driver changed under the same name, or refuses it: compile instead
        glDeleteProgram(program);
        // A refused binary can leave GL errors behind; they are drained so that a later glGetError
        // does not report them.
        while (glGetError() != GL_NO_ERROR) {}
        return 0;
    }
    return program;
}

void ShaderCache::store(GLuint program, const std::string& name, const std::string& vertex,
                        const std::string& fragment) {
    if (!enabled()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    // The length asked for first only sizes the buffer; what was actually written is what gets
    // stored and hashed.
    if (written <= 0) return;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.key = key(vertex, fragment);
    h.format = format;
    h.length = static_cast<std::uint32_t>(written);
    h.checksum = fnv1a(binary.data(), h.length);
    const std::string driver = driverName();
    h.driverLength = static_cast<std::uint32_t>(driver.size());
    std::error_code ec;
    const std::string file = path(name, h.key);
    // A failure here is not checked, since opening the file below then fails and ends the call.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    // Written aside and renamed, so that a start that stops halfway leaves no half file.
    const std::string part = file + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(driver.data(), static_cast<std::streamsize>(driver.size()));
        out.write(binary.data(), h.length);
        if (!out) {
            // Closed first because Windows does not remove an open file.
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return;
    }
    // This program's files for other sources or drivers are stale now: they would only pile up.
    const std::string prefix = fileSafe(name) + "-";
    // The equal-length test protects programs whose names extend this one: cleaning up for "lit"
    // sees "lit-fog-" files start with "lit-" too, but their names are four characters longer.
    const std::filesystem::path kept = std::filesystem::path(file).filename();
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path(), ec)) {
        const std::string other = entry.path().filename().string();
        if (entry.path().filename() != kept && other.rfind(prefix, 0) == 0 && other.size() == kept.string().size() &&
            other.ends_with(".bin"))
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace hv
