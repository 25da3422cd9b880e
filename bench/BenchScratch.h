#pragma once
// Scratch folders of the benchmark process: one root folder of its own under the temp folder,
// removed when the process exits, and fresh folders by name inside it. BenchSession.h gives them
// to every benchmark.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace hvbench {

// A folder of one's own under the temp folder ("hv-bench-<pid>-XXXXXX", made new by mkdtemp),
// removed with everything in it when the root goes. Two benchmark processes run at once never
// share one, so neither wipes the other's files.
class ScratchRoot {
public:
    ScratchRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / ("hv-bench-" + std::to_string(getpid()) + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("bench: cannot make a scratch folder like " + pattern);
        path_ = pattern;
    }
    ~ScratchRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchRoot(const ScratchRoot&) = delete;
    ScratchRoot& operator=(const ScratchRoot&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The empty folder NAME inside it, made afresh.
    std::filesystem::path dir(const std::string& name) const {
        const std::filesystem::path p = path_ / name;
        std::filesystem::remove_all(p);
        std::filesystem::create_directories(p);
        return p;
    }

private:
    std::filesystem::path path_;
};

// This process's scratch root, made on first use and removed when the process exits.
inline const ScratchRoot& processScratch() {
    static const ScratchRoot root;
    return root;
}

// A fresh, empty scratch folder NAME of this process: what every benchmark writes into.
inline std::filesystem::path scratchDir(const std::string& name) { return processScratch().dir(name); }

}  // namespace hvbench
