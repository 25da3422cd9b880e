/*
 * Checks an address, records it and passes it to the concrete opener's launch step. The desktop
 * opener starts xdg-open as a child process. An address that fails the check is logged, and
 * neither recorded nor launched.
 */
#include "engine/services/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/services/Log.h"

extern char** environ;

namespace hv {

bool UrlOpener::isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;  // no spaces or control characters
    return true;
}

bool UrlOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        Log::Warning("not opening \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // Recorded before the launch, so opened() also lists addresses whose launch failed.
    opened_.push_back(url);
    return launch(url);
}

bool DesktopUrlOpener::launch(const std::string& url) {
    pid_t pid = 0;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::Warning("could not start xdg-open to open " + url);
        return false;
    }
    // Reap it without blocking the frame loop for long: xdg-open returns at once.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

}  // namespace hv
