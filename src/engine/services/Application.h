#pragma once
// The application as game code sees it: quitting (or stopping a run that cannot go on safely),
// the platform's name, the persistent data folder and the browser.

#include <memory>
#include <string>

#include "engine/services/UrlOpener.h"

namespace hv {

class Application {
public:
    Application(std::string dataPath, std::unique_ptr<UrlOpener> opener);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    // Stops the run because going on could lose what is stored: it quits after this frame and
    // the run ends with this reason (the first one given) and exit status 2.
    void fail(const std::string& reason) {
        if (failure_.empty()) failure_ = reason;
        quit_ = true;
    }
    const std::string& failure() const { return failure_; }
    const std::string& dataPath() const { return dataPath_; }
    UrlOpener& urlOpener() { return *opener_; }

    static void Quit();
    static void Fail(const std::string& reason);
    static std::string persistentDataPath();
    static void OpenURL(const std::string& url);
    static std::string platform() { return "Linux"; }

private:
    std::string dataPath_;
    std::unique_ptr<UrlOpener> opener_;
    bool quit_ = false;
    std::string failure_;
};

}  // namespace hv
