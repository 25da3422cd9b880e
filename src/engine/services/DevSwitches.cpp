/*
 * Looks a switch up by name and calls its stored function; an unknown name or an empty function
 * reads as off and makes set do nothing.
 */
#include "engine/services/DevSwitches.h"

namespace hv {

bool DevSwitches::isOn(const std::string& name) const {
    auto it = switches_.find(name);
    return it != switches_.end() && it->second.read && it->second.read();
}

void DevSwitches::set(const std::string& name, bool on) {
    auto it = switches_.find(name);
    if (it != switches_.end() && it->second.flip) it->second.flip(on);
}

}  // namespace hv
