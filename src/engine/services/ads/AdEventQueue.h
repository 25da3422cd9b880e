#pragma once
// Hands ad events to the frame loop: any thread posts, the frame loop drains once per frame and
// runs each event there, in the order posted.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace hv {

class AdEventQueue {
public:
    void post(std::function<void()> event);
    // Runs what was posted before the call began; events posted meanwhile wait for the next drain.
    void drain();
    size_t pending() const;
    // While drain runs an event: the thread that posted it.
    std::thread::id currentOrigin() const { return origin_; }

private:
    struct Entry {
        std::function<void()> run;
        std::thread::id origin;
    };
    mutable std::mutex mutex_;
    std::deque<Entry> entries_;
    std::thread::id origin_;
};

}  // namespace hv
