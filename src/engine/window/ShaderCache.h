#pragma once
// Linked GL programs kept as driver binaries in a folder (the game's data folder), so a second
// start links its shaders without compiling them. A file is keyed by the program's name, its
// sources and the GL renderer and version; it is outside input: one that is short, damaged,
// from another driver or refused by the driver is ignored (and written anew after compiling).
// Off until a folder is set, and wherever the driver keeps no program binaries.

#include <cstdint>
#include <string>

#include <epoxy/gl.h>

namespace hv {

class ShaderCache {
public:
    // Empty: no cache (the default).
    static void setFolder(std::string folder);
    static const std::string& folder();

    // A program linked from the binary kept for these sources, or 0 when there is none usable.
    static GLuint load(const std::string& name, const std::string& vertex, const std::string& fragment);
    // Keeps the linked program's binary for the next start; failures only cost the next start.
    static void store(GLuint program, const std::string& name, const std::string& vertex, const std::string& fragment);
    // Whether programs should be linked with their binary kept retrievable.
    static bool enabled();

private:
    static std::string path(const std::string& name, std::uint64_t key);
    static std::uint64_t key(const std::string& vertex, const std::string& fragment);
};

}  // namespace hv
