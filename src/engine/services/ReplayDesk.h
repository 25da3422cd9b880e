#pragma once
// Where game code and the run meet over replays: the run tells which replay it saved last (the
// level just played), and game code (a results screen's WATCH REPLAY) asks the run to play it.
// The run plays it when the frame is over and then takes the player back to the menu.

#include <string>

namespace hv {

class ReplayDesk {
public:
    void setLastSaved(const std::string& file) { lastSaved_ = file; }
    const std::string& lastSaved() const { return lastSaved_; }
    bool available() const { return !lastSaved_.empty(); }

    // Asks for the last saved replay to be played; false (and nothing asked) when there is none.
    bool requestWatch() {
        if (lastSaved_.empty()) return false;
        watch_ = true;
        return true;
    }
    bool watchRequested() const { return watch_; }
    void clearWatch() { watch_ = false; }

    static bool Available();
    static bool Watch();

private:
    std::string lastSaved_;
    bool watch_ = false;
};

}  // namespace hv
