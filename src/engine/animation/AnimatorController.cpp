/*
 * Finds a controller's parameters, states and clips by name, through one shared linear search.
 */
#include "engine/animation/AnimatorController.h"

namespace hv {

namespace {

// Gives the first match, so a later entry of the same name cannot be reached, or -1 for none.
template <class T>
int indexByName(const std::vector<T>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace

int AnimatorController::findParameter(const std::string& name) const { return indexByName(parameters, name); }
int AnimatorController::findState(const std::string& name) const { return indexByName(states, name); }
int AnimatorController::findClip(const std::string& name) const { return indexByName(clips, name); }

}  // namespace hv
