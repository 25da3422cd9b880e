/*
 * Forwards the game's static calls to the video backend of the running engine, looked up anew on
 * each call, so no state is kept here. The forms without a placement ask the backend for its
 * default first, and the plain Show() passes empty options, so its outcome goes unreported.
 */
#include "engine/services/ads/VideoAdService.h"

#include "engine/services/ads/AdServices.h"
#include "engine/services/ads/VideoAdBackend.h"

namespace hv {

namespace {
VideoAdBackend& backend() { return AdServices::current().video(); }
}  // namespace

bool VideoAdService::isSupported() { return backend().isSupported(); }
bool VideoAdService::isInitialized() { return backend().isInitialized(); }
void VideoAdService::Initialize(const std::string& gameId, bool testMode) { backend().initialize(gameId, testMode); }
bool VideoAdService::IsReady() { return backend().isReady(backend().defaultPlacement()); }
bool VideoAdService::IsReady(const std::string& placementId) { return backend().isReady(placementId); }
void VideoAdService::Show() { backend().show(backend().defaultPlacement(), {}); }
void VideoAdService::Show(const std::string& placementId, ShowOptions options) {
    backend().show(placementId, std::move(options));
}

}  // namespace hv
