#pragma once
// On-off switches the run offers to developers by name (the autopilot, ...): the run says how to
// read and flip each one, and game code (a developer panel's toggle) reads and flips them
// without knowing who owns them.

#include <functional>
#include <map>
#include <string>

namespace hv {

class DevSwitches {
public:
    using Read = std::function<bool()>;
    using Flip = std::function<void(bool)>;

    void offer(const std::string& name, Read read, Flip flip) { switches_[name] = {std::move(read), std::move(flip)}; }
    void withdraw(const std::string& name) { switches_.erase(name); }
    bool has(const std::string& name) const { return switches_.count(name) != 0; }
    // Off for a switch not offered.
    bool isOn(const std::string& name) const;
    // Nothing happens for a switch not offered.
    void set(const std::string& name, bool on);

    static bool Has(const std::string& name);
    static bool IsOn(const std::string& name);
    static void Set(const std::string& name, bool on);

private:
    struct Switch {
        Read read;
        Flip flip;
    };
    std::map<std::string, Switch> switches_;
};

}  // namespace hv
