#pragma once
// The application as game code sees it: quitting, the platform's name, the persistent data
// folder and the browser.

#include <memory>
#include <string>

#include "engine/services/UrlOpener.h"

namespace hv {

class Application {
public:
    Application(std::string dataPath, std::unique_ptr<UrlOpener> opener);

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }
    const std::string& dataPath() const { return dataPath_; }
    UrlOpener& urlOpener() { return *opener_; }

    static void Quit();
    static std::string persistentDataPath();
    static void OpenURL(const std::string& url);
    static std::string platform() { return "Linux"; }

private:
    std::string dataPath_;
    std::unique_ptr<UrlOpener> opener_;
    bool quit_ = false;
};

}  // namespace hv
