/*
 * The static calls forward to the application service of the current engine, so they need a
 * running engine; Quit only requests the end, which Engine::quitRequested reports.
 */
#include "platform/Application.h"

#include "platform/Engine.h"

namespace hv {

Application::Application(std::string dataPath, std::unique_ptr<UrlOpener> opener)
    : dataPath_(std::move(dataPath)), opener_(std::move(opener)) {}

void Application::Quit() { Engine::current().services().application.requestQuit(); }
std::string Application::persistentDataPath() { return Engine::current().services().application.dataPath(); }
void Application::OpenURL(const std::string& url) { Engine::current().services().application.urlOpener().open(url); }

}  // namespace hv
