/*
 * Keeps the data path and takes ownership of the opener.
 */
#include "engine/services/Application.h"

namespace hv {

Application::Application(std::string dataPath, std::unique_ptr<UrlOpener> opener)
    : dataPath_(std::move(dataPath)), opener_(std::move(opener)) {}

}  // namespace hv
